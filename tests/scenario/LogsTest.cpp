/*
 * Tests the exchange logs. These are the work window's RING, SERVER and WIN panes, whose entries
 * are a stamp line followed by text or hex lines, and an exchange log file. In the file each batch
 * is a "win:" or "ser:" header with a timestamp, then CRLF hex lines of 32 bytes. Receptions are
 * gathered into batches and written on a tick 250 ms after they begin. Large batches are written
 * to the file in whole-line slices across ticks, and the exit flushes whatever is pending. The
 * helpers build the expected text for comparisons.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kestrel/common/ExchangeLogs.h"
#include "shared/ColouredLine.h"
#include "shared/Helpers.h"
#include "support/ServerRun.h"

using testing_support::ServerRun;

namespace {

// Keeps only each pane line's text, dropping colour and font.
std::vector<std::string> Texts(const platform::Control& pane) {
    std::vector<std::string> texts;
    for (const auto& line : pane.lines()) {
        texts.push_back(line.text);
    }
    return texts;
}

// Reads the file in binary mode so CRLF endings are compared as written.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One block of the exchange log file: its header, then the bytes in hexadecimal lines of 32.
std::string FileBlock(const std::string& header, const std::string& bytes) {
    std::string block = header + "\r\n";
    for (std::size_t at = 0; at < bytes.size(); at += 32) {
        // Each byte becomes two hex digits and a space; 70 bytes make three lines of 32, 32 and 6
        // bytes.
        block += shared::BytesToHexText(bytes.substr(at, 32)) + "\r\n";
    }
    return block;
}

// Megabytes of every byte value, not a multiple of 32 long.
std::string Burst() {
    // The 17 extra bytes leave a short last line, and the period of 251 keeps the pattern out of
    // step with the 32-byte lines.
    std::string burst(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < burst.size(); ++i) {
        burst[i] = char(i % 251);
    }
    return burst;
}

}  // namespace

TEST(Logs, EntryKindsColoursStampAndFont) {
    ServerRun r;
    // The clock starts at 09:05:03.007, so entries at t = 300 are stamped 09:05:03.307.
    r.k.loop.setWallClock({2024, 3, 1, 9, 5, 3, 7});
    r.at(300, [&] {
        platform::Control& pane = r.work().reLogDeb_Phone;
        pane.clearLines();
        r.k.app.logs->LogRing(kestrel::LogKind::SentRing, "->:ATD123; // hex: ", true);
        r.k.app.logs->LogRing(kestrel::LogKind::Red6, "six", true);
        r.k.app.logs->LogRing(kestrel::LogKind(0), "zero", true);
        // Lines are stamp and text for SentRing, stamp and text for Red6, then kind 0's lone stamp
        // at index 4.
        ASSERT_EQ(pane.lines().size(), 5u);  // kind 0 appends only its stamp
        EXPECT_EQ(pane.lines()[0].text, "01.03.2024 09:05:03.307");
        EXPECT_EQ(pane.lines()[0].colour, platform::colours::Purple);
        EXPECT_EQ(pane.lines()[1].colour, platform::colours::Maroon);
        EXPECT_EQ(pane.lines()[3].colour, platform::colours::Red);
        EXPECT_EQ(pane.lines()[4].text, "01.03.2024 09:05:03.307");
        for (const auto& line : pane.lines()) {
            EXPECT_EQ(line.fontFamily, "Courier New");
        }
        // Without the monitor the SERVER and WIN panes stay empty.
        r.k.app.logs->LogServer(kestrel::LogKind::Step, "x", true);
        r.k.app.logs->LogWin(kestrel::LogKind::Step, "x", true);
        EXPECT_TRUE(r.work().reLogDeb_Serv.lines().empty());
        EXPECT_TRUE(r.work().reLogDeb_WinPh.lines().empty());
    });
    r.run(500, false);
}

TEST(Logs, PaneIsClearedWhenItHoldsMoreThan5000Lines) {
    ServerRun r;
    r.at(300, [&] {
        platform::Control& pane = r.work().reLogDeb_Phone;
        pane.clearLines();
        for (int i = 0; i < 5000; ++i) {
            shared::AppendColoured(pane, "line", platform::colours::Black);
        }
        // The pane holds 5000 lines, which is not more than 5000, so this entry is added without
        // clearing; at 5001 the next entry clears first and leaves only its stamp and "new".
        r.k.app.logs->LogRing(kestrel::LogKind::ReceivedText, "kept", false);
        EXPECT_EQ(pane.lines().size(), 5001u);
        r.k.app.logs->LogRing(kestrel::LogKind::ReceivedText, "new", true);
        ASSERT_EQ(pane.lines().size(), 2u);
        EXPECT_EQ(pane.lines()[1].text, "new");
    });
    r.run(500, false);
}

TEST(Logs, ReceptionsWithin250msAreLoggedAsOneBatch) {
    ServerRun r;
    r.values().debug.DebugMonitor = true;
    // The three sends at 100, 150 and 200 ms fall inside one 250 ms window, so they form one
    // batch.
    r.polling.send(100, "AB\r\n");
    r.polling.send(50, "CD");
    r.polling.send(50, "EF");
    std::vector<std::string> win;
    bool debugArea = false;
    r.at(1500, [&] {
        win = Texts(r.work().reLogDeb_WinPh);
        debugArea = r.work().pLogDeb.visible();
    });
    r.run(1600);
    // One batch: a stamp and the hex, a stamp and the text without line controls.
    ASSERT_EQ(win.size(), 4u);
    EXPECT_EQ(win[1], "41 42 0D 0A 43 44 45 46 ");
    // The text line drops CR and LF: "AB\r\nCDEF" shows as "ABCDEF".
    EXPECT_EQ(win[3], "ABCDEF");
    EXPECT_TRUE(debugArea);
}

TEST(Logs, FileGetsHeaderAndHexLinesOf32Bytes) {
    // The expected line count is the header plus ceil(size/32): 32 gives 2, 33 gives 3, 70 gives
    // 4; two empty receptions give 2 lines.
    for (std::size_t size : {32u, 33u, 70u, 0u}) {
        ServerRun r;
        r.values().debug.DebugFile = true;
        r.at(300, [&] {
            r.k.app.logs->NoteWinReceived(std::string(size, 'x'));
            if (size == 0) {
                r.k.app.logs->NoteWinReceived("");
            }
        });
        r.run(1000, false);
        const auto& path = r.k.app.logs->ExchangeLogFile.path();
        std::ifstream in(path, std::ios::binary);
        const std::string file{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
        std::size_t lines = 0;
        for (std::size_t p = file.find("\r\n"); p != std::string::npos;
             p = file.find("\r\n", p + 2)) {
            ++lines;
        }
        EXPECT_EQ(lines, size == 0 ? 2u : 1 + (size + 31) / 32) << size;
        EXPECT_EQ(file.rfind("win: ", 0), 0u) << size;
    }
}

TEST(Logs, FileExampleByteForByte) {
    ServerRun r;
    r.values().debug.DebugFile = true;
    // The win batch at 1053 ms is stamped 02.707 + 1053 + 250 = 04.010, and the ser batch at 300
    // ms is stamped 03.257.
    r.k.loop.setWallClock({2024, 3, 1, 9, 5, 2, 707});  // t = 300 is 09:05:03.007
    std::string forty;
    for (int i = 0; i < 40; ++i) {
        // Bytes 0x30 to 0x57: one full line of 32 bytes and one of 8.
        forty += char(0x30 + i);
    }
    r.at(300, [&] { r.k.app.logs->NoteServerReceived("\r\nOK\r\n"); });
    r.at(1053, [&] { r.k.app.logs->NoteWinReceived(forty); });
    r.run(2000, false);
    std::ifstream in(r.k.app.logs->ExchangeLogFile.path(), std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(file,
              "ser: 01.03.2024 09:05:03.257\r\n"
              "0D 0A 4F 4B 0D 0A \r\n"
              "win: 01.03.2024 09:05:04.010\r\n"
              "30 31 32 33 34 35 36 37 38 39 3A 3B 3C 3D 3E 3F 40 41 42 43 44 45 46 47 48 49 4A 4B "
              "4C 4D 4E 4F \r\n"
              "50 51 52 53 54 55 56 57 \r\n");
}

TEST(Logs, ModemReceptionsAreReadAtOnceAndLoggedInOneBatch) {
    ServerRun r;
    r.values().debug.DebugMonitor = true;
    std::vector<std::string> pane;
    // 255 marks "not read yet"; the reception at 1000 ms must reset the idle count from 7 to 0.
    std::uint8_t idle = 255;
    r.at(1000, [&] {
        r.values().links.IdleSeconds = 7;
        r.serverPort.feed("\r\nOK");
        r.serverPort.feed("\r\n");
    });
    r.at(1100, [&] { idle = r.values().links.IdleSeconds; });
    r.at(1500, [&] { pane = Texts(r.work().reLogDeb_Serv); });
    r.run(1600);
    EXPECT_EQ(idle, 0);
    ASSERT_EQ(pane.size(), 4u);
    EXPECT_EQ(pane[1], "0D 0A 4F 4B 0D 0A ");
    EXPECT_EQ(pane[3], "OK");
}

// A burst on a port must not make one pane entry as long as the burst: the pane shows the first
// 1024 bytes and how many were left out; the file keeps every byte.
TEST(Logs, ALongBatchShowsItsFirstPartInThePaneAndAllOfItInTheFile) {
    ServerRun r;
    r.values().debug.DebugMonitor = true;
    r.values().debug.DebugFile = true;
    std::string burst;
    for (int i = 0; i < 100'000; ++i) {
        burst += char('a' + i % 26);
    }
    r.polling.send(100, burst);
    std::vector<std::string> pane;
    r.at(1500, [&] { pane = Texts(r.work().reLogDeb_WinPh); });
    r.run(1600);
    const std::string shown = burst.substr(0, 1024);
    // 100000 − 1024 = 98976 bytes are left out of the pane.
    const std::string note = " ... +98976 bytes";
    ASSERT_EQ(pane.size(), 4u);
    EXPECT_EQ(pane[1], shared::BytesToHexText(shown) + note);
    EXPECT_EQ(pane[3], shown + note);

    std::ifstream in(r.k.app.logs->ExchangeLogFile.path(), std::ios::binary);
    const std::string file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string hex;
    for (std::size_t at = 0; at < burst.size(); at += 32) {
        hex += shared::BytesToHexText(burst.substr(at, 32)) + "\r\n";
    }
    ASSERT_EQ(file.rfind("win: ", 0), 0u);
    EXPECT_EQ(file.substr(file.find("\r\n") + 2), hex);
}

// A batch of megabytes goes into the file slice by slice over several ticks of the writer, each
// slice whole lines, so that no tick stalls the loop; a batch of the other port whose tick comes
// meanwhile follows it whole.
TEST(Logs, AMultiMegabyteBatchIsWrittenOverSeveralTicksInOrder) {
    ServerRun r;
    r.values().debug.DebugFile = true;
    // The win batch at 300 ms is stamped 03.257 and the ser batch at 320 ms is stamped 03.277,
    // each 250 ms after it arrived.
    r.k.loop.setWallClock({2024, 3, 1, 9, 5, 2, 707});  // t = 300 is 09:05:03.007
    const std::string burst = Burst();
    r.at(300, [&] { r.k.app.logs->NoteWinReceived(burst); });
    r.at(320, [&] { r.k.app.logs->NoteServerReceived("\r\nOK\r\n"); });
    std::vector<std::uintmax_t> sizes;  // the file's size just after each writer tick
    // Samples from 551 to 691 ms, every 10 ms, just after each writer tick.
    for (int t = 551; t < 700; t += 10) {
        r.at(t, [&] {
            sizes.push_back(std::filesystem::file_size(r.k.app.logs->ExchangeLogFile.path()));
        });
    }
    r.run(1000, false);
    const std::string expected = FileBlock("win: 01.03.2024 09:05:03.257", burst) +
                                 FileBlock("ser: 01.03.2024 09:05:03.277", "\r\nOK\r\n");
    const std::string file = FileText(r.k.app.logs->ExchangeLogFile.path());
    EXPECT_EQ(file.size(), expected.size());
    EXPECT_TRUE(file == expected);
    ASSERT_FALSE(sizes.empty());
    EXPECT_LT(sizes.front(), expected.size() / 2);
    EXPECT_EQ(sizes.back(), expected.size());
    std::size_t slices = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        // Every sampled size must end on a CRLF, which shows each slice was whole lines.
        EXPECT_EQ(expected.substr(0, sizes[i]).substr(sizes[i] - 2), "\r\n") << i;
        // A slice is counted whenever the size grew since the previous sample.
        slices += i == 0 || sizes[i] > sizes[i - 1] ? 1 : 0;
    }
    EXPECT_GE(slices, 4u);
}

// The exit writes the blocks still queued and the batches still waiting for their tick, in order.
TEST(Logs, TheExitWritesEverythingStillPending) {
    ServerRun r;
    r.values().debug.DebugFile = true;
    r.k.loop.setWallClock({2024, 3, 1, 9, 5, 2, 707});
    const std::string burst = Burst();
    r.at(300, [&] { r.k.app.logs->NoteWinReceived(burst); });
    r.at(560, [&] { r.k.app.logs->NoteServerReceived("\r\nOK\r\n"); });
    std::size_t pendingBeforeExit = 0;
    // Bytes still pending at 564 ms show the burst had not been fully written before the exit.
    r.at(564, [&] { pendingBeforeExit = r.k.app.logs->ExchangeLogFile.pendingBytes(); });
    r.run(565, false);
    EXPECT_GT(pendingBeforeExit, 0u);
    EXPECT_FALSE(r.k.app.logs->ExchangeLogFile.isOpen());
    const std::string expected = FileBlock("win: 01.03.2024 09:05:03.257", burst) +
                                 FileBlock("ser: 01.03.2024 09:05:03.272", "\r\nOK\r\n");
    const std::string file = FileText(r.k.app.logs->ExchangeLogFile.path());
    EXPECT_EQ(file.size(), expected.size());
    EXPECT_TRUE(file == expected);
}
