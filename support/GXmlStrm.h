// In-memory XML text writer: one element per line, indented, CR LF line ends.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "support/StringList.h"

namespace vordin {

// Where the writer stood: length of its text, open elements and indentation.
struct TXmlWriterState {
    std::size_t Size = 0;
    int Depth = 0;
    int Indent = 0;
};

class TXmlStreamWriter {
public:
    // Names of the open elements, the innermost last.
    TStringList NameStack;
    // Blanks written in front of the next line; 2 more per open element.
    int Indent = 0;

    TXmlStreamWriter(bool standalone, bool writeProlog);

    // Each character outside ASCII (UTF-8, else Latin-1) as "&#n;", the five markup characters as
    // entities, control characters and U+FFFE/U+FFFF, which XML has no reference for, as "&#65533;" (tab
    // and line ends stay), everything else as is.
    static std::string XmlEscape(std::string_view text);
    // Element name from a caption: one trailing ":" dropped, trimmed, blanks to "_", A-Z lowered.
    static std::string XmlTagName(std::string_view caption);

    void OpenElement(std::string_view name, std::string_view attrs = {});
    // One line <name attrs>text</name>; nothing when text is empty. The closing tag takes name up to
    // its first blank, so attributes may be given inside name.
    void WriteElement(std::string_view name, std::string_view text, std::string_view attrs = {},
                      bool escape = true);
    void CloseElement();
    // Writes a closing tag without touching the stack of open elements.
    void CloseNamedElement(std::string_view name);
    void WriteTextLine(std::string_view text);
    void WriteIndent();
    void WriteRaw(std::string_view text);
    void WriteEscaped(std::string_view text);

    // The text written so far.
    const std::string& Text() const { return FBuffer; }
    std::size_t Size() const { return FBuffer.size(); }
    // The writer always writes at the end of its text.
    std::size_t Position() const { return FBuffer.size(); }
    // Cuts the text back to size bytes; stack and indentation stay. A size beyond the text raises.
    void SetSize(std::size_t size);
    // Appends the text's lines to lines (split on CR LF, LF and CR; no empty line after the last break).
    void GetLines(TStringList& lines) const;

    TXmlWriterState SaveState() const;
    // Cuts the text back and returns the open elements and indentation to a saved state.
    void RestoreState(const TXmlWriterState& state);

private:
    std::string FBuffer;

    void WriteLineEnd() { FBuffer += "\r\n"; }
    void WriteOpeningTag(std::string_view name, std::string_view attrs);
};

}  // namespace vordin
