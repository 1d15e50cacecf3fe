/*
 * Holds received bytes with one cached search record per looked-for text. find resumes each search
 * from where the last one stopped. clear and keepTail drop every record, because byte positions no
 * longer hold after them.
 */
#include "ScannedBuffer.h"

#include <algorithm>

namespace kestrel {

void ScannedBuffer::forget() {
    for (Search& search : searches_) {
        search.first = npos;
        search.scanned = 0;
    }
}

void ScannedBuffer::clear() {
    text_.clear();
    forget();
}

void ScannedBuffer::keepTail(std::size_t count) {
    if (text_.size() > count) {
        text_.erase(0, text_.size() - count);
        forget();  // every place has moved
    }
}

std::size_t ScannedBuffer::find(std::string_view part) const {
    if (part.empty()) {
        return 0;
    }
    auto search = std::find_if(searches_.begin(), searches_.end(),
                               [part](const Search& s) { return s.part == part; });
    if (search == searches_.end()) {
        search = searches_.insert(searches_.end(), Search{std::string(part)});
    }
    if (search->first == npos && text_.size() > search->scanned) {
        // An occurrence that starts earlier would lie wholly in bytes already searched.
        const std::size_t overlap = part.size() - 1;
        // With a 4-byte part and 10 bytes scanned, the search restarts at 7, so a match straddling
        // the old end is still found; a found place stays cached because appends never move
        // earlier bytes.
        const std::size_t from = search->scanned > overlap ? search->scanned - overlap : 0;
        search->first = text_.find(part, from);
        search->scanned = text_.size();
    }
    return search->first;
}

}  // namespace kestrel
