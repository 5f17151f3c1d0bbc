#include "support/GTextChar.h"

namespace vordin {

namespace {

bool IsContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

}  // namespace

char32_t NextTextChar(std::string_view text, std::size_t& pos) {
    const auto lead = static_cast<unsigned char>(text[pos]);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        c = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        c = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        c = lead & 0x07;
        least = 0x10000;
    }
    if (length > 0 && text.size() - pos >= length) {
        std::size_t k = 1;
        for (; k < length; ++k) {
            const auto b = static_cast<unsigned char>(text[pos + k]);
            if (!IsContinuation(b)) break;
            c = (c << 6) | (b & 0x3F);
        }
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        if (k == length && c >= least && c <= 0x10FFFF && !surrogate) {
            pos += length;
            return c;
        }
    }
    ++pos;
    return lead;
}

std::size_t TextCharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); ++count) {
        if (static_cast<unsigned char>(text[pos]) < 0x80) ++pos;
        else NextTextChar(text, pos);
    }
    return count;
}

void AppendCharRef(std::string& out, char32_t c) {
    out += "&#";
    out += std::to_string(static_cast<unsigned long>(c));
    out += ';';
}

}  // namespace vordin
