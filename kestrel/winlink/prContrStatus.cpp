/*
 * Runs the status control as a form driven by two timers. tInit's first tick disables it, resets
 * the counters and starts tContr, whose 250 ms ticks each advance the gauge and run one step of a
 * state machine. The machine ends when the modem reports its server listening, or by scheduling a
 * server restart. StatusControlActive is set true while it runs and cleared when the form closes.
 */
#include "prContrStatus.h"

#include <algorithm>

#include "kestrel/app/Catalog.h"

namespace kestrel {

using platform::Align;
using platform::ControlKind;

namespace {
// The gauge gains one step per 250 ms tick and stops at 20, so it is full after five seconds.
constexpr int kGaugeMaximum = 20;
constexpr const char* kNoValue = "-\"\"-";
// Waits are counted in tContr ticks: 1 is 250 ms, 2 is half a second, 4 is one second and 15 is
// 3.75 seconds.
constexpr std::uint16_t kBannerWait = 1;
constexpr std::uint16_t kStatusWait = 2;
constexpr std::uint16_t kListeningWait = 4;
constexpr std::uint16_t kCloseLimit = 15;
constexpr std::uint8_t kClosePassLimit = 3;
}  // namespace

TfContrStatus::TfContrStatus(platform::EventLoop& loop, ProgramValues& values, WinPort& winPort,
                             ComModem& modem, WorkWindowIntents& work)
    : Form("fContrStatus"),
      lBaner(platform::AddControl(*this, ControlKind::Label, "lBaner", {0, 0, 0, 28}, kNoValue)),
      gStepPr(platform::AddControl(*this, ControlKind::Gauge, "gStepPr", {16, 36, 328, 22})),
      lTwait(platform::AddControl(*this, ControlKind::Label, "lTwait", {16, 64, 80, 16}, kNoValue)),
      lExit(platform::AddControl(*this, ControlKind::Label, "lExit", {0, 0, 0, 20},
                                 "Останов  - клавиша   \"F10\" или \"Space\"")),
      tInit(loop, 50, true),
      tContr(loop, 250, false),
      values_(values),
      winPort_(winPort),
      modem_(modem),
      work_(work) {
    setText("КОНТРОЛЬ");
    setBounds({0, 0, 360, 136});
    setBorderStyle(platform::BorderStyle::Single);
    setPosition(platform::Position::ScreenCentre);
    setKeyPreview(true);
    lBaner.setAlign(Align::Top);
    lBaner.setColour(platform::colours::Blue);
    lBaner.setFont({"", 12, true, false, false});
    gStepPr.setColour(platform::colours::Green);
    gStepPr.setRange(0, kGaugeMaximum);
    lExit.setAlign(Align::Bottom);
    lExit.setColour(platform::colours::Maroon);

    tInit.onTick([this] { tInitTimer(); });
    tContr.onTick([this] { tContrTimer(); });
    onKeyDown = [this](int key) { FormKeyDown(key); };
    onClose = [this] { values_.links.StatusControlActive = false; };
}

void TfContrStatus::tInitTimer() {
    tInit.setEnabled(false);
    values_.links.StatusControlActive = true;
    ControlStep = Step::ReopenWin;
    ControlTicks = 0;
    ControlTickTotal = 0;
    ClosePasses = 0;
    work_.ClearDialledNumber();
    setText(std::string(
        CatalogText(ServerStateTexts::StatusMonitoring, values_.program.LanguageIndex)));
    tContr.setEnabled(true);
}

// Each tick counts toward the step wait (ControlTicks, reset by Waited) and toward the total shown
// in lTwait. When RunStep reports done, IdleSeconds is zeroed and the silence countdown stopped
// before the form closes.
void TfContrStatus::tContrTimer() {
    ++ControlTicks;
    ++ControlTickTotal;
    lTwait.setText(std::to_string(ControlTickTotal));
    gStepPr.setValue(std::min(gStepPr.value() + 1, kGaugeMaximum));
    if (!RunStep()) {
        return;
    }
    values_.links.IdleSeconds = 0;
    work_.StopCountdown();
    close();
}

// True once ControlTicks reaches `ticks`; it then resets ControlTicks, so the next step's wait
// counts from zero.
bool TfContrStatus::Waited(std::uint16_t ticks) {
    if (ControlTicks < ticks) {
        return false;
    }
    ControlTicks = 0;
    return true;
}

void TfContrStatus::ShowBanner(ContrStatusTexts key) {
    lBaner.setText(std::string(CatalogText(key, values_.program.LanguageIndex)));
}

void TfContrStatus::DropModemReply() {
    work_.HideModemFault();
    modem_.StopResponseTimer();
}

bool TfContrStatus::RestartServer() {
    DropModemReply();
    ControlTicks = 0;
    work_.RestartServerLater();
    return true;
}

bool TfContrStatus::RunStep() {
    switch (ControlStep) {
        case Step::ReopenWin:
            // A port that does not reopen is tried again next tick.
            if (winPort_.WinOpen()) {
                // A quiet write writes no log line and shows no error box, and a switched-off port
                // skips the write.
                winPort_.WinWriteQuiet("\r\nNO CARRIER");
                ShowBanner(ContrStatusTexts::StopPollingLink);
                ControlStep = Step::ShowStatusBanner;
            }
            return false;
        case Step::ShowStatusBanner:
            if (Waited(kBannerWait)) {
                ShowBanner(ContrStatusTexts::CmdStatus);
                work_.SetPollingLinkUp(false);
                ControlStep = Step::AskStatus;
            }
            return false;
        case Step::AskStatus:
            if (Waited(kStatusWait)) {
                work_.SetClientConnected(false);
                work_.SetClientIdentified(false);
                modem_.SendModemCommand(ModemCommand::IpStatus);
                ControlStep = Step::WaitStatus;
            }
            return false;
        case Step::WaitStatus:
            // A listening server ends the control at once, without waiting out kListeningWait.
            if (modem_.CommandDone && modem_.ModemIpState == IpState::ServerListening) {
                return true;
            }
            if (Waited(kListeningWait)) {
                // After three closes, a further listening timeout restarts the server instead of
                // closing again: passes 1, 2 and 3 each go back through WaitClose to AskStatus,
                // and the fourth timeout restarts.
                if (ClosePasses == kClosePassLimit) {
                    return RestartServer();
                }
                DropModemReply();
                ControlStep = Step::SendClose;
            }
            return false;
        case Step::SendClose:
            // Runs in a single tick: it clears the indicators and device fields, sends "+++" to
            // the modem and has the work window send the TCP close later.
            ++ClosePasses;
            ShowBanner(ContrStatusTexts::CmdClose);
            work_.SetPollingLinkUp(false);
            work_.ClearDeviceFields();
            work_.SetClientIdentified(false);
            work_.SetClientConnected(false);
            modem_.SendToModem("+++");
            work_.CloseClientSocketLater();
            ControlTicks = 0;
            ControlStep = Step::WaitClose;
            return false;
        case Step::WaitClose:
            // All three checks every tick: an ERROR to the close that went out still restarts.
            if (modem_.PendingCommand == ModemCommand::TcpClose) {
                DropModemReply();
                ControlTicks = 0;
                ControlStep = Step::AskStatus;
            }
            // ControlTicks was zeroed in SendClose, so 15 ticks give the close 3.75 seconds before
            // a restart.
            if (modem_.ErrCommand || Waited(kCloseLimit)) {
                return RestartServer();
            }
            return false;
    }
    return false;
}

void TfContrStatus::FormKeyDown(int key) {
    if (key == platform::keys::F10 || key == platform::keys::Space) {
        close();
    }
}

}  // namespace kestrel
