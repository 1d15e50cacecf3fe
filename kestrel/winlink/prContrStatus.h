#pragma once

#include <cstdint>

#include "WinPort.h"
#include "kestrel/app/Catalog.h"
#include "kestrel/common/ProgramValues.h"
#include "kestrel/common/WorkWindowIntents.h"
#include "kestrel/modem/pComModem.h"
#include "platform/core/Form.h"
#include "platform/core/Timer.h"

namespace kestrel {

// What asked for the status control; every mode runs the same steps.
enum class StatusControlMode {
    PollingHangUp = 1,    // the polling software hung up, a second after "+++" and "ATH"
    OperatorCommand = 2,  // the work window's control button
    DeviceSilent = 3,     // the silence countdown ran out
};

// Opens the status control; the main window does, units ask through this.
class StatusControlOpener {
  public:
    virtual ~StatusControlOpener() = default;
    virtual void ShowStatusControl(StatusControlMode mode) = 0;
};

// The connection status control: ends one polling cycle. It tells the polling software the line
// is gone, clears the link indicators, asks the modem for its server socket's state and, while
// the modem is not simply listening again, drops the client connection and asks again; an ERROR
// or a close that does not go out in time has the server restarted, and so does a modem that is
// still not listening after three closes: an unattended server must not stay in here for good.
// F10 or Space stop it; what its steps started (the close command, the restart) still happens.
class TfContrStatus : public platform::Form {
  public:
    enum class Step : std::uint16_t {
        ReopenWin = 0,
        ShowStatusBanner = 20,
        SendClose = 30,
        WaitClose = 31,
        AskStatus = 40,
        WaitStatus = 41,
    };

    TfContrStatus(platform::EventLoop& loop, ProgramValues& values, WinPort& winPort,
                  ComModem& modem, WorkWindowIntents& work);

    platform::Control& lBaner;
    platform::Control& gStepPr;
    platform::Control& lTwait;
    platform::Control& lExit;

    platform::Timer tInit;
    platform::Timer tContr;

    Step ControlStep = Step::ReopenWin;
    std::uint16_t ControlTicks = 0;
    std::uint32_t ControlTickTotal = 0;
    std::uint8_t ClosePasses = 0;  // passes through the close step

  private:
    void tInitTimer();
    void tContrTimer();
    // One tick of the current step; true when the control has finished.
    bool RunStep();
    // A wait of `ticks`: true, with the count started again, once it is reached.
    bool Waited(std::uint16_t ticks);
    void ShowBanner(ContrStatusTexts key);
    // Hides the fault line and stops the modem's response timer before the next step.
    void DropModemReply();
    // Ends the control with the server restarted half a second later.
    bool RestartServer();
    void FormKeyDown(int key);

    ProgramValues& values_;
    WinPort& winPort_;
    ComModem& modem_;
    WorkWindowIntents& work_;
};

}  // namespace kestrel
