// Colours as the settings store them: 0x00BBGGRR, or a system colour (0x80000000 + its index).
#pragma once

#include <QColor>
#include <cstdint>

namespace vordin {

// A system colour comes from the application's palette; an unknown index gives the window colour.
QColor StoredColorToQ(std::int32_t color);
std::int32_t QToStoredColor(const QColor& color);

// text when it stands out from background (a contrast ratio of at least 3), else black or white,
// whichever stands out more.
QColor ReadableTextColor(const QColor& text, const QColor& background);

}  // namespace vordin
