/*
 * Simulates a GSM modem on a byte line. In command mode receive echoes bytes and hands CR-ended
 * lines to command, and in data mode receiveData passes bytes to the connected device. command
 * tries the test's scripts from reply, fail and ignore before answer, which also moves the IP
 * state; replies and later events all run through schedule_. connection_ is bumped whenever a
 * client connection starts or ends, so callbacks captured for an older connection see a different
 * number and drop their bytes.
 */
#include "GsmModemSim.h"

namespace sim {

namespace {

constexpr std::size_t kCommandLineLimit = 512;
// The multi-connection status reply lists this many C: lines, numbered 0 to 5.
constexpr int kConnectionLines = 6;

const std::string kOk = "\r\nOK\r\n";

std::string Line(const std::string& text) {
    return "\r\n" + text + "\r\n";
}

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

const char* StateName(GsmModemSim::IpState state) {
    using S = GsmModemSim::IpState;
    switch (state) {
        case S::Initial:
            return "IP INITIAL";
        case S::Start:
            return "IP START";
        case S::GprsAct:
            return "IP GPRSACT";
        case S::Status:
            return "IP STATUS";
        case S::Processing:
            return "IP PROCESSING";
        case S::ServerListening:
            return "SERVER LISTENING";
    }
    return "";
}

}  // namespace

GsmModemSim::GsmModemSim(platform::EventLoop& loop, ByteEndpoint& line)
    : loop_(loop), line_(line), schedule_(loop), received_(loop), sent_(loop) {
    line_.onReceived([this](const std::string& bytes) { receive(bytes); });
    line_.onControlLine([this](const std::string& name, bool on) { controlLine(name, on); });
}

void GsmModemSim::reply(const std::string& command, std::string text, int delayMs) {
    scripts_.push_back({command, std::move(text), delayMs, false});
}

void GsmModemSim::ignore(const std::string& command) {
    scripts_.push_back({command, "", 0, true});
}

void GsmModemSim::switchOff(Boot boot) {
    powered_ = false;
    answering_ = false;
    boot_ = std::move(boot);
}

// The reset runs from the schedule at the reboot time, and bumping connection_ silences the old
// device's pending steps and its send function.
void GsmModemSim::reboot(int afterMs, Boot boot) {
    schedule_.after(afterMs, [this, boot = std::move(boot)] {
        socketConnected_ = false;
        device_ = nullptr;
        ++connection_;
        dataMode_ = false;
        escape_ = 0;
        commandLine_.clear();
        ipState_ = IpState::Initial;
        answering_ = false;
        boot_ = boot;
        powerOn();
    });
}

void GsmModemSim::notice(const std::string& text, int afterMs) {
    schedule_.after(afterMs, [this, text] { send(Line(text)); });
}

void GsmModemSim::send(const std::string& bytes) {
    sent_.add(bytes);
    line_.send(bytes);
}

// A rise of RTS records the time, and a fall at least kPowerKeyMs later while off powers on: on at
// 5000 and off at 6200 boots, off at 5800 does nothing.
void GsmModemSim::controlLine(const std::string& name, bool on) {
    if (name != "RTS") {
        return;
    }
    if (on) {
        rtsOnAt_ = loop_.now();
    } else if (!powered_ && rtsOnAt_ >= 0 && loop_.now() - rtsOnAt_ >= kPowerKeyMs) {
        powerOn();
    }
}

void GsmModemSim::powerOn() {
    powered_ = true;
    echo_ = boot_.echo;
    // Until this fires, command lines are recorded but not answered, while boot notices still go
    // out at their own times.
    schedule_.after(boot_.answersAfterMs, [this] { answering_ = true; });
    for (const auto& [afterMs, text] : boot_.notices) {
        notice(text, afterMs);
    }
}

void GsmModemSim::receive(const std::string& bytes) {
    received_.add(bytes);
    if (!powered_) {
        return;
    }
    if (dataMode_) {
        receiveData(bytes);
        return;
    }
    // The echo goes out at once, ahead of any reply, which is always scheduled.
    if (echo_ && answering_) {
        send(bytes);
    }
    for (char c : bytes) {
        if (c == '\r') {
            command(commandLine_);
            commandLine_.clear();
        } else if (c != '\n' && commandLine_.size() < kCommandLineLimit) {
            commandLine_ += c;
        }
    }
}

void GsmModemSim::receiveData(const std::string& bytes) {
    const std::int64_t now = loop_.now();
    // Measured before lastDataAt_ moves, so it covers the silence before this reception.
    const bool quietBefore = now - lastDataAt_ >= kEscapeGuardMs;
    lastDataAt_ = now;
    // Any reception during a pending escape cancels it, another "+++" included: "+++" at 5000 then
    // "AB" at 5300 gives the device "+++" and then "AB".
    if (escape_ != 0) {
        // Bytes within the guard time after "+++": it was data.
        escape_ = 0;
        device_->receive("+++");
    } else if (bytes == "+++" && quietBefore) {
        // Numbering lets the timer tell whether its own escape is still pending, so a cancelled
        // one does nothing when it fires.
        const int escape = ++escapes_;
        escape_ = escape;
        schedule_.after(kEscapeGuardMs, [this, escape] {
            if (escape_ == escape) {
                escape_ = 0;
                dataMode_ = false;
                send(kOk);
            }
        });
        return;
    }
    device_->receive(bytes);
}

void GsmModemSim::command(const std::string& line) {
    // Lines not starting with AT in either case are neither recorded nor answered.
    if (line.size() < 2 || (line[0] != 'A' && line[0] != 'a') ||
        (line[1] != 'T' && line[1] != 't')) {
        return;
    }
    const std::string text = line.substr(2);
    commands_.push_back({loop_.now(), text});
    // Commands are recorded with their time even while the modem is not answering yet.
    if (!answering_) {
        return;
    }
    // Scripts are tried in the order they were added, by prefix of the text after AT; an ignore
    // entry matches and sends nothing.
    for (const Script& script : scripts_) {
        if (StartsWith(text, script.command)) {
            if (!script.silent) {
                const std::string reply = script.text;
                schedule_.after(script.delayMs, [this, reply] { send(reply); });
            }
            return;
        }
    }
    const std::string reply = answer(text);
    schedule_.after(replyDelayMs_, [this, reply] { send(reply); });
}

std::string GsmModemSim::answer(const std::string& text) {
    using S = IpState;
    // Later lines are not echoed, though the ATE0 line itself was already echoed in receive.
    if (text == "E0") {
        echo_ = false;
    } else if (text == "+CSQ") {
        return Line("+CSQ: 21,0") + kOk;
    } else if (text == "+CIPSTATUS") {
        return statusReply();
    } else if (text == "+CGATT?") {
        return Line("+CGATT: 1") + kOk;
    } else if (StartsWith(text, "+CSTT=")) {
        // Each IP step advances only from the state before it, so an out-of-order command gets OK
        // without a change: +CIICR in IP INITIAL stays there.
        ipState_ = ipState_ == S::Initial ? S::Start : ipState_;
    } else if (text == "+CIICR") {
        ipState_ = ipState_ == S::Start ? S::GprsAct : ipState_;
    } else if (text == "+CIFSR") {
        ipState_ = ipState_ == S::GprsAct ? S::Status : ipState_;
        return Line(address_);
    } else if (StartsWith(text, "+CIPSERVER=1,")) {
        ipState_ = S::ServerListening;
        // The awaited device connects after the reply delay plus its own delay, so its connection
        // follows SERVER OK.
        if (awaitedDevice_ != nullptr) {
            connectDevice(*awaitedDevice_, replyDelayMs_ + awaitedAfterMs_);
            awaitedDevice_ = nullptr;
        }
        return kOk + Line("SERVER OK");
    } else if (text == "+CIPCLOSE") {
        if (!socketConnected_) {
            return Line("ERROR");
        }
        socketConnected_ = false;
        device_ = nullptr;
        ++connection_;
        return Line("CLOSE OK");
    }
    return kOk;
}

std::string GsmModemSim::statusReply() const {
    // A listening server that holds a client is busy with that connection.
    const IpState state =
        socketConnected_ && ipState_ == IpState::ServerListening ? IpState::Processing : ipState_;
    std::string reply = kOk + Line(std::string("STATE: ") + StateName(state));
    const bool gprsComingUp =
        state == IpState::Start || state == IpState::GprsAct || state == IpState::Status;
    // The two-line layout, and IP INITIAL or a server without a client, give only OK and the state
    // line.
    if (layout_ == StatusLayout::TwoLines || !(gprsComingUp || state == IpState::Processing)) {
        return reply;
    }
    if (state == IpState::Processing) {
        reply += Line("S: 0,0,\"5001\",\"LISTENING\"");
    }
    for (int n = 0; n < kConnectionLines; ++n) {
        const bool connected = n == 0 && socketConnected_;
        reply += Line("C: " + std::to_string(n) +
                      (connected ? ",0,\"TCP\",\"10.20.30.40\",\"40001\",\"CONNECTED\""
                                 : ",,\"\",\"\",\"\",\"INITIAL\""));
    }
    return reply;
}

void GsmModemSim::connectDevice(DeviceSim& device, int afterMs) {
    // The device is held by reference, so it has to live until this call and its callbacks are
    // done.
    schedule_.after(afterMs, [this, &device] {
        device_ = &device;
        socketConnected_ = true;
        // The attached send function and the script steps send only while connection_ still equals
        // this number, so after CLOSED or a reboot the device's bytes are dropped.
        const int connection = ++connection_;
        device.attach([this, connection](const std::string& bytes) {
            if (connection_ == connection) {
                send(bytes);
            }
        });
        send(Line("REMOTE IP: " + device.address()));
        // Transparent mode: from here on the device's bytes pass unchanged.
        dataMode_ = true;
        // Counting from the connection, a "+++" less than a second later is data.
        lastDataAt_ = loop_.now();
        // Pauses add up: steps of 200 and 500 ms go out 200 and 700 ms after the connection.
        int at = 0;
        for (const DeviceSim::Step& step : device.script()) {
            at += step.pauseMs;
            const std::string bytes = step.bytes;
            schedule_.after(at, [this, connection, bytes] {
                if (connection_ == connection) {
                    send(bytes);
                }
            });
        }
    });
}

void GsmModemSim::connectDeviceOnceListening(DeviceSim& device, int afterMs) {
    awaitedDevice_ = &device;
    awaitedAfterMs_ = afterMs;
}

void GsmModemSim::disconnectDevice(int afterMs) {
    // Does nothing if no client is connected by then; unlike +CIPCLOSE it also leaves data mode
    // and reports CLOSED.
    schedule_.after(afterMs, [this] {
        if (!socketConnected_) {
            return;
        }
        socketConnected_ = false;
        device_ = nullptr;
        ++connection_;
        dataMode_ = false;
        escape_ = 0;
        send(Line("CLOSED"));
    });
}

}  // namespace sim
