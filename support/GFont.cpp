/*
 * Converts between a TFontStyles set and four separate flags; unpacking a packed set gives the
 * same four flags back.
 */
#include "support/GFont.h"

namespace vordin {

void PackFontStyle(TFontStyles& style, bool bold, bool italic, bool strikeOut, bool underline) {
    // Start from the empty set: otherwise a style already in the caller's variable would survive a
    // false flag.
    style = {};
    if (bold) style.Include(TFontStyle::fsBold);
    if (italic) style.Include(TFontStyle::fsItalic);
    if (strikeOut) style.Include(TFontStyle::fsStrikeOut);
    if (underline) style.Include(TFontStyle::fsUnderline);
}

void UnpackFontStyle(const TFontStyles& style, bool& bold, bool& italic, bool& strikeOut, bool& underline) {
    bold = style.Contains(TFontStyle::fsBold);
    italic = style.Contains(TFontStyle::fsItalic);
    strikeOut = style.Contains(TFontStyle::fsStrikeOut);
    underline = style.Contains(TFontStyle::fsUnderline);
}

}  // namespace vordin
