#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "DemoFolder.h"
#include "InProcessKestrel.h"
#include "kestrel/app/prKestrel.h"
#include "kestrel/common/SessionRecord.h"
#include "kestrel/work/pWinServ.h"
#include "shared/Cp1251.h"
#include "support/TempFolder.h"

namespace {

constexpr std::size_t kRequestSize = 256;
constexpr int kExchanges = 20;

// Every byte value once, in an order of its own: no "+++" can occur, so the emulator keeps none
// of it for a hang-up.
std::string Permutation(std::mt19937& random) {
    std::string bytes(256, '\0');
    for (int b = 0; b < 256; ++b) {
        bytes[std::size_t(b)] = char(b);
    }
    std::shuffle(bytes.begin(), bytes.end(), random);
    return bytes;
}

// The device's answer to a request: the request backwards and then forwards again.
std::string AnswerTo(const std::string& request) {
    return std::string(request.rbegin(), request.rend()) + request;
}

// The records of the session journal's month files in `work` (a run may cross a month's end),
// each split at the separator; the header lines are left out.
std::vector<std::vector<std::string>> JournalRecords(const std::filesystem::path& work) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(work)) {
        if (entry.path().filename().string().ends_with("Sessions.csv")) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    std::vector<std::vector<std::string>> records;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::string line;
        for (bool header = true; std::getline(in, line); header = false) {
            if (!header) {
                line = line.substr(0, line.find('\r'));
                std::vector<std::string> fields;
                for (std::size_t start = 0;;) {
                    const std::size_t end = line.find(';', start);
                    fields.push_back(line.substr(start, end - start));
                    if (end == std::string::npos) {
                        break;
                    }
                    start = end + 1;
                }
                records.push_back(fields);
            }
        }
    }
    return records;
}

// One step of the polling software's side: `ready` is polled every few milliseconds; when it
// holds, `act` runs and the next step waits.
struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
};

}  // namespace

