#include <gtest/gtest.h>

#include "kestrel/modem/pComModem.h"
#include "kestrel/winlink/Relay.h"
#include "kestrel/winlink/prContrStatus.h"
#include "support/CycleRun.h"

using testing_support::CycleRun;
using testing_support::Escaped;
using testing_support::kConnect;
using testing_support::kOk;

namespace {

// A transcript line at `time`.
std::string Stamped(std::int64_t time, const std::string& what) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%05lld ", static_cast<long long>(time));
    return stamp + what + "\n";
}

std::string Banner(std::int64_t time, const char* text) {
    return Stamped(time, "lBaner \"" + Escaped(text) + "\"");
}

const char* const kStopBanner = "Стоп з’єднання з ПЗ опитування";
const char* const kStatusBanner = "Команда \"STATUS\"";
const char* const kCloseBanner = "Команда \"CLOSE\"";

}  // namespace

// The polling software hangs up while the device still holds its connection: the status control
// tells the polling software, drops the device's socket and finds the modem listening again; the
// next device and dial go through as the first.
TEST(StatusControl, TheHangUpEndsTheCycleAndTheModemListensAgain) {
    CycleRun r;
    r.polling.dial(0, "0501234567");
    r.polling.send(22'000, "request");
    r.device.send(2000, "answer");
    r.polling.hangUp(1000, 1000);
    sim::DeviceSim second{r.k.loop, {.requestTimeout = 30, .serial = 777, .manufacturer = 1}};
    second.send(2000, "second answer");
    r.at(31'000, [&] { r.modem.connectDevice(second, 0); });
    r.polling.dial(7000, "0509999999");
    r.polling.send(2000, "second request");
    r.run(36'000);
    EXPECT_EQ(
        r.transcript().between(22'000, 30'200),
        "22720 COM3 -> \"answer\"\n"
        "22720 COM4 <- \"answer\"\n"
        "22801 COM4 -> \"request\"\n"
        "22801 COM3 <- \"request\"\n"
        // "+++" alone is data; the GSM modem takes it for its own escape
        "23801 COM4 -> \"+++\"\n"
        "23801 COM3 <- \"+++\"\n"
        "24801 COM4 -> \"ATH\\r\"\n"
        "24801 COM3 -> \"\\r\\nOK\\r\\n\"\n"
        "24801 COM4 <- \"\\r\\nOK\\r\\n\"\n"
        "25801 window fContrStatus opened\n"
        "25851 stPhoneRing \"-\\\"\\\"-\"\n"
        "26101 COM4 close\n"
        "26401 COM4 open 115200\n"
        "26401 COM4 <- \"U\"\n"
        "26401 COM4 <- \"\\r\\nNO CARRIER\"\n" +
            Banner(26'401, kStopBanner) +
            // the 300 ms pause of the reopening made the next tick late
            Banner(26'401, kStatusBanner) +
            "26401 sConnWin \"NO\"\n"
            "26851 sConn_SERV \"NO\"\n"
            "26851 sConn_CSD_GPRS \"NO\"\n"
            "26851 COM3 <- \"\\r\\nAT+CIPSTATUS\\r\\n\"\n"
            "26871 COM3 -> \"\\r\\nOK\\r\\n\\r\\nSTATE: IP PROCESSING\\r\\n\\r\\nS: "
            "0,0,\\\"5001\\\",\\\"LISTENING\\\"\\r\\n\\r\\nC: "
            "0,0,\\\"TCP\\\",\\\"10.20.30.40\\\",\\\"40001\\\",\\\"CONNECTED\\\"\\r\\n\\r\\nC: "
            "1,,\\\"\\\",\\\"\\\",\\\"\\\",\\\"INITIAL\\\"\\r\\n\\r\\nC: "
            "2,,\\\"\\\",\\\"\\\",\\\"\\\",\\\"INITIAL\\\"\\r\\n\\r\\nC: "
            "3,,\\\"\\\",\\\"\\\",\\\"\\\",\\\"INITIAL\\\"\\r\\n\\r\\nC: "
            "4,,\\\"\\\",\\\"\\\",\\\"\\\",\\\"INITIAL\\\"\\r\\n\\r\\nC: "
            "5,,\\\"\\\",\\\"\\\",\\\"\\\",\\\"INITIAL\\\"\\r\\n\"\n"
            "26871 lErr_Power shown\n"
            "27010 pTimeOK hidden\n"
            // four ticks without the listening state: the device's socket is closed
            "27851 lErr_Power hidden\n" +
            Banner(28'101, kCloseBanner) +
            "28101 leSerNumCl \"-\\\"\\\"-\"\n"
            "28101 COM3 <- \"+++\"\n"
            "29201 COM3 <- \"\\r\\nAT+CIPCLOSE\\r\\n\"\n"
            "29221 COM3 -> \"\\r\\nCLOSE OK\\r\\n\"\n"
            "29851 COM3 <- \"\\r\\nAT+CIPSTATUS\\r\\n\"\n"
            "29871 COM3 -> \"\\r\\nOK\\r\\n\\r\\nSTATE: SERVER LISTENING\\r\\n\"\n"
            "29871 lErr_Power shown\n"
            "30101 window fContrStatus closed\n");
    EXPECT_EQ(r.polling.received().all(),
              "U" + kConnect + "answer" + kOk + "U\r\nNO CARRIER" + kConnect + "second answer");
    EXPECT_EQ(r.device.received().all(), "request");
    EXPECT_EQ(second.received().all(), "second request");
    EXPECT_FALSE(r.values().links.StatusControlActive);
}

// Without a device the modem is listening: the control ends on its fifth tick. The reopening's
// 300 ms pause makes the second tick late; the ticks after it keep their phase.
TEST(StatusControl, AListeningModemEndsTheControlOnItsFifthTick) {
    CycleRun r;
    r.modem.connectDeviceOnceListening(r.device, 600'000);  // not in this test
    r.transcript().watch("lTwait");
    r.at(20'000, [&] { r.work().TB_ContrSost.click(); });
    r.run(23'000);
    EXPECT_EQ(r.transcript().between(20'000, 23'000, {"window", "lTwait", "COM3", "COM4"}),
              "20000 window fContrStatus opened\n"
              "20300 lTwait \"1\"\n"
              "20300 COM4 close\n"
              "20600 COM4 open 115200\n"
              "20600 COM4 <- \"U\"\n"
              "20600 COM4 <- \"\\r\\nNO CARRIER\"\n"
              "20600 lTwait \"2\"\n"
              "20800 lTwait \"3\"\n"
              "21050 lTwait \"4\"\n"
              "21050 COM3 <- \"\\r\\nAT+CIPSTATUS\\r\\n\"\n"
              "21070 COM3 -> \"\\r\\nOK\\r\\n\\r\\nSTATE: SERVER LISTENING\\r\\n\"\n"
              "21300 lTwait \"5\"\n"
              "21300 window fContrStatus closed\n");
}

// The three ways in: the polling software's hang-up, the operator's button, the countdown.
TEST(StatusControl, EachTriggerOpensTheSameControlOnce) {
    struct Case {
        const char* name;
        std::function<void(CycleRun&)> trigger;
        std::int64_t opensAt;
    };
    const Case cases[] = {
        {"hang-up", [](CycleRun& r) { r.polling.hangUp(22'000, 1000); }, 24'801},
        {"button", [](CycleRun& r) { r.at(22'000, [&r] { r.work().TB_ContrSost.click(); }); },
         22'000},
        // the record's 30 s: the countdown starts at 21010 and runs out 31 ticks later
        {"countdown", [](CycleRun&) {}, 52'010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CycleRun r;
        r.polling.dial(0, "0501234567");
        c.trigger(r);
        // A second request while the control is open is ignored.
        r.at(int(c.opensAt) + 100, [&] { r.work().TB_ContrSost.click(); });
        r.run(int(c.opensAt) + 8000);
        EXPECT_EQ(r.transcript().between(c.opensAt, c.opensAt + 8000, {"window"}),
                  Stamped(c.opensAt, "window fContrStatus opened") +
                      Stamped(c.opensAt + 4300, "window fContrStatus closed"));
        EXPECT_EQ(r.modem.commands().back().text, "+CIPSTATUS");
        EXPECT_EQ(r.polling.received().all().substr(r.polling.received().all().size() - 13),
                  "U\r\nNO CARRIER");
    }
}

namespace {

// A cycle whose device is connected and identified by 20720; the operator presses the control
// button at 22 s.
struct ControlledCycle : CycleRun {
    ControlledCycle() {
        polling.dial(0, "0501234567");
        at(22'000, [this] { work().TB_ContrSost.click(); });
    }

    std::string windows(std::int64_t from, std::int64_t to) {
        return transcript().between(from, to, {"window"});
    }
};

}  // namespace

// ERROR to "+CIPCLOSE": the control ends at its next tick and the server starts again 500 ms
// later.
TEST(StatusControl, AnErrorToTheCloseRestartsTheServer) {
    ControlledCycle r;
    r.modem.fail("+CIPCLOSE");
    std::string started;
    r.at(29'000, [&] { started = r.work().sStartServ.text(); });
    r.run(30'000);
    EXPECT_EQ(r.transcript().between(25'350, 25'500, {"COM3"}),
              "25400 COM3 <- \"\\r\\nAT+CIPCLOSE\\r\\n\"\n"
              "25420 COM3 -> \"\\r\\nERROR\\r\\n\"\n");
    // the restart reopens both ports, 300 ms each, before the start window shows
    EXPECT_EQ(r.windows(22'000, 30'000),
              "22000 window fContrStatus opened\n"
              "25550 window fContrStatus closed\n"
              "26650 window fStartMod opened\n");
    EXPECT_EQ(started, "NO");
}

// A modem that closes the socket but never reports listening again: three closes, then the
// server is restarted rather than the control cycling for good.
TEST(StatusControl, AModemThatNeverListensAgainIsRestartedAfterThreeCloses) {
    ControlledCycle r;
    r.at(21'000, [&] {
        r.modem.reply("+CIPSTATUS", "\r\nOK\r\n\r\nSTATE: IP PROCESSING\r\n");
        r.modem.reply("+CIPCLOSE", "\r\nCLOSE OK\r\n");
    });
    r.run(45'000);
    const auto& commands = r.modem.commands();
    const auto count = [&](const char* text) {
        return std::count_if(commands.begin(), commands.end(),
                             [&](const auto& c) { return c.text == text; });
    };
    EXPECT_EQ(count("+CIPCLOSE"), 3);
    EXPECT_EQ(r.windows(22'000, 45'000),
              "22000 window fContrStatus opened\n"
              "33050 window fContrStatus closed\n"
              "34150 window fStartMod opened\n"
              // still "IP PROCESSING": the start finds the modem busy and leaves it
              "39700 window fStartMod closed\n");
}

// F10 while the close is pending: the window goes at once, "+CIPCLOSE" still goes out.
TEST(StatusControl, StoppedDuringTheCloseTheCloseStillGoesOut) {
    ControlledCycle r;
    r.at(25'000, [&] {
        ASSERT_NE(r.k.app.fContrStatus, nullptr);
        EXPECT_EQ(r.k.app.fContrStatus->ControlStep, kestrel::TfContrStatus::Step::WaitClose);
        r.k.app.fContrStatus->keyDown(platform::keys::F10);
    });
    r.run(30'000);
    EXPECT_EQ(r.windows(22'000, 30'000),
              "22000 window fContrStatus opened\n"
              "25000 window fContrStatus closed\n");
    EXPECT_EQ(r.transcript().between(24'000, 30'000, {"COM3"}),
              "24300 COM3 <- \"+++\"\n"
              "25300 COM3 -> \"\\r\\nOK\\r\\n\"\n"
              "25400 COM3 <- \"\\r\\nAT+CIPCLOSE\\r\\n\"\n"
              "25420 COM3 -> \"\\r\\nCLOSE OK\\r\\n\"\n");
    EXPECT_FALSE(r.values().links.StatusControlActive);
}

// A limit of 255 s, the largest a record can carry, still ends a silent link: 256 ticks after
// the countdown started.
TEST(StatusControl, TheLargestSilenceLimitStillEndsTheLink) {
    CycleRun r({.requestTimeout = 255});
    r.polling.dial(0, "0501234567");
    r.run(280'000);
    EXPECT_EQ(r.transcript().between(20'000, 280'000, {"fContrStatus"}), "");
    EXPECT_EQ(r.transcript().between(277'000, 277'011, {"window"}),
              "277010 window fContrStatus opened\n");
}

// The modem restarts in the middle of a connection: its boot notices reach the polling software
// as the device's data (the device is identified), the silent link is ended by the countdown,
// the status control finds no listening server and finds no socket to close, and the restart
// brings the server back to listening for the next device.
TEST(StatusControl, AModemRebootMidCallEndsWithTheServerListeningAgain) {
    CycleRun r;
    r.polling.dial(0, "0501234567");
    r.modem.reboot(2000 + 20'720,
                   {.answersAfterMs = 3000, .notices = {{100, "RDY"}, {2000, "Call Ready"}}});
    sim::DeviceSim next{r.k.loop, {.serial = 42}};
    r.at(90'000, [&] { r.modem.connectDevice(next, 0); });
    r.run(95'000);
    EXPECT_EQ(r.transcript().between(20'000, 95'000, {"window", "sStartServ", "leSerNumCl"}),
              "20720 leSerNumCl \"123456\"\n"
              // the countdown of the record's 30 s
              "55010 window fContrStatus opened\n"
              "57310 leSerNumCl \"-\\\"\\\"-\"\n"
              "58560 window fContrStatus closed\n"
              "59060 sStartServ \"NO\"\n"
              "59660 window fStartMod opened\n"
              "77610 sStartServ \"YES\"\n"
              "77610 window fStartMod closed\n"
              "90201 leSerNumCl \"42\"\n");
    EXPECT_NE(r.polling.received().all().find("\r\nRDY\r\n"), std::string::npos);
}
