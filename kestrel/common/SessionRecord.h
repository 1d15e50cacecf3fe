#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/DateTime.h"

namespace kestrel {

// Why a connection's record ended. The first three are the status control's modes 1, 2 and 3.
enum class SessionEnd {
    PollingHangUp = 1,
    OperatorControl = 2,
    SilenceTimeout = 3,
    ShortWrite,
    ServerRestart,
    ModemFault,
    ProgramEnd,
};

// One line of the session journal: a device connection, or an attempt of the polling software
// that never got a device (then the device fields are empty and the start is the dial).
struct SessionRecord {
    platform::DateTime start;
    std::optional<platform::DateTime> identifiedAt;
    // The device fields as the work window shows them; codes empty without a record.
    std::string manufacturerCode;
    std::string manufacturer;
    std::string typeCode;
    std::string type;
    std::string serialNumber;
    std::string phoneNumber;
    std::string requestTimeout;
    bool device = false;  // a device link came up
    std::string dialled;
    std::string ringResult;  // of an auto-dial call: BUSY, NO ANSWER, ...
    std::uint64_t bytesToDevice = 0;
    std::uint64_t bytesFromDevice = 0;
    platform::DateTime end;
    std::int64_t durationMs = 0;
    SessionEnd cause = SessionEnd::ProgramEnd;
    // A short write names its stopped directions, a modem fault its text.
    bool toDeviceStopped = false;
    bool fromDeviceStopped = false;
    std::string faultText;
    // When a fault met earlier is the cause: what ended the connection afterwards.
    std::optional<SessionEnd> endedBy;
};

// A field as the file holds it: quoted when it holds the separator or quotes; a line break
// becomes a blank, so a record stays one line; a text a spreadsheet would take for a formula
// gets a leading apostrophe.
std::string CsvField(std::string_view text);
// The fields joined by ";".
std::string CsvLine(const std::vector<std::string>& fields);

// The column names in the language, and a record's fields in the same order.
std::vector<std::string> JournalHeader(std::uint8_t languageIndex);
std::vector<std::string> JournalFields(const SessionRecord& record, std::uint8_t languageIndex);
// Lines as the file stores them: Windows-1251, each ended by CR LF.
std::string JournalFileBytes(const std::vector<std::string>& lines);
// "202612Sessions.csv": one file per month.
std::string JournalFileName(const platform::DateTime& when);

std::string_view CauseText(SessionEnd cause, std::uint8_t languageIndex);
// Whole seconds as "HH:mm:ss"; the hours go on past 24.
std::string DurationText(std::int64_t ms);
// The work window's line: serial number, duration, bytes each way and cause; it begins by saying
// when the journal file did not take the record.
std::string SessionSummary(const SessionRecord& record, std::uint8_t languageIndex,
                           bool written = true);

}  // namespace kestrel
