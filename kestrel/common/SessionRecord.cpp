/*
 * Turns a session record into the journal's text and the work window's summary line. JournalHeader
 * and JournalFields build the columns in the same order; CsvLine joins them with CsvField, which
 * guards each field against separators, quotes, line breaks and spreadsheet formulas.
 * JournalFileBytes encodes the joined lines to Windows-1251 with CR LF endings, and
 * JournalFileName picks the month's file. CauseText and DurationText are shared by the journal
 * line and SessionSummary, so both show a cause and a duration the same way.
 */
#include "SessionRecord.h"

#include <cstdio>

#include "kestrel/app/Catalog.h"
#include "shared/Cp1251.h"
#include "shared/Helpers.h"

namespace kestrel {

namespace {

constexpr char kSeparator = ';';

std::string Text(JournalTexts key, std::uint8_t languageIndex) {
    return std::string(CatalogText(key, languageIndex));
}

std::string Text(WorkTexts key, std::uint8_t languageIndex) {
    return std::string(CatalogText(key, languageIndex));
}

// A leading sign is a formula to a spreadsheet unless the rest is a plain number ("+380...").
bool LooksLikeFormula(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    const char first = text.front();
    if (first == '=' || first == '@') {
        return true;
    }
    if (first != '+' && first != '-') {
        return false;
    }
    const std::string_view rest = text.substr(1);
    return rest.empty() || rest.find_first_not_of("0123456789") != std::string_view::npos;
}

// Only the first eight characters of the time text are kept, after the date and a blank.
std::string DateTimeText(const platform::DateTime& t) {
    return shared::DateText(t) + " " + shared::TimeText(t).substr(0, 8);
}

// A short write names each stopped direction, both joined by ", "; a modem fault gives its trimmed
// line. When an earlier fault is the cause, what ended the connection follows after " - ".
std::string Detail(const SessionRecord& record, std::uint8_t languageIndex) {
    std::string detail;
    if (record.cause == SessionEnd::ShortWrite) {
        if (record.toDeviceStopped) {
            detail = Text(JournalTexts::DirectionToDevice, languageIndex);
        }
        if (record.fromDeviceStopped) {
            detail += (detail.empty() ? "" : ", ") +
                      Text(JournalTexts::DirectionFromDevice, languageIndex);
        }
    } else if (record.cause == SessionEnd::ModemFault) {
        detail = shared::TrimSpaces(record.faultText);
    }
    if (record.endedBy) {
        detail += (detail.empty() ? "" : " - ") + Text(JournalTexts::EndedBy, languageIndex) +
                  std::string(CauseText(*record.endedBy, languageIndex));
    }
    return detail;
}

}  // namespace

std::string CsvField(std::string_view text) {
    // The apostrophe goes in before the quoting check, so it ends up inside the quotes when the
    // field is quoted.
    std::string field = LooksLikeFormula(text) ? "'" : "";
    for (char c : text) {
        field += c == '\r' || c == '\n' ? ' ' : c;
    }
    // Only a field holding ';' or '"' is quoted; every other field goes out as it is.
    if (field.find_first_of(";\"") == std::string::npos) {
        return field;
    }
    // Each quote is doubled inside the quotes: a"b becomes "a""b".
    std::string quoted = "\"";
    for (char c : field) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string CsvLine(const std::vector<std::string>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            line += kSeparator;
        }
        line += CsvField(fields[i]);
    }
    return line;
}

