/*
 * Implements serial ports on QSerialPort. QtSerialPorts makes QtSerialPort objects bound to the
 * loop, maps COM names to device paths and probes whether a port is present. A port opens at 8N1
 * with no flow control and, off Windows, takes an exclusive flock. It writes with a bounded wait
 * of kWriteWaitMs. Arrivals go through a ReceptionNotice, so the data handler runs from the loop,
 * not inside Qt's signal. error_ holds the last failure text, and openFailure_ keeps why the port
 * is not open for later write errors.
 */
#include "QtSerialPorts.h"

#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>
#include <algorithm>
#include <cstdio>
#include <set>

#include "platform/core/PortNames.h"
#include "platform/core/ReceptionNotice.h"

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#endif

namespace platform {

namespace {

// In milliseconds, the total time one write may wait for the device; used by both write paths.
constexpr int kWriteWaitMs = 500;

// Tells the operator's log once per port and line that the device cannot do something, such as
// a pseudo-terminal that has no DTR.
void ReportUnsupportedOnce(const std::string& port, const char* what) {
    // The set is static and keyed by port name plus text, so it lives for the whole program. A
    // second insert of the same key fails, so only the first report prints.
    static std::set<std::string> reported;
    if (reported.insert(port + what).second) {
        std::fprintf(stderr, "%s: %s cannot %s; ignored\n",
                     QCoreApplication::applicationName().toLocal8Bit().constData(), port.c_str(),
                     what);
    }
}

class QtSerialPort : public SerialPort {
  public:
    QtSerialPort(QtEventLoop& loop, const QtSerialPorts& ports) : loop_(loop), ports_(ports) {
        // readyRead only marks an arrival; the handler is reached later through the notice and the
        // loop.
        QObject::connect(&port_, &QSerialPort::readyRead, [this] { notice_.arrived(); });
        // A vanished device (an unplugged USB adapter, a hung-up line) reports its failure on every
        // read attempt: it is closed at once, so its writes fail and the loop does not spin on it.
        QObject::connect(&port_, &QSerialPort::errorOccurred,
                         [this](QSerialPort::SerialPortError e) {
                             // Other errors leave the port open. Setting openFailure_ makes later
                             // write errors name the reason.
                             if ((e == QSerialPort::ResourceError || e == QSerialPort::ReadError) &&
                                 port_.isOpen()) {
                                 port_.close();
                                 openFailure_ = "the device has gone";
                             }
                         });
    }
    ~QtSerialPort() override { close(); }

    void setName(const std::string& name) override { name_ = name; }
    std::string name() const override { return name_; }
    void setSpeed(int baud) override {
        speed_ = baud;
        // A speed set while closed is only stored; open() applies it.
        if (port_.isOpen()) {
            applySpeed();
        }
    }
    int speed() const override { return speed_; }

    bool open() override {
        // An open port keeps its settings; nothing is applied again.
        if (port_.isOpen()) {
            return true;
        }
        const std::string device = ports_.devicePath(name_);
        // devicePath gives an empty path for a name without a COM number.
        if (device.empty()) {
            return failOpen("not a COM port name");
        }
        port_.setPortName(QString::fromStdString(device));
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!port_.open(QIODevice::ReadWrite)) {
            return failOpen(device + ": " + port_.errorString().toStdString());
        }
#ifndef Q_OS_WIN
        // The exclusive lock is how other programs see the port as busy.
        if (::flock(int(port_.handle()), LOCK_EX | LOCK_NB) != 0) {
            // Closed on a failed lock, so the handle is not left open while the call reports
            // failure.
            port_.close();
            return failOpen(device + ": the port is in use by another program");
        }
#endif
        applySpeed();
        // DTR and RTS are dropped right after opening, so the device starts with both lines off.
        setDtr(false);
        setRts(false);
        // Clears the old failure, so write errors stop mentioning it.
        error_.clear();
        openFailure_.clear();
        return true;
    }

