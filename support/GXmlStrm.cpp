#include "support/GXmlStrm.h"

#include "platform/VordinError.h"
#include "support/GString.h"
#include "support/GTextChar.h"
#include "support/GTools.h"

namespace vordin {

TXmlStreamWriter::TXmlStreamWriter(bool standalone, bool writeProlog) {
    if (!writeProlog) return;
    FBuffer += standalone ? R"(<?xml version="1.0" standalone="yes"?>)" : R"(<?xml version="1.0" standalone="no"?>)";
    WriteLineEnd();
}

std::string TXmlStreamWriter::XmlEscape(std::string_view text) {
    // What XML 1.0 has no character for, not even as a reference.
    constexpr char32_t Replacement = 0xFFFD;
    std::string out;
    out.reserve(text.size());
    for (std::size_t pos = 0; pos < text.size();) {
        const auto c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80) {
            const char32_t u = NextTextChar(text, pos);
            AppendCharRef(out, u == 0xFFFE || u == 0xFFFF ? Replacement : u);
            continue;
        }
        ++pos;
        switch (c) {
            case '&': out += "&amp;"; break;
            case '\'': out += "&apos;"; break;
            case '>': out += "&gt;"; break;
            case '<': out += "&lt;"; break;
            case '"': out += "&quot;"; break;
            case '\t':
            case '\n':
            case '\r': out += static_cast<char>(c); break;
            default:
                if (c < 0x20) AppendCharRef(out, Replacement);
                else out += static_cast<char>(c);
        }
    }
    return out;
}

std::string TXmlStreamWriter::XmlTagName(std::string_view caption) {
    if (!caption.empty() && caption.back() == ':') caption.remove_suffix(1);
    std::string name(TrimView(caption));
    for (char& c : name) {
        if (c == ' ') c = '_';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return name;
}

void TXmlStreamWriter::WriteOpeningTag(std::string_view name, std::string_view attrs) {
    FBuffer += '<';
    FBuffer += name;
    if (!attrs.empty()) {
        FBuffer += ' ';
        FBuffer += attrs;
    }
    FBuffer += '>';
}

void TXmlStreamWriter::OpenElement(std::string_view name, std::string_view attrs) {
    WriteIndent();
    WriteOpeningTag(name, attrs);
    WriteLineEnd();
    Indent += 2;
    NameStack.Add(name);
}

void TXmlStreamWriter::WriteElement(std::string_view name, std::string_view text, std::string_view attrs,
                                    bool escape) {
    if (text.empty()) return;
    WriteIndent();
    WriteOpeningTag(name, attrs);
    FBuffer += escape ? XmlEscape(text) : std::string(text);
    FBuffer += "</";
    FBuffer += name.substr(0, name.find(' '));
    FBuffer += '>';
    WriteLineEnd();
}

void TXmlStreamWriter::CloseElement() {
    if (NameStack.Empty()) return;
    const int last = NameStack.Count() - 1;
    CloseNamedElement(NameStack[last]);
    NameStack.Delete(last);
}

void TXmlStreamWriter::CloseNamedElement(std::string_view name) {
    Indent -= 2;
    WriteIndent();
    FBuffer += "</";
    FBuffer += name;
    FBuffer += '>';
    WriteLineEnd();
}

void TXmlStreamWriter::WriteTextLine(std::string_view text) {
    Indent += 2;
    WriteIndent();
    FBuffer += XmlEscape(text);
    WriteLineEnd();
    Indent -= 2;
}

void TXmlStreamWriter::WriteIndent() {
    if (Indent > 0) FBuffer.append(static_cast<std::size_t>(Indent), ' ');
}

void TXmlStreamWriter::WriteRaw(std::string_view text) { FBuffer += text; }

void TXmlStreamWriter::WriteEscaped(std::string_view text) { FBuffer += XmlEscape(text); }

void TXmlStreamWriter::SetSize(std::size_t size) {
    if (size > FBuffer.size())
        throw EVordinError("XML text cannot grow to " + std::to_string(size) + " bytes by a cut");
    FBuffer.resize(size);
}

void TXmlStreamWriter::GetLines(TStringList& lines) const { TextToLines(FBuffer, lines); }

TXmlWriterState TXmlStreamWriter::SaveState() const { return {FBuffer.size(), NameStack.Count(), Indent}; }

void TXmlStreamWriter::RestoreState(const TXmlWriterState& state) {
    if (state.Depth < 0 || state.Depth > NameStack.Count())
        throw EVordinError("XML writer state names elements that are no longer open");
    SetSize(state.Size);
    NameStack.Items.resize(static_cast<std::size_t>(state.Depth));
    Indent = state.Indent;
}

}  // namespace vordin
