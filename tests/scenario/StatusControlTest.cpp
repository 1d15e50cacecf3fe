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

std::string Banner(std::int64_t time, const char* text) {
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%05lld", static_cast<long long>(time));
    return std::string(stamp) + " lBaner \"" + Escaped(text) + "\"\n";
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
    EXPECT_EQ(r.transcript().between(22'000, 30'200),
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
    EXPECT_EQ(r.polling.received().all(), "U" + kConnect + "answer" + kOk + "U\r\nNO CARRIER" +
                                              kConnect + "second answer");
    EXPECT_EQ(r.device.received().all(), "request");
    EXPECT_EQ(second.received().all(), "second request");
    EXPECT_FALSE(r.values().links.StatusControlActive);
}
