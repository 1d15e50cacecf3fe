/*
 * Holds received bytes in a queue of fixed-size pieces and writes them to the exchange log as
 * hexadecimal text in bounded slices. A ByteQueue fills its last piece before starting another and
 * is consumed from the front through front and drop. ExchangeLogFile queues blocks whose
 * ByteQueues are moved in whole, and writeSlice turns as many 32-byte lines as the slice allows
 * into one write. close drains the queue slice by slice before closing the stream.
 */
#include "ExchangeLogFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "shared/Cp1251.h"
#include "shared/Helpers.h"
#include "shared/PathText.h"

namespace kestrel {

namespace {
constexpr std::size_t kHexLineBytes = 32;
}  // namespace

void ByteQueue::append(std::string_view bytes) {
    size_ += bytes.size();
    while (!bytes.empty()) {
        // A new piece starts only when there is none or the last is full; reserving its full size
        // keeps later appends from reallocating it.
        if (pieces_.empty() || pieces_.back().size() == kPieceBytes) {
            pieces_.emplace_back().reserve(kPieceBytes);
        }
        std::string& piece = pieces_.back();
        const std::size_t count = std::min(bytes.size(), kPieceBytes - piece.size());
        piece.append(bytes.substr(0, count));
        bytes.remove_prefix(count);
    }
}

std::string ByteQueue::head(std::size_t count) const {
    std::string result;
    for (std::size_t i = 0; i < pieces_.size() && result.size() < count; ++i) {
        // Only the first piece has bytes already taken, so only it is read from taken_.
        const std::string_view piece = std::string_view(pieces_[i]).substr(i == 0 ? taken_ : 0);
        result.append(piece.substr(0, count - result.size()));
    }
    return result;
}

std::string_view ByteQueue::front(std::size_t count) const {
    if (pieces_.empty()) {
        return {};
    }
    return std::string_view(pieces_.front()).substr(taken_, count);
}

void ByteQueue::drop(std::size_t count) {
    if (count == 0) {
        return;
    }
    taken_ += count;
    size_ -= count;
    // A count never crosses the front piece, so only that piece can be used up. drop(0) returns
    // early so that an empty queue's front is never touched.
    if (taken_ == pieces_.front().size()) {
        pieces_.pop_front();
        taken_ = 0;
    }
}

ExchangeLogFile::~ExchangeLogFile() {
    close();
}

std::string ExchangeLogFile::create(const std::filesystem::path& path) {
    close();
    errno = 0;
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_.is_open()) {
        return "Cannot create file \"" + shared::PathText(path) + "\": " + std::strerror(errno);
    }
    path_ = path;
    return {};
}

void ExchangeLogFile::queueBlock(std::string header, ByteQueue bytes) {
    if (!out_.is_open()) {
        return;
    }
    pendingBytes_ += bytes.size();
    queue_.push_back({std::move(header), std::move(bytes)});
}

void ExchangeLogFile::queueLine(std::string line) {
    if (out_.is_open()) {
        queue_.push_back({std::move(line), {}, false, false});
    }
}

bool ExchangeLogFile::writeSlice() {
    const std::size_t sliceBytes =
        std::clamp(pendingBytes_ / kBacklogSlices, kSliceBytes, kMaxSliceBytes);
    std::size_t lines = sliceBytes / kHexLineBytes;
    std::string text;
    // Each byte becomes three characters and each line gains CR LF; the extra 256 leaves room for
    // headers.
    text.reserve(std::min(sliceBytes, pendingBytes_) / kHexLineBytes * (kHexLineBytes * 3 + 2) +
                 256);
    while (!queue_.empty() && lines > 0) {
        Block& block = queue_.front();
        if (!block.headerWritten) {
            text += shared::Utf8ToCp1251(block.header);
            text += "\r\n";
            block.headerWritten = true;
            if (block.bytes.size() == 0 && block.hexLines) {
                text += "\r\n";
                --lines;
            }
        }
        while (lines > 0 && block.bytes.size() > 0) {
            // Pieces hold whole lines, so this run ends at a line's end or at the block's.
            const std::string_view run = block.bytes.front(lines * kHexLineBytes);
            for (std::size_t at = 0; at < run.size(); at += kHexLineBytes, --lines) {
                shared::AppendHexText(text, run.substr(at, kHexLineBytes));
                text += "\r\n";
            }
            pendingBytes_ -= run.size();
            block.bytes.drop(run.size());
        }
        // A line queued by queueLine has no bytes, so it leaves the queue right after its header.
        if (block.bytes.size() == 0) {
            queue_.pop_front();
        }
    }
    if (text.empty()) {
        return false;
    }
    // One write per slice, handed to the system at once: a crash keeps what was written.
    out_.write(text.data(), std::streamsize(text.size()));
    out_.flush();
    return !queue_.empty();
}

void ExchangeLogFile::close() {
    // This repeats until writeSlice reports nothing queued or writes nothing.
    while (writeSlice()) {
    }
    if (out_.is_open()) {
        out_.close();
    }
}

}  // namespace kestrel
