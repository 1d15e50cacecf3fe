#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ProgramValues.h"
#include "SessionRecord.h"
#include "WorkWindowIntents.h"
#include "platform/core/EventLoop.h"

namespace kestrel {

// What the journal reads of the relay: the bytes it has written each way since the program
// started, and whether a direction stopped after a short write.
class RelayTraffic {
  public:
    virtual ~RelayTraffic() = default;
    virtual std::uint64_t BytesToDevice() const = 0;
    virtual std::uint64_t BytesFromDevice() const = 0;
    virtual bool ToDeviceStopped() const = 0;
    virtual bool FromDeviceStopped() const = 0;
};

// What the journal asks of the work window; a closed window shows nothing.
class SessionWorkWindow {
  public:
    virtual ~SessionWorkWindow() = default;
    // The red fault line `lErr_Power`.
    virtual void ShowModemFault(const std::string& line) = 0;
    // The line of the last ended connection; `written` false when the journal file refused it.
    virtual void ShowLastSession(const std::string& summary, bool written) = 0;
};

// The connection the journal has open: its record so far, when it started and the relay's
// counts then.
struct OpenSession {
    SessionRecord record;
    std::int64_t startTick = 0;
    std::uint64_t toDeviceAtStart = 0;
    std::uint64_t fromDeviceAtStart = 0;
    std::optional<SessionEnd> fault;    // met before the record is written; the first one counts
    std::optional<SessionEnd> endedBy;  // the connection has ended; its record is not written yet
};

// The session journal: one line per device connection (and per attempt of the polling software
// that got no device), written to the month's file in the Work folder when the connection ends.
// A connection opens with the polling software's dial or the device's link, whichever comes
// first, and ends by `EndSession`. A modem fault or a stopped relay direction does not end it (the
// link goes on until a hang-up, the countdown, the operator or a restart ends it), but it is the
// record's cause, with what ended the connection in the detail. A connection the status control
// ends is written when the control has finished: a server restart it asks for is the cause then.
// Only the open connection and the last record are kept.
class SessionJournal {
  public:
    SessionJournal(platform::EventLoop& loop, const ProgramValues& values,
                   const RelayTraffic& relay, SessionWorkWindow& work);

    // The polling software dialled (the emulator's dial command).
    void Dialled(const std::string& number);
    // A device opened a link ("REMOTE IP:"), or sent its identification record.
    void DeviceLinkUp();
    void DeviceIdentified(const DeviceFields& device);
    // An auto-dial call ended with this final result of the dial-out modem (empty: none).
    void RingCallEnded(std::string_view result);
    // The modem service wrote this line into the fault label.
    void NoteModemFault(const std::string& line);
    // A server restart is due: the cause of a connection that has not been written yet.
    void NoteServerRestart();
    // The connection ends now (its times and counts are taken) but its record waits for
    // `WriteEndedConnection`, or for anything that opens the next connection.
    void ConnectionEnded(SessionEnd cause);
    void WriteEndedConnection();
    // The connection ends, unless it already has, and its record is written. Nothing happens
    // without an open connection.
    void EndSession(SessionEnd cause);

    bool SessionOpen() const { return open_.has_value(); }
    // The record ended last, written or not, and the counts since the start.
    const std::optional<SessionRecord>& LastRecord() const { return last_; }
    std::uint64_t RecordsEnded() const { return recordsEnded_; }
    std::uint64_t WriteFailures() const { return writeFailures_; }

  private:
    OpenSession& Open();
    // Remembers the first fault met: a direction the relay stopped, else the modem's line.
    void NoteFault(const std::string* modemLine);
    bool Write(const SessionRecord& record);

    platform::EventLoop& loop_;
    const ProgramValues& values_;
    const RelayTraffic& relay_;
    SessionWorkWindow& work_;
    std::optional<OpenSession> open_;
    std::optional<SessionRecord> last_;
    std::uint64_t recordsEnded_ = 0;
    std::uint64_t writeFailures_ = 0;
};

}  // namespace kestrel
