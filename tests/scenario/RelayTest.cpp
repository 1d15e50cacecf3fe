#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kestrel/winlink/Relay.h"
#include "shared/Cp1251.h"
#include "support/CycleRun.h"

using testing_support::CycleRun;
using testing_support::Escaped;
using testing_support::kConnect;
using testing_support::kOk;
using testing_support::ServerRun;

TEST(Relay, PollingDataReachesTheModemUnchangedBeforeAnyDeviceConnects) {
    ServerRun r;
    std::string binary;
    for (int b = 0; b < 256; ++b) {
        binary += char(b);
    }
    r.polling.dial(0, "0123456789");
    r.polling.send(1000, binary);
    r.run(3000);
    EXPECT_EQ(r.polling.received().all(), "U" + kConnect);
    EXPECT_EQ(r.modem.received().all(), "U" + binary);
    EXPECT_FALSE(r.k.app.relay->ServerWriteFailed());
}

TEST(Relay, AShortWriteStopsTheDirectionUntilTheNextStart) {
    ServerRun r;
    r.polling.send(0, "one");
    r.polling.send(500, "two");
    r.polling.send(500, "three");
    r.polling.send(2500, "four");
    r.at(1000, [&] { r.serverPort.cutWritesTo(1); });  // "three" is then not even tried
    r.at(2500, [&] {
        r.serverPort.cutWritesTo(-1);
        r.work().TB_Retry.click();  // reopens both ports
    });
    r.run(6000);
    EXPECT_EQ(r.transcript().between(801, 7000, {"COM3", "box"}), R"(00801 COM3 <- "one"
01301 COM3 <- "t" short 3
02500 COM3 close
02800 COM3 open 115200
02800 COM3 <- "U"
04301 COM3 <- "four"
06000 COM3 DTR on
06100 COM3 close
)");
    EXPECT_FALSE(r.k.app.relay->ServerWriteFailed());
}

TEST(Relay, SizeRuleEmptiesTheBufferOnlyOnceADeviceIsIdentified) {
    for (bool identified : {false, true}) {
        ServerRun r;
        r.at(500, [&] { r.work().SetClientIdentified(identified); });
        r.polling.dial(0, "0123456789");
        r.polling.send(1000, std::string(1001, 'x'));
        std::size_t buffered = 0;
        r.at(3000, [&] { buffered = r.k.app.emulator->WinRxBuffer().size(); });
        r.run(3500);
        EXPECT_EQ(buffered, identified ? 0u : 1001u) << identified;
    }
}

