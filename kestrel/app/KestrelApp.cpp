/*
 * Builds and wires the program's units at start-up, and routes an exit request. KestrelApp::start
 * shows a splash, creates the main form and the serial-port settings, and then builds the logs,
 * ports, relay, journal, modem emulator, modem and call units. Each unit takes references to units
 * built before it, and the two serial ports' data callbacks are hooked up last. Units that talk to
 * the work window get OpenWorkWindow, which forwards through a reference to the fWinServ pointer,
 * so it follows the window opening and closing without being rebuilt.
 */
#include "KestrelApp.h"

#include "Splash.h"
#include "kestrel/common/ExchangeLogs.h"
#include "kestrel/common/SessionJournal.h"
#include "kestrel/modem/dComModem.h"
#include "kestrel/modem/pComModem.h"
#include "kestrel/modem/pStartMod.h"
#include "kestrel/ports/ServerPort.h"
#include "kestrel/ringcall/ClientCall.h"
#include "kestrel/settings/In_RS232.h"
#include "kestrel/winlink/ModemEmulator.h"
#include "kestrel/winlink/Relay.h"
#include "kestrel/winlink/RelayCounters.h"
#include "kestrel/winlink/WinPort.h"
#include "kestrel/work/pWinServ.h"
#include "prKestrel.h"
#include "shared/AboutBox.h"
#include "shared/WaitWindow.h"

namespace kestrel {

namespace {

// What units ask of the work window, passed on while it is open; a closed window shows nothing.
class OpenWorkWindow : public WorkWindowIntents, public CallWorkWindow, public SessionWorkWindow {
  public:
    // Holds a reference to the pointer, not its value, so every call sees fWinServ being set or
    // reset at once. The pointer it refers to must outlive this object.
    explicit OpenWorkWindow(TfWinServ*& window) : window_(window) {}

    void SetServerStarted(bool on) override { pass(&TfWinServ::SetServerStarted, on); }
    void SetClientConnected(bool on) override { pass(&TfWinServ::SetClientConnected, on); }
    void SetClientIdentified(bool on) override { pass(&TfWinServ::SetClientIdentified, on); }
    void SetPollingLinkUp(bool on) override { pass(&TfWinServ::SetPollingLinkUp, on); }
    void ShowDialledNumber(const std::string& digits) override {
        pass(&TfWinServ::ShowDialledNumber, digits);
    }
    void ShowCallBusy() override { pass(&TfWinServ::ShowCallBusy); }
    void StartAutoDial() override { pass(&TfWinServ::StartAutoDial); }
    void ShowModemFault(const std::string& line) override {
        pass(&TfWinServ::ShowModemFault, line);
    }
    void HideModemFault() override { pass(&TfWinServ::HideModemFault); }
    void ShowModemFaultLine() override { pass(&TfWinServ::ShowModemFaultLine); }
    void SetModemFaultText(const std::string& text) override {
        pass(&TfWinServ::SetModemFaultText, text);
    }
    void ShowSignalQuality(std::uint8_t quality) override {
        pass(&TfWinServ::ShowSignalQuality, quality);
    }
    void ShowSimAddress(const std::string& address) override {
        pass(&TfWinServ::ShowSimAddress, address);
    }
    void ShowDevice(const DeviceFields& device) override { pass(&TfWinServ::ShowDevice, device); }
    void ClearDeviceFields() override { pass(&TfWinServ::ClearDeviceFields); }
    void ShowLastSession(const std::string& summary, bool written) override {
        pass(&TfWinServ::ShowLastSession, summary, written);
    }
    void ClearDialledNumber() override { pass(&TfWinServ::ClearDialledNumber); }
    void StopCountdown() override { pass(&TfWinServ::StopCountdown); }
    void CloseClientSocketLater() override { pass(&TfWinServ::CloseClientSocketLater); }
    void RestartServerLater() override { pass(&TfWinServ::RestartServerLater); }
    // Null while no window is open, so callers must handle a missing pane.
    platform::Control* LogPane(LogPaneId pane) override {
        return window_ != nullptr ? window_->LogPane(pane) : nullptr;
    }
    void LogRing(LogKind kind, const std::string& text) override {
        pass(&TfWinServ::LogRing, kind, text);
    }
    void ClearRingLog() override { pass(&TfWinServ::ClearRingLog); }
    // An empty string while the window is closed.
    std::string DialledNumber() const override {
        return window_ != nullptr ? window_->DialledNumber() : std::string();
    }

