#pragma once

#include "kestrel/settings/In_RS232.h"
#include "kestrel/winlink/WinPort.h"
#include "kestrel/winlink/prContrStatus.h"
#include "kestrel/work/pWinServ.h"
#include "support/VirtualKestrel.h"

namespace fuzzing {

// A fresh program for each input, so no input sees what an earlier one left (the ports' records
// and the transcript would otherwise grow through the whole run): the WIN port (COM4) and the
// SERVER port (COM3) open, and a work window whose setters the input's link flags go through.
struct PortsFixture {
    explicit PortsFixture(const testing_support::TempFolder& folder)
        : k(system, folder), win(k.ports.device("COM4")), server(k.ports.device("COM3")) {
        k.app.start();
        k.app.InRS232->cbRS232_WIN.setText("COM4");
        k.app.InRS232->cbRS232_SERV.setText("COM3");
        k.app.winPort->WinOpen();
        k.app.InRS232->XComm_Serv->setName("COM3");
        k.app.InRS232->XComm_Serv->open();
        k.app.fWinServ = &work;
        // Its start would set every link flag to NO, under the input's feet.
        work.tInit.setEnabled(false);
        // A hang-up opens the status control a second later; the operator stops it at once.
        controlStopper.onTick([this] {
            if (k.app.fContrStatus != nullptr) {
                k.app.fContrStatus->keyDown(platform::keys::F10);
            }
        });
    }
    ~PortsFixture() { k.app.fWinServ = nullptr; }
    PortsFixture(const PortsFixture&) = delete;
    PortsFixture& operator=(const PortsFixture&) = delete;

    platform::VirtualSystem system;
    testing_support::VirtualKestrel k;
    platform::VirtualPortDevice& win;
    platform::VirtualPortDevice& server;
    kestrel::TfWinServ work{k.app};
    platform::Timer controlStopper{k.loop, 10, true};
};

}  // namespace fuzzing
