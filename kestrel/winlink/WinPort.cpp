/*
 * Wraps the serial port toward the polling software: a presence check, a reopen with a "U" probe,
 * close, and writes with or without logging and an error box. The off flag is read from the full
 * port settings in WinOpen, but from values_.settings.WinPortOff in WinClose and the writes.
 */
#include "WinPort.h"

#include "kestrel/app/Catalog.h"
#include "kestrel/ports/PortCatalogue.h"

namespace kestrel {

WinPort::WinPort(platform::Platform& platform, platform::SerialPort& XComm_WIN,
                 const PortSettingsSource& settings, const ProgramValues& values,
                 ExchangeLogs& logs)
    : platform_(platform),
      XComm_WIN_(XComm_WIN),
      settings_(settings),
      values_(values),
      logs_(logs) {}

bool WinPort::WinPortPresent() {
    return CheckPortPresent(platform_, values_.program.LanguageIndex, settings_.WinPortSettings(),
                            "Err порт \"WIN\"");
}

bool WinPort::WinOpen() {
    const PortSettings settings = settings_.WinPortSettings();
    if (settings.off) {
        return true;
    }
    if (!ReopenPort(platform_.loop, XComm_WIN_, settings)) {
        return false;
    }
    // Success needs the port reopened and exactly one byte of the "U" accepted by the port.
    return XComm_WIN_.write("U") == 1;
}

void WinPort::ReportWinPortFailure() {
    ReportPortFailure(platform_.desktop, XComm_WIN_);
}

void WinPort::WinClose() {
    if (!values_.settings.WinPortOff && XComm_WIN_.isOpen()) {
        XComm_WIN_.close();
    }
}

bool WinPort::WinWrite(LogKind kind, const std::string& bytes) {
    logs_.LogWinBytes(kind, bytes);
    // Logging happens before the write, so a failed write still shows in the monitor; only a full
    // byte count avoids the error box.
    if (WinWriteQuiet(bytes) == bytes.size()) {
        return true;
    }
    platform_.desktop.messageBox(
        platform::BoxIcon::Error,
        std::string(CatalogText(SettingsTexts::PortWriteError, values_.program.LanguageIndex)),
        platform::BoxButtons::Ok);
    return false;
}

std::size_t WinPort::WinWriteQuiet(const std::string& bytes) {
    // The flag itself, not the port's whole settings: this is on the relay's path.
    if (values_.settings.WinPortOff) {
        return bytes.size();  // no polling software is attached
    }
    return XComm_WIN_.write(bytes);
}

}  // namespace kestrel
