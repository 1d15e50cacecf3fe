/*
 * Tests the session journal's output: how a field is quoted for a ';'-separated line, and how
 * lines become Windows-1251 bytes ending in CRLF. It also checks that every catalog text survives
 * that code page, and covers monthly file names, duration text, the header and fields in each
 * language, the cause and detail cells, and the one-line summary. Connection() builds one complete
 * record, and the cause tests change only the fields under test on a copy of it.
 */
#include <gtest/gtest.h>

#include "kestrel/app/Catalog.h"
#include "kestrel/common/SessionRecord.h"
#include "shared/Cp1251.h"

using kestrel::SessionEnd;
using kestrel::SessionRecord;

TEST(SessionRecord, FieldsAreQuotedOnlyWhenTheyHoldTheSeparatorOrQuotes) {
    struct Case {
        const char* text;
        const char* field;
    };
    // The separator is ';', so a comma needs no quotes. CR and LF each become one space, so "\r\n"
    // leaves two spaces. A leading formula character gets an apostrophe even when the field is
    // also quoted, as in "=a;b", but "-5" and "+380..." keep their sign.
    const Case cases[] = {
        {"", ""},
        {"plain text", "plain text"},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"one,two", "one,two"},
        // a record stays one line
        {"line\r\nbreak", "line  break"},
        {"a;\nb", "\"a; b\""},
        // what a spreadsheet would run as a formula is kept as text
        {"=1+2", "'=1+2"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"-cmd", "'-cmd"},
        {"+", "'+"},
        {"=a;b", "\"'=a;b\""},
        // signed numbers and telephone numbers stay as they are
        {"+380501234567", "+380501234567"},
        {"-5", "-5"},
        {"0501234567", "0501234567"},
    };
    for (const Case& c : cases) {
        // Streaming the input text names the failing case in the output.
        EXPECT_EQ(kestrel::CsvField(c.text), c.field) << c.text;
    }
    // An empty field leaves nothing between two separators, so two ';' stand side by side.
    EXPECT_EQ(kestrel::CsvLine({"a", "b;c", "", "d"}), "a;\"b;c\";;d");
}

TEST(SessionRecord, FileBytesAreWindows1251WithCrLf) {
    EXPECT_EQ(kestrel::JournalFileBytes({"Причина;ОК’", "Ї є і", "plain"}),
              "\xCF\xF0\xE8\xF7\xE8\xED\xE0;\xCE\xCA\x92\r\n"
              "\xAF \xBA \xB3\r\n"
              "plain\r\n");
    // What the code page cannot hold becomes "?", never a broken line.
    EXPECT_EQ(kestrel::JournalFileBytes({"a→b"}), "a?b\r\n");
    // An empty list gives no bytes at all, not a lone CRLF.
    EXPECT_EQ(kestrel::JournalFileBytes({}), "");
}

TEST(SessionRecord, EveryJournalTextSurvivesTheFileCodePage) {
    for (std::uint8_t language = 1; language <= 3; ++language) {
        // Covers keys 1 through JournalWriteError in each of the three languages.
        for (int key = 1; key <= int(kestrel::JournalTexts::JournalWriteError); ++key) {
            const std::string text(CatalogText(kestrel::JournalTexts(key), language));
            EXPECT_FALSE(text.empty()) << key;
            // If a character had no place in the code page it would come back as "?", so an equal
            // round trip shows that nothing was lost.
            EXPECT_EQ(shared::Cp1251ToUtf8(shared::Utf8ToCp1251(text)), text) << key;
        }
    }
}

TEST(SessionRecord, FileNamesAndDurations) {
    // Only year and month make the name, so the last millisecond of December still names the
    // December file.
    EXPECT_EQ(kestrel::JournalFileName({2026, 12, 31, 23, 59, 59, 999}), "202612Sessions.csv");
    // The month is padded to two digits.
    EXPECT_EQ(kestrel::JournalFileName({2027, 1, 1, 0, 0, 0, 0}), "202701Sessions.csv");
    struct Case {
        std::int64_t ms;
        const char* text;
    };
    // Milliseconds are truncated to whole seconds (999 gives 0). Hours do not wrap at 24: 90061000
    // ms is 90061 s, which is 25 h, 1 min and 1 s. A negative value shows as zero. 400000000000 ms
    // is 400000000 s, which is 111111 h with 400 s left, so 6 min 40 s.
    const Case durations[] = {
        {0, "00:00:00"},       {999, "00:00:00"},
        {1000, "00:00:01"},    {75000, "00:01:15"},
        {3600000, "01:00:00"}, {90061000, "25:01:01"},
        {-5, "00:00:00"},      {400000000000, "111111:06:40"},
    };
    for (const Case& c : durations) {
        EXPECT_EQ(kestrel::DurationText(c.ms), c.text) << c.ms;
    }
}

namespace {

SessionRecord Connection() {
    SessionRecord r;
    r.start = {2026, 12, 13, 9, 5, 3, 250};
    // Assigned as a platform::DateTime so that it is set. The field shows only its time, while
    // start shows the date too.
    r.identifiedAt = platform::DateTime{2026, 12, 13, 9, 5, 4, 10};
    r.device = true;
    r.manufacturerCode = "2";
    r.manufacturer = "Gas Flow Instruments";
    r.typeCode = "3";
    r.type = "GFI-103 flow computer";
    r.serialNumber = "123456";
    r.phoneNumber = "0501234567";
    r.requestTimeout = "30";
    r.dialled = "0501234567";
    r.ringResult = "BUSY";
    r.bytesToDevice = 120;
    r.bytesFromDevice = 3400;
    r.end = {2026, 12, 13, 9, 6, 18, 900};
    // Set directly rather than from start and end, which are 75.650 s apart. It shows as 00:01:15.
    r.durationMs = 75650;
    r.cause = SessionEnd::PollingHangUp;
    return r;
}

}  // namespace

