#pragma once

#include <filesystem>
#include <string>

#include "Traffic.h"
#include "platform/qt/QtEventLoop.h"

namespace bench {

// How to run Kestrel: the tree to copy into a folder of its own, and the command that starts the
// program there ("{folder}" stands for that folder).
struct KestrelCommand {
    std::filesystem::path stage;
    std::string command;
};

struct Run {
    Figures figures;
    std::string error;  // the relay did not get going
};

// Each run takes fresh pseudo-terminal lines, holds their far ends in this process and measures
// the relay between them.
// socat relaying the two lines.
Run RunSocat(platform::QtEventLoop& loop, const Load& load);
// Kestrel relaying them in the data state: a GSM modem and its client device on the SERVER line
// and the polling software on the WIN line take the program through the server start, the
// device's identification and the dial; then the measurement takes the lines over.
Run RunKestrel(platform::QtEventLoop& loop, const KestrelCommand& kestrel, bool debugSwitches,
               const Load& load);

}  // namespace bench
