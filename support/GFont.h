// Font styles and their four flags kept in the settings.
#pragma once

#include <cstdint>

namespace vordin {

enum class TFontStyle : std::uint8_t { fsBold, fsItalic, fsUnderline, fsStrikeOut };

// A set of font styles.
class TFontStyles {
public:
    bool Contains(TFontStyle s) const { return (FBits & Bit(s)) != 0; }
    void Include(TFontStyle s) { FBits = static_cast<std::uint8_t>(FBits | Bit(s)); }
    void Exclude(TFontStyle s) { FBits = static_cast<std::uint8_t>(FBits & ~Bit(s)); }
    bool Empty() const { return FBits == 0; }
    bool operator==(const TFontStyles&) const = default;

private:
    std::uint8_t FBits = 0;

    static std::uint8_t Bit(TFontStyle s) { return static_cast<std::uint8_t>(1u << static_cast<unsigned>(s)); }
};

// style := the styles whose flag is set (the flags in the order of the settings).
void PackFontStyle(TFontStyles& style, bool bold, bool italic, bool strikeOut, bool underline);
void UnpackFontStyle(const TFontStyles& style, bool& bold, bool& italic, bool& strikeOut, bool& underline);

}  // namespace vordin
