// Simulated peers on pseudo-terminals for a demo of Kestrel:
//   kestrel-sim <staged program folder> <demo folder> [--auto-dial] [--snapshot <picture.png>]
// Writes the demo folder (the staged tree, Work/ComPorts.000 pointing COM1, COM2 and COM3 at the
// simulator's terminals, settings with APN, GPRS port and the three ports), puts the GSM modem on
// the SERVER terminal, the polling software on the WIN terminal and a dial-out modem that answers
// BUSY on the RING terminal, and starts Kestrel. The server start brings the modem to a listening
// server socket; two seconds later a client device connects, identifies itself and sends a
// reading, which reaches the polling software. The polling software dials once the server has
// opened its port, sends a request to the device and hangs up, and the server listens again for
// the next device; with --auto-dial Kestrel rings that number by itself, otherwise the operator
// can ring a number from the modem window. With --snapshot (for machines without a display)
// Kestrel runs in this process on the current Qt platform: the operator presses SERVER, the work
// window starts the server, a picture of the work window is saved once the device is identified,
// and the run ends when the cycle has.
#include <QApplication>
#include <QProcess>
#include <QWidget>
#include <cstdio>

#include "DemoFolder.h"
#include "InProcessKestrel.h"
#include "kestrel/app/prKestrel.h"
#include "kestrel/common/SessionRecord.h"
#include "kestrel/work/pWinServ.h"
#include "platform/qt/QtEventLoop.h"
#include "shared/TextFile.h"
#include "sim/PollingSoftwareSim.h"

namespace {

constexpr int kDemoLimitMs = 50'000;
// The picture is taken this long after the identification, once the device's reading is shown.
constexpr int kAfterIdentificationMs = 1500;

std::string Printable(const std::string& bytes) {
    std::string seen;
    for (char c : bytes) {
        seen += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    }
    return seen;
}

void PrintTraffic(const tools::DemoPeers& peers) {
    std::printf("The modem was sent:\n");
    for (const sim::GsmModemSim::Command& command : peers.modem.commands()) {
        std::printf("  %6.1f s  AT%s\n", double(command.time) / 1000, command.text.c_str());
    }
    std::printf("The polling software received: %s\n",
                Printable(peers.polling.received().all()).c_str());
    std::printf("The RING modem received: %s\n",
                Printable(peers.ringModem.received().all()).c_str());
}

// The session journal's month file, where the run's connections ended up.
void PrintJournal(const kestrel::KestrelApp& app) {
    const std::filesystem::path path =
        kestrel::WorkFile(app.values, kestrel::JournalFileName(app.loop.wallNow()));
    std::printf("The session journal %s:\n", path.c_str());
    for (const std::string& line : shared::ReadTextFile(path).lines) {
        std::printf("  %s\n", line.c_str());
    }
}

bool Prepared(tools::DemoPeers& peers, const std::filesystem::path& stage,
              const std::filesystem::path& folder, bool autoDial) {
    const std::string error = peers.prepare(stage, folder, true, autoDial);
    if (!error.empty()) {
        std::fprintf(stderr, "kestrel-sim: %s\n", error.c_str());
        return false;
    }
    tools::ScriptDemoPolling(peers.polling);
    return true;
}

int RunInProcess(const std::filesystem::path& stage, const std::filesystem::path& folder,
                 bool autoDial, const std::string& picture) {
    tools::InProcessKestrel k(folder);
    tools::DemoPeers peers(k.loop);
    if (!Prepared(peers, stage, folder, autoDial)) {
        return 1;
    }
    const sim::PollingSoftwareSim& polling = peers.polling;

    k.app.start();
    k.operatorScript.after(500, [&] { k.click(*k.app.fKestrel, k.app.fKestrel->mSERVER); });
    bool saved = false;
    bool cycleEnded = false;
    std::int64_t identifiedAt = -1;
    platform::Timer watch(k.loop, 100, true);
    watch.onTick([&] {
        if (identifiedAt < 0 && k.app.values.links.ClientIdentified()) {
            identifiedAt = k.loop.now();
        }
        if (k.app.fWinServ == nullptr) {
            return;
        }
        const bool shown =
            identifiedAt >= 0 && k.loop.now() - identifiedAt > kAfterIdentificationMs;
        if (shown && !saved) {
            if (const platform::FormRenderer* renderer = k.desktop.rendererFor(*k.app.fWinServ)) {
                saved = renderer->window()->grab().save(QString::fromStdString(picture));
            }
        }
        cycleEnded = polling.received().timeOf("NO CARRIER") >= 0 &&
                     k.app.fContrStatus == nullptr && !k.app.values.links.ClientConnected();
        if (cycleEnded || k.loop.now() > kDemoLimitMs) {
            watch.setEnabled(false);
            k.click(*k.app.fWinServ, k.app.fWinServ->TB_Exit);
        }
    });
    k.app.run();
    PrintTraffic(peers);
    PrintJournal(k.app);
    if (!saved) {
        std::fprintf(stderr, "kestrel-sim: no picture of the work window\n");
        return 1;
    }
    std::printf("Picture of the work window: %s\n", std::filesystem::absolute(picture).c_str());
    std::printf("The device received: %s\n", Printable(peers.device.received().all()).c_str());
    return identifiedAt >= 0 && polling.received().timeOf("CONNECT") >= 0 && cycleEnded ? 0 : 1;
}

int RunProgram(const std::filesystem::path& stage, const std::filesystem::path& folder,
               bool autoDial) {
    platform::QtEventLoop loop;
    tools::DemoPeers peers(loop);
    if (!Prepared(peers, stage, folder, autoDial)) {
        return 1;
    }

    QProcess kestrel;
    kestrel.setProcessChannelMode(QProcess::ForwardedChannels);
    kestrel.start(QString::fromStdString((folder / "Kestrel").string()), {});
    if (!kestrel.waitForStarted()) {
        std::fprintf(stderr, "kestrel-sim: cannot start %s\n", (folder / "Kestrel").c_str());
        return 1;
    }
    std::printf("Kestrel runs in %s; SERVER is COM1=%s, WIN is COM2=%s, RING is COM3=%s.\n",
                folder.c_str(), peers.serverLine.devicePath().c_str(),
                peers.winLine.devicePath().c_str(), peers.ringLine.devicePath().c_str());
    std::printf(
        "Press SERVER: the work window starts the server, a device connects once it listens, and "
        "the polling software dials%s.\n",
        autoDial ? "; auto-dial rings the number on the RING modem" : "");
    std::fflush(stdout);
    loop.runUntil([&] { return kestrel.state() == QProcess::NotRunning; });
    PrintTraffic(peers);
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QStringList args = application.arguments();
    const bool autoDial = args.removeAll("--auto-dial") > 0;
    if (args.size() == 5 && args[3] == "--snapshot") {
        return RunInProcess(args[1].toStdString(), args[2].toStdString(), autoDial,
                            args[4].toStdString());
    }
    if (args.size() != 3) {
        std::fprintf(stderr,
                     "usage: kestrel-sim <staged program folder> <demo folder> [--auto-dial] "
                     "[--snapshot <picture.png>]\n");
        return 2;
    }
    return RunProgram(args[1].toStdString(), args[2].toStdString(), autoDial);
}
