#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// Received bytes kept for recognition, with the first place of each text looked for. A search
// after an append only covers what the new bytes can complete (them and the few bytes before
// that a text can straddle), so its cost follows the chunk, not the buffer; the answers are those
// of a search of the whole buffer.
class ScannedBuffer {
  public:
    static constexpr std::size_t npos = std::string::npos;

    void append(std::string_view bytes) { text_.append(bytes); }
    void clear();
    // Keeps only the last `count` bytes.
    void keepTail(std::size_t count);

    // The first place of `part`, or npos.
    std::size_t find(std::string_view part) const;

    const std::string& text() const { return text_; }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

  private:
    struct Search {
        std::string part;
        std::size_t first = npos;
        std::size_t scanned = 0;  // bytes known not to hold a start of `part`, unless found
    };
    void forget();

    std::string text_;
    mutable std::vector<Search> searches_;
};

}  // namespace kestrel