std::vector<std::string> JournalHeader(std::uint8_t languageIndex) {
    const auto journal = [languageIndex](JournalTexts key) { return Text(key, languageIndex); };
    const auto work = [languageIndex](WorkTexts key) { return Text(key, languageIndex); };
    return {journal(JournalTexts::ColStart),
            journal(JournalTexts::ColIdentified),
            journal(JournalTexts::ColManufacturerCode),
            work(WorkTexts::Manufacturer),
            journal(JournalTexts::ColTypeCode),
            work(WorkTexts::DeviceType),
            work(WorkTexts::SerialNumber),
            work(WorkTexts::PhoneNumber),
            work(WorkTexts::RequestTimeout),
            journal(JournalTexts::ColDialled),
            journal(JournalTexts::ColRingResult),
            journal(JournalTexts::ColBytesToDevice),
            journal(JournalTexts::ColBytesFromDevice),
            journal(JournalTexts::ColEnd),
            journal(JournalTexts::ColDuration),
            journal(JournalTexts::ColCause),
            journal(JournalTexts::ColDetail)};
}

std::vector<std::string> JournalFields(const SessionRecord& record, std::uint8_t languageIndex) {
    return {DateTimeText(record.start),
            record.identifiedAt ? shared::TimeText(*record.identifiedAt).substr(0, 8) : "",
            record.manufacturerCode,
            record.manufacturer,
            record.typeCode,
            record.type,
            record.serialNumber,
            record.phoneNumber,
            record.requestTimeout,
            record.dialled,
            record.ringResult,
            std::to_string(record.bytesToDevice),
            std::to_string(record.bytesFromDevice),
            DateTimeText(record.end),
            DurationText(record.durationMs),
            std::string(CauseText(record.cause, languageIndex)),
            Detail(record, languageIndex)};
}

std::string JournalFileBytes(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += shared::Utf8ToCp1251(line) + "\r\n";
    }
    return bytes;
}

std::string JournalFileName(const platform::DateTime& when) {
    char name[32];
    // The month is zero-padded to two digits, so the files sort by year and month.
    std::snprintf(name, sizeof name, "%04d%02dSessions.csv", when.year, when.month);
    return name;
}

std::string_view CauseText(SessionEnd cause, std::uint8_t languageIndex) {
    // By the causes' numbers, from 1.
    static constexpr JournalTexts kCauses[] = {
        JournalTexts::CausePollingHangUp,  JournalTexts::CauseOperatorControl,
        JournalTexts::CauseSilenceTimeout, JournalTexts::CauseShortWrite,
        JournalTexts::CauseServerRestart,  JournalTexts::CauseModemFault,
        JournalTexts::CauseProgramEnd,
    };
    // The causes are numbered from 1, so a cause's text sits at its number minus one:
    // SilenceTimeout (3) reads kCauses[2]. A new cause needs an entry at the matching place in
    // this table.
    return CatalogText(kCauses[std::size_t(cause) - 1], languageIndex);
}

std::string DurationText(std::int64_t ms) {
    // A duration of zero or less shows as 00:00:00. For 3723500 ms the seconds are 3723, which
    // gives "01:02:03". Hours are not wrapped at a day, so 90000000 ms gives "25:00:00".
    const std::int64_t seconds = ms > 0 ? ms / 1000 : 0;
    const auto two = [](std::int64_t n) { return shared::PadLeft('0', std::to_string(n), 2); };
    return two(seconds / 3600) + ":" + two(seconds / 60 % 60) + ":" + two(seconds % 60);
}

std::string SessionSummary(const SessionRecord& record, std::uint8_t languageIndex, bool written) {
    // A device that never sent its record has no serial number to show.
    const std::string who = !record.device ? Text(JournalTexts::NoDevice, languageIndex)
                            : record.serialNumber.empty() ? "-"
                                                          : record.serialNumber;
    // When the journal file refused the record, the line begins with NotInJournal instead of
    // LastSession.
    const JournalTexts lead = written ? JournalTexts::LastSession : JournalTexts::NotInJournal;
    return Text(lead, languageIndex) + " " + who + ", " + DurationText(record.durationMs) + ", " +
           std::to_string(record.bytesToDevice) + " / " + std::to_string(record.bytesFromDevice) +
           " " + Text(JournalTexts::SummaryBytes, languageIndex) + ", " +
           std::string(CauseText(record.cause, languageIndex));
}

}  // namespace kestrel
