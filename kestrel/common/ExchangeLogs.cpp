/*
 * Sends reception traces to the work window's log panes and to the exchange log file. Received
 * bytes are gathered per port in a ByteQueue, and the first reception of a batch starts a 250 ms
 * timer. When that timer fires, the batch goes to the pane as leading bytes in hex and text and,
 * with the file switch on, as one block to the file. The file's write timer then writes a slice
 * every 10 ms while a backlog remains. CloseExchangeLogFile flushes batches still waiting before
 * closing the file.
 */
#include "ExchangeLogs.h"

#include "shared/ColouredLine.h"
#include "shared/Cp1251.h"
#include "shared/Helpers.h"

namespace kestrel {

namespace {
constexpr int kBatchMs = 250;
constexpr int kWriteSliceMs = 10;
}  // namespace

// Kinds 1 to 7 map onto the table in order; for example, kind 3 gives Red. Any other kind gives
// false, and LogEntry then adds nothing after the stamp.
bool KindColour(LogKind kind, platform::Colour& colour) {
    using namespace platform::colours;
    static const platform::Colour kColours[] = {Green, Blue, Red, Maroon, Black, Red, Blue};
    const int n = static_cast<int>(kind);
    if (n < 1 || n > 7) {
        return false;
    }
    colour = kColours[n - 1];
    return true;
}

ExchangeLogs::ExchangeLogs(platform::EventLoop& loop, const ProgramValues& values,
                           WorkWindowIntents& work)
    : tWaitWrRs_Serv(loop, kBatchMs, false),
      tWaitWrRs_WinPh(loop, kBatchMs, false),
      tWriteLogFile(loop, kWriteSliceMs, false),
      loop_(loop),
      values_(values),
      work_(work) {
    tWaitWrRs_Serv.onTick([this] { ServerLogTick(); });
    tWaitWrRs_WinPh.onTick([this] { WinLogTick(); });
    tWriteLogFile.onTick([this] { WriteLogFileTick(); });
}

void ExchangeLogs::LogEntry(LogPaneId paneId, LogKind kind, const std::string& text, bool stamp) {
    platform::Control* pane = work_.LogPane(paneId);
    if (pane == nullptr) {
        return;
    }
    // The pane is emptied whole once it passes kPaneLineLimit, not trimmed line by line.
    if (pane->lines().size() > kPaneLineLimit) {
        pane->clearLines();
    }
    if (stamp) {
        // The stamp is its own purple entry, added before the text.
        shared::AppendColoured(*pane, shared::StampText(loop_), platform::colours::Purple);
    }
    platform::Colour colour;
    if (KindColour(kind, colour)) {
        shared::AppendColoured(*pane, text, colour);
    }
}

void ExchangeLogs::LogServer(LogKind kind, const std::string& text, bool stamp) {
    if (values_.debug.DebugMonitor) {
        LogEntry(LogPaneId::Server, kind, text, stamp);
    }
}

void ExchangeLogs::LogWin(LogKind kind, const std::string& text, bool stamp) {
    if (values_.debug.DebugMonitor) {
        LogEntry(LogPaneId::Win, kind, text, stamp);
    }
}

void ExchangeLogs::LogRing(LogKind kind, const std::string& text, bool stamp) {
    // Unlike the server and WIN panes, the ring pane is written whatever the monitor switch says.
    LogEntry(LogPaneId::Ring, kind, text, stamp);
}

void ExchangeLogs::LogBytes(LogPaneId pane, LogKind hexKind, LogKind textKind,
                            const std::string& shown, std::size_t size) {
    // For example, when shown holds 100 of 250 bytes, both entries end with " ... +150 bytes".
    const std::string leftOut =
        size > shown.size() ? " ... +" + std::to_string(size - shown.size()) + " bytes" : "";
    LogEntry(pane, hexKind, shared::BytesToHexText(shown) + leftOut, true);
    // Line controls are stripped before the Windows-1251 bytes are converted for the pane.
    LogEntry(pane, textKind, shared::Cp1251ToUtf8(shared::StripLineControls(shown)) + leftOut,
             true);
}

void ExchangeLogs::LogWinBytes(LogKind kind, const std::string& bytes) {
    if (values_.debug.DebugMonitor) {
        LogBytes(LogPaneId::Win, kind, kind, bytes.substr(0, kPaneEntryBytes), bytes.size());
    }
}

void ExchangeLogs::NoteReceived(ByteQueue& buffer, platform::Timer& timer,
                                const std::string& bytes) {
    // With both switches off, receptions are not kept at all.
    if (!values_.debug.DebugMonitor && !values_.debug.DebugFile) {
        return;
    }
    buffer.append(bytes);
    // The timer is started only when idle, so a batch's 250 ms count from its first reception, not
    // its last.
    if (!timer.enabled()) {
        timer.setEnabled(true);
    }
}

void ExchangeLogs::NoteServerReceived(const std::string& bytes) {
    NoteReceived(ServerLogBuffer_, tWaitWrRs_Serv, bytes);
}

void ExchangeLogs::NoteWinReceived(const std::string& bytes) {
    NoteReceived(WinLogBuffer_, tWaitWrRs_WinPh, bytes);
}

void ExchangeLogs::LogTick(ByteQueue& buffer, platform::Timer& timer, const char* header,
                           LogPaneId pane) {
    // The buffer is emptied at once, so bytes received while this batch is logged start a new
    // batch.
    ByteQueue batch = std::move(buffer);
    buffer = {};
    if (values_.debug.DebugMonitor) {
        LogBytes(pane, LogKind::ReceivedHex, LogKind::ReceivedText, batch.head(kPaneEntryBytes),
                 batch.size());
    }
    if (values_.debug.DebugFile) {
        ExchangeLogFile.queueBlock(header + shared::StampText(loop_), std::move(batch));
        // Without a backlog a batch that fits one slice is in the file at once; the rest follows
        // tick by tick, one slice per loop pass.
        if (!tWriteLogFile.enabled()) {
            WriteLogFileTick();
        }
    }
    // The timer stays off until the next reception starts it again.
    timer.setEnabled(false);
}

void ExchangeLogs::LogFileLine(const std::string& line) {
    ExchangeLogFile.queueLine(line);
    // The timer runs only while the file is open, since queueLine drops lines otherwise.
    tWriteLogFile.setEnabled(ExchangeLogFile.isOpen());
}

void ExchangeLogs::WriteLogFileTick() {
    // writeSlice's result stops the timer once nothing more is queued.
    tWriteLogFile.setEnabled(ExchangeLogFile.writeSlice());
}

void ExchangeLogs::CloseExchangeLogFile() {
    // Batches still waiting are logged first so that their bytes reach the file before close
    // writes the remaining slices.
    if (tWaitWrRs_Serv.enabled()) {
        ServerLogTick();
    }
    if (tWaitWrRs_WinPh.enabled()) {
        WinLogTick();
    }
    tWriteLogFile.setEnabled(false);
    ExchangeLogFile.close();
}

void ExchangeLogs::ServerLogTick() {
    LogTick(ServerLogBuffer_, tWaitWrRs_Serv, "ser: ", LogPaneId::Server);
}

void ExchangeLogs::WinLogTick() {
    LogTick(WinLogBuffer_, tWaitWrRs_WinPh, "win: ", LogPaneId::Win);
}

}  // namespace kestrel
