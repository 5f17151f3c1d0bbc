/*
 * Cuts, searches, compares and escapes strings byte by byte. Character and word positions are
 * 1-based, which leaves 0 for a character that was not found. The word functions share
 * ForEachWord, which treats a run of delimiters as one and so never yields an empty word. TrimView
 * and ExtractWordView return views into the caller's text, valid only while that text lives; Trim
 * and ExtractWord copy them.
 */
#include "support/GString.h"

#include "support/GAsmCode.h"

namespace vordin {

// Without a match both TextBefore and TextAfter return the whole text, so the result alone does
// not tell whether sub was there. "key=value" split at "=" gives "key" and "value".
std::string TextBefore(std::string_view text, std::string_view sub) {
    const auto p = text.find(sub);
    return std::string(p == std::string_view::npos ? text : text.substr(0, p));
}

std::string TextAfter(std::string_view text, std::string_view sub) {
    const auto p = text.find(sub);
    return std::string(p == std::string_view::npos ? text : text.substr(p + sub.size()));
}

std::string DropFirstChar(std::string_view s) { return s.empty() ? std::string() : std::string(s.substr(1)); }

std::string DropLastChar(std::string_view s) {
    return s.empty() ? std::string() : std::string(s.substr(0, s.size() - 1));
}

bool HasPathChars(std::string_view name) { return name.find_first_of(":\\") != std::string_view::npos; }

int CharPos(char c, std::string_view s) {
    const auto p = s.find(c);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

int LastCharPos(char c, std::string_view s) {
    const auto p = s.rfind(c);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string TextAfterLastChar(char c, std::string_view s) {
    const auto p = s.rfind(c);
    return std::string(p == std::string_view::npos ? s : s.substr(p + 1));
}

// With '/' and n = 2, "a/b/c" gives "a/b". Too few occurrences give an empty string, unlike
// TextBefore, which returns the whole text.
std::string TextBeforeNthChar(char c, int n, std::string_view s) {
    if (n < 1) return {};
    std::size_t from = 0;
    for (int k = 1;; ++k) {
        const auto p = s.find(c, from);
        if (p == std::string_view::npos) return {};
        if (k == n) return std::string(s.substr(0, p));
        // Only the search moves on; the result is still cut from the start of s.
        from = p + 1;
    }
}

bool HasChar(std::string_view delims, char c) {
    // Delimiter sets are a few characters: a plain loop, no library call per character.
    for (const char d : delims)
        if (d == c) return true;
    return false;
}

namespace {

// Calls f(start, length) for each word; stops when f returns false.
template <typename F>
void ForEachWord(std::string_view s, std::string_view delims, F f) {
    // For ";;a;b;" with delimiter ";", f gets (2, 1) and then (4, 1).
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && HasChar(delims, s[i])) ++i;
        // Trailing delimiters end the text here, before an empty word could be reported.
        if (i >= s.size()) break;
        const std::size_t start = i;
        while (i < s.size() && !HasChar(delims, s[i])) ++i;
        if (!f(start, i - start)) return;
    }
}

}  // namespace

int WordCount(std::string_view s, std::string_view delims) {
    int n = 0;
    ForEachWord(s, delims, [&](std::size_t, std::size_t) { ++n; return true; });
    return n;
}

// pos is written only when the word exists. An n below 1 finds the first word, because k is
// already 1 at the first comparison.
bool FindWordPosition(int n, std::string_view s, std::string_view delims, int& pos) {
    int k = 0;
    bool found = false;
    ForEachWord(s, delims, [&](std::size_t start, std::size_t) {
        if (++k < n) return true;
        found = true;
        pos = static_cast<int>(start) + 1;
        return false;
    });
    return found;
}

// As words are never empty, an empty result means that there is no n-th word.
std::string_view ExtractWordView(int n, std::string_view s, std::string_view delims) {
    int k = 0;
    std::string_view word;
    ForEachWord(s, delims, [&](std::size_t start, std::size_t len) {
        if (++k < n) return true;
        word = s.substr(start, len);
        return false;
    });
    return word;
}

std::string ExtractWord(int n, std::string_view s, std::string_view delims) {
    return std::string(ExtractWordView(n, s, delims));
}

std::string_view TrimView(std::string_view s) {
    // Trims control characters as well as blanks. The unsigned casts keep bytes from 0x80 up,
    // which could otherwise count as negative and be cut off. If everything is trimmed, b meets e
    // and the view is empty.
    std::size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
    return s.substr(b, e - b);
}

std::string Trim(std::string_view s) { return std::string(TrimView(s)); }

// Width counts bytes, and a longer string is returned uncut.
std::string PadRight(std::string_view s, std::size_t width) {
    std::string padded(s);
    if (padded.size() < width) padded.append(width - padded.size(), ' ');
    return padded;
}

// Changes a to z only, so bytes outside ASCII and the length stay as they are.
std::string UpperCaseAscii(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    return out;
}

std::string LowerCaseAscii(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return out;
}

// Orders by the first differing folded byte; if there is none, the shorter string comes first, so
// "ab" sorts before "abc".
int AnsiCompareText(std::string_view a, std::string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const int ca = FoldByte(static_cast<unsigned char>(a[i]));
        const int cb = FoldByte(static_cast<unsigned char>(b[i]));
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool StartsWithText(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && FastSameText(s.substr(0, prefix.size()), prefix);
}

bool EndsWithText(std::string_view s, std::string_view suffix) {
    // The size test must come first: with a longer suffix the unsigned subtraction would wrap and
    // substr would throw.
    return s.size() >= suffix.size() && FastSameText(s.substr(s.size() - suffix.size()), suffix);
}

// A line feed, byte 10, becomes "\x0A": its high half 0 and low half 10 index Hex. Bytes from 0x7F
// up are escaped as well, so the result is plain ASCII.
std::string EscapedText(std::string_view text, bool keepTabs) {
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 0x20 && byte < 0x7F) || (keepTabs && c == '\t')) {
            escaped += c;
        } else {
            escaped += "\\x";
            escaped += Hex[byte >> 4];
            escaped += Hex[byte & 15];
        }
    }
    return escaped;
}

std::string QuotedValue(std::string_view value) { return "'" + EscapedText(value) + "'"; }

}  // namespace vordin