TEST(Relay, EndlessUnrecognisedInputNeverGrowsTheBufferWithoutBound) {
    ServerRun r;
    for (int i = 0; i < 100; ++i) {
        r.polling.send(10, std::string(1000, 'y'));
    }
    std::size_t buffered = 0;
    r.at(5000, [&] { buffered = r.k.app.emulator->WinRxBuffer().size(); });
    r.run(5500);
    EXPECT_LE(buffered, 64u * 1024 + 1000);
    EXPECT_EQ(r.modem.received().all().size(), 1 + 100'000u);  // all of it forwarded
}

TEST(Relay, SwitchedOffWinPortIsNeverOpenedAndItsAnswersAreSkippedQuietly) {
    ServerRun r({.winOff = true});
    r.at(1500, [&] { EXPECT_TRUE(r.k.app.winPort->WinWrite(kestrel::LogKind::Step, kOk)); });
    r.run(3000);
    EXPECT_TRUE(r.winPort.openChanges().empty());
    EXPECT_TRUE(r.k.desktop.boxes().empty());
}

namespace {

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bytes of every value, in an order that holds no "+++" and no "AT", so that in data state the
// emulator keeps none of them for itself.
std::string Noise(std::size_t size, unsigned seed) {
    std::string bytes;
    unsigned x = seed;
    while (bytes.size() < size) {
        x = x * 1103515245u + 12345u;
        const char c = char(x >> 16);
        const bool escape =
            c == '+' && bytes.size() >= 2 && bytes.back() == '+' && bytes[bytes.size() - 2] == '+';
        const bool at = (c == 'T' || c == 't') && !bytes.empty() &&
                        (bytes.back() == 'A' || bytes.back() == 'a');
        if (!escape && !at) {
            bytes += c;
        }
    }
    return bytes;
}

}  // namespace

// The modem stops reading: the polling software's direction stops after its short write, the
// device's direction goes on, and the fault line and the exchange log file say so with the bytes
// that were not written, until the next server start.
TEST(Relay, AShortWriteToTheModemIsShownAndTheOtherDirectionGoesOn) {
    CycleRun r;
    r.values().debug.DebugFile = true;
    r.polling.dial(0, "0501234567");
    r.polling.send(22'000, "12345678");
    r.polling.send(1000, "more");
    r.device.send(3000, "still flowing");
    r.at(22'000, [&] { r.serverPort.cutWritesTo(3); });
    std::string faultLater;
    r.at(26'000, [&] { faultLater = r.work().lErr_Power.text(); });
    r.run(27'000);
    const std::string line =
        "Ретрансляцію ПЗ опитування -> пристрій зупинено, не записано байт: 5 // 01.03.2024 "
        "09:00:22.801";
    EXPECT_EQ(r.transcript().between(22'000, 23'000, {"COM3", "lErr_Power"}),
              "22801 COM3 <- \"123\" short 8\n"
              "22801 lErr_Power \"" +
                  Escaped(line) + "\"\n" + "22801 lErr_Power shown\n");
    // the next chunk is not tried; its bytes are counted, and the line stays in view
    EXPECT_EQ(faultLater, line.substr(0, line.find(": 5 ")) + ": 9 // 01.03.2024 09:00:22.801");
    EXPECT_EQ(r.device.received().all(), "123");
    EXPECT_NE(r.polling.received().all().find("still flowing"), std::string::npos);
    EXPECT_NE(FileText(r.k.app.logs->ExchangeLogFile.path()).find(shared::Utf8ToCp1251(line)),
              std::string::npos);
}

// Both directions stop, one after the other: each is named with its own count, on the fault
// line and in the exchange log file.
TEST(Relay, BothStoppedDirectionsAreEachShownWithTheirOwnCount) {
    CycleRun r;
    r.values().debug.DebugFile = true;
    r.polling.dial(0, "0501234567");
    r.polling.send(22'000, "12345678");
    r.device.send(4000, "abcdef");
    r.at(22'000, [&] { r.serverPort.cutWritesTo(3); });
    r.at(23'000, [&] { r.winPort.cutWritesTo(2); });
    std::string fault;
    r.at(26'000, [&] { fault = r.work().lErr_Power.text(); });
    r.run(27'000);
    const std::string toDevice =
        "Ретрансляцію ПЗ опитування -> пристрій зупинено, не записано байт: 5 // ";
    const std::string fromDevice =
        "Ретрансляцію пристрій -> ПЗ опитування зупинено, не записано байт: 4 // ";
    EXPECT_EQ(fault.rfind(toDevice, 0), 0u) << fault;
    EXPECT_NE(fault.find("; " + fromDevice), std::string::npos) << fault;
    const std::string file = FileText(r.k.app.logs->ExchangeLogFile.path());
    EXPECT_NE(file.find(shared::Utf8ToCp1251(toDevice)), std::string::npos);
    EXPECT_NE(file.find(shared::Utf8ToCp1251(fromDevice)), std::string::npos);
}

// A USB adapter pulled in the middle of an exchange: nothing crashes, the device's direction
// stops and says so; once the adapter is back the control button ends the connection and, the
// direction being stopped, has the server started again, which opens it.
TEST(Relay, AVanishedWinPortStopsTheDevicesDirectionAndTheNextStartWorks) {
    CycleRun r;
    r.polling.dial(0, "0501234567");
    r.device.send(1000, "first");
    r.device.send(1000, "second");
    r.at(22'000, [&] { r.winPort.setPresence(platform::PortPresence::Absent); });
    r.at(23'000, [&] {
        EXPECT_TRUE(r.k.app.relay->WinWriteFailed());
        EXPECT_EQ(
            r.work().lErr_Power.text().rfind(
                "Ретрансляцію пристрій -> ПЗ опитування зупинено, не записано байт: 6 // ", 0),
            0u);
        r.winPort.setPresence(platform::PortPresence::Present);
        r.work().TB_ContrSost.click();
    });
    std::string started;
    r.at(49'500, [&] { started = r.work().sStartServ.text(); });
    r.run(50'000);
    EXPECT_EQ(r.polling.received().all().find("second"), std::string::npos);
    EXPECT_NE(r.polling.received().all().find("first"), std::string::npos);
    EXPECT_EQ(r.transcript().between(23'000, 50'000, {"window"}),
              "23000 window fContrStatus opened\n"
              "27300 window fContrStatus closed\n"
              // half a second later the restart reopens both ports, 300 ms each
              "28400 window fStartMod opened\n"
              "46350 window fStartMod closed\n");
    EXPECT_EQ(started, "YES");
    EXPECT_FALSE(r.k.app.relay->WinWriteFailed());
}

// Noise of every byte value from the polling software: in command state it completes no
// command and gets no answer; in data state every byte reaches the device unchanged.
TEST(Relay, BinaryNoiseIsAnsweredOnlyAsTheRulesSayAndNothingIsLostInDataState) {
    CycleRun r;
    const std::string before = Noise(3000, 1);
    const std::string during = Noise(200'000, 2);
    r.polling.send(0, before);
    r.polling.dial(1000, "0501234567");
    for (std::size_t at = 0; at < during.size(); at += 1000) {
        r.polling.send(at == 0 ? 21'000 : 5, during.substr(at, 1000));
    }
    r.run(25'000);
    EXPECT_EQ(r.polling.received().all().substr(0, 1 + kConnect.size()), "U" + kConnect);
    EXPECT_EQ(r.device.received().all(), during);
}
