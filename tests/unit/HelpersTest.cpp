/*
 * Checks the shared helper functions by table and example: space trimming and padding, hex text
 * both ways, control-character filters, integer parsing, little-endian decoding, time texts read
 * from a virtual loop's clock, waiting with events, and path text. Each test pins a contract at
 * its edges: empty input, invalid digits, overflow and partial data.
 */
#include <gtest/gtest.h>

#include "platform/core/Timer.h"
#include "platform/virtual/VirtualEventLoop.h"
#include "shared/Helpers.h"
#include "shared/PathText.h"

using namespace shared;

namespace {
// Builds bytes from integers so that zero and values above 127 can be written; a plain literal
// would end a std::string at an embedded zero byte.
std::string Bytes(std::initializer_list<int> values) {
    std::string s;
    for (int v : values) {
        s += char(v);
    }
    return s;
}
}  // namespace

TEST(SpaceHelpers, Table) {
    struct Case {
        std::string (*fn)(std::string_view);
        std::string in;
        std::string out;
    };
    // CollapseSpaces shortens runs but does not trim: a leading or trailing run stays as one
    // space.
    const Case cases[] = {
        {RemoveSpaces, " a b\tc ", "ab\tc"}, {CollapseSpaces, "a   b", "a b"},
        {CollapseSpaces, "  a", " a"},       {CollapseSpaces, "a  ", "a "},
        {CollapseSpaces, "a b", "a b"},      {TrimLeftSpaces, "  a b ", "a b "},
        {TrimSpaces, "  a b  ", "a b"},      {TrimSpaces, "   ", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.fn(c.in), c.out) << "input [" << c.in << "]";
    }
}

TEST(SpaceHelpers, PadLeftPadsButNeverCuts) {
    EXPECT_EQ(PadLeft('0', "7", 2), "07");
    EXPECT_EQ(PadLeft('0', "123", 2), "123");
    EXPECT_EQ(PadLeft(' ', "", 3), "   ");
}

TEST(HexHelpers, ByteToHexAndHexToInt) {
    EXPECT_EQ(ByteToHex(0x0D, 2), "0D");
    EXPECT_EQ(ByteToHex(0xAB, 1), "AB");
    EXPECT_EQ(ByteToHex(5, 4), "0005");
    EXPECT_EQ(HexToInt("1F"), 31);
    // A leading $ is taken as a hex marker, so $1f is 31; unparsable, empty or signed text gives 0
    // rather than an error.
    EXPECT_EQ(HexToInt("$1f"), 31);
    EXPECT_EQ(HexToInt("GG"), 0);
    EXPECT_EQ(HexToInt(""), 0);
    EXPECT_EQ(HexToInt("-1"), 0);
}

TEST(HexHelpers, BytesToHexTextEndsWithASpace) {
    EXPECT_EQ(BytesToHexText(Bytes({13, 10})), "0D 0A ");
    EXPECT_EQ(BytesToHexText(""), "");
    EXPECT_EQ(BytesToHexText(Bytes({0, 255})), "00 FF ");
    std::string text = "x";
    AppendHexText(text, "AB");
    EXPECT_EQ(text, "x41 42 ");
}

TEST(HexHelpers, HexTextToBytes) {
    const std::string crlf = Bytes({13, 10});
    EXPECT_EQ(HexTextToBytes("0D0A"), crlf);
    EXPECT_EQ(HexTextToBytes("0d 0a"), crlf);
    EXPECT_EQ(HexTextToBytes("0D 0A"), crlf);
    EXPECT_EQ(HexTextToBytes("0D 0A 4F 4B 0D 0A"), "\r\nOK\r\n");
    // An odd last digit stands alone: ABC gives 0xAB then 0x0C (171, 12); a pair that is not hex
    // gives 0.
    EXPECT_EQ(HexTextToBytes("ABC"), Bytes({171, 12}));
    EXPECT_EQ(HexTextToBytes("GG41"), Bytes({0, 0x41}));
    EXPECT_EQ(HexTextToBytes(""), "");
}

TEST(Filters, StripLineControlsAndDropControlChars) {
    EXPECT_EQ(StripLineControls("\r\nOK\r\n"), "OK");
    // Bytes 0, 1 and 2 are stripped while 3 and tab stay; DropControlChars instead drops tab and
    // 0x1F but keeps the space.
    EXPECT_EQ(StripLineControls(Bytes({0, 1, 2, 3, 9, 'A'})), Bytes({3, 9, 'A'}));
    EXPECT_EQ(DropControlChars("a b\tc\x1f"), "a bc");
}

