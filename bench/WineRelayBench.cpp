// Relay latency and throughput of Kestrel as a process of its own, in one rig for the Windows
// build under Wine and for the Linux build: the demo peers on pseudo-terminals, the server started
// by the program itself, a device identified; then, with the peers' sides measured directly:
// - round trip: 200 messages of 16 bytes from the polling software, each echoed by the device and
//   sent once the last came back, so each crosses the relay both ways;
// - throughput: 1 MiB in each direction on its own, at most 4 KiB under way, checked on arrival.
//   wine-relay-bench <Windows build folder>
// Run inside the Wine session of scripts/windows.sh (WINEPREFIX, DISPLAY). The Linux build runs
// as this program started again with --kestrel-here: its app on the Qt backend (offscreen), the
// operator's SERVER pressed on the rendered menu.
#include <QApplication>
#include <QProcess>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "DemoFolder.h"
#include "InProcessKestrel.h"
#include "WineKestrel.h"
#include "kestrel/app/prKestrel.h"
#include "platform/qt/QtEventLoop.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 200;
constexpr std::size_t kMessage = 16;
constexpr std::size_t kVolume = 1 << 20;
// No more under way than a pseudo-terminal always takes, so the driver never waits in a write
// while the program waits for it to read the other line.
constexpr std::size_t kWindow = 4 << 10;
constexpr std::size_t kChunk = 1 << 10;

// Bytes without "A" and without three equal bytes in a row: nothing the emulator takes for a
// command or a hang-up.
std::string Payload(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        const char c = char((i * 7 + 3) % 256);
        bytes[i] = c == 'A' ? 'B' : c;
    }
    return bytes;
}

bool RunUntil(platform::EventLoop& loop, const std::function<bool()>& done, int limitMs) {
    platform::Timer look(loop, 20, true);
    look.onTick([] {});
    const std::int64_t end = loop.now() + limitMs;
    loop.runUntil([&] { return done() || loop.now() > end; });
    return done();
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

// The Linux build in a process of its own.
class LinuxKestrel {
  public:
    std::string start(tools::DemoPeers& peers, const std::filesystem::path& folder) {
        const std::string error = peers.prepare({}, folder, true);
        if (!error.empty()) {
            return error;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program_.setProcessEnvironment(env);
        program_.setProcessChannelMode(QProcess::ForwardedChannels);
        program_.start(QCoreApplication::applicationFilePath(),
                       {"--kestrel-here", QString::fromStdString(folder.string())});
        return program_.waitForStarted(10000) ? "" : program_.errorString().toStdString();
    }
    ~LinuxKestrel() {
        program_.kill();
        program_.waitForFinished(10000);
    }

  private:
    QProcess program_;
};

int RunKestrelHere(const std::filesystem::path& folder) {
    tools::InProcessKestrel k(folder, "-relay-bench");
    k.app.start();
    k.operatorScript.after(100, [&] { k.click(*k.app.fKestrel, k.app.fKestrel->mSERVER); });
    k.app.run();
    return 0;
}

struct Figures {
    double p50 = 0;
    double p99 = 0;
    double winToServer = 0;  // MiB/s
    double serverToWin = 0;
    std::string error;
};

template <typename Program>
Figures Measure(Program& program) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / "kestrel-wine-relay-bench";
    std::filesystem::remove_all(folder);
    platform::QtEventLoop loop;
    tools::DemoPeers peers(loop);
    peers.modem.setIpState(sim::GsmModemSim::IpState::GprsAct);
    peers.modem.connectDeviceOnceListening(peers.device, 100);
    if (std::string error = program.start(peers, folder); !error.empty()) {
        return {.error = error};
    }
    // The device's reading reaches the polling software once the device has identified itself.
    if (!RunUntil(
            loop, [&] { return peers.polling.received().timeOf("READING") >= 0; }, 60000)) {
        return {.error = "no device identified"};
    }
    peers.serverLine.onReceived([&](const std::string& bytes) { peers.serverLine.send(bytes); });
    std::string back;
    peers.winLine.onReceived([&](const std::string& bytes) { back += bytes; });

    Figures figures;
    const std::string message = Payload(kMessage);
    std::vector<double> roundTrips;
    for (int i = 0; i < kRounds; ++i) {
        back.clear();
        const auto start = Clock::now();
        peers.winLine.send(message);
        if (!RunUntil(
                loop, [&] { return back.size() >= message.size(); }, 5000) ||
            back != message) {
            return {.error = "round trip " + std::to_string(i) + " lost or changed"};
        }
        roundTrips.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    figures.p50 = Percentile(roundTrips, 0.50);
    figures.p99 = Percentile(roundTrips, 0.99);

    // Each direction on its own, at most a window under way.
    const std::string volume = Payload(kVolume);
    const auto flow = [&](tools::PtyEndpoint& from, tools::PtyEndpoint& to) {
        std::string arrived;
        std::size_t sent = 0;
        const auto pump = [&] {
            while (sent < volume.size() && sent - arrived.size() < kWindow) {
                const std::size_t n = std::min(kChunk, volume.size() - sent);
                from.send(volume.substr(sent, n));
                sent += n;
            }
        };
        from.onReceived([](const std::string&) {});
        to.onReceived([&](const std::string& bytes) {
            arrived += bytes;
            pump();
        });
        const auto start = Clock::now();
        pump();
        const bool all = RunUntil(
            loop, [&] { return arrived.size() >= volume.size(); }, 60000);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return all && arrived == volume ? double(kVolume) / (1 << 20) / seconds : -1.0;
    };
    figures.winToServer = flow(peers.winLine, peers.serverLine);
    figures.serverToWin = flow(peers.serverLine, peers.winLine);
    if (figures.winToServer < 0 || figures.serverToWin < 0) {
        figures.error = "1 MiB lost, changed or stalled";
    }
    return figures;
}

void Print(const char* name, const Figures& f) {
    if (!f.error.empty()) {
        std::printf("%-22s failed: %s\n", name, f.error.c_str());
        return;
    }
    std::printf(
        "%-22s round trip p50 %6.2f ms, p99 %6.2f ms; 1 MiB WIN to SERVER %6.2f MiB/s, SERVER to "
        "WIN %6.2f MiB/s\n",
        name, f.p50, f.p99, f.winToServer, f.serverToWin);
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() == 3 && args[1] == "--kestrel-here") {
        return RunKestrelHere(args[2].toStdString());
    }
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: wine-relay-bench <Windows build folder>\n");
        return 2;
    }
    Figures onLinux;
    {
        LinuxKestrel linuxBuild;
        onLinux = Measure(linuxBuild);
    }
    Figures onWine;
    {
        tools::WineKestrel wine(args[1].toStdString());
        onWine = Measure(wine);
    }
    Print("Linux build (Qt)", onLinux);
    Print("Windows build on Wine", onWine);
    if (onLinux.error.empty() && onWine.error.empty()) {
        std::printf(
            "Wine / Linux: round trip p50 x%.2f, p99 x%.2f; throughput WIN to SERVER x%.2f, SERVER "
            "to WIN x%.2f\n",
            onWine.p50 / onLinux.p50, onWine.p99 / onLinux.p99,
            onWine.winToServer / onLinux.winToServer, onWine.serverToWin / onLinux.serverToWin);
    }
    return onLinux.error.empty() && onWine.error.empty() ? 0 : 1;
}
