// Conversions between the system's 8-bit texts and Qt strings.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

namespace vordin {

// Texts are shown as Windows-1252; every byte maps to one character and back, so a text that is only
// displayed and handed back keeps its bytes. A character outside Windows-1252 becomes "?".
QString ToQ(std::string_view text);
std::string FromQ(const QString& text);

// File-system paths from Qt's pickers are the local 8-bit (UTF-8) names of the files.
std::string QToPath(const QString& path);
QString PathToQ(std::string_view path);

}  // namespace vordin
