/*
 * Drives measured traffic between the two far ends of a relay and gathers its figures. Measure
 * first drains both lines, then times echoed round trips, then sends a bulk payload each way in
 * turn. Last, it sends paced payloads both ways at once, reading the relay's CPU time around the
 * bulk and paced phases. WriteAll and ReadCount give up after a silence of kSilenceMs.
 */
#include "Traffic.h"

#include <poll.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;
// A relay that delivers nothing for this long has lost the bytes.
constexpr int kSilenceMs = 3000;
// Line-rate pacing writes what is due every millisecond, as a USB serial adapter delivers.
constexpr auto kPacingPeriod = std::chrono::milliseconds(1);

// On EAGAIN or EINTR it waits for the line to take bytes again. A wait that times out returns
// false, so a stuck relay ends the transfer instead of blocking it.
bool WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= std::size_t(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLOUT, 0};
            if (::poll(&p, 1, kSilenceMs) == 0) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

// Reads until `count` bytes arrived or the line stays silent too long.
std::string ReadCount(int fd, std::size_t count) {
    std::string bytes;
    bytes.reserve(count);
    char buffer[65536];
    while (bytes.size() < count) {
        const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, count - bytes.size()));
        if (n > 0) {
            bytes.append(buffer, std::size_t(n));
        } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            pollfd p{fd, POLLIN, 0};
            // A silent poll ends the read with what has arrived so far; the caller finds the loss
            // by comparing it with what was sent.
            if (::poll(&p, 1, kSilenceMs) == 0) {
                break;
            }
        } else {
            break;
        }
    }
    return bytes;
}

// Clears bytes left over from setting up the relay, so they are not taken for measured bytes.
void Drain(int fd) {
    char buffer[4096];
    while (::read(fd, buffer, sizeof buffer) > 0) {
    }
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Sends `payload` from one far end to the other, in 4 KiB writes or, when `baud` is given, at
// that line rate; returns the seconds until the last byte arrived, or a negative number when
// bytes were lost or changed.
double Transfer(int from, int to, const std::string& payload, int baud) {
    std::string arrived;
    std::thread reader([&] { arrived = ReadCount(to, payload.size()); });
    const auto start = Clock::now();
    std::size_t sent = 0;
    bool written = true;
    for (int period = 1; sent < payload.size() && written; ++period) {
        std::size_t due = payload.size();
        if (baud > 0) {
            // Each period waits for the next millisecond mark. At 115200 baud, 11 bytes are due 1
            // ms after the start and 115 after 10 ms, and only what is due beyond sent goes out.
            std::this_thread::sleep_until(start + kPacingPeriod * period);
            // Ten bit times per byte (8N1).
            due = std::size_t(Seconds(start) * baud / 10);
        }
        const std::size_t size =
            std::min({payload.size() - sent, due - std::min(due, sent), std::size_t(4096)});
        if (size > 0) {
            written = WriteAll(from, payload.data() + sent, size);
            sent += size;
        }
    }
    reader.join();
    const double seconds = Seconds(start);
    return written && arrived == payload ? seconds : -1;
}

// Takes the element at share of the sorted count, capped at the last. Of 200 trips, 0.50 gives
// index 100 and 0.99 gives index 198; no values at all give 0.
double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0
                          : values[std::min(values.size() - 1, std::size_t(share * values.size()))];
}

constexpr double kMiB = 1024.0 * 1024.0;

}  // namespace

// The same size and seed always give the same bytes.
std::string RandomBytes(std::size_t size, std::uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = char(byte(random));
    }
    return bytes;
}

// Picks the index-th CPU, counting from zero, among those this process may use: allowed CPUs 2, 5
// and 7 with index 1 give CPU 5. With fewer than two allowed CPUs it changes nothing and returns
// false.
bool PinToCpu(int index) {
    cpu_set_t allowed;
    if (::sched_getaffinity(0, sizeof allowed, &allowed) != 0 || CPU_COUNT(&allowed) < 2) {
        return false;
    }
    for (int cpu = 0, seen = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &allowed) && seen++ == index) {
            cpu_set_t one;
            CPU_ZERO(&one);
            CPU_SET(cpu, &one);
            return ::sched_setaffinity(0, sizeof one, &one) == 0;
        }
    }
    return false;
}