    void close() override {
        if (port_.isOpen()) {
            port_.close();
        }
    }

    bool isOpen() const override {
        return port_.isOpen();
    }
    std::string lastError() const override {
        return error_;
    }

    std::size_t write(const std::string& bytes) override {
        if (!port_.isOpen()) {
            // Example: "COM3: the device is not open (the device has gone)".
            error_ = name_ + ": the device is not open" +
                     (openFailure_.empty() ? "" : " (" + openFailure_ + ")");
            return 0;
        }
#ifdef Q_OS_WIN
        return writeThroughQt(bytes);
#else
        return writeToDevice(bytes);
#endif
    }

    // Straight into the string: one copy per reception, none through a QByteArray.
    std::string readAll() override {
        // The buffer is sized to what is waiting. read may return fewer bytes or -1, so the string
        // is cut to the count read, and a negative count gives an empty string.
        std::string bytes(std::size_t(port_.bytesAvailable()), '\0');
        const qint64 got = port_.read(bytes.data(), qint64(bytes.size()));
        bytes.resize(std::size_t(std::max<qint64>(got, 0)));
        return bytes;
    }
    std::string read(std::size_t count) override {
        return port_.read(qint64(count)).toStdString();
    }
    std::size_t bytesAvailable() const override {
        return std::size_t(port_.bytesAvailable());
    }

    void setDtr(bool on) override {
        // On a closed port this does nothing; a failure on an open port is reported once per port.
        if (port_.isOpen() && !port_.setDataTerminalReady(on)) {
            ReportUnsupportedOnce(name_, "set DTR");
        }
    }
    void setRts(bool on) override {
        if (port_.isOpen() && !port_.setRequestToSend(on)) {
            ReportUnsupportedOnce(name_, "set RTS");
        }
    }

    void onDataReceived(std::function<void()> handler) override {
        handler_ = std::move(handler);
    }

  private:
#ifdef Q_OS_WIN
    std::size_t writeThroughQt(const std::string& bytes) {
        // A negative return means Qt refused the data: nothing is counted as written.
        if (port_.write(bytes.data(), qint64(bytes.size())) < 0) {
            error_ = name_ + ": " + port_.errorString().toStdString();
            return 0;
        }
        QElapsedTimer wait;
        wait.start();
        // Waits in pieces, each given the time still left, until the queue is empty or
        // kWriteWaitMs is used up in total.
        while (port_.bytesToWrite() > 0 && wait.elapsed() < kWriteWaitMs) {
            if (!port_.waitForBytesWritten(int(kWriteWaitMs - wait.elapsed()))) {
                break;
            }
        }
        const qint64 left = port_.bytesToWrite();
        if (left > 0) {
            // What did not go out within the write wait must not trickle out later.
            port_.clear(QSerialPort::Output);
            error_ = name_ + ": write time-out";
        }
        // Returns the bytes accepted minus the bytes discarded. Example: 100 bytes with 30 left
        // gives 70.
        return bytes.size() - std::size_t(left);
    }
#else
    // Straight into the device's output queue, which takes a relay's chunk at once; only a full
    // queue makes the write wait, up to the write time-out. What did not go in by then is never
    // written, so nothing trickles out later and nothing overtakes it.
    std::size_t writeToDevice(const std::string& bytes) {
        // Writes go to the native handle, bypassing QSerialPort's own write buffer.
        const int fd = int(port_.handle());
        std::size_t done = 0;
        QElapsedTimer wait;
        while (done < bytes.size()) {
            // After a partial write, the loop resumes at offset done.
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += std::size_t(n);
                continue;
            }
            // A write interrupted by a signal is tried again at once.
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
                error_ = name_ + ": " + std::strerror(errno);
                break;
            }
            // The wait clock starts at the first full queue, so writing time before that does not
            // count. All later stalls share the one kWriteWaitMs budget.
            if (!wait.isValid()) {
                wait.start();
            }
            const qint64 left = kWriteWaitMs - wait.elapsed();
            pollfd p{fd, POLLOUT, 0};
            // poll returning 0 (time-out) or an error both end the write as a time-out, and the
            // bytes already written are returned.
            if (left <= 0 || ::poll(&p, 1, int(left)) <= 0) {
                error_ = name_ + ": write time-out";
                break;
            }
        }
        return done;
    }
