#pragma once

#include "Relay.h"
#include "kestrel/common/SessionJournal.h"

namespace kestrel {

// The relay's counters and stopped directions as the session journal reads them.
class RelayCounters : public RelayTraffic {
  public:
    explicit RelayCounters(const Relay& relay) : relay_(relay) {}
    std::uint64_t BytesToDevice() const override { return relay_.BytesToServer; }
    std::uint64_t BytesFromDevice() const override { return relay_.BytesToWin; }
    bool ToDeviceStopped() const override { return relay_.ServerWriteFailed(); }
    bool FromDeviceStopped() const override { return relay_.WinWriteFailed(); }

  private:
    const Relay& relay_;
};

}  // namespace kestrel
