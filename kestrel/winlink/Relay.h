#pragma once

#include <cstdint>
#include <string>

#include "ScannedBuffer.h"
#include "WinPort.h"
#include "kestrel/app/Catalog.h"
#include "kestrel/common/ExchangeLogs.h"
#include "kestrel/common/ProgramValues.h"
#include "kestrel/common/WorkWindowIntents.h"
#include "kestrel/modem/DeviceRelay.h"
#include "platform/core/SerialPort.h"

namespace kestrel {

// The data relay between the polling software (WIN) and the client device (SERVER): chunks are
// written as received, unchanged. Each direction stops after its first failed write until the
// next server start: resuming after a hole would hand the other side a corrupted stream. The stop
// is shown on the fault line and in the exchange log file, with the bytes it has dropped.
class Relay : public DeviceRelay {
  public:
    Relay(platform::EventLoop& loop, platform::SerialPort& XComm_Serv, WinPort& winPort,
          const ProgramValues& values, ExchangeLogs& logs, WorkWindowIntents& work);

    // A WIN chunk the emulator did not keep goes to the SERVER port; then the size rule on the
    // emulator's buffer: once a device is identified its data need not be kept for recognition.
    void ForwardWinToServer(const std::string& chunk, ScannedBuffer& WinRxBuffer);
    // A SERVER chunk of an identified device goes to the WIN port.
    void ForwardServerToWin(const std::string& chunk) override;
    // The server start opens both directions again.
    void ClearWriteFailures();

    bool ServerWriteFailed() const { return ServerWriteFailed_; }
    bool WinWriteFailed() const override { return WinWriteFailed_; }
    // The fault line of the stopped directions, each with its count; empty while both run.
    std::string StopNotice() const;

    // Bytes written each way since the program started, for the session journal.
    std::uint64_t BytesToServer = 0;
    std::uint64_t BytesToWin = 0;

  private:
    struct Stop {
        std::uint64_t dropped = 0;  // bytes not written since the direction stopped
        std::string stamp;          // when it stopped
    };

    // A write of `size` bytes that put out only `written`: the direction stops, or counts on.
    void NoteShortWrite(bool& failed, Stop& stop, RelayTexts direction, std::size_t size,
                        std::size_t written);
    std::string DirectionNotice(RelayTexts direction, const Stop& stop) const;

    platform::EventLoop& loop_;
    platform::SerialPort& XComm_Serv_;
    WinPort& winPort_;
    const ProgramValues& values_;
    ExchangeLogs& logs_;
    WorkWindowIntents& work_;
    bool ServerWriteFailed_ = false;
    bool WinWriteFailed_ = false;
    Stop serverStop_;
    Stop winStop_;
};

}  // namespace kestrel