// Sums the first field of each thread's schedstat, the time it ran on a CPU in nanoseconds. A
// process whose task folder cannot be read gives 0.
std::int64_t CpuNanoseconds(pid_t pid) {
    std::int64_t total = 0;
    std::error_code ec;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        std::ifstream in(task.path() / "schedstat");
        std::int64_t ns = 0;
        if (in >> ns) {
            total += ns;
        }
    }
    return total;
}

Figures Measure(int win, int server, pid_t relay, const Load& load) {
    Figures figures;
    const auto fail = [&figures](const std::string& what) {
        if (figures.intact) {
            figures.fault = what;
        }
        figures.intact = false;
    };
    Drain(win);
    Drain(server);

    std::vector<double> trips;
    // Each round trip echoes whatever reached the SERVER end back to WIN, so its time covers both
    // crossings. The loop stops at the first fault.
    for (int i = 0; i < load.messages && figures.intact; ++i) {
        const std::string message = RandomBytes(load.messageSize, std::uint32_t(i));
        const auto start = Clock::now();
        WriteAll(win, message.data(), message.size());
        const std::string there = ReadCount(server, message.size());
        WriteAll(server, there.data(), there.size());
        const std::string back = ReadCount(win, message.size());
        trips.push_back(Seconds(start) * 1000);
        if (there != message || back != message) {
            fail("round trip " + std::to_string(i) + " lost or changed bytes");
        }
    }
    figures.p50Ms = Percentile(trips, 0.50);
    figures.p99Ms = Percentile(trips, 0.99);

    const std::string bulk = RandomBytes(load.throughputBytes, 7);
    const std::int64_t cpuBefore = CpuNanoseconds(relay);
    const double toServer = Transfer(win, server, bulk, 0);
    const double toWin = Transfer(server, win, bulk, 0);
    const std::int64_t cpuAfter = CpuNanoseconds(relay);
    if (toServer < 0 || toWin < 0) {
        fail(std::string("throughput ") + (toServer < 0 ? "WIN to SERVER" : "SERVER to WIN") +
             " lost or changed bytes");
    }
    figures.winToServerMiBs = double(bulk.size()) / kMiB / toServer;
    figures.serverToWinMiBs = double(bulk.size()) / kMiB / toWin;
    // Both bulk transfers are counted together, so the CPU time is divided by twice the MiB: 40 ms
    // over two 1 MiB transfers gives 20 ms per MiB.
    figures.cpuMsPerMiB = double(cpuAfter - cpuBefore) / 1e6 / (2 * double(bulk.size()) / kMiB);

    const std::size_t pacedBytes = std::size_t(load.pacedSeconds) * std::size_t(load.baud) / 10;
    const std::string up = RandomBytes(pacedBytes, 11);
    const std::string down = RandomBytes(pacedBytes, 13);
    double upSeconds = 0;
    const std::int64_t pacedBefore = CpuNanoseconds(relay);
    const auto pacedStart = Clock::now();
    // Both directions run at once, one on its own thread, and the CPU share is taken over the wall
    // time of the pair: 0.5 s of CPU in 10 s gives 5 percent.
    std::thread upward([&] { upSeconds = Transfer(win, server, up, load.baud); });
    const double downSeconds = Transfer(server, win, down, load.baud);
    upward.join();
    const double pacedWall = Seconds(pacedStart);
    figures.pacedCpuPercent = double(CpuNanoseconds(relay) - pacedBefore) / 1e9 / pacedWall * 100;
    if (upSeconds < 0 || downSeconds < 0) {
        fail("line rate lost or changed bytes");
    }
    return figures;
}

}  // namespace bench
