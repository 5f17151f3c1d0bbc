// Conversions between the system's 8-bit texts and Qt strings.
#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <string_view>

namespace vordin {

// A valid UTF-8 sequence is one character; any other byte is the Windows-1252 character of its value.
QString ToQ(std::string_view text);
// The UTF-8 bytes of text: every UTF-8 text shown with ToQ comes back byte-exact.
std::string FromQ(const QString& text);
// The bytes of an edited field that was filled with ToQ(shown): shown itself when the text is unchanged,
// otherwise the text encoded like shown: Windows-1252 ("?" for other characters) when shown holds a byte
// that is not part of valid UTF-8, UTF-8 else.
std::string FromQ(const QString& text, std::string_view shown);

// File-system paths from Qt's pickers are the local 8-bit (UTF-8) names of the files.
std::string QToPath(const QString& path);
QString PathToQ(std::string_view path);

}  // namespace vordin