TEST(Numbers, IntegerTextAndConversion) {
    struct Case {
        const char* text;
        bool integer;
        std::int64_t value;
    };
    // IsIntegerText accepts inner spaces and minus signs anywhere, yet TextToInt64 gives 0 for
    // "-", "--5", "1-2" and for a value past INT64_MAX; "+5" is not integer text.
    const Case cases[] = {
        {" 12 3 ", true, 123},
        {"+5", false, 0},
        {"", false, 0},
        {"-17", true, -17},
        {"-", true, 0},
        {"--5", true, 0},
        {"1-2", true, 0},
        {"12a", false, 0},
        {"9223372036854775807", true, INT64_MAX},
        {"99999999999999999999", true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsIntegerText(c.text), c.integer) << c.text;
        EXPECT_EQ(TextToInt64(c.text), c.value) << c.text;
    }
}

TEST(Numbers, FirstFourBytesLeastSignificantFirst) {
    EXPECT_EQ(FirstFourBytesToInt(Bytes({1, 0, 0, 0})), 1);
    // Four 0xFF bytes read as -1, so the result is signed.
    EXPECT_EQ(FirstFourBytesToInt(Bytes({255, 255, 255, 255})), -1);
    EXPECT_EQ(FirstFourBytesToInt(Bytes({0x78, 0x56, 0x34, 0x12, 0x99})), 0x12345678);
    // Missing bytes read as 0.
    EXPECT_EQ(FirstFourBytesToInt(Bytes({2, 1})), 0x0102);
    EXPECT_EQ(FirstFourBytesToInt(""), 0);
}

TEST(TimeTexts, FromTheLoopsWallClock) {
    platform::VirtualEventLoop loop({2024, 3, 1, 9, 5, 3, 7});
    EXPECT_EQ(NowTimeText(loop), "09:05:03.007");
    EXPECT_EQ(TodayText(loop), "01.03.2024");
    // TimeCode is hours, minutes and seconds in two digits each, then milliseconds in four: 09,
    // 05, 03, 0007.
    EXPECT_EQ(TimeCode(loop), "0905030007");
    EXPECT_EQ(NowDateTime(loop), (platform::DateTime{2024, 3, 1, 9, 5, 3, 7}));
}

TEST(TimeTexts, SecondsToText) {
    EXPECT_EQ(SecondsToText(0), "00 сек.");
    EXPECT_EQ(SecondsToText(59), "59 сек.");
    // No hours are formed: 3600 s is 60 minutes 00 seconds, and 65535 s is 1092 minutes (65520 s)
    // plus 15; minutes are unpadded, seconds always two digits.
    EXPECT_EQ(SecondsToText(75), "1 мин. 15 сек.");
    EXPECT_EQ(SecondsToText(3600), "60 мин. 00 сек.");
    EXPECT_EQ(SecondsToText(65535), "1092 мин. 15 сек.");
}

TEST(WaitWithEvents, DeliversAtLeastOnceAndWaitsTheTimeWithTimersRunning) {
    platform::VirtualEventLoop loop;
    bool posted = false;
    loop.post([&] { posted = true; });
    // Even a zero wait runs the posted event, and virtual time does not move.
    WaitWithEvents(loop, 0);
    EXPECT_TRUE(posted);
    EXPECT_EQ(loop.now(), 0);

    int ticks = 0;
    platform::Timer timer(loop, 10, true);
    timer.onTick([&] { ++ticks; });
    // With a 10 ms repeating timer, a 55 ms wait ticks at 10, 20, 30, 40 and 50, which makes five.
    WaitWithEvents(loop, 55);
    EXPECT_GE(loop.now(), 55);
    EXPECT_EQ(ticks, 5);
}

// Messages name folders in UTF-8 on every system, a Cyrillic one included.
TEST(PathText, IsUtf8) {
    EXPECT_EQ(shared::PathText(std::filesystem::path(u8"Робоча тека")), "Робоча тека");
    EXPECT_EQ(shared::PathText(std::filesystem::path("Work")), "Work");
}
