#pragma once

#include "sim/DeviceSim.h"
#include "support/ServerRun.h"

namespace testing_support {

// A polling cycle on the virtual backend: the GSM modem simulator without power control, whose
// server socket is open by 17.5 s; a device that connects 3 s later ("REMOTE IP:" at 20520) and
// identifies itself 200 ms after that; the polling software on WIN. The device fields and the
// status control's banner are lines of the transcript too.
struct CycleRun : ModemServerRun {
    static constexpr int kListening = 17'520;
    static constexpr int kRemoteIp = 20'520;
    static constexpr int kIdentified = 20'720;

    explicit CycleRun(sim::DeviceIdentity identity = {.requestTimeout = 30,
                                                      .serial = 123456,
                                                      .manufacturer = 2,
                                                      .type = 3})
        : ModemServerRun(WithoutPowerControl()), device(k.loop, identity) {
        for (const char* name : {"leSerNumCl", "lBaner", "pTimeOK"}) {
            transcript().watch(name);
        }
        modem.connectDeviceOnceListening(device, 3000);
    }

    static SettingsFile WithoutPowerControl() {
        SettingsFile settings;
        settings.sorrel = false;
        return settings;
    }

    sim::DeviceSim device;
};

}  // namespace testing_support
