/*
 * Copies chunks between the polling software's WIN port and the device's SERVER port and keeps
 * failure state for each direction. A short or failed write flags its direction, records when it
 * stopped and raises one fault notice. Later chunks that way are not written and are counted as
 * dropped until ClearWriteFailures. ForwardWinToServer also bounds the emulator's receive buffer.
 */
#include "Relay.h"

#include "kestrel/app/Catalog.h"
#include "shared/Helpers.h"

namespace kestrel {

namespace {
// Once a device is identified, the polling software's data need not be kept for recognition.
constexpr std::size_t kIdentifiedBufferLimit = 1000;
// Without a device the buffer keeps its tail for recognition, but never grows without bound.
constexpr std::size_t kBufferCeiling = 64 * 1024;
constexpr std::size_t kBufferTail = 1024;
}  // namespace

Relay::Relay(platform::EventLoop& loop, platform::SerialPort& XComm_Serv, WinPort& winPort,
             const ProgramValues& values, ExchangeLogs& logs, WorkWindowIntents& work)
    : loop_(loop),
      XComm_Serv_(XComm_Serv),
      winPort_(winPort),
      values_(values),
      logs_(logs),
      work_(work) {}

void Relay::ForwardWinToServer(const std::string& chunk, ScannedBuffer& WinRxBuffer) {
    // Once a direction has failed, nothing is written, so the whole chunk counts as dropped.
    const std::size_t written = ServerWriteFailed_ ? 0 : XComm_Serv_.write(chunk);
    BytesToServer += written;
    if (written != chunk.size()) {
        NoteShortWrite(ServerWriteFailed_, serverStop_, RelayTexts::PollingToDeviceStopped,
                       chunk.size(), written);
    }
    // An identified device with a buffer over 1000 bytes empties it. Otherwise the buffer is cut
    // to its last 1024 bytes only when it passes 64 KiB.
    if (values_.links.ClientIdentified() && WinRxBuffer.size() > kIdentifiedBufferLimit) {
        WinRxBuffer.clear();
    } else if (WinRxBuffer.size() > kBufferCeiling) {
        WinRxBuffer.keepTail(kBufferTail);
    }
}

void Relay::ForwardServerToWin(const std::string& chunk) {
    const std::size_t written = WinWriteFailed_ ? 0 : winPort_.WinWriteQuiet(chunk);
    BytesToWin += written;
    if (written != chunk.size()) {
        NoteShortWrite(WinWriteFailed_, winStop_, RelayTexts::DeviceToPollingStopped, chunk.size(),
                       written);
    }
}

void Relay::NoteShortWrite(bool& failed, Stop& stop, RelayTexts direction, std::size_t size,
                           std::size_t written) {
    // Counted before the early return: a 100-byte chunk with 60 written adds 40, and each later
    // chunk adds its full size without a new notice.
    stop.dropped += size - written;
    if (failed) {
        return;
    }
    failed = true;
    stop.stamp = shared::StampText(loop_);
    work_.ShowModemFault(StopNotice());
    logs_.LogFileLine(DirectionNotice(direction, stop));
}

std::string Relay::DirectionNotice(RelayTexts direction, const Stop& stop) const {
    return std::string(CatalogText(direction, values_.program.LanguageIndex)) +
           std::to_string(stop.dropped) + " // " + stop.stamp;
}

std::string Relay::StopNotice() const {
    std::string notice;
    if (ServerWriteFailed_) {
        notice = DirectionNotice(RelayTexts::PollingToDeviceStopped, serverStop_);
    }
    if (WinWriteFailed_) {
        // Joined with "; " only when both directions have stopped.
        notice += (notice.empty() ? "" : "; ") +
                  DirectionNotice(RelayTexts::DeviceToPollingStopped, winStop_);
    }
    return notice;
}

void Relay::ClearWriteFailures() {
    ServerWriteFailed_ = false;
    WinWriteFailed_ = false;
    serverStop_ = {};
    winStop_ = {};
}

}  // namespace kestrel
