#pragma once

#include <cstddef>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace kestrel {

// Received bytes in pieces of a fixed size, appended at the back and taken from the front: a
// burst of megabytes is never copied to grow one string, and each piece is freed once taken.
class ByteQueue {
  public:
    // A multiple of the file's 32-byte lines, so that no line spans two pieces.
    static constexpr std::size_t kPieceBytes = 64 * 1024;

    void append(std::string_view bytes);
    std::size_t size() const { return size_; }
    // A copy of the first `count` bytes (all when fewer).
    std::string head(std::size_t count) const;
    // Up to `count` bytes from the front, all from one piece.
    std::string_view front(std::size_t count) const;
    // Takes `count` bytes, at most front(count).size(), from the front.
    void drop(std::size_t count);

  private:
    std::deque<std::string> pieces_;
    std::size_t taken_ = 0;  // bytes already taken from the first piece
    std::size_t size_ = 0;
};

// The text file of receptions, held open for the server run. Lines are Windows-1251 with CR LF.
// A block (a header line, then its bytes as hexadecimal lines of 32 bytes) is queued whole and
// written in slices, so that a burst of megabytes is written over several loop passes instead of
// stalling one; the queue keeps the blocks in the order they came.
class ExchangeLogFile {
  public:
    // The bytes one slice writes: a fraction of what is queued, so that a backlog is worked off
    // in a few slices even while receptions go on, never less than kSliceBytes (about a
    // millisecond of formatting and writing) nor more than kMaxSliceBytes (some tens of
    // milliseconds on a busy machine, well short of a pause the operator would notice).
    static constexpr std::size_t kSliceBytes = 256 * 1024;
    static constexpr std::size_t kMaxSliceBytes = 1024 * 1024;
    static constexpr std::size_t kBacklogSlices = 4;

    ExchangeLogFile() = default;
    ExchangeLogFile(const ExchangeLogFile&) = delete;
    ExchangeLogFile& operator=(const ExchangeLogFile&) = delete;
    ~ExchangeLogFile();

    // Creates the file anew. Returns the error text, empty on success.
    std::string create(const std::filesystem::path& path);
    bool isOpen() const { return out_.is_open(); }
    // Queues a block while the file is open; an empty block gives one empty hexadecimal line.
    void queueBlock(std::string header, ByteQueue bytes);
    // Queues one line of text of its own, while the file is open.
    void queueLine(std::string line);
    // Writes the next slice of whole lines in one write. Returns whether more is queued.
    bool writeSlice();
    // Bytes queued and not yet written.
    std::size_t pendingBytes() const { return pendingBytes_; }
    // Writes everything queued, then closes.
    void close();
    const std::filesystem::path& path() const { return path_; }

  private:
    struct Block {
        std::string header;
        ByteQueue bytes;
        bool headerWritten = false;
        bool hexLines = true;  // the header is followed by hexadecimal lines
    };

    std::deque<Block> queue_;
    std::size_t pendingBytes_ = 0;
    std::ofstream out_;
    std::filesystem::path path_;
};

}  // namespace kestrel
