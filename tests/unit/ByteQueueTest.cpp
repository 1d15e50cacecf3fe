#include <gtest/gtest.h>

#include "kestrel/common/ExchangeLogFile.h"

using kestrel::ByteQueue;

namespace {

std::string Counting(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = char(i % 253);
    }
    return bytes;
}

// Takes everything from the front in runs of at most `run` bytes.
std::string TakeAll(ByteQueue& queue, std::size_t run) {
    std::string taken;
    while (queue.size() > 0) {
        const std::string_view front = queue.front(run);
        EXPECT_FALSE(front.empty());
        taken += front;
        queue.drop(front.size());
    }
    return taken;
}

}  // namespace

// Chunks of any size go in; the same bytes come out in order, each front run within one piece,
// and the head is a copy that takes nothing.
TEST(ByteQueue, KeepsTheBytesInOrderAcrossPieces) {
    constexpr std::size_t kPiece = ByteQueue::kPieceBytes;
    struct Case {
        std::vector<std::size_t> chunks;
        std::size_t run;
    };
    for (const Case& c : std::vector<Case>{{{1, 2, 3}, 32},
                                           {{kPiece}, 32 * 100},
                                           {{kPiece - 1, 2, kPiece * 2 + 5}, kPiece * 4},
                                           {{kPiece * 3 + 17}, 32}}) {
        std::size_t total = 0;
        for (std::size_t chunk : c.chunks) {
            total += chunk;
        }
        const std::string bytes = Counting(total);
        ByteQueue queue;
        std::size_t at = 0;
        for (std::size_t chunk : c.chunks) {
            queue.append(std::string_view(bytes).substr(at, chunk));
            at += chunk;
        }
        ASSERT_EQ(queue.size(), total);
        EXPECT_EQ(queue.head(kPiece + 10), bytes.substr(0, kPiece + 10));
        EXPECT_EQ(queue.size(), total);
        EXPECT_LE(queue.front(c.run).size(), std::min(c.run, kPiece));
        EXPECT_EQ(TakeAll(queue, c.run), bytes) << total;
    }
}

TEST(ByteQueue, HeadAfterTakingStartsAtTheFront) {
    ByteQueue queue;
    queue.append("abcdef");
    queue.drop(2);
    EXPECT_EQ(queue.head(3), "cde");
    EXPECT_EQ(queue.head(100), "cdef");
    EXPECT_EQ(ByteQueue().head(5), "");
    EXPECT_TRUE(ByteQueue().front(5).empty());
}
