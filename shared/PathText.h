#pragma once

#include <filesystem>
#include <string>

namespace shared {

// A path as UTF-8 text, for messages. path::string() gives the system's narrow encoding, which
// on Windows is not UTF-8 (MinGW's turns a Cyrillic folder name into other characters).
inline std::string PathText(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace shared
