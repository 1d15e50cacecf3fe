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