// The real program on the Qt backend, its ports on pseudo-terminals with the polling software,
// the GSM modem and the device on the far ends. Two whole polling cycles: the dial and CONNECT,
// the device connecting and identifying, twenty request/answer exchanges of all byte values,
// the hang-up with "+++" and ATH, "\r\nNO CARRIER" after one "U", "+++" and "+CIPCLOSE" to the
// modem and the server listening again; then a third device that falls silent, ended by the
// countdown. Each connection leaves its line in the session journal. Real time, about half a
// minute.
TEST(PollingCycle, TwoWholeCyclesAndASilentDevice) {
    testing_support::TempFolder folder;
    tools::InProcessKestrel k(folder.path(),
                              "-e2e-" + std::to_string(QCoreApplication::applicationPid()));
    tools::DemoPeers peers(k.loop);
    ASSERT_EQ(peers.prepare({}, folder.path(), true), "");
    peers.modem.setIpState(sim::GsmModemSim::IpState::GprsAct);
    sim::DeviceSim& device = peers.device;
    device.clearScript();
    device.send(200, sim::DeviceIdRecord(device.identity()));
    device.answerRequests(kRequestSize, AnswerTo);
    sim::DeviceSim silent(k.loop, {.requestTimeout = 2, .serial = 9});
    sim::PollingSoftwareSim& polling = peers.polling;
    polling.startWhenReceived("U");
    polling.command(300, "AT");
    polling.dial(700, tools::kDemoNumber);

    std::mt19937 random(20261213);
    // What the polling software must have received, in order.
    std::string expectedAtPolling = "U\r\nOK\r\n";
    std::string expectedAtDevice;
    std::vector<Step> steps;
    const auto received = [&] { return polling.received().all(); };
    const auto waitFor = [&](std::string tail) {
        expectedAtPolling += tail;
        return [&, expected = expectedAtPolling] { return received() == expected; };
    };
    const auto links = [&] { return k.app.values.links; };
    const auto listeningAgain = [&] {
        return k.app.fContrStatus == nullptr && !links().ClientConnected() &&
               !peers.modem.socketConnected() && peers.modem.commands().back().text == "+CIPSTATUS";
    };
    std::int64_t quietSince = 0;
    const auto cycle = [&] {
        steps.push_back({waitFor("\r\nCONNECT 9600/RLP\r\n"), [] {}});
        steps.push_back({[&] { return links().ClientIdentified(); }, [] {}});
        for (int i = 0; i < kExchanges; ++i) {
            const std::string request = Permutation(random);
            expectedAtDevice += request;
            steps.push_back({[] { return true; }, [&, request] { peers.winLine.send(request); }});
            steps.push_back({waitFor(AnswerTo(request)), [] {}});
        }
        // The hang-up, with a second of silence before and after "+++".
        steps.push_back({[] { return true; }, [&] { quietSince = k.loop.now(); }});
        steps.push_back({[&] { return k.loop.now() >= quietSince + 1100; },
                         [&] { peers.winLine.send("+++"); }});
        steps.push_back({[&] { return k.loop.now() >= quietSince + 2200; },
                         [&] { peers.winLine.send("ATH\r"); }});
        steps.push_back({waitFor("\r\nOK\r\nU\r\nNO CARRIER"), [] {}});
        steps.push_back({listeningAgain, [] {}});
    };
    cycle();
    steps.push_back({[] { return true; },
                     [&] {
                         peers.modem.connectDevice(device, 500);
                         peers.winLine.send(std::string("ATD") + tools::kDemoNumber + "\r");
                     }});
    cycle();
    // A device that identifies itself and falls silent: its 2 s limit ends the link.
    steps.push_back({[] { return true; }, [&] { peers.modem.connectDevice(silent, 500); }});
    steps.push_back({[&] { return links().ClientIdentified(); }, [] {}});
    steps.push_back({[&] { return k.app.fContrStatus != nullptr; }, [] {}});
    steps.push_back({listeningAgain, [] {}});

    std::size_t next = 0;
    platform::Timer driver(k.loop, 2, true);
    driver.onTick([&] {
        while (next < steps.size() && steps[next].ready()) {
            steps[next++].act();
        }
        if ((next == steps.size() || k.loop.now() > 60'000) && k.app.fWinServ != nullptr) {
            driver.setEnabled(false);
            k.click(*k.app.fWinServ, k.app.fWinServ->TB_Exit);
        }
    });
    k.app.start();
    k.operatorScript.after(200, [&] { k.click(*k.app.fKestrel, k.app.fKestrel->mSERVER); });
    k.app.run();

    ASSERT_EQ(next, steps.size()) << "stuck before step " << next << "; the polling software got "
                                  << received().size() << " bytes, the device "
                                  << device.received().all().size();
    // The silent device's end tells the polling software too, though it never dialled.
    EXPECT_EQ(received(), expectedAtPolling + "U\r\nNO CARRIER");
    EXPECT_EQ(device.received().all(), expectedAtDevice);
    std::vector<std::string> closes;
    for (const auto& command : peers.modem.commands()) {
        if (command.text == "+CIPCLOSE") {
            closes.push_back(command.text);
        }
    }
    EXPECT_EQ(closes.size(), 3u);  // one per cycle and one for the silent device
    // The modem still passed its client's data when the status was asked.
    EXPECT_EQ(silent.received().all(), "\r\nAT+CIPSTATUS\r\n");

    // The journal: both cycles with the dialled number, every relayed byte each way and the
    // hang-up; the silent device with nothing relayed and the countdown. Columns: 6 the serial
    // number, 9 the dialled number, 11 and 12 the bytes each way, 15 the cause. The relay also
    // passed the polling software's "+++" to the modem and the modem's "\r\nOK\r\n" back.
    const auto records = JournalRecords(folder.path() / "Work");
    ASSERT_EQ(records.size(), 3u);
    const auto cause = [&](kestrel::SessionEnd end) {
        return std::string(kestrel::CauseText(end, k.app.values.program.LanguageIndex));
    };
    const std::string toDevice = std::to_string(kExchanges * kRequestSize + 3);
    const std::string fromDevice = std::to_string(kExchanges * 2 * kRequestSize + 6);
    for (std::size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(records[i].size(), 17u) << i;
        EXPECT_EQ(records[i][9], tools::kDemoNumber) << i;
        EXPECT_EQ(records[i][11], toDevice) << i;
        EXPECT_EQ(records[i][12], fromDevice) << i;
        EXPECT_EQ(shared::Cp1251ToUtf8(records[i][15]), cause(kestrel::SessionEnd::PollingHangUp))
            << i;
    }
    ASSERT_EQ(records[2].size(), 17u);
    EXPECT_EQ(records[2][6], "9");
    EXPECT_EQ(records[2][11], "0");
    EXPECT_EQ(records[2][12], "0");
    EXPECT_EQ(shared::Cp1251ToUtf8(records[2][15]), cause(kestrel::SessionEnd::SilenceTimeout));
}
