/*
 * Runs a relay between two fresh pseudo-terminal lines and measures it: either socat, or Kestrel
 * started as a process of its own from a command. Both paths build a Lines pair, start the relay
 * as a child pinned to the relay CPU, and wait until a test byte or the simulated peers show the
 * relay open. They then hand the master ends of both lines and the relay's process id to Measure,
 * and stop the child before the run is returned.
 */
#include "Relays.h"

#include <sys/prctl.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <csignal>
#include <thread>

#include "DemoFolder.h"
#include "PtyEndpoint.h"
#include "platform/core/Timer.h"
#include "sim/DeviceSim.h"
#include "sim/GsmModemSim.h"
#include "sim/PollingSoftwareSim.h"

namespace bench {

namespace {

// The program start, the server start and the dial take a few seconds.
constexpr int kDataStateLimitMs = 30'000;
// The device connects once the server start has ended and its window has closed.
constexpr int kDeviceAfterListeningMs = 3000;
// The relays run on the second CPU the bench may use, the driver on the first.
constexpr int kRelayCpuIndex = 1;
// The device's first data after its record: once it reaches the WIN line, the relay is open.
constexpr const char* kDeviceReady = "\x02relay-bench ready\x03";

struct Lines {
    explicit Lines(platform::EventLoop& loop) : win(loop), server(loop) {}
    tools::PtyEndpoint win;
    tools::PtyEndpoint server;
};

// Asks the process to end first, and kills it only when it has not ended within five seconds; then
// it waits up to five seconds more.
void Stop(QProcess& process) {
    process.terminate();
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Whether one byte written at the WIN far end reaches the SERVER far end within a second.
bool Relays(const Lines& lines) {
    if (::write(lines.win.masterFd(), "?", 1) != 1) {
        return false;
    }
    char byte = 0;
    // Up to 100 tries 10 ms apart give the one-second bound. A read that returns nothing only
    // leads to the next try, and the first byte that does arrive decides the answer.
    for (int i = 0; i < 100; ++i) {
        if (::read(lines.server.masterFd(), &byte, 1) == 1) {
            return byte == '?';
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// The relay's process id lets Measure count the CPU time of the relay alone. The error stays
// empty, so a fault shows only in the figures.
Run Measured(const Lines& lines, const QProcess& relay, const Load& load) {
    return {Measure(lines.win.masterFd(), lines.server.masterFd(), pid_t(relay.processId()), load),
            {}};
}

}  // namespace

Run RunSocat(platform::QtEventLoop& loop, const Load& load) {
    Lines lines(loop);
    if (!lines.win.ok() || !lines.server.ok()) {
        return {{}, "no pseudo-terminals"};
    }
    // The endpoints stop their own reading, so the direct reads of the master ends in Relays and
    // Measure get every byte.
    lines.win.stopReceiving();
    lines.server.stopReceiving();
    QProcess socat;
    socat.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    socat.setStandardOutputFile(QProcess::nullDevice());
    // Runs in the child before socat starts, so socat takes the relay CPU and the bench does not.
    socat.setChildProcessModifier([] { PinToCpu(kRelayCpuIndex); });
    socat.start("socat", {QString::fromStdString(lines.win.devicePath() + ",raw,echo=0"),
                          QString::fromStdString(lines.server.devicePath() + ",raw,echo=0")});
    if (!socat.waitForStarted(5000) || !Relays(lines)) {
        Stop(socat);
        return {{}, "socat does not relay"};
    }
    Run run = Measured(lines, socat, load);
    Stop(socat);
    return run;
}

Run RunKestrel(platform::QtEventLoop& loop, const KestrelCommand& kestrel, bool debugSwitches,
               const Load& load) {
    Lines lines(loop);
    sim::DeviceSim device(loop, {.phone = tools::kDemoNumber, .requestTimeout = 255});
    device.send(300, kDeviceReady);
    sim::GsmModemSim modem(loop, lines.server);
    // The modem connects the device only after the server listens, and the polling software dials
    // the demo number. Together they take Kestrel into the data state.
    modem.connectDeviceOnceListening(device, kDeviceAfterListeningMs);
    sim::PollingSoftwareSim polling(loop, lines.win);
    polling.startWhenReceived("U");
    polling.dial(200, tools::kDemoNumber);

    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("relay-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    const std::string error = tools::WriteDemoFolder(
        kestrel.stage, folder, {lines.server.devicePath(), lines.win.devicePath(), {}, true});
    if (!error.empty()) {
        return {{}, error};
    }
    QString command = QString::fromStdString(kestrel.command);
    command.replace("{folder}", QString::fromStdString(folder.string()));
    QStringList words = QProcess::splitCommand(command);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // Lists what the operator switches on: the server always, and monitor and file as well when
    // the debug switches are wanted.
    env.insert("KESTREL_TEST_OPERATOR", debugSwitches ? "server,monitor,file" : "server");
    program.setProcessEnvironment(env);
    program.setStandardOutputFile(QString::fromStdString((folder / "output.txt").string()));
    program.setStandardErrorFile(QString::fromStdString((folder / "output.txt").string()),
                                 QIODevice::Append);
    // The program must not outlive a bench that is stopped midway, or it keeps the instance lock.
    program.setChildProcessModifier([] {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        PinToCpu(kRelayCpuIndex);
    });
    program.start(words.takeFirst(), words);
    if (!program.waitForStarted(5000)) {
        return {{}, "cannot start " + command.toStdString()};
    }

    // A repeating 50 ms timer keeps the loop waking, so the time limit and the program's exit are
    // checked even while no bytes arrive.
    platform::Timer watch(loop, 50, true);
    const std::int64_t limit = loop.now() + kDataStateLimitMs;
    const auto ready = [&] {
        return polling.received().timeOf("CONNECT") >= 0 &&
               polling.received().all().find(kDeviceReady) != std::string::npos;
    };
    // The wait also ends when the program exits, so a program that stops at once fails the run
    // without waiting out the 30 s.
    loop.runUntil(
        [&] { return ready() || loop.now() > limit || program.state() == QProcess::NotRunning; });
    Run run;
    if (ready()) {
        lines.win.stopReceiving();
        lines.server.stopReceiving();
        run = Measured(lines, program, load);
    } else {
        run.error = "Kestrel did not reach the data state (is another Kestrel running?); see " +
                    (folder / "output.txt").string();
    }
    Stop(program);
    // After a failed run the folder is kept, so the output file named in the error is still there.
    if (run.error.empty()) {
        std::filesystem::remove_all(folder);
    }
    return run;
}

}  // namespace bench
