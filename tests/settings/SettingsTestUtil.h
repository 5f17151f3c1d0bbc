// Helpers of the settings tests: files in a temporary folder, and INI text edits.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/TempFolder.h"

namespace vordin::test {

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

// The section names of INI text in file order.
inline std::vector<std::string> Sections(const std::string& text) {
    std::vector<std::string> names;
    for (const auto& line : Lines(text))
        if (!line.empty() && line.front() == '[') names.push_back(line.substr(1, line.size() - 2));
    return names;
}

inline bool HasLine(const std::string& text, const std::string& line) {
    for (const auto& l : Lines(text))
        if (l == line) return true;
    return false;
}

// Every "key=value" line changed to another value of the same kind: "0" and "1" swap, other integers
// grow by 3, texts get "X" appended (an empty text becomes "X").
inline std::string ChangeEveryValue(const std::string& text) {
    std::string out;
    for (const auto& line : Lines(text)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || line.front() == '[') {
            out += line + "\r\n";
            continue;
        }
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        std::string changed;
        if (value == "0" || value == "1") {
            changed = value == "0" ? "1" : "0";
        } else if (key == "Compiler") {
            changed = std::to_string((std::stoi(value) + 3) % 24);  // still a known target
        } else if (!value.empty() && value.find_first_not_of("-0123456789") == std::string::npos && value != "-") {
            changed = std::to_string(std::stoll(value) + 3);
        } else {
            changed = value + "X";
        }
        out += key + "=" + changed + "\r\n";
    }
    return out;
}

// The first line where two texts differ, for short failure messages; empty when they are equal.
inline std::string FirstDifference(const std::string& a, const std::string& b) {
    const auto la = Lines(a), lb = Lines(b);
    for (std::size_t i = 0; i < std::max(la.size(), lb.size()); ++i) {
        const std::string x = i < la.size() ? la[i] : "<end>", y = i < lb.size() ? lb[i] : "<end>";
        if (x != y) return "line " + std::to_string(i + 1) + ": '" + x + "' vs '" + y + "'";
    }
    return a == b ? "" : "line ends differ";
}

}  // namespace vordin::test
