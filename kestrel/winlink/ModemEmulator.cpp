/*
 * Emulates a Hayes modem for the polling software on the WIN port. Each received chunk is appended
 * to WinRxBuffer_. While PollingLinkUp is false the buffer is searched for AT commands, and
 * tComMod_Win sends the answer half a second later. While it is true the buffer is only watched
 * for "+++" with "ATH", which after a second opens the status control for hang-up. Chunks the
 * emulator does not consume go on to the relay.
 */
#include "ModemEmulator.h"

#include "shared/Helpers.h"

namespace kestrel {

namespace {

constexpr const char* kOkHex = "0D 0A 4F 4B 0D 0A";
constexpr const char* kConnectHex = "0D 0A 43 4F 4E 4E 45 43 54 20 39 36 30 30 2F 52 4C 50 0D 0A";
constexpr int kAnswerDelayMs = 500;
constexpr int kHangUpDelayMs = 1000;
// A dial command is taken once this many characters follow "ATD".
constexpr std::size_t kDialLength = 10;
// A "+++" followed by this many characters without "ATH" was data, not a hang-up.
constexpr std::size_t kEscapeWindow = 19;

template <class Text>
bool Contains(const Text& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

template <class Text>
HangUpCheck HangUpIn(Text& buffer) {
    // With "+++" at index 2 in a 25-byte buffer, 20 bytes follow it, at least kEscapeWindow, so
    // the buffer is emptied; EscapeOnly is still returned.
    const auto escape = buffer.find("+++");
    if (escape == std::string::npos) {
        return HangUpCheck::None;
    }
    if (Contains(buffer, "ATH")) {
        return HangUpCheck::HangUp;
    }
    if (buffer.size() - (escape + 3) >= kEscapeWindow) {
        buffer.clear();
    }
    return HangUpCheck::EscapeOnly;
}

template <class Text>
ModemEmulator::Answer CommandIn(const Text& buffer, std::size_t& dial) {
    dial = buffer.find("ATD");
    // "ATD0123456789" has ten characters after "ATD" and gives Connect. "ATD012" gives None, not
    // Ok, so the buffer waits for the rest of the number.
    if (dial != std::string::npos && buffer.size() - (dial + 3) >= kDialLength) {
        return ModemEmulator::Answer::Connect;
    }
    if (Contains(buffer, "ATE0") || Contains(buffer, "ATH0") ||
        (Contains(buffer, "AT") && dial == std::string::npos)) {
        return ModemEmulator::Answer::Ok;
    }
    return ModemEmulator::Answer::None;
}

}  // namespace

std::string DialDigits(std::string_view text) {
    std::string digits;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digits += c;
        }
    }
    return digits;
}

HangUpCheck WinHangUpCheck(std::string& buffer) {
    return HangUpIn(buffer);
}

HangUpCheck WinHangUpCheck(ScannedBuffer& buffer) {
    return HangUpIn(buffer);
}

ModemEmulator::Answer FindCommand(const std::string& buffer, std::size_t& dial) {
    return CommandIn(buffer, dial);
}

ModemEmulator::Answer FindCommand(const ScannedBuffer& buffer, std::size_t& dial) {
    return CommandIn(buffer, dial);
}

ModemEmulator::ModemEmulator(platform::EventLoop& loop, platform::SerialPort& XComm_WIN,
                             ProgramValues& values, WinPort& winPort, Relay& relay,
                             ExchangeLogs& logs, WorkWindowIntents& work,
                             StatusControlOpener& statusControl, SessionJournal& journal)
    : tComMod_Win(loop, kAnswerDelayMs, false),
      tStop_CSD_GPRS(loop, kHangUpDelayMs, false),
      XComm_WIN_(XComm_WIN),
      values_(values),
      winPort_(winPort),
      relay_(relay),
      logs_(logs),
      work_(work),
      statusControl_(statusControl),
      journal_(journal) {
    tComMod_Win.onTick([this] { WinSendAnswer(); });
    tStop_CSD_GPRS.onTick([this] {
        // One-shot: the timer turns itself off before acting.
        tStop_CSD_GPRS.setEnabled(false);
        statusControl_.ShowStatusControl(StatusControlMode::PollingHangUp);
    });
}

bool ModemEmulator::WinCommandCheck() {
    std::size_t dial = 0;
    const Answer answer = FindCommand(WinRxBuffer_, dial);
    if (answer == Answer::None) {
        return false;
    }
    if (answer == Answer::Connect) {
        values_.call.BusySeen = false;
        // Takes digits from the ATD on, so "ATD0123456789;\r" yields "0123456789".
        const std::string number = DialDigits(std::string_view(WinRxBuffer_.text()).substr(dial));
        work_.ShowDialledNumber(number);
        journal_.Dialled(number);
        if (values_.settings.AutoDial) {
            work_.StartAutoDial();
        }
    }
    EmulatorAnswer_ = answer;
    // Clearing makes the next command start in an empty buffer.
    WinRxBuffer_.clear();
    return true;
}

void ModemEmulator::XComm_WINData() {
    const std::string chunk = XComm_WIN_.readAll();
    if (chunk.empty()) {
        return;
    }
    values_.links.IdleSeconds = 0;
    WinRxBuffer_.append(chunk);
    logs_.NoteWinReceived(chunk);
    // A data-state chunk that is not a hang-up, or a command-state chunk that completes no
    // command, falls through to the relay.
    if (values_.links.PollingLinkUp()) {
        if (WinHangUpCheck(WinRxBuffer_) == HangUpCheck::HangUp) {
            WinRxBuffer_.clear();
            tStop_CSD_GPRS.setEnabled(true);
            return;
        }
    } else if (WinCommandCheck()) {
        tComMod_Win.setEnabled(true);
        return;
    }
    relay_.ForwardWinToServer(chunk, WinRxBuffer_);
}

void ModemEmulator::WinSendAnswer() {
    // Disabled first, so each completed command gets one answer.
    tComMod_Win.setEnabled(false);
    if (EmulatorAnswer_ == Answer::Ok) {
        winPort_.WinWrite(LogKind::Step, shared::HexTextToBytes(kOkHex));
    } else if (EmulatorAnswer_ == Answer::Connect) {
        winPort_.WinWrite(LogKind::Step, shared::HexTextToBytes(kConnectHex));
        work_.SetPollingLinkUp(true);
    }
}

}  // namespace kestrel
