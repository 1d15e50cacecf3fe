// Arbitrary bytes from an identified device, in chunks, through the SERVER receive handler: every
// byte reaches the polling software unchanged and in order, up to the first short write to the
// WIN port, after which that direction stays stopped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "PortsFixture.h"
#include "kestrel/winlink/Relay.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testing_support::TempFolder folder;
    if (size < 1) {
        return 0;
    }
    fuzzing::PortsFixture f(folder);
    f.work.SetClientIdentified(true);
    f.work.SetPollingLinkUp((data[0] & 1) != 0);
    f.k.app.values.debug.DebugMonitor = (data[0] & 2) != 0;
    // Bits 2..7: from which byte on the WIN port takes no more (0: it never stops taking).
    const std::size_t cutAt = data[0] >> 2;
    std::string sent;
    std::string chunk;
    for (std::size_t i = 1; i <= size; ++i) {
        if (i == size || data[i] == 0xFF) {
            if (cutAt != 0 && sent.size() + chunk.size() >= cutAt) {
                f.win.cutWritesTo(long(cutAt > sent.size() ? cutAt - sent.size() : 0));
            }
            f.server.feed(chunk);
            f.k.loop.processEvents();
            sent += chunk;
            chunk.clear();
        } else {
            chunk += char(data[i]);
        }
    }
    f.k.loop.runFor(300);                                   // the deferred logs
    const std::string relayed = f.win.written().substr(1);  // after the reopening's "U"
    const bool stopped = f.k.app.relay->WinWriteFailed();
    if (!stopped ? relayed != sent : sent.compare(0, relayed.size(), relayed) != 0) {
        std::abort();  // a byte lost, changed or reordered
    }
    return 0;
}
