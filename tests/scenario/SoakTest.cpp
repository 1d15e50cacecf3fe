#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <iomanip>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kestrel/common/SessionJournal.h"
#include "kestrel/modem/pComModem.h"
#include "kestrel/ringcall/ClientCall.h"
#include "kestrel/winlink/ModemEmulator.h"
#include "kestrel/winlink/Relay.h"
#include "kestrel/work/pWinServ.h"
#include "sim/DialOutModemSim.h"
#include "sim/Schedule.h"
#include "support/ServerRun.h"

#if defined(__linux__)
#include <unistd.h>

#include <fstream>
#endif
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#include <malloc.h>
#define KESTREL_SOAK_HEAP 1
#endif

using testing_support::kConnect;
using testing_support::kOk;

namespace {

// A month of hourly polling of 14 devices: a cycle every 257 s (14 an hour), 10,000 cycles. The
// sanitizer build runs fewer: the same cycles, a tenth of the month.
#ifdef KESTREL_SOAK_CYCLES
constexpr int kCycles = KESTREL_SOAK_CYCLES;
#else
constexpr int kCycles = 10'000;
#endif
constexpr int kDevices = 14;
constexpr int kSlotMs = 257'000;
// Memory is measured at a tenth of the run and at its end.
constexpr int kFirstMeasure = kCycles / 10;

// The polling software's timetable in a cycle, from the cycle's start.
constexpr int kCommandAt = 100;
constexpr int kEchoOffAt = 1000;
constexpr int kDialAt = 2000;
constexpr int kFirstRequestAt = 12'000;
constexpr int kRequestGapMs = 1500;
constexpr int kHangUpPauseMs = 2000;  // after the last request: more than the modem's escape guard
constexpr int kHangUpGuardMs = 1000;
constexpr std::size_t kRequestSize = 16;
// A rung device connects to the server socket this long after the dial reached the RING modem.
constexpr int kConnectAfterRingMs = 3000;
// The status control asks the modem's state while the modem may still pass data to the device.
const std::string kStatusQuery = "\r\nAT+CIPSTATUS\r\n";
// Every cycle has settled (server listening, every window closed) this long after its start.
constexpr int kSettleLimitMs = 200'000;

enum class Fault {
    None,
    ModemReboot,
    ShortWriteToDevice,
    ShortWriteToPolling,
    SilentDevice,
    PollingGarbage,
    DeviceGarbage,
    RingModemSilent,
};
constexpr int kFaultKinds = 8;
constexpr std::array<const char*, kFaultKinds> kFaultNames = {
    "none",          "modem reboot",    "short write to device", "short write to polling",
    "silent device", "polling garbage", "device garbage",        "RING modem silent"};

sim::DeviceIdentity Identity(int index) {
    constexpr std::array<std::uint8_t, 6> kManufacturers = {1, 2, 3, 4, 9, 52};
    std::string phone = "05012345" + std::to_string(10 + index);
    return {.phone = phone,
            .requestTimeout = std::uint8_t(20 + 5 * index),
            .serial = std::uint32_t(100'001 + 7919 * index),
            .manufacturer = kManufacturers[std::size_t(index) % kManufacturers.size()],
            .type = std::uint8_t(1 + index % 5)};
}

// The RING line, with a look at what the program writes on it: a dial reaching the modem rings
// the device's SIM, which makes the device connect.
class RingLine : public sim::ByteEndpoint {
  public:
    explicit RingLine(platform::VirtualPortDevice& device) : line_(device) {
        line_.onReceived([this](const std::string& bytes) {
            if (onProgramBytes) {
                onProgramBytes(bytes);
            }
            deliver(bytes);
        });
        line_.onControlLine(
            [this](const std::string& name, bool on) { deliverControlLine(name, on); });
    }
    void send(const std::string& bytes) override { line_.send(bytes); }

    std::function<void(const std::string&)> onProgramBytes;

  private:
    testing_support::VirtualEndpoint line_;
};

// What the program holds between two cycles, the rig's records cleared.
struct Footprint {
    long residentKiB = -1;  // -1: not measured on this platform or build
    long heapBytes = -1;
    std::size_t timers = 0;
    std::size_t paneLines = 0;
    std::size_t programBuffers = 0;

    std::string text() const {
        std::ostringstream out;
        out << "resident " << residentKiB << " KiB, heap in use " << heapBytes << " bytes, timers "
            << timers << ", log pane lines " << paneLines << ", receive buffers " << programBuffers
            << " bytes";
        return out.str();
    }
};

long ResidentKiB() {
#if defined(__linux__)
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    if (statm >> size >> resident) {
        return resident * (sysconf(_SC_PAGESIZE) / 1024);
    }
#endif
    return -1;
}

// Bytes the C library counts as allocated. Its per-thread cache keeps up to seven freed blocks
// of each small size and still counts them, which fills slowly over a long run: with the cache
// switched off (GLIBC_TUNABLES=glibc.malloc.tcache_count=0, as the test runs in CI) the figure
// is what the program really holds.
long HeapBytes() {
#ifdef KESTREL_SOAK_HEAP
    return long(mallinfo2().uordblks);
#else
    return -1;
#endif
}

bool HeapCacheOff() {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    return tunables != nullptr && std::string(tunables).find("tcache_count=0") != std::string::npos;
}

// One cycle: its fault and what crossed the relay each way.
struct Cycle {
    int number = 0;
    Fault fault = Fault::None;
    std::int64_t start = 0;
    sim::DeviceSim* device = nullptr;
    std::int64_t hangUpAt = 0;  // the polling software's "+++", from the start
    std::string toDevice;       // the polling software's data after its dial
    std::string fromDevice;     // the device's answers
    int answers = 0;
    // A short write: the request, or the answer to it, that is cut, and the bytes that go out.
    int cutRequest = -1;
    std::size_t cutBytes = 0;
    std::size_t fromDeviceBeforeCut = 0;
};

// The server program running for a month with the auto-start and auto-dial on: the GSM modem
// simulator on SERVER, the polling software on WIN, a dial-out modem on RING and 14 devices.
// Every 257 s the polling software polls the next device; a seeded plan injects a fault into
// about half of the cycles. Each cycle is checked when the next one starts; the rig's records
// are cleared then, so that only the program's own memory could grow.
class Soak : public testing_support::ModemServerRun {
  public:
    explicit Soak(std::uint32_t seed) : testing_support::ModemServerRun(Settings()), random_(seed) {
        for (int i = 0; i < kDevices; ++i) {
            devices_.emplace_back(k.loop, Identity(i));
        }
        ringLine_.onProgramBytes = [this](const std::string& bytes) {
            if (bytes.find("ATD") != std::string::npos && cycle_.device != nullptr) {
                modem.connectDevice(*cycle_.device, kConnectAfterRingMs);
            }
        };
        driver_.onTick([this] { nextSlot(); });
        at(kServerClick, [this] { k.app.fKestrel->mSERVER.click(); });
    }

    static testing_support::SettingsFile Settings() {
        testing_support::SettingsFile settings;
        settings.ring = "COM5";
        settings.ringSpeed = "9600";
        settings.sorrel = false;
        settings.autoStart = true;
        settings.autoDial = true;
        return settings;
    }

    void runAll() {
        try {
            k.loop.runFor(std::int64_t(kCycles + 1) * kSlotMs + 5000);
        } catch (const platform::VirtualLoopStuck& stuck) {
            ADD_FAILURE() << "cycle " << cycle_.number << " (" << Name(cycle_.fault)
                          << "): " << stuck.what() << "\n"
                          << transcript().text().substr(0, 20'000);
        }
    }

    int cyclesChecked = 0;
    std::array<int, kFaultKinds> faults{};
    std::array<std::int64_t, kFaultKinds> slowestSettle{};
    Footprint early;
    Footprint late;
    std::size_t mostRigRecords = 0;  // in one cycle

  private:
    static const char* Name(Fault fault) { return kFaultNames[std::size_t(fault)]; }

    std::uint32_t pick(std::uint32_t n) { return random_() % n; }

    // Bytes of the polling software's protocol: never "AT" or "+++", so that only its real
    // commands and hang-up are taken for such.
    std::string pollingBytes(std::size_t size) {
        std::string bytes;
        while (bytes.size() < size) {
            const char c = char(random_());
            if (c != 'A' && c != 'a' && c != '+') {
                bytes += c;
            }
        }
        return bytes;
    }
    std::string deviceBytes(std::size_t size) {
        std::string bytes;
        for (std::size_t i = 0; i < size; ++i) {
            bytes += char(random_());
        }
        return bytes;
    }

    Fault drawFault() {
        if (pick(2) == 0) {
            return Fault::None;
        }
        return Fault(1 + pick(kFaultKinds - 1));
    }

    void nextSlot() {
        if (cycle_.number > 0) {
            checkCycle();
        }
        checkIdle();
        mostRigRecords = std::max(mostRigRecords, rigRecords());
        clearRecords();
        if (cycle_.number == kFirstMeasure) {
            early = measure();
        }
        if (cycle_.number == kCycles || ::testing::Test::HasFailure()) {
            late = measure();
            driver_.setEnabled(false);
            work().TB_Exit.click();
            return;
        }
        startCycle();
    }

    Footprint measure() {
        Footprint f;
        f.residentKiB = ResidentKiB();
        f.heapBytes = HeapBytes();
        f.timers = k.loop.timers().count();
        for (const platform::Control* pane :
             {&work().reLogDeb_Serv, &work().reLogDeb_WinPh, &work().reLogDeb_Phone}) {
            f.paneLines += pane->lines().size();
        }
        f.programBuffers =
            k.app.comModem->ServerRxBuffer.size() + k.app.emulator->WinRxBuffer().size();
        return f;
    }

    // What the rig recorded in a cycle: transcript lines, port writes, the peers' traffic.
    std::size_t rigRecords() {
        const std::string lines = transcript().text();
        return std::size_t(std::count(lines.begin(), lines.end(), '\n')) +
               serverPort.writes().size() + winPort.writes().size() + ringPort_.writes().size() +
               modem.commands().size() + modem.sent().chunks().size() +
               modem.received().chunks().size() + polling.received().chunks().size() +
               polling.sent().chunks().size() + ringModem_.received().chunks().size() +
               ringModem_.sent().chunks().size();
    }

    void clearRecords() {
        transcript().clear();
        for (platform::VirtualPortDevice* port : {&serverPort, &winPort, &ringPort_}) {
            port->clearRecords();
        }
        modem.clearRecords();
        ringModem_.clearRecords();
        polling.clearRecords();
        for (sim::DeviceSim& device : devices_) {
            device.clearRecords();
        }
    }

    void startCycle() {
        const int number = cycle_.number + 1;
        cycle_ = {};
        cycle_.number = number;
        cycle_.fault = drawFault();
        cycle_.start = k.loop.now();
        cycle_.device = &devices_[std::size_t((number - 1) % kDevices)];
        ++faults[std::size_t(cycle_.fault)];

        sim::DeviceSim& device = *cycle_.device;
        const Fault fault = cycle_.fault;
        device.clearScript();
        if (fault == Fault::DeviceGarbage) {
            device.send(100, deviceBytes(1 + pick(200)));
            device.send(100, sim::DeviceIdRecord(device.identity()));
        } else {
            device.send(200, sim::DeviceIdRecord(device.identity()));
        }
        if (fault == Fault::SilentDevice) {
            device.answerRequests(0, nullptr);
        } else {
            device.answerRequests(kRequestSize, [this](const std::string&) {
                if (cycle_.answers++ == cycle_.cutRequest) {
                    cycle_.fromDeviceBeforeCut = cycle_.fromDevice.size();
                }
                std::string answer = deviceBytes(16 + pick(240));
                if (cycle_.fault == Fault::DeviceGarbage && pick(2) == 0) {
                    answer += deviceBytes(1 + pick(64));
                }
                cycle_.fromDevice += answer;
                return answer;
            });
        }
        ringModem_.setScript({.silent = fault == Fault::RingModemSilent});

        // The polling software's script at times from the start.
        std::vector<std::pair<int, std::string>> steps = {
            {kCommandAt, "AT\r"},
            {kEchoOffAt, "ATE0\r"},
            {kDialAt, "ATD" + device.identity().phone + "\r"}};
        if (fault == Fault::PollingGarbage) {
            steps.push_back({kCommandAt + 400, pollingBytes(1 + pick(200))});
        }
        const int requests = fault == Fault::SilentDevice ? 1 : 2 + int(pick(7));
        const int garbageAfter = int(pick(std::uint32_t(requests)));
        int last = 0;
        for (int i = 0; i < requests; ++i) {
            last = kFirstRequestAt + i * kRequestGapMs;
            const std::string request = pollingBytes(kRequestSize);
            steps.push_back({last, request});
            cycle_.toDevice += request;
            if (fault == Fault::PollingGarbage && i == garbageAfter) {
                const std::string garbage = pollingBytes(1 + pick(300));
                steps.push_back({last + 700, garbage});
                cycle_.toDevice += garbage;
            }
        }
        cycle_.hangUpAt = fault == Fault::SilentDevice
                              ? last + (device.identity().requestTimeout + 15) * 1000
                              : last + kHangUpPauseMs;
        steps.push_back({int(cycle_.hangUpAt), "+++"});
        steps.push_back({int(cycle_.hangUpAt) + kHangUpGuardMs, "ATH\r"});
        std::stable_sort(steps.begin(), steps.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        int previous = 0;
        for (const auto& [time, bytes] : steps) {
            polling.send(time - previous, bytes);
            previous = time;
        }
        polling.start();

        cycle_.cutRequest = int(pick(std::uint32_t(requests)));
        cycle_.cutBytes = pick(kRequestSize);
        const int requestAt = kFirstRequestAt + cycle_.cutRequest * kRequestGapMs;
        switch (fault) {
            case Fault::ModemReboot:
                modem.reboot(
                    kFirstRequestAt - 2000 +
                        int(pick(std::uint32_t(cycle_.hangUpAt - kFirstRequestAt))),
                    {.answersAfterMs = 3000, .notices = {{100, "RDY"}, {2000, "Call Ready"}}});
                break;
            case Fault::ShortWriteToDevice:
                cutWrites(serverPort, requestAt, long(cycle_.cutBytes));
                break;
            case Fault::ShortWriteToPolling:
                cutWrites(winPort, requestAt, long(cycle_.cutBytes));
                break;
            default:
                break;
        }
    }

    // The port takes only `bytes` of the writes around `time`: a stalled line for a moment.
    void cutWrites(platform::VirtualPortDevice& port, int time, long bytes) {
        actions_.after(time - 100, [&port, bytes] { port.cutWritesTo(bytes); });
        actions_.after(time + 100, [&port] { port.cutWritesTo(-1); });
    }

    // The times in this cycle's transcript, from the cycle's start: the last thing that crossed
    // the program's edge.
    std::int64_t settledAfter(const std::string& lines) const {
        std::int64_t latest = 0;
        std::istringstream in(lines);
        std::string line;
        while (std::getline(in, line)) {
            latest = std::max<std::int64_t>(latest, std::stoll(line.substr(0, line.find(' '))));
        }
        return latest - cycle_.start;
    }

    static int count(const std::string& text, const std::string& what) {
        int n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos;
             at = text.find(what, at + what.size())) {
            ++n;
        }
        return n;
    }

    void checkCycle() {
        const std::string lines = transcript().text();
        const std::string windows = transcript().of({"window", "box"});
        const std::int64_t settled = settledAfter(lines);
        std::int64_t& slowest = slowestSettle[std::size_t(cycle_.fault)];
        slowest = std::max(slowest, settled);
        const std::string polled = polling.received().all();
        const std::string device = cycle_.device->received().all();
        const std::string ended = "U\r\nNO CARRIER";
        const int controls = count(windows, "window fContrStatus opened");
        const int restarts = count(windows, "window fStartMod opened");

        ::testing::ScopedTrace trace(__FILE__, __LINE__,
                                     "cycle " + std::to_string(cycle_.number) + " (" +
                                         Name(cycle_.fault) + ")\n" + lines.substr(0, 40'000));
        EXPECT_LE(settled, kSettleLimitMs);
        switch (cycle_.fault) {
            case Fault::None:
            case Fault::PollingGarbage:
            case Fault::DeviceGarbage:
                // Byte-exact both ways, ended by the hang-up; the modem's escape answer still
                // reaches the polling software.
                EXPECT_EQ(device, cycle_.toDevice);
                EXPECT_EQ(polled, kOk + kOk + kConnect + cycle_.fromDevice + kOk + ended);
                EXPECT_EQ(controls, 1);
                EXPECT_EQ(restarts, 0);
                break;
            case Fault::ModemReboot:
                // The control finds no server socket and the start brings GPRS up again; the
                // start's reopening sends the polling software its "U".
                EXPECT_EQ(polled.substr(0, 2 * kOk.size() + kConnect.size()), kOk + kOk + kConnect);
                EXPECT_TRUE(polled.ends_with(ended + "U"));
                EXPECT_EQ(restarts, 1);
                break;
            case Fault::ShortWriteToDevice:
                // The direction stopped within the cut request: the modem, still passing data
                // since the polling software's "+++" was not passed on, hands the device the
                // control's status query; the server was started again.
                EXPECT_EQ(device,
                          cycle_.toDevice.substr(
                              0, std::size_t(cycle_.cutRequest) * kRequestSize + cycle_.cutBytes) +
                              kStatusQuery);
                EXPECT_TRUE(polled.ends_with(ended + "U"));
                EXPECT_EQ(restarts, 1);
                break;
            case Fault::ShortWriteToPolling:
                EXPECT_EQ(device, cycle_.toDevice);
                EXPECT_EQ(polled, kOk + kOk + kConnect +
                                      cycle_.fromDevice.substr(
                                          0, cycle_.fromDeviceBeforeCut + cycle_.cutBytes) +
                                      ended + "U");
                EXPECT_EQ(restarts, 1);
                break;
            case Fault::SilentDevice:
                // The countdown ended the link, its status query passed to the device as data;
                // the hang-up came later, in command state.
                EXPECT_EQ(device, cycle_.toDevice + kStatusQuery);
                EXPECT_EQ(polled, kOk + kOk + kConnect + ended + kOk);
                EXPECT_EQ(controls, 1);
                EXPECT_EQ(restarts, 0);
                break;
            case Fault::RingModemSilent:
                EXPECT_EQ(device, "");
                EXPECT_EQ(polled, kOk + kOk + kConnect + ended);
                EXPECT_EQ(count(windows, "box error"), 1);
                EXPECT_EQ(controls, 1);
                break;
        }
        checkRecord(restarts);
        ++cyclesChecked;
    }

    // The cycle's one journal record: its cause is the fault, what ended the connection is the
    // hang-up, the countdown or a restart, and a cycle that relayed counts its bytes.
    void checkRecord(int restarts) {
        using kestrel::SessionEnd;
        const kestrel::SessionJournal& journal = *k.app.journal;
        EXPECT_EQ(journal.RecordsEnded(), recordsBefore_ + 1);
        recordsBefore_ = journal.RecordsEnded();
        ASSERT_TRUE(journal.LastRecord().has_value());
        const kestrel::SessionRecord& record = *journal.LastRecord();
        const sim::DeviceIdentity& identity = cycle_.device->identity();
        EXPECT_EQ(record.dialled, identity.phone);
        const bool rung = cycle_.fault != Fault::RingModemSilent;
        EXPECT_EQ(record.device, rung);
        EXPECT_EQ(record.ringResult, rung ? "BUSY" : "");
        if (rung) {
            EXPECT_TRUE(record.identifiedAt.has_value());
            EXPECT_EQ(record.serialNumber, std::to_string(identity.serial));
            EXPECT_EQ(record.phoneNumber, identity.phone);
            EXPECT_EQ(record.requestTimeout, std::to_string(identity.requestTimeout));
            EXPECT_EQ(record.manufacturerCode, std::to_string(identity.manufacturer));
        }
        EXPECT_EQ(journal.WriteFailures(), 0u);
        switch (cycle_.fault) {
            case Fault::None:
            case Fault::PollingGarbage:
            case Fault::DeviceGarbage:
                EXPECT_EQ(record.cause, SessionEnd::PollingHangUp);
                EXPECT_FALSE(record.endedBy.has_value());
                // the hang-up's "+++" is relayed, and the modem's answer to it
                EXPECT_EQ(record.bytesToDevice, cycle_.toDevice.size() + 3);
                EXPECT_EQ(record.bytesFromDevice, cycle_.fromDevice.size() + kOk.size());
                break;
            case Fault::RingModemSilent:
                EXPECT_EQ(record.cause, SessionEnd::PollingHangUp);
                EXPECT_EQ(record.bytesFromDevice, 0u);
                break;
            case Fault::SilentDevice:
                EXPECT_EQ(record.cause, SessionEnd::SilenceTimeout);
                EXPECT_EQ(record.bytesToDevice, cycle_.toDevice.size());
                EXPECT_EQ(record.bytesFromDevice, 0u);
                break;
            case Fault::ShortWriteToDevice:
            case Fault::ShortWriteToPolling:
                EXPECT_EQ(record.cause, SessionEnd::ShortWrite);
                EXPECT_EQ(record.toDeviceStopped, cycle_.fault == Fault::ShortWriteToDevice);
                EXPECT_EQ(record.fromDeviceStopped, cycle_.fault == Fault::ShortWriteToPolling);
                EXPECT_EQ(record.endedBy, SessionEnd::PollingHangUp);
                break;
            case Fault::ModemReboot:
                // The rebooted modem refuses to close the socket it no longer has; the control
                // then has the server restarted.
                EXPECT_EQ(restarts, 1);
                EXPECT_EQ(record.cause, SessionEnd::ModemFault);
                EXPECT_NE(record.faultText.find("+CIPCLOSE"), std::string::npos);
                EXPECT_TRUE(record.endedBy.has_value());
                break;
        }
    }

    // Between cycles: the server listens again, no window or procedure is left open, no link
    // flag or relay stop is left over.
    void checkIdle() {
        const kestrel::ProgramValues& values = k.app.values;
        ::testing::ScopedTrace trace(__FILE__, __LINE__,
                                     "before cycle " + std::to_string(cycle_.number + 1) +
                                         ", after a cycle with " + Name(cycle_.fault));
        EXPECT_TRUE(values.links.ServerStarted());
        EXPECT_FALSE(values.links.ClientConnected());
        EXPECT_FALSE(values.links.ClientIdentified());
        EXPECT_FALSE(values.links.PollingLinkUp());
        EXPECT_FALSE(values.links.StatusControlActive);
        EXPECT_EQ(k.app.fContrStatus, nullptr);
        EXPECT_EQ(k.app.fStartMod, nullptr);
        EXPECT_EQ(k.app.clientCall->windows.fModC, nullptr);
        EXPECT_EQ(k.app.clientCall->windows.fRING_Cl, nullptr);
        EXPECT_FALSE(k.app.relay->ServerWriteFailed());
        EXPECT_FALSE(k.app.relay->WinWriteFailed());
        EXPECT_FALSE(work().tStopOK.enabled());
        EXPECT_FALSE(work().tCloseServ.enabled());
        EXPECT_FALSE(work().tStartResetServ.enabled());
        EXPECT_EQ(modem.ipState(), sim::GsmModemSim::IpState::ServerListening);
        EXPECT_FALSE(modem.socketConnected());
        EXPECT_FALSE(modem.dataMode());
        EXPECT_TRUE(polling.finished());
        EXPECT_TRUE(serverPort.openByProgram());
        EXPECT_TRUE(winPort.openByProgram());
        EXPECT_FALSE(ringPort_.openByProgram());
    }

    std::mt19937 random_;
    std::deque<sim::DeviceSim> devices_;
    platform::VirtualPortDevice& ringPort_ = k.ports.device("COM5");
    RingLine ringLine_{ringPort_};
    sim::DialOutModemSim ringModem_{k.loop, ringLine_};
    sim::Schedule actions_{k.loop};
    std::uint64_t recordsBefore_ = 0;
    platform::Timer driver_{k.loop, kSlotMs, true};
    Cycle cycle_;
};

}  // namespace

// A month of polling with faults: every cycle either relays its exchanges byte-exact and ends
// with the hang-up, or ends with the server listening again by itself; between cycles nothing is
// left open and the memory stays flat.
TEST(Soak, AMonthOfPollingWithFaultsLeavesTheServerListeningAndItsMemoryFlat) {
    const auto wallStart = std::chrono::steady_clock::now();
    Soak soak(20'260'401);
    soak.runAll();
    const double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();

    EXPECT_EQ(soak.cyclesChecked, kCycles);
    std::ostringstream report;
    report << std::fixed << std::setprecision(1) << "soak: " << soak.cyclesChecked
           << " cycles over " << double(soak.cyclesChecked + 1) * kSlotMs / 86'400'000.0
           << " virtual days in " << wall << " s of wall time\n";
    for (std::size_t kind = 0; kind < kFaultKinds; ++kind) {
        report << "  " << std::left << std::setw(24) << kFaultNames[kind] << std::right
               << std::setw(6) << soak.faults[kind] << " cycles, settled within "
               << double(soak.slowestSettle[kind]) / 1000.0 << " s\n";
    }
    report << "  after cycle " << kFirstMeasure << ": " << soak.early.text() << "\n  after cycle "
           << kCycles << ": " << soak.late.text()
           << "\n  rig records of a cycle: " << soak.mostRigRecords << " at most\n";
    std::cout << report.str();

    EXPECT_EQ(soak.late.timers, soak.early.timers);
    EXPECT_LE(soak.late.paneLines, 2 * kestrel::kPaneLineLimit);
    EXPECT_LE(soak.late.programBuffers, 4096u);
    EXPECT_LE(soak.mostRigRecords, 1000u);
    if (soak.early.heapBytes >= 0) {
        // A freed block of each small size the cache may still hold: 7 x 64 sizes up to 1 KiB.
        const long cacheBytes = HeapCacheOff() ? 0 : 240 * 1024;
        EXPECT_LE(soak.late.heapBytes - soak.early.heapBytes, 16 * 1024 + cacheBytes);
    }
}
