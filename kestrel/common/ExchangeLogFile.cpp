#include "ExchangeLogFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "shared/Cp1251.h"
#include "shared/Helpers.h"

namespace kestrel {

namespace {

constexpr std::size_t kHexLineBytes = 32;

// Hexadecimal lines of a block; an empty block still has its one empty line.
std::size_t HexLines(const std::string& bytes) {
    return std::max<std::size_t>(1, (bytes.size() + kHexLineBytes - 1) / kHexLineBytes);
}

}  // namespace

ExchangeLogFile::~ExchangeLogFile() {
    close();
}

std::string ExchangeLogFile::create(const std::filesystem::path& path) {
    close();
    errno = 0;
    out_.open(path, std::ios::binary | std::ios::trunc);
    if (!out_.is_open()) {
        return "Cannot create file \"" + path.string() + "\": " + std::strerror(errno);
    }
    path_ = path;
    return {};
}

void ExchangeLogFile::queueBlock(std::string header, std::string bytes) {
    if (!out_.is_open()) {
        return;
    }
    pendingBytes_ += bytes.size();
    queue_.push_back({std::move(header), std::move(bytes)});
}

bool ExchangeLogFile::writeSlice() {
    const std::size_t sliceBytes =
        std::clamp(pendingBytes_ / kBacklogSlices, kSliceBytes, kMaxSliceBytes);
    std::size_t lines = sliceBytes / kHexLineBytes;
    std::string text;
    text.reserve(std::min(sliceBytes, pendingBytes_) / kHexLineBytes * (kHexLineBytes * 3 + 2) +
                 256);
    while (!queue_.empty() && lines > 0) {
        Block& block = queue_.front();
        if (!block.headerWritten) {
            text += shared::Utf8ToCp1251(block.header);
            text += "\r\n";
            block.headerWritten = true;
        }
        const std::size_t total = HexLines(block.bytes);
        const std::size_t count = std::min(lines, total - block.linesWritten);
        const std::string_view part =
            std::string_view(block.bytes)
                .substr(block.linesWritten * kHexLineBytes, count * kHexLineBytes);
        for (std::size_t at = 0; at < count; ++at) {
            shared::AppendHexText(text, part.substr(at * kHexLineBytes, kHexLineBytes));
            text += "\r\n";
        }
        pendingBytes_ -= part.size();
        lines -= count;
        block.linesWritten += count;
        if (block.linesWritten == total) {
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
    while (writeSlice()) {
    }
    if (out_.is_open()) {
        out_.close();
    }
}

}  // namespace kestrel
