/*
 * Converts between packed 32-bit colours and QColor, and picks a text colour that can be read on a
 * given background. Converting back gives plain RGB, so a system colour does not survive a round
 * trip as a system colour.
 */
#include "app/ui/Colors.h"

#include <QApplication>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace vordin {

namespace {

QPalette::ColorRole SystemColorRole(int index) {
    switch (index) {
        case 5: return QPalette::Base;               // window background
        case 8: return QPalette::WindowText;         // window text
        case 13: return QPalette::Highlight;         // highlight
        case 14: return QPalette::HighlightedText;   // highlight text
        case 15: return QPalette::Button;            // button face
        case 18: return QPalette::ButtonText;        // button text
        case 23: return QPalette::ToolTipText;       // info text
        case 24: return QPalette::ToolTipBase;       // info background
        default: return QPalette::Window;
    }
}

}  // namespace

QColor StoredColorToQ(std::int32_t color) {
    const auto value = static_cast<std::uint32_t>(color);
    // The top bit marks a system colour, and the low byte is its index: 0x80000005 gives the
    // palette's Base colour.
    if (value & 0x80000000u) return QApplication::palette().color(SystemColorRole(static_cast<int>(value & 0xFFu)));
    // Red is the lowest byte, so 0x000080FF becomes red 255, green 128, blue 0.
    return QColor(static_cast<int>(value & 0xFFu), static_cast<int>((value >> 8) & 0xFFu),
                  static_cast<int>((value >> 16) & 0xFFu));
}

// Alpha is dropped, and the top byte stays zero.
std::int32_t QToStoredColor(const QColor& color) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(color.red()) |
                                     (static_cast<std::uint32_t>(color.green()) << 8) |
                                     (static_cast<std::uint32_t>(color.blue()) << 16));
}

namespace {

// The relative luminance of the sRGB colour.
double Luminance(const QColor& color) {
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    // The order of the arguments does not matter. The 0.05 avoids a division by zero for black;
    // black against white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

QColor ReadableTextColor(const QColor& text, const QColor& background) {
    if (Contrast(text, background) >= 3.0) return text;
    // A tie goes to black.
    return Contrast(Qt::black, background) >= Contrast(Qt::white, background) ? QColor(Qt::black) : QColor(Qt::white);
}

}  // namespace vordin