  private:
    // Calls the member on the open window with the given arguments. While the window is closed the
    // call does nothing, which is how every forwarding method above stays silent.
    template <typename Operation, typename... Args>
    void pass(Operation operation, const Args&... args) {
        if (window_ != nullptr) {
            (window_->*operation)(args...);
        }
    }

    TfWinServ*& window_;
};

}  // namespace

KestrelApp::KestrelApp(platform::Platform& platform)
    : host(platform), loop(platform.loop), desktop(platform.desktop), ports(platform.ports) {
    // A termination request (a signal) ends the run as the operator's exit does.
    desktop.setTerminationHandler([this] { Exit(); });
}

// The handler's lambda captures this, so it is cleared before destruction to keep a later signal
// from calling Exit on a destroyed object.
KestrelApp::~KestrelApp() {
    desktop.setTerminationHandler({});
}

// With the work window open, its exit-button handler does the ending and this returns at once.
// Otherwise the main form, if any, is closed and the loop is asked to quit.
void KestrelApp::Exit() {
    if (fWinServ != nullptr) {
        fWinServ->TB_ExitClick();
        return;
    }
    if (fKestrel != nullptr) {
        fKestrel->close();
    }
    // Whatever window or box is open before the server run (the settings, a message at
    // start-up) ends with the program: no nested loop outlives the request.
    loop.quit();
}

// Order matters: the serial ports come from InRS232, so it must exist before the port units. The
// data callbacks are attached only after emulator and comModem exist, because the lambdas call
// them.
void KestrelApp::start() {
    auto splash = std::make_unique<TSplashForm>();
    desktop.show(*splash);
    desktop.repaint(*splash);
    desktop.setApplicationTitle("program \"KESTREL\"");

    fKestrel = std::make_unique<TfKestrel>(*this);
    fKestrel->FormCreate();
    InRS232 = std::make_unique<TInRS232>(*this);

    platform::SerialPort& server = *InRS232->XComm_Serv;
    platform::SerialPort& win = *InRS232->XComm_WIN;
    // One object serves three interfaces. The two extra references are taken before ownership
    // moves into workWindow, and the move leaves the object at the same address.
    auto openWorkWindow = std::make_unique<OpenWorkWindow>(fWinServ);
    CallWorkWindow& callWorkWindow = *openWorkWindow;
    SessionWorkWindow& sessionWorkWindow = *openWorkWindow;
    workWindow = std::move(openWorkWindow);
    logs = std::make_unique<ExchangeLogs>(loop, values, *workWindow);
    serverPort = std::make_unique<ServerPort>(host, server, *InRS232, values);
    winPort = std::make_unique<WinPort>(host, win, *InRS232, values, *logs);
    relay = std::make_unique<Relay>(loop, server, *winPort, values, *logs, *workWindow);
    relayTraffic = std::make_unique<RelayCounters>(*relay);
    journal = std::make_unique<SessionJournal>(loop, values, *relayTraffic, sessionWorkWindow);
    emulator = std::make_unique<ModemEmulator>(loop, win, values, *winPort, *relay, *logs,
                                               *workWindow, *fKestrel, *journal);
    dComModem = std::make_unique<TdComModem>(loop);
    comModem = std::make_unique<ComModem>(host, server, *dComModem, values, *logs, *relay,
                                          *workWindow, *journal);
    clientCall = std::make_unique<ClientCall>(
        ClientCallLinks{host, *InRS232, values, callWorkWindow, *journal});
    win.onDataReceived([this] { emulator->XComm_WINData(); });
    server.onDataReceived([this] { comModem->XComm_ServData(); });

    splash->close();
    splash.reset();
    // If a quit was asked for while the units were being built, such as a signal routed to Exit,
    // the main form is never shown.
    if (!loop.quitRequested()) {
        desktop.show(*fKestrel);
    }
}

// The stop condition is always false, so only a quit through the loop, such as the one from Exit,
// ends the run.
void KestrelApp::run() {
    loop.runUntil([] { return false; });
}

}  // namespace kestrel
