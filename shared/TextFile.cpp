/*
 * Reads and writes text files whose bytes are Windows-1251 with CR LF line ends, converting each
 * line to and from UTF-8. ReadTextFile leaves the result with its default status and no lines when
 * the path does not exist. It sets Failed with a message when opening or reading fails, and
 * otherwise sets Read with the lines. WriteTextFile returns an empty string on success, or the
 * error message.
 */
#include "TextFile.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "Cp1251.h"
#include "PathText.h"

namespace shared {

namespace {

std::string IoErrorText(const char* what, const std::filesystem::path& path) {
    return std::string(what) + " \"" + PathText(path) + "\": " + std::strerror(errno);
}

}  // namespace

TextFileRead ReadTextFile(const std::filesystem::path& path) {
    TextFileRead result;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return result;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in || !std::filesystem::is_regular_file(path, ec)) {
        // When the stream opened but the path is not a regular file, errno may still be 0, so
        // EISDIR gives the message a reason.
        errno = errno != 0 ? errno : EISDIR;
        result.status = TextFileRead::Status::Failed;
        result.error = IoErrorText("Cannot open file", path);
        return result;
    }
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        result.status = TextFileRead::Status::Failed;
        result.error = IoErrorText("Cannot read file", path);
        return result;
    }
    result.status = TextFileRead::Status::Read;
    std::string line;
    // CR, LF or CR LF each end one line, so "a\r\nb" gives "a", "b" and "a\n\nb" gives "a", "",
    // "b".
    for (std::size_t i = 0; i < content.size(); ++i) {
        const char c = content[i];
        if (c == '\r' || c == '\n') {
            result.lines.push_back(Cp1251ToUtf8(line));
            line.clear();
            if (c == '\r' && i + 1 < content.size() && content[i + 1] == '\n') {
                ++i;
            }
        } else {
            line += c;
        }
    }
    // A last line without an ending is kept, and a trailing ending adds no empty line.
    if (!line.empty()) {
        result.lines.push_back(Cp1251ToUtf8(line));
    }
    return result;
}

std::string WriteTextFile(const std::filesystem::path& path,
                          const std::vector<std::string>& lines) {
    errno = 0;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        return IoErrorText("Cannot create file", path);
    }
    for (const std::string& line : lines) {
        out << Utf8ToCp1251(line) << "\r\n";
    }
    // Buffered bytes are only flushed by close, so a write failure may show only after it.
    out.close();
    if (!out) {
        return IoErrorText("Cannot write file", path);
    }
    return {};
}

}  // namespace shared
