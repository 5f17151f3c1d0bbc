#include "support/GXmlFile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/VordinError.h"
#include "support/GTools.h"

namespace vordin {

TXmlFileSimpleReader::TXmlFileSimpleReader(const std::string& fileName) {
    std::error_code ec;
    std::ifstream in;
    if (!std::filesystem::is_directory(fileName, ec)) in.open(fileName, std::ios::binary);
    if (!in.is_open()) throw EVordinError("Cannot open file \"" + fileName + "\"");
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) throw EVordinError("Cannot read file \"" + fileName + "\"");
    TextToLines(text, *this);
}

void TXmlFileSimpleReader::LineRange(int fromLine, int toLine, int& first, int& last) const {
    first = std::max(fromLine, 0);
    last = toLine == -1 ? Count() - 1 : std::min(toLine, Count() - 1);
}

namespace {

// Index of "<" + name in line, npos when absent.
std::size_t FindOpening(std::string_view line, std::string_view name) {
    for (std::size_t p = line.find('<'); p != std::string_view::npos; p = line.find('<', p + 1))
        if (line.substr(p + 1, name.size()) == name) return p;
    return std::string_view::npos;
}

}  // namespace

bool TXmlFileSimpleReader::FindTag(std::string_view tag, std::string& text, int& lineIndex, int fromLine,
                                   int toLine) const {
    int first = 0, last = 0;
    LineRange(fromLine, toLine, first, last);
    for (int i = first; i <= last; ++i) {
        const std::string_view line = (*this)[i];
        const auto p = FindOpening(line, tag);
        if (p == std::string_view::npos) continue;
        const auto q = line.find('>');
        if (q == std::string_view::npos) continue;
        text = q > p ? std::string(line.substr(p + 1, q - p - 1)) : std::string();
        lineIndex = i;
        return true;
    }
    return false;
}

std::string TXmlFileSimpleReader::ReadValue(std::string_view name, std::string_view def, int fromLine,
                                            int toLine) const {
    int first = 0, last = 0;
    LineRange(fromLine, toLine, first, last);
    for (int i = first; i <= last; ++i) {
        const std::string_view line = (*this)[i];
        const auto p = FindOpening(line, name);
        if (p == std::string_view::npos) continue;
        std::string_view rest = line.substr(p + name.size());  // from the name's last character
        const auto gt = rest.find('>');
        if (gt != std::string_view::npos) rest.remove_prefix(gt + 1);
        const auto lt = rest.find('<');
        if (lt != std::string_view::npos) return std::string(rest.substr(0, lt));
    }
    return std::string(def);
}

}  // namespace vordin
