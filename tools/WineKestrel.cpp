/*
 * Prepares the demo folder, points the Wine port links at the peers' pseudo-terminals, then starts
 * Kestrel.exe under wine and a second wine process, menu-keys.exe, that presses SERVER.
 * serverPressed reads that second process's outcome, and the destructor kills whichever process is
 * still running.
 */
#include "WineKestrel.h"

namespace tools {

namespace {

// Replaces the link `link` by one to `target`, so that Wine opens `target` for the link's name.
std::string PointLink(const std::filesystem::path& link, const std::string& target) {
    // Removing a link that does not exist is not an error, so ec ends up holding the outcome of
    // create_symlink, which fails if the old entry could not be removed.
    std::error_code ec;
    std::filesystem::remove(link, ec);
    std::filesystem::create_symlink(target, link, ec);
    return ec ? "cannot point " + link.string() + " at " + target + ": " + ec.message() : "";
}

}  // namespace

WineKestrel::~WineKestrel() {
    for (QProcess* process : {&press_, &program_}) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(10000);
        }
    }
}

std::string WineKestrel::start(DemoPeers& peers, const std::filesystem::path& folder) {
    std::string error = peers.prepare(build_ / "stage", folder, true);
    const std::filesystem::path ports = build_ / "ports";
    for (const auto& [name, line] :
         {std::pair{"COM1", &peers.serverLine}, std::pair{"COM2", &peers.winLine},
          std::pair{"COM3", &peers.ringLine}}) {
        // After the first error no further link is touched, and that first error is returned.
        if (error.empty()) {
            error = PointLink(ports / name, line->devicePath());
        }
    }
    if (!error.empty()) {
        return error;
    }
    program_.setWorkingDirectory(QString::fromStdString(folder.string()));
    program_.setProcessChannelMode(QProcess::ForwardedChannels);
    program_.start("wine", {QString::fromStdString((folder / "Kestrel.exe").string())});
    if (!program_.waitForStarted(10000)) {
        return "cannot start wine: " + program_.errorString().toStdString();
    }
    press_.setProcessChannelMode(QProcess::ForwardedChannels);
    // SERVER is the first item of the main window's menu bar.
    press_.start("wine",
                 {QString::fromStdString((build_ / "tests" / "menu-keys.exe").string()), "1"});
    if (!press_.waitForStarted(10000)) {
        return "cannot start menu-keys.exe: " + press_.errorString().toStdString();
    }
    return "";
}

bool WineKestrel::serverPressed() const {
    // A crash or a nonzero exit code counts as not pressed, the same as a press that is still
    // running.
    return press_.state() == QProcess::NotRunning && press_.exitStatus() == QProcess::NormalExit &&
           press_.exitCode() == 0;
}

}  // namespace tools
