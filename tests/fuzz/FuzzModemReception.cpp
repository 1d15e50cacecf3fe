// Arbitrary bytes from the GSM modem or a device, in chunks, through the SERVER reception path
// with an arbitrary command outstanding, while the response timer ticks. Nothing may crash and
// the buffers must stay bounded.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "kestrel/common/ExchangeLogs.h"
#include "kestrel/modem/dComModem.h"
#include "kestrel/modem/pComModem.h"
#include "kestrel/winlink/Relay.h"
#include "kestrel/winlink/RelayCounters.h"
#include "kestrel/winlink/WinPort.h"
#include "platform/virtual/VirtualDesktop.h"
#include "platform/virtual/VirtualPorts.h"
#include "support/TempFolder.h"

namespace {

// A work window that shows nothing; the start window's closing only unregisters it.
struct Quiet : kestrel::WorkWindowIntents,
               kestrel::SessionWorkWindow,
               kestrel::PortSettingsSource,
               kestrel::StartWindowLink {
    // All display setters and deferred actions do nothing, so a reception changes only the modem's
    // own state, buffers and timers; LogPane hands back no control.
    void SetServerStarted(bool) override {}
    void SetClientConnected(bool) override {}
    void SetClientIdentified(bool) override {}
    void SetPollingLinkUp(bool) override {}
    void ShowDialledNumber(const std::string&) override {}
    void ShowCallBusy() override {}
    void StartAutoDial() override {}
    void ShowModemFault(const std::string&) override {}
    void HideModemFault() override {}
    void ShowModemFaultLine() override {}
    void SetModemFaultText(const std::string&) override {}
    void ShowSignalQuality(std::uint8_t) override {}
    void ShowSimAddress(const std::string&) override {}
    void ShowDevice(const kestrel::DeviceFields&) override {}
    void ClearDeviceFields() override {}
    void ShowLastSession(const std::string&, bool) override {}
    void ClearDialledNumber() override {}
    void StopCountdown() override {}
    void CloseClientSocketLater() override {}
    void RestartServerLater() override {}
    platform::Control* LogPane(kestrel::LogPaneId) override { return nullptr; }
    // The SERVER setting names COM3, the port the fixture names and opens.
    kestrel::PortSettings ServerPortSettings() const override { return {"COM3", 115200, false}; }
    kestrel::PortSettings WinPortSettings() const override { return {"COM4", 115200, true}; }
    kestrel::RingPortSetting RingPortSettings() const override { return {}; }
    // Clears the modem's start-window pointer, so a closing start window stops receiving calls;
    // `modem` must already be set.
    void CloseStartWindow() override { modem->SetStartWindow(nullptr); }

    // Set by Fixture's constructor before any input runs.
    kestrel::ComModem* modem = nullptr;
};

// Members are initialised in declaration order, so each one is declared after everything it takes:
// loop before desktop and ports, platform before the WIN port, relay before its counters, and the
// journal before the modem.
struct Fixture {
    Fixture() {
        quiet.modem = &modem;
        server->setName("COM3");
        server->open();
        // Each reception on COM3 runs the modem's server data handler, the path every input
        // drives.
        server->onDataReceived([this] { modem.XComm_ServData(); });
    }
    platform::VirtualEventLoop loop;
    platform::VirtualSystem system;
    testing_support::TempFolder folder;
    platform::VirtualDesktop desktop{loop, system, folder.path()};
    platform::VirtualSerialPorts ports{loop};
    platform::Platform platform{loop, desktop, ports};
    // The input's chunks are fed here and arrive at the COM3 port opened above.
    platform::VirtualPortDevice& device = ports.device("COM3");
    std::unique_ptr<platform::SerialPort> server = ports.create();
    std::unique_ptr<platform::SerialPort> win = ports.create();
    kestrel::ProgramValues values;
    Quiet quiet;
    kestrel::ExchangeLogs logs{loop, values, quiet};
    kestrel::WinPort winPort{platform, *win, quiet, values, logs};
    kestrel::Relay relay{loop, *server, winPort, values, logs, quiet};
    kestrel::TdComModem module{loop};
    kestrel::RelayCounters relayCounters{relay};
    kestrel::SessionJournal journal{loop, values, relayCounters, quiet};
    kestrel::ComModem modem{platform, *server, module, values, logs, relay, quiet, journal};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once for the whole run, so state carries over between inputs; ResetModemState below
    // puts the modem back at the start of each input.
    static Fixture f;
    // Byte 0 picks the outstanding command and byte 1 holds two flags, so shorter inputs are
    // skipped.
    if (size < 2) {
        return 0;
    }
    f.modem.ResetModemState();
    f.values.debug.DebugMonitor = (data[1] & 1) != 0;
    f.modem.SetStartWindow((data[1] & 2) != 0 ? &f.quiet : nullptr);
    // The modulus reaches two values past the last command. For example, with a count of 30, byte
    // 95 gives 95 % 32 = 31.
    f.modem.SendModemCommand(kestrel::ModemCommand(data[0] % (kestrel::kModemCommandCount + 2)));
    // A 0xFF byte ends a reception; each reception is followed by 100 ms of response ticks.
    std::string chunk;
    // Starts after the two header bytes, and i == size flushes the last chunk. Two adjacent 0xFF
    // bytes, or an input of exactly two bytes, feed an empty reception.
    for (std::size_t i = 2; i <= size; ++i) {
        if (i == size || data[i] == 0xFF) {
            f.device.feed(chunk);
            f.loop.runFor(100);
            chunk.clear();
        } else {
            chunk += char(data[i]);
        }
        // Checked after every input byte, so the abort comes right after the reception that
        // overgrew either buffer.
        if (f.modem.ServerRxBuffer.size() > kestrel::ComModem::kServerRxLimit ||
            f.modem.Lines.LineCount() > kestrel::LineTable::kCapacity) {
            std::abort();
        }
    }
    return 0;
}
