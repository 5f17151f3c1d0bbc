#include <gtest/gtest.h>

#include <vector>

#include "support/GTextChar.h"

using namespace vordin;

namespace {

std::vector<char32_t> Chars(std::string_view text) {
    std::vector<char32_t> out;
    for (std::size_t pos = 0; pos < text.size();) out.push_back(NextTextChar(text, pos));
    return out;
}

}  // namespace

TEST(TextChar, Utf8SequencesAndSingleBytes) {
    struct Case {
        const char* name;
        std::string in;
        std::vector<char32_t> out;
    } cases[] = {
        {"ASCII", "a\x7F", {'a', 0x7F}},
        {"two bytes", "\xC3\xA4", {0xE4}},
        {"three bytes", "\xE2\x82\xAC", {0x20AC}},
        {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
        {"highest", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
        {"after the surrogates", "\xEE\x80\x80", {0xE000}},
        {"Latin-1 bytes", "\xE4 \xF6\xFF", {0xE4, ' ', 0xF6, 0xFF}},
        {"lone continuation", "\x80\xBF", {0x80, 0xBF}},
        {"overlong of two", "\xC0\xAF\xC1\xBF", {0xC0, 0xAF, 0xC1, 0xBF}},
        {"overlong of three", "\xE0\x9F\xBF", {0xE0, 0x9F, 0xBF}},
        {"overlong of four", "\xF0\x8F\xBF\xBF", {0xF0, 0x8F, 0xBF, 0xBF}},
        {"surrogate", "\xED\xA0\x80", {0xED, 0xA0, 0x80}},
        {"above U+10FFFF", "\xF4\x90\x80\x80", {0xF4, 0x90, 0x80, 0x80}},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", {0xF8, 0x88, 0x80, 0x80, 0x80}},
        {"cut at the end", "a\xE2\x82", {'a', 0xE2, 0x82}},
        {"cut by ASCII", "\xE2\x82z", {0xE2, 0x82, 'z'}},
        {"lead before a sequence", "\xC3\xC3\xB6", {0xC3, 0xF6}},
        {"Latin-1 then UTF-8", "\xE4\xC3\xB6", {0xE4, 0xF6}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Chars(c.in), c.out) << c.name;
        EXPECT_EQ(TextCharCount(c.in), c.out.size()) << c.name;
    }
}
