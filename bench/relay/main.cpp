// The relay in the data state through the real program, against socat relaying the same kind of
// pseudo-terminals with the same driver, in one run: round-trip latency, throughput each way,
// CPU per MiB and CPU at a paced 115200-baud rate both ways, random bytes of every value checked
// byte for byte. The relays take turns several times; the medians and the ratios kestrel/socat
// are printed, with Kestrel's debug switches off and on.
//   relay [--kestrel "<command>"] [--stage <folder>] [--rounds N] [--mib N] [--paced-seconds N]
// The command starts the program in its folder, "{folder}" standing for it (by default the test
// build "{folder}/Kestrel"; for example "wine {folder}/Kestrel.exe" with a Windows stage).
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "Relays.h"

namespace {

struct Options {
    bench::KestrelCommand kestrel{KESTREL_TEST_STAGE_DIR, "{folder}/Kestrel"};
    bench::Load load;
    int rounds = 3;
};

bool Parse(const QStringList& args, Options& options) {
    for (int i = 1; i < args.size(); i += 2) {
        if (i + 1 >= args.size()) {
            return false;
        }
        const QString& name = args[i];
        const std::string value = args[i + 1].toStdString();
        if (name == "--kestrel") {
            options.kestrel.command = value;
        } else if (name == "--stage") {
            options.kestrel.stage = value;
        } else if (name == "--rounds") {
            options.rounds = std::max(1, std::stoi(value));
        } else if (name == "--mib") {
            options.load.throughputBytes = std::size_t(std::max(1, std::stoi(value))) << 20;
        } else if (name == "--paced-seconds") {
            options.load.pacedSeconds = std::max(1, std::stoi(value));
        } else {
            return false;
        }
    }
    return true;
}

using Field = double bench::Figures::*;
struct Column {
    const char* title;
    Field field;
};
constexpr Column kColumns[] = {
    {"rtt p50 ms", &bench::Figures::p50Ms},
    {"rtt p99 ms", &bench::Figures::p99Ms},
    {"W>S MiB/s", &bench::Figures::winToServerMiBs},
    {"S>W MiB/s", &bench::Figures::serverToWinMiBs},
    {"CPU ms/MiB", &bench::Figures::cpuMsPerMiB},
    {"paced CPU %", &bench::Figures::pacedCpuPercent},
};

double Median(const std::vector<bench::Figures>& runs, Field field) {
    std::vector<double> values;
    for (const bench::Figures& f : runs) {
        values.push_back(f.*field);
    }
    std::sort(values.begin(), values.end());
    return values.empty() ? 0
           : values.size() % 2 == 1
               ? values[values.size() / 2]
               : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
}

void PrintRow(const char* name, const std::function<double(Field)>& value) {
    std::printf("  %-22s", name);
    for (const Column& column : kColumns) {
        std::printf(" %11.3f", value(column.field));
    }
    std::printf("\n");
}

}  // namespace

int main(int argc, char* argv[]) {
    // Before any thread starts, so that the driver's threads share this CPU.
    const bool pinned = bench::PinToCpu(0);
    QCoreApplication application(argc, argv);
    Options options;
    if (!Parse(application.arguments(), options)) {
        std::fprintf(stderr,
                     "usage: relay [--kestrel \"<command>\"] [--stage <folder>] [--rounds N] "
                     "[--mib N] [--paced-seconds N]\n");
        return 2;
    }
    platform::QtEventLoop loop;
    std::printf(
        "relay in the data state, %d rounds: %d round trips of %zu bytes, %zu MiB each way, "
        "%d s at %d baud both ways\n  kestrel: %s (from %s)\n  %s\n",
        options.rounds, options.load.messages, options.load.messageSize,
        options.load.throughputBytes >> 20, options.load.pacedSeconds, options.load.baud,
        options.kestrel.command.c_str(), options.kestrel.stage.c_str(),
        pinned ? "driver on one CPU, each relay on another"
               : "one CPU: driver and relays share it");
    std::fflush(stdout);

    const char* names[] = {"socat", "kestrel debug off", "kestrel debug on"};
    std::vector<bench::Figures> runs[3];
    bool intact = true;
    for (int round = 1; round <= options.rounds; ++round) {
        for (int relay = 0; relay < 3; ++relay) {
            const bench::Run run =
                relay == 0 ? bench::RunSocat(loop, options.load)
                           : bench::RunKestrel(loop, options.kestrel, relay == 2, options.load);
            if (!run.error.empty()) {
                std::fprintf(stderr, "relay: %s: %s\n", names[relay], run.error.c_str());
                return 1;
            }
            const bench::Figures& f = run.figures;
            std::printf(
                "round %d %-18s p50 %.3f p99 %.3f ms, %.2f / %.2f MiB/s, %.2f ms/MiB, "
                "paced %.2f %% CPU%s%s\n",
                round, names[relay], f.p50Ms, f.p99Ms, f.winToServerMiBs, f.serverToWinMiBs,
                f.cpuMsPerMiB, f.pacedCpuPercent,
                f.intact ? "" : ", BYTES LOST OR CHANGED: ", f.fault.c_str());
            std::fflush(stdout);
            intact = intact && f.intact;
            runs[relay].push_back(f);
        }
    }

    std::printf("medians:                ");
    for (const Column& column : kColumns) {
        std::printf(" %11s", column.title);
    }
    std::printf("\n");
    for (int relay = 0; relay < 3; ++relay) {
        PrintRow(names[relay], [&](Field field) { return Median(runs[relay], field); });
    }
    std::printf(
        "ratios kestrel/socat (throughput: higher is better; the rest: lower is better):\n");
    for (int relay = 1; relay < 3; ++relay) {
        PrintRow(names[relay], [&](Field field) {
            const double base = Median(runs[0], field);
            return base > 0 ? Median(runs[relay], field) / base : 0;
        });
    }
    std::printf("bytes: %s\n", intact ? "all intact" : "LOST OR CHANGED");
    return intact ? 0 : 1;
}
