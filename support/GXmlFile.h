// Line-oriented reader of XML option files: finds a tag, or a tag's value, within one line.
#pragma once

#include <string>
#include <string_view>

#include "support/StringList.h"

namespace vordin {

class TXmlFileSimpleReader : public TStringList {
public:
    // Loads the lines of the file; raises EVordinError when it cannot be read.
    explicit TXmlFileSimpleReader(const std::string& fileName);

    // First line in fromLine..toLine holding "<" + tag (a longer tag name matches too) and a ">":
    // text := what stands between that "<" and the line's first ">". -1 means the first or last line;
    // a range reaching past the lines is cut to them. False, with text and lineIndex unchanged, when
    // no line qualifies.
    bool FindTag(std::string_view tag, std::string& text, int& lineIndex, int fromLine = -1,
                 int toLine = -1) const;
    // The text between "<" + name ... ">" and the next "<" on the first line in range that has both;
    // def when none has.
    std::string ReadValue(std::string_view name, std::string_view def, int fromLine = -1,
                          int toLine = -1) const;

private:
    // The range as valid line indexes; first > last when it holds no line.
    void LineRange(int fromLine, int toLine, int& first, int& last) const;
};

}  // namespace vordin
