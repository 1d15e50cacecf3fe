/*
 * Builds a test bench for the modem service on the virtual backend. It sets up an event loop, a
 * desktop and serial ports wrapped by a Transcript, then wires the kestrel units to them through
 * member order, so every port write, read and watched control change becomes a transcript line.
 * RecordingWork stands in for the work window and turns each intent into both a transcript line
 * and an entry in a call list. Tests push device bytes in with receive() and compare state() whole
 * against expected text.
 */
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kestrel/common/ExchangeLogs.h"
#include "kestrel/modem/dComModem.h"
#include "kestrel/modem/pComModem.h"
#include "kestrel/ports/ServerPort.h"
#include "kestrel/winlink/Relay.h"
#include "kestrel/winlink/RelayCounters.h"
#include "kestrel/winlink/WinPort.h"
#include "platform/virtual/VirtualDesktop.h"
#include "platform/virtual/VirtualPorts.h"
#include "support/TempFolder.h"
#include "support/Transcript.h"

namespace testing_support {

// The work window as the modem service sees it: each intent is kept as a call and is a line
// "work ..." of the transcript. Its link setters only tell; they store nothing.
struct RecordingWork : kestrel::WorkWindowIntents, kestrel::SessionWorkWindow {
    // Each intent below goes through record(), so it becomes a "work" line at the current virtual
    // time and also an entry of calls, which state() prints in order.
    explicit RecordingWork(Transcript& transcript) : transcript(transcript) {}

    void SetServerStarted(bool on) override { record("server started " + YesNo(on)); }
    void SetClientConnected(bool on) override { record("connected " + YesNo(on)); }
    void SetClientIdentified(bool on) override { record("identified " + YesNo(on)); }
    void SetPollingLinkUp(bool on) override { record("polling link " + YesNo(on)); }
    void ShowDialledNumber(const std::string& digits) override { record("dialled " + digits); }
    void ShowCallBusy() override { record("call busy"); }
    void StartAutoDial() override { record("auto-dial"); }
    void ShowModemFault(const std::string& line) override {
        record("fault \"" + line + "\" shown");
    }
    void HideModemFault() override { record("fault hidden"); }
    // Like the window's line, the transcript tells only when it comes into view.
    void ShowModemFaultLine() override {
        // Every repeat is added to calls, so state() shows how often the line was asked for, while
        // the transcript keeps only the first.
        calls.push_back("fault line shown");
        if (!faultLineShown) {
            faultLineShown = true;
            transcript.add("work", "fault line shown");
        }
    }
    void SetModemFaultText(const std::string& text) override { record("fault \"" + text + "\""); }
    void ShowSignalQuality(std::uint8_t quality) override {
        record("CSQ " + std::to_string(quality));
    }
    void ShowSimAddress(const std::string& address) override { record("IP Sim " + address); }
    // A device with no type value prints "(type kept)" in place of a quoted type; serial number
    // and timeout are printed unquoted.
    void ShowDevice(const kestrel::DeviceFields& d) override {
        record("device \"" + d.manufacturer + "\" " +
               (d.type ? "\"" + *d.type + "\"" : std::string("(type kept)")) + " " +
               d.serialNumber + " \"" + d.phoneNumber + "\" " + d.requestTimeout);
    }
    void ClearDeviceFields() override { record("device fields cleared"); }
    void ShowLastSession(const std::string& summary, bool) override {
        record("last session \"" + summary + "\"");
    }
    void ClearDialledNumber() override { record("dialled number cleared"); }
    void StopCountdown() override { record("countdown stopped"); }
    void CloseClientSocketLater() override { record("close later"); }
    void RestartServerLater() override { record("restart later"); }
    // Only the server pane exists on the bench; any other pane gives null.
    platform::Control* LogPane(kestrel::LogPaneId pane) override {
        return pane == kestrel::LogPaneId::Server ? &serverPane : nullptr;
    }

    Transcript& transcript;
    std::vector<std::string> calls;
    bool faultLineShown = false;
    platform::Control serverPane{platform::ControlKind::RichLog, "reLogDeb_Serv"};

