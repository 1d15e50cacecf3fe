#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "DemoFolder.h"
#include "WineKestrel.h"
#include "platform/qt/QtEventLoop.h"
#include "support/TempFolder.h"

namespace {

// Runs the loop until `done` or until `limitMs` have passed; returns done().
bool RunUntil(platform::EventLoop& loop, const std::function<bool()>& done, int limitMs) {
    platform::Timer look(loop, 50, true);  // a deadline needs something to wake the loop
    look.onTick([] {});
    const std::int64_t end = loop.now() + limitMs;
    loop.runUntil([&] { return done() || loop.now() > end; });
    return done();
}

// Every byte value once, in an order of its own for each `round`; no "+++" and no "ATH" in it or
// across two of them, so the emulator takes none of it for a hang-up.
std::string EveryByte(int round) {
    std::string bytes(256, '\0');
    for (int i = 0; i < 256; ++i) {
        bytes[std::size_t(i)] = char((i * 167 + round * 59) % 256);
    }
    return bytes;
}

// A device's answer to a request of kRequestSize bytes: every byte value twice, the request's
// order reversed and then as it came.
constexpr std::size_t kRequestSize = 256;
std::string AnswerTo(const std::string& request) {
    return std::string(request.rbegin(), request.rend()) + request;
}

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// The Windows Kestrel.exe under Wine through one polling cycle, with its SERVER, WIN and RING
// ports on pseudo-terminals and the simulated peers in this Linux process on the far ends: the
// polling software's AT commands, the dial and CONNECT, the server start on the GSM modem, the
// device connecting and identifying, requests and answers holding every byte value relayed
// unchanged both ways, the hang-up, the status control that ends the cycle, and the next device
// and dial. Real time, about twenty seconds. Runs where KESTREL_WINE_BUILD names a Windows build
// whose Wine session is up (scripts/windows.sh).
TEST(WineCycle, PollingCycleThroughTheWindowsProgram) {
    const char* build = std::getenv("KESTREL_WINE_BUILD");
    if (build == nullptr) {
        GTEST_SKIP() << "KESTREL_WINE_BUILD names no Windows build with a Wine session";
    }
    testing_support::TempFolder folder;
    platform::QtEventLoop loop;
    tools::DemoPeers peers(loop);
    sim::GsmModemSim& modem = peers.modem;
    sim::PollingSoftwareSim& polling = peers.polling;
    modem.setIpState(sim::GsmModemSim::IpState::GprsAct);
    const std::string hello = "READING 12345.6\r\n";  // the demo device's, after its record
    peers.device.answerRequests(kRequestSize, AnswerTo);
    modem.connectDeviceOnceListening(peers.device, 300);
    polling.startWhenReceived("U");
    polling.command(200, "AT");
    polling.command(600, "ATE0");
    polling.dial(600, tools::kDemoNumber);

    tools::WineKestrel kestrel(build);
    ASSERT_EQ(kestrel.start(peers, folder.path()), "");

    // The server start, the dial, and the device's first bytes relayed once it has identified.
    const bool connected = RunUntil(
        loop,
        [&] {
            const std::string got = polling.received().all();
            return Contains(got, "CONNECT 9600/RLP\r\n") && Contains(got, hello);
        },
        60000);
    EXPECT_TRUE(kestrel.serverPressed());
    ASSERT_TRUE(connected) << "polling software received: " << polling.received().all()
                           << "\nmodem received: " << modem.received().all();
    EXPECT_EQ(polling.received().all().substr(0, 19), "U\r\nOK\r\n\r\nOK\r\n\r\nCONN");
    std::vector<std::string> commands;
    for (const auto& command : modem.commands()) {
        commands.push_back(command.text);
    }
    EXPECT_EQ(commands, (std::vector<std::string>{"E0", "+CSQ", "+CMGDA=6", "+CIPSTATUS", "+CIFSR",
                                                  "+CIPSERVER=1,5001"}));

    // Requests from the polling software reach the device, and its answers come back, byte for
    // byte; a burst of requests is answered one by one.
    const auto exchange = [&](const std::string& requests) {
        const std::size_t back = polling.received().all().size() + 2 * requests.size();
        polling.send(1, requests);
        polling.start();
        return RunUntil(
            loop, [&] { return polling.received().all().size() >= back; }, 10000);
    };
    std::string requests;
    const std::size_t before = polling.received().all().size();
    for (int round = 0; round < 4; ++round) {
        std::string burst = EveryByte(round);
        for (int more = 0; round == 3 && more < 8; ++more) {
            burst += EveryByte(round + 1 + more);
        }
        requests += burst;
        ASSERT_TRUE(exchange(burst)) << "round " << round;
    }
    EXPECT_EQ(peers.device.received().all(), requests);
    std::string answers;
    for (std::size_t at = 0; at < requests.size(); at += kRequestSize) {
        answers += AnswerTo(requests.substr(at, kRequestSize));
    }
    EXPECT_EQ(polling.received().all().substr(before), answers);

    // The hang-up: "+++" reaches the modem, which leaves transparent mode after its guard time
    // and says OK (relayed to the polling software); "ATH" is the emulator's and goes no further.
    // A second later the status control tells the polling software, finds the device's socket
    // still open, drops it and finds the modem listening again.
    const std::size_t hangUp = polling.received().all().size();
    polling.hangUp(1100, 1100);
    polling.start();
    ASSERT_TRUE(RunUntil(
        loop,
        [&] {
            return Contains(polling.received().all().substr(hangUp), "NO CARRIER") &&
                   Contains(modem.sent().all(), "STATE: SERVER LISTENING");
        },
        20000))
        << "polling software received: " << polling.received().all().substr(hangUp)
        << "\nmodem received: " << modem.received().all().substr(requests.size());
    EXPECT_EQ(polling.received().all().substr(hangUp), "\r\nOK\r\nU\r\nNO CARRIER");
    const std::string modemGot = modem.received().all();
    EXPECT_TRUE(Contains(modemGot, requests + "+++")) << "the escape did not follow the data";
    EXPECT_FALSE(Contains(modemGot, "ATH"));
    commands.clear();
    for (const auto& command : modem.commands()) {
        commands.push_back(command.text);
    }
    EXPECT_EQ(commands, (std::vector<std::string>{"E0", "+CSQ", "+CMGDA=6", "+CIPSTATUS", "+CIFSR",
                                                  "+CIPSERVER=1,5001", "+CIPSTATUS", "+CIPCLOSE",
                                                  "+CIPSTATUS"}));

    // Listening again: the next device identifies, the polling software dials and the relay
    // carries the next exchange.
    sim::DeviceSim second(loop, {.phone = "0509999999", .serial = 777});
    second.send(300, "SECOND 7.5\r\n");
    second.answerRequests(kRequestSize, AnswerTo);
    modem.connectDevice(second, 300);
    const std::size_t next = polling.received().all().size();
    polling.dial(1, "0509999999");
    polling.start();
    ASSERT_TRUE(RunUntil(
        loop,
        [&] {
            const std::string got = polling.received().all().substr(next);
            return Contains(got, "CONNECT 9600/RLP\r\n") && Contains(got, "SECOND 7.5\r\n");
        },
        20000))
        << "polling software received: " << polling.received().all().substr(next);
    ASSERT_TRUE(exchange(EveryByte(20)));
    EXPECT_EQ(second.received().all(), EveryByte(20));
    EXPECT_TRUE(Contains(polling.received().all().substr(next), AnswerTo(EveryByte(20))));
    EXPECT_TRUE(kestrel.running());
}
