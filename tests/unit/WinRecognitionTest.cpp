#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "kestrel/winlink/ModemEmulator.h"
#include "kestrel/winlink/ScannedBuffer.h"

using kestrel::ScannedBuffer;

namespace {

const char* const kParts[] = {"ATD", "ATE0", "ATH0", "AT", "+++", "ATH", "A", "0123456789"};

// The same receptions kept twice: searched as a whole (the plain rule) and chunk by chunk.
struct Twins {
    std::string whole;
    ScannedBuffer scanned;

    void append(const std::string& chunk) {
        whole += chunk;
        scanned.append(chunk);
    }
    void keepTail(std::size_t count) {
        if (whole.size() > count) {
            whole.erase(0, whole.size() - count);
        }
        scanned.keepTail(count);
    }
    // Every search, the hang-up check and the command check give the same answers; a found
    // command empties both buffers, as the emulator does.
    void expectSame(bool dataState, const std::string& context) {
        for (const char* part : kParts) {
            ASSERT_EQ(scanned.find(part), whole.find(part)) << part << " in " << context;
        }
        if (dataState) {
            const kestrel::HangUpCheck plain = kestrel::WinHangUpCheck(whole);
            ASSERT_EQ(kestrel::WinHangUpCheck(scanned), plain) << context;
            if (plain == kestrel::HangUpCheck::HangUp) {
                whole.clear();
                scanned.clear();
            }
        } else {
            std::size_t plainDial = 0;
            std::size_t scannedDial = 0;
            const auto plain = kestrel::FindCommand(whole, plainDial);
            ASSERT_EQ(kestrel::FindCommand(scanned, scannedDial), plain) << context;
            ASSERT_EQ(scannedDial, plainDial) << context;
            if (plain != kestrel::ModemEmulator::Answer::None) {
                whole.clear();
                scanned.clear();
            }
        }
        ASSERT_EQ(scanned.text(), whole) << context;
    }
};

std::string Shown(const std::vector<std::string>& chunks) {
    std::string shown;
    for (const std::string& chunk : chunks) {
        shown += "[" + chunk + "]";
    }
    return shown;
}

}  // namespace

// Texts split where a search could lose them: a text straddling two, three or more chunks, a
// dial command completed by a later chunk, a hang-up whose parts come in any order.
TEST(WinRecognition, ChunkedSearchMatchesTheWholeBufferOnSplitTexts) {
    const std::vector<std::vector<std::string>> cases = {
        {"+", "+", "+", "A", "T", "H"},
        {"xx+", "+", "+ATH\r"},
        {"AT", "H in data", ", later +", "++"},
        {"++", "+" + std::string(18, 'x'), "y", "more"},
        {"A", "TD0123", "45678", "9", "\r"},
        {"ATD01234", "5678\r"},
        {"xA", "TE", "0\r"},
        {"AT", "H0\r"},
        {"a", "t\r", "A"},
        {"ATE0\rATD0123456789\r"},
        {"+++", "AT", "D", "0123456789"},
        {"A", "A", "AT", "T", "TD", "D"},
    };
    for (const bool dataState : {false, true}) {
        for (const auto& chunks : cases) {
            Twins twins;
            for (const std::string& chunk : chunks) {
                twins.append(chunk);
                ASSERT_NO_FATAL_FAILURE(twins.expectSame(dataState, Shown(chunks)));
            }
        }
    }
}

// Random receptions built of the texts' pieces and stray bytes of every value, cut at random
// places, with the size rules' cuts in between; a fixed seed, so a failure repeats.
TEST(WinRecognition, ChunkedSearchMatchesTheWholeBufferOnRandomChunkings) {
    std::mt19937 random(20261213);
    const auto below = [&random](std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(random);
    };
    const std::string pieces[] = {"A",   "T",  "D",   "E",   "H",  "0",          "+", "++",
                                  "+++", "AT", "ATD", "ATH", "\r", "1234567890", "x"};
    for (int sequence = 0; sequence < 400; ++sequence) {
        Twins twins;
        const bool dataState = sequence % 2 == 1;
        std::string history;
        for (int step = 0; step < 60; ++step) {
            std::string chunk;
            for (std::size_t n = below(8); n > 0; --n) {
                chunk += below(4) == 0 ? std::string(1, char(below(256))) : pieces[below(15)];
            }
            if (below(10) == 0) {
                const std::size_t count = below(12);
                twins.keepTail(count);
                history += "<tail " + std::to_string(count) + ">";
            }
            twins.append(chunk);
            history += "[" + chunk + "]";
            ASSERT_NO_FATAL_FAILURE(twins.expectSame(dataState, history));
        }
    }
}