TEST(SessionRecord, HeaderAndFieldsInEachLanguage) {
    // A header with a different column count would shift every cell under the wrong title.
    for (std::uint8_t language = 1; language <= 3; ++language) {
        EXPECT_EQ(kestrel::JournalHeader(language).size(),
                  kestrel::JournalFields(Connection(), language).size());
    }
    EXPECT_EQ(kestrel::CsvLine(kestrel::JournalHeader(3)),
              "Start;Identified at;Manufacturer code;Manufacturer;Type code;Device type;"
              "Serial number;Phone number;Request timeout;Dialled number;RING modem result;"
              "Bytes polling software -> device;Bytes device -> polling software;End;Duration;"
              "Cause;Detail");
    const std::string russian = "Начало;Идентифицирован;Код производителя;Производитель;";
    // Only the first four Russian titles are compared.
    EXPECT_EQ(kestrel::CsvLine(kestrel::JournalHeader(2)).substr(0, russian.size()), russian);
    // With no stopped direction, fault or endedBy, the detail cell is empty, so the line ends with
    // ';'.
    EXPECT_EQ(kestrel::CsvLine(kestrel::JournalFields(Connection(), 3)),
              "13.12.2026 09:05:03;09:05:04;2;Gas Flow Instruments;3;GFI-103 flow computer;"
              "123456;0501234567;30;0501234567;BUSY;120;3400;13.12.2026 09:06:18;00:01:15;"
              "the polling software hung up;");
}

TEST(SessionRecord, CausesWithTheirDetail) {
    struct Case {
        SessionEnd cause;
        bool toDevice, fromDevice;
        const char* fault;
        std::optional<SessionEnd> endedBy;
        const char* cells;  // cause;detail
    };
    // Stopped directions are joined by ", ", and endedBy adds " - ended by: " and that cause's
    // text. In the last case the fault's trailing space does not reach the cell, and the cell is
    // quoted because it holds ';' and quotes.
    const Case cases[] = {
        {SessionEnd::SilenceTimeout, false, false, "", {}, "the silence countdown ran out;"},
        {SessionEnd::OperatorControl, false, false, "", {}, "the operator's control button;"},
        {SessionEnd::ServerRestart, false, false, "", {}, "server restart;"},
        {SessionEnd::ProgramEnd, false, false, "", {}, "program end;"},
        {SessionEnd::ShortWrite, true, false, "", SessionEnd::SilenceTimeout,
         "a relay short write;polling software -> device - ended by: the silence countdown ran "
         "out"},
        {SessionEnd::ShortWrite, true, true, "", SessionEnd::PollingHangUp,
         "a relay short write;polling software -> device, device -> polling software - ended by: "
         "the polling software hung up"},
        {SessionEnd::ModemFault, false, false, "NO RESPONSE FROM MODEM // 13.12.2026 09:06:00.000 ",
         SessionEnd::ServerRestart,
         "modem fault;NO RESPONSE FROM MODEM // 13.12.2026 09:06:00.000 - ended by: server "
         "restart"},
        {SessionEnd::ModemFault,
         false,
         false,
         "ERROR: \"AT;\" ",
         {},
         "modem fault;\"ERROR: \"\"AT;\"\"\""},
    };
    for (const Case& c : cases) {
        SessionRecord r = Connection();
        r.cause = c.cause;
        r.toDeviceStopped = c.toDevice;
        r.fromDeviceStopped = c.fromDevice;
        r.faultText = c.fault;
        r.endedBy = c.endedBy;
        const std::string line = kestrel::CsvLine(kestrel::JournalFields(r, 3));
        // Nine is the length of "00:01:15;", and that text appears only in the duration cell, so
        // cells holds just the cause and detail.
        const std::string cells = line.substr(line.find("00:01:15;") + 9);
        EXPECT_EQ(cells, c.cells) << int(c.cause);
    }
}

TEST(SessionRecord, AnAttemptWithoutADeviceHasEmptyDeviceFields) {
    SessionRecord r;
    r.start = {2026, 12, 13, 10, 0, 0, 0};
    r.dialled = "0501234567";
    r.ringResult = "NO ANSWER";
    r.bytesToDevice = 7;
    r.end = {2026, 12, 13, 10, 0, 30, 0};
    r.durationMs = 30000;
    r.cause = SessionEnd::PollingHangUp;
    // Without a device the eight cells from "Identified at" through "Request timeout" stay empty,
    // and the unset byte count shows as 0.
    EXPECT_EQ(kestrel::CsvLine(kestrel::JournalFields(r, 3)),
              "13.12.2026 10:00:00;;;;;;;;;0501234567;NO ANSWER;7;0;13.12.2026 10:00:30;00:00:30;"
              "the polling software hung up;");
    // device false gives "no device" where the serial number would be.
    EXPECT_EQ(kestrel::SessionSummary(r, 3),
              "Last connection: no device, 00:00:30, 7 / 0 bytes (to / from the device), the "
              "polling software hung up");
    EXPECT_EQ(kestrel::SessionSummary(Connection(), 2),
              "Последнее соединение: 123456, 00:01:15, 120 / 3400 байт (к / от ОК), отбой ПО "
              "опроса");
    r.device = true;  // a link without a record: no serial number to show
    // With device set but no serial number, the summary shows "-".
    EXPECT_EQ(kestrel::SessionSummary(r, 3).substr(0, 20), "Last connection: -, ");
}
