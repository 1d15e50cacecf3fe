#pragma once

#include <string>

namespace kestrel {

// Where an identified device's bytes go: the relay toward the polling software. The modem
// service hands them on unexamined while this direction still writes.
class DeviceRelay {
  public:
    virtual ~DeviceRelay() = default;
    virtual bool WinWriteFailed() const = 0;
    virtual void ForwardServerToWin(const std::string& chunk) = 0;
};

}  // namespace kestrel
