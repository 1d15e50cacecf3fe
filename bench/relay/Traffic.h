#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace bench {

// Random bytes of every value, the same for the same seed.
std::string RandomBytes(std::size_t size, std::uint32_t seed);

// Puts the calling thread, and the threads and processes it starts later, on the `index`th CPU
// this process may use; false, leaving it free, when there are not two such CPUs. The driver
// takes the first and each relay the second: left to the scheduler, the placement of three busy
// threads on few cores moves the CPU figures by half from run to run.
bool PinToCpu(int index);

// CPU time, in nanoseconds, that all threads of a process have used so far (from /proc).
std::int64_t CpuNanoseconds(pid_t pid);

// What goes through a relay between the far ends of its two lines, checked byte for byte.
struct Figures {
    double p50Ms = 0;  // round trip WIN -> SERVER -> WIN
    double p99Ms = 0;
    double winToServerMiBs = 0;  // throughput
    double serverToWinMiBs = 0;
    double cpuMsPerMiB = 0;      // relay process CPU over the throughput runs
    double pacedCpuPercent = 0;  // relay process CPU at line rate, both ways at once
    bool intact = true;
    std::string fault;  // what was lost or changed
};

struct Load {
    int messages = 1000;
    std::size_t messageSize = 32;
    std::size_t throughputBytes = 4 << 20;
    int pacedSeconds = 20;
    int baud = 115200;
};

// Measures the relay process `relay` between the far ends `win` and `server` (non-blocking file
// descriptors): round trips, throughput each way, and CPU at a paced line rate.
Figures Measure(int win, int server, pid_t relay, const Load& load);

}  // namespace bench
