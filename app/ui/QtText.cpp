/*
 * Converts between byte strings and QString for text that may be UTF-8, Windows-1252 or a mix.
 * NextTextChar splits the bytes, and a byte from 0x80 up that it consumes alone marks text that is
 * not UTF-8. High serves both directions, so a change to it affects reading and writing alike.
 */
#include "app/ui/QtText.h"

#include "support/GTextChar.h"

#include <array>

namespace vordin {

namespace {

// Bytes 0x80..0x9F of Windows-1252; the five unassigned bytes keep their C1 code points.
constexpr std::array<char16_t, 32> High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

bool IsUtf8(std::string_view text) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        if (NextTextChar(text, pos) >= 0x80 && pos == at + 1) return false;
    }
    return true;
}

std::string ToWindows1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        // These code points equal their Windows-1252 bytes. Others are looked up in High: U+20AC
        // is entry 0, so it becomes byte 0x80.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            out += static_cast<char>(u);
            continue;
        }
        char b = '?';
        for (std::size_t i = 0; i < High.size(); ++i)
            if (High[i] == u) b = static_cast<char>(0x80 + i);
        out += b;
    }
    return out;
}

}  // namespace

QString ToQ(std::string_view text) {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t at = pos;
        const char32_t c = NextTextChar(text, pos);
        // Only a lone byte goes through High: byte 0x80 becomes U+20AC, while the two-byte UTF-8
        // form of U+0080 stays U+0080.
        if (pos == at + 1 && c >= 0x80 && c < 0xA0)
            out.append(QChar(High[c - 0x80]));
        else
            out.append(QString::fromUcs4(&c, 1));
    }
    return out;
}

std::string FromQ(const QString& text) { return text.toStdString(); }

std::string FromQ(const QString& text, std::string_view shown) {
    // Comes first because a mix of UTF-8 and single bytes could not be rebuilt from the text by
    // one encoding.
    if (text == ToQ(shown)) return std::string(shown);
    return IsUtf8(shown) ? FromQ(text) : ToWindows1252(text);
}

std::string QToPath(const QString& path) { return path.toLocal8Bit().toStdString(); }

QString PathToQ(std::string_view path) {
    return QString::fromLocal8Bit(path.data(), static_cast<qsizetype>(path.size()));
}

}  // namespace vordin