  private:
    static std::string YesNo(bool on) { return on ? "YES" : "NO"; }
    void record(std::string call) {
        transcript.add("work", call);
        calls.push_back(std::move(call));
    }
};

// The SERVER port on COM3 and the WIN port on COM4, as the settings window would give them.
struct BenchPortSettings : kestrel::PortSettingsSource {
    kestrel::PortSettings ServerPortSettings() const override { return {"COM3", 115200, false}; }
    kestrel::PortSettings WinPortSettings() const override { return {"COM4", 115200, false}; }
    kestrel::RingPortSetting RingPortSettings() const override { return {}; }
};

// The modem service and the units it uses on the virtual backend, with the transcript of their
// edge; the SERVER port is open on COM3.
struct ModemBench {
    ModemBench() {
        values.program.LanguageIndex = 2;  // the Russian texts
        values.settings.GprsApn = "internet";
        values.settings.GprsPort = "5000";
        // The name is set before open() so the recording port's "open" line is filed under COM3;
        // the handler passes each arrival to the modem service.
        server->setName("COM3");
        server->open();
        server->onDataReceived([this] { modem.XComm_ServData(); });
    }

    // One reception, delivered at once.
    void receive(const std::string& chunk) {
        // feed puts the bytes at the far end of COM3; processEvents then runs the data handler, so
        // the service has handled the chunk by the time receive returns.
        device.feed(chunk);
        loop.processEvents();
    }

    // The service's bookkeeping in a few lines, for comparing whole.
    std::string state() const {
        // The text has a lines row of quoted entries each with "@" and its end, a quoted buffer
        // row, then "done" and "timer" printed as 1 or 0 followed by only the flags that are set,
        // then one row per work call.
        std::ostringstream out;
        out << "lines:";
        for (const auto& entry : modem.Lines.entries()) {
            out << " \"" << Escaped(entry.text) << "\"@" << entry.end;
        }
        out << "\nbuffer: \"" << Escaped(modem.ServerRxBuffer) << "\"\n";
        out << "done " << modem.CommandDone << ", timer " << module.tOut_ComM.enabled();
        const std::pair<const char*, bool> flags[] = {
            {"ErrTimeout", modem.ErrTimeout},
            {"ErrCommand", modem.ErrCommand},
            {"ErrSim", modem.ErrSim},
            {"ErrStartupNotice", modem.ErrStartupNotice},
            {"ErrEcho", modem.ErrEcho},
            {"CallReadySeen", modem.CallReadySeen},
            {"SmsReadySeen", modem.SmsReadySeen},
            {"SimMissing", modem.SimMissing},
        };
        // Flags print in the table's fixed order, so two equal states always print alike.
        for (const auto& [name, on] : flags) {
            if (on) {
                out << ", " << name;
            }
        }
        out << "\n";
        for (const std::string& call : work.calls) {
            out << call << "\n";
        }
        return out.str();
    }

    // Members are built in this order and rely on it: the transcript needs the loop, desktop and
    // ports; platform takes the transcript's recording desktop and ports; server and win come from
    // the recording ports so their traffic is recorded; each kestrel unit takes references to
    // members above it.
    platform::VirtualEventLoop loop;
    platform::VirtualSystem system;
    TempFolder folder;
    platform::VirtualDesktop desktop{loop, system, folder.path()};
    platform::VirtualSerialPorts ports{loop};
    Transcript transcript{loop, desktop, ports};
    platform::Platform platform{loop, transcript.desktop(), transcript.ports()};
    // The far end of COM3, where receive() feeds bytes.
    platform::VirtualPortDevice& device = ports.device("COM3");
    std::unique_ptr<platform::SerialPort> server = transcript.ports().create();
    std::unique_ptr<platform::SerialPort> win = transcript.ports().create();
    kestrel::ProgramValues values;
    BenchPortSettings portSettings;
    RecordingWork work{transcript};
    kestrel::ExchangeLogs logs{loop, values, work};
    kestrel::ServerPort serverPort{platform, *server, portSettings, values};
    kestrel::WinPort winPort{platform, *win, portSettings, values, logs};
    kestrel::Relay relay{loop, *server, winPort, values, logs, work};
    kestrel::TdComModem module{loop};
    kestrel::RelayCounters relayCounters{relay};
    kestrel::SessionJournal journal{loop, values, relayCounters, work};
    kestrel::ComModem modem{platform, *server, module, values, logs, relay, work, journal};
};

// The stamp the fault line carries at virtual time `ms` of a bench (the clock starts 01.03.2024
// 09:00:00.000).
inline std::string Stamp(int ms) {
    // Example: ms 65043 gives seconds 65 and millis 43, so the time reads 09:01:05.043; millis
    // under 100 get an extra zero because two() pads only to two digits, so 7 becomes 007.
    const auto two = [](int n) { return (n < 10 ? "0" : "") + std::to_string(n); };
    const int seconds = ms / 1000;
    const int millis = ms % 1000;
    return " // 01.03.2024 09:" + two(seconds / 60) + ":" + two(seconds % 60) + "." +
           (millis < 100 ? "0" : "") + two(millis) + " ";
}

}  // namespace testing_support
