#pragma once

#include "kestrel/common/SessionJournal.h"

namespace testing_support {

// The session journal's relay where no relay stands: nothing relayed, nothing stopped.
struct NoRelayTraffic : kestrel::RelayTraffic {
    std::uint64_t BytesToDevice() const override { return 0; }
    std::uint64_t BytesFromDevice() const override { return 0; }
    bool ToDeviceStopped() const override { return false; }
    bool FromDeviceStopped() const override { return false; }
};

}  // namespace testing_support