#endif

    // Returns false so that open() can return this call directly.
    bool failOpen(const std::string& reason) {
        openFailure_ = reason;
        error_ = name_ + ": " + reason;
        return false;
    }

    void applySpeed() {
        // A speed the device refuses is reported once, and the port stays open.
        if (!port_.setBaudRate(speed_)) {
            ReportUnsupportedOnce(name_, ("run at " + std::to_string(speed_) + " baud").c_str());
        }
    }

    QtEventLoop& loop_;
    const QtSerialPorts& ports_;
    QSerialPort port_;
    std::string name_;
    int speed_ = 9600;
    std::string error_;
    std::string openFailure_;
    std::function<void()> handler_;
    // Receptions that come before the program reads join the same chunk.
    ReceptionNotice notice_{loop_, [this] {
                                // Does nothing unless a handler is set, the port is still open and
                                // bytes are waiting, so a late notice after a close or a read is
                                // harmless.
                                if (handler_ && port_.isOpen() && port_.bytesAvailable() > 0) {
                                    handler_();
                                }
                            }};
};

}  // namespace

QtSerialPorts::QtSerialPorts(QtEventLoop& loop, std::filesystem::path portMapFile)
    : loop_(loop), portMapFile_(std::move(portMapFile)) {}

std::unique_ptr<SerialPort> QtSerialPorts::create() {
    // Each port keeps references to this factory and the loop, so both must outlive it.
    return std::make_unique<QtSerialPort>(loop_, *this);
}

std::string QtSerialPorts::devicePath(const std::string& name) const {
    const auto number = ComPortNumber(name);
    if (!number) {
        return {};
    }
#ifdef Q_OS_WIN
    // Example: COM12 becomes the raw device path \\.\COM12.
    return "\\\\.\\" + name;
#else
    // The map file is read again on every call. A missing or unreadable file, or a name it does
    // not list, falls back to the ttyS path.
    QFile map(QString::fromStdString(portMapFile_.string()));
    if (map.open(QIODevice::ReadOnly)) {
        const QByteArray text = map.readAll();
        const auto paths =
            ParsePortMap(std::string_view(text.constData(), std::size_t(text.size())));
        if (const auto it = paths.find(name); it != paths.end()) {
            return it->second;
        }
    }
    // The ttyS index is one less than the COM number: a number of 1 gives /dev/ttyS0.
    return "/dev/ttyS" + std::to_string(*number - 1);
#endif
}

PortPresence QtSerialPorts::probe(const std::string& name) {
    const std::string device = devicePath(name);
    if (device.empty()) {
        return PortPresence::Absent;
    }
#ifdef Q_OS_WIN
    QSerialPort port(QString::fromStdString(device));
    // Presence is tested by opening and closing the port at once.
    if (port.open(QIODevice::ReadWrite)) {
        port.close();
        return PortPresence::Present;
    }
    // A permission error means another program holds the port. Any other failure counts as absent.
    return port.error() == QSerialPort::PermissionError ? PortPresence::Busy : PortPresence::Absent;
#else
    // O_NONBLOCK keeps the open from waiting on modem lines. O_NOCTTY keeps the port from becoming
    // the controlling terminal.
    const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Busy or permission errors mean busy. Any other errno, such as a missing device, means
        // absent.
        return errno == EBUSY || errno == EACCES || errno == EPERM ? PortPresence::Busy
                                                                   : PortPresence::Absent;
    }
    // Tries the same exclusive flock that open() takes; closing the descriptor releases it again.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return locked ? PortPresence::Busy : PortPresence::Present;
#endif
}

}  // namespace platform
