#pragma once

#include <QProcess>
#include <filesystem>
#include <string>

#include "DemoFolder.h"

namespace tools {

// A Windows build's Kestrel.exe under Wine, as a process of its own in a demo folder, with the
// demo peers of this (Linux) process on its ports. The Wine session maps COM1, COM2 and COM3 to
// the links COM1, COM2 and COM3 of the build's `ports` folder (HKLM\Software\Wine\Ports, see
// scripts/windows.sh); pointing those links at the peers' terminals puts the modem on SERVER,
// the polling software on WIN and the dial-out modem on RING. The settings have the server start
// by itself, and the operator's SERVER goes through the keys of the Win32 menu (the build's
// menu-keys.exe).
class WineKestrel {
  public:
    explicit WineKestrel(std::filesystem::path build) : build_(std::move(build)) {}
    ~WineKestrel();
    WineKestrel(const WineKestrel&) = delete;
    WineKestrel& operator=(const WineKestrel&) = delete;

    // Prepares `folder`, starts Kestrel.exe there and has SERVER pressed once its main window is
    // shown. Returns the error, empty on success.
    std::string start(DemoPeers& peers, const std::filesystem::path& folder);
    // Whether SERVER was pressed; false while the press is still waiting for the window.
    bool serverPressed() const;
    bool running() const { return program_.state() != QProcess::NotRunning; }

  private:
    std::filesystem::path build_;
    QProcess program_;
    QProcess press_;
};

}  // namespace tools
