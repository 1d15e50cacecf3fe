/*
 * Builds the identification record a simulated device sends, and cuts the bytes reaching a device
 * into fixed-size requests, each answered through the send function the modem attached.
 */
#include "DeviceSim.h"

namespace sim {

std::string DeviceIdRecord(const DeviceIdentity& identity) {
    std::string record = "CSD_GPRS";
    std::string phone = identity.phone.substr(0, 10);
    // "12345" becomes those five bytes followed by five zero bytes.
    phone.resize(10, '\0');
    record += phone;
    record += char(identity.requestTimeout);
    record += '\0';
    for (int shift = 0; shift < 32; shift += 8) {
        record += char((identity.serial >> shift) & 0xFF);
    }
    record += char(identity.manufacturer);
    record += char(identity.type);
    return record;
}

void DeviceSim::receive(const std::string& bytes) {
    received_.add(bytes);
    if (!answer_ || requestSize_ == 0) {
        return;
    }
    pending_ += bytes;
    // Bytes gather across receptions: with 10-byte requests, 25 bytes yield two answers and keep 5
    // in pending_.
    while (pending_.size() >= requestSize_) {
        const std::string request = pending_.substr(0, requestSize_);
        pending_.erase(0, requestSize_);
        if (sendOut_) {
            sendOut_(answer_(request));
        }
    }
}

}  // namespace sim
