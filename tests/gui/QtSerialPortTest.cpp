/*
 * Exercises the Qt serial-port layer against a real pseudo-terminal. The fixture writes a CRLF
 * port-map work file that points COM3 at the pty's slave and COM4 at a path with no device, then
 * builds QtSerialPorts on a Qt event loop. The tests open ports, write to them, and read through
 * the data-received callback that loop.runUntil pumps. They also probe presence, and check that a
 * hung-up master or a stalled reader shows up as a closed port or a short write with an error
 * text. Fixture members are built in declaration order (folder, pty, loop, ports) and destroyed in
 * reverse, so ports goes first.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <termios.h>

#include "platform/qt/QtSerialPorts.h"
#include "support/TempFolder.h"

using platform::PortPresence;

namespace {

// A pseudo-terminal: the test holds the master, the port under test opens the slave.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        // O_NOCTTY keeps the master from becoming the test process's controlling terminal.
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        // If any of the three steps fails, slave_ stays empty, and SetUp's assertion stops the
        // test before an empty path is written into the map.
        if (master_ >= 0 && grantpt(master_) == 0 && unlockpt(master_) == 0) {
            slave_ = ptsname(master_);
            termios raw{};
            tcgetattr(master_, &raw);
            // Raw mode turns off echo and CR/LF translation, so "\r\nOK\r\n" and the binary
            // payload below pass through byte for byte.
            cfmakeraw(&raw);
            tcsetattr(master_, TCSANOW, &raw);
        }
    }
    ~PseudoTerminal() { hangUp(); }
    // The far end goes away, as an unplugged adapter does.
    void hangUp() {
        if (master_ >= 0) {
            ::close(master_);
            // Resetting to -1 lets the destructor run after an explicit hangUp without closing the
            // descriptor twice.
            master_ = -1;
        }
    }
    const std::string& slave() const { return slave_; }
    void send(const std::string& bytes) const {
        // An ASSERT inside a helper returns only from send, but it still marks the test failed.
        ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    std::string receive(int timeoutMs = 1000) const {
        pollfd p{master_, POLLIN, 0};
        // A time-out or a poll error both give an empty string; the stalled-write test uses that
        // to mean nothing more is coming.
        if (poll(&p, 1, timeoutMs) <= 0) {
            return {};
        }
        char buffer[256];
        // At most 256 bytes come back per call, so one call can return only part of what is
        // pending, and callers that need everything loop.
        const ssize_t n = ::read(master_, buffer, sizeof buffer);
        return n > 0 ? std::string(buffer, std::size_t(n)) : std::string();
    }

  private:
    int master_ = -1;
    std::string slave_;
};

class QtPorts : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(pty.slave().empty());
        folder.writeBytes("ComPorts.000",
                          "COM3=" + pty.slave() + "\r\nCOM4=/dev/kestrel-no-such-device\r\n");
    }
    testing_support::TempFolder folder;
    PseudoTerminal pty;
    platform::QtEventLoop loop;
    // Declared after loop and the work file so both exist when the ports object is built.
    platform::QtSerialPorts ports{loop, folder.work("ComPorts.000")};
};

}  // namespace

TEST_F(QtPorts, NamesMapThroughTheWorkFileElseToTtyS) {
    EXPECT_EQ(ports.devicePath("COM3"), pty.slave());
    // COM1 is not in the map and falls back to a ttyS device numbered one lower; a zero-padded
    // name and a non-COM name map to nothing.
    EXPECT_EQ(ports.devicePath("COM1"), "/dev/ttyS0");
    EXPECT_EQ(ports.devicePath("COM03"), "");
    EXPECT_EQ(ports.devicePath("LPT1"), "");
}

TEST_F(QtPorts, OpenWriteAndReceiveOneNotificationOnTheLoop) {
    auto port = ports.create();
    port->setName("COM3");
    // 921000 is not a standard baud rate; the test only needs open to accept it.
    port->setSpeed(921000);  // passed to the device as it is
    ASSERT_TRUE(port->open()) << port->lastError();
    port->setDtr(true);  // a pseudo-terminal has no DTR: logged, not failed
    EXPECT_TRUE(port->isOpen());

    EXPECT_EQ(port->write("U"), 1u);
    EXPECT_EQ(pty.receive(), "U");

    int notifications = 0;
    std::string received;
    port->onDataReceived([&] {
        ++notifications;
        received += port->readAll();
    });
    pty.send("\r\nOK\r\n");
    // The callback drains with readAll, so one notification that takes all six bytes is what the
    // count of 1 checks.
    loop.runUntil([&] { return received.size() >= 6; });
    EXPECT_EQ(received, "\r\nOK\r\n");
    EXPECT_EQ(notifications, 1);
}

TEST_F(QtPorts, SecondHolderSeesThePortBusy) {
    EXPECT_EQ(ports.probe("COM3"), PortPresence::Present);
    auto first = ports.create();
    first->setName("COM3");
    ASSERT_TRUE(first->open()) << first->lastError();
    // Busy is reported while the first holder has the device open; after close the probe gives
    // Present again.
    EXPECT_EQ(ports.probe("COM3"), PortPresence::Busy);
    auto second = ports.create();
    second->setName("COM3");
    EXPECT_FALSE(second->open());
    EXPECT_FALSE(second->lastError().empty());
    first->close();
    EXPECT_EQ(ports.probe("COM3"), PortPresence::Present);
}

TEST_F(QtPorts, MissingOrUnmappedDevicesAreAbsent) {
    EXPECT_EQ(ports.probe("COM4"), PortPresence::Absent);
    // COM250 has no line in the work file, yet it probes Absent rather than failing some other
    // way.
    EXPECT_EQ(ports.probe("COM250"), PortPresence::Absent);
    auto port = ports.create();
    port->setName("COM4");
    EXPECT_FALSE(port->open());
    EXPECT_EQ(port->write("U"), 0u);
    EXPECT_FALSE(port->lastError().empty());
}

TEST_F(QtPorts, VanishedDeviceIsClosedAndItsWritesFail) {
    auto port = ports.create();
    port->setName("COM3");
    ASSERT_TRUE(port->open()) << port->lastError();
    pty.hangUp();
    const std::int64_t start = loop.now();
    // The 2000 ms bound keeps the loop from spinning forever if the hang-up is never noticed.
    loop.runUntil([&] { return !port->isOpen() || loop.now() - start > 2000; });
    EXPECT_FALSE(port->isOpen());
    EXPECT_EQ(port->write("U"), 0u);
    EXPECT_NE(port->lastError().find("gone"), std::string::npos) << port->lastError();
}

// A far end that reads nothing: the write gives up after the write time-out and says how much went
// out; exactly those bytes arrive, in order, nothing of the rest trickles out later, and the next
// write follows them.
TEST_F(QtPorts, StalledFarEndCutsAWriteShortWithoutLosingOrReorderingBytes) {
    auto port = ports.create();
    port->setName("COM3");
    ASSERT_TRUE(port->open()) << port->lastError();
    // A 1 MiB write cannot fit in the pty's buffer with nobody reading, so it has to stall.
    std::string payload(1 << 20, '\0');
    for (std::size_t i = 0; i < payload.size(); ++i) {
        // The i/256 term shifts each 256-byte block, so blocks differ and any loss or reordering
        // shows as a mismatch: i=0 gives 0, i=1 gives 131, and i=256 gives (33536+1)%256 = 1
        // rather than 0.
        payload[i] = char((i * 131 + i / 256) % 256);
    }
    const std::int64_t start = loop.now();
    const std::size_t written = port->write(payload);
    const std::int64_t waited = loop.now() - start;
    EXPECT_LT(written, payload.size());
    EXPECT_GT(written, 0u);
    // Checks that the write really waited for its time-out instead of returning at once.
    EXPECT_GE(waited, 490);
    EXPECT_NE(port->lastError().find("time-out"), std::string::npos) << port->lastError();

    std::string arrived;
    // Drains in 200 ms polls until one poll finds nothing, so bytes that trickled out late would
    // be caught here.
    for (std::string part = pty.receive(200); !part.empty(); part = pty.receive(200)) {
        arrived += part;
    }
    EXPECT_TRUE(arrived == payload.substr(0, written)) << arrived.size() << " of " << written;
    // The next write must land right after the cut-short prefix and nothing else.
    EXPECT_EQ(port->write("next"), 4u);
    EXPECT_EQ(pty.receive(), "next");
}
