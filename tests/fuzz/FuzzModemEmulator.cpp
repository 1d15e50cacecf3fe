// Arbitrary bytes from the polling software, in chunks, through the WIN receive handler in
// command and data state.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "PortsFixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const testing_support::TempFolder folder;
    fuzzing::PortsFixture f(folder);
    if (!f.server.writes().empty() || f.win.written() != "U") {
        std::abort();  // the input would not start clean
    }
    f.work.SetPollingLinkUp(size > 0 && (data[0] & 1) != 0);
    f.work.SetClientIdentified(size > 0 && (data[0] & 2) != 0);
    // A 0xFF byte ends a chunk, so one input is several receptions.
    std::string chunk;
    for (std::size_t i = 1; i <= size; ++i) {
        if (i == size || data[i] == 0xFF) {
            f.win.feed(chunk);
            f.k.loop.processEvents();
            chunk.clear();
        } else {
            chunk += char(data[i]);
        }
    }
    f.k.loop.runFor(1200);  // answers and the hang-up timer run
    return 0;
}
