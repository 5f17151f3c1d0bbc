/*
 * Holds the text of a module as a list of lines and reduces it to bare code with a status for each
 * line. Lines are added together with the file and row they came from; Scan then walks them in
 * place, cutting comments, blanking excluded code and passing directives to the handler, whose
 * answers switch an active flag. Line numbers hold through all of this, up to the final "end.", so
 * statuses and file positions still match the lines. The texts can be released afterwards, while
 * file positions and statuses remain.
 */
#include "engine/PCodLine.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>

#include "engine/PCodDir.h"
#include "engine/PCodUtil.h"
#include "engine/PSrcMod.h"
#include "platform/VordinError.h"
#include "support/BFile.h"
#include "support/GAsmCode.h"
#include "support/GErrors.h"
#include "support/GString.h"

namespace vordin {

namespace {

constexpr auto npos = std::string::npos;

enum : std::uint8_t {
    ccIdent = 1,      // letter, digit or "_"
    ccActiveStop = 2, // may open a comment, a literal, a "string" or the final "end."
    ccExcludedStop = 4
};

constexpr std::array<std::uint8_t, 256> CharClasses = [] {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_') t[c] |= ccIdent;
    }
    for (const char c : {'{', '(', '\'', '/', '.'}) t[static_cast<unsigned char>(c)] |= ccActiveStop | ccExcludedStop;
    t['S'] |= ccActiveStop;
    t['s'] |= ccActiveStop;
    return t;
}();

std::uint8_t CharClass(char c) { return CharClasses[static_cast<unsigned char>(c)]; }

bool IsIdentChar(char c) { return (CharClass(c) & ccIdent) != 0; }

// The stop at pos can act: "(" and "/" only when doubled as comment openers, "." only after a "d",
// an "s" only at the start of a word.
bool StopActs(const char* d, std::size_t n, std::size_t pos) {
    switch (d[pos]) {
        case '(': return pos + 1 < n && d[pos + 1] == '*';
        case '/': return pos + 1 < n && d[pos + 1] == '/';
        // Only a cheap filter on the last letter; Scan itself checks for the whole word "end".
        case '.': return pos >= 3 && (d[pos - 1] == 'd' || d[pos - 1] == 'D');
        case 'S':
        case 's': return pos == 0 || !IsIdentChar(d[pos - 1]);
        default: return true;
    }
}

// Status of a line after active code met an ordinary character.
TCodeLineStatus WithCode(TCodeLineStatus s) {
    // A comment earlier on the line is remembered: in "{x} A" the comment gives stComment and the
    // "A" raises it to stPartComment.
    return s == stComment || s == stPartComment ? stPartComment : stCode;
}

// Status of a line after excluded code met any character.
TCodeLineStatus WithExcluded(TCodeLineStatus s) {
    return s == stBlank || s == stInvalid ? stInvalid : stPartInvalid;
}

}  // namespace

// Both module and directiveHandler may be null; the methods below test them before use. The marker
// is trimmed here because ScanLineComment compares it with trimmed text.
TCodeLines::TCodeLines(TSourceModule* module, TTargetVersion target, TDirectiveHandler* directiveHandler,
                       bool allowMultiByte, bool breakOnMissingInc, bool formsAsDFM, bool suppressedLines,
                       std::string_view suppressedLineMarker)
    : FModule(module),
      FTarget(target),
      FDirectiveHandler(directiveHandler),
      FAllowMultiByte(allowMultiByte),
      FBreakOnMissingInc(breakOnMissingInc),
      FFormsAsDFM(formsAsDFM),
      FSuppressedLines(suppressedLines),
      FSuppressedLineMarker(Trim(suppressedLineMarker)) {}

// The count must not be negative, as the conversion would make it a huge size that reserve refuses
// with an exception. With a capacity of 1000, a request for 1001 reserves 2000.
void TCodeLines::Reserve(int count) {
    const auto n = static_cast<std::size_t>(count);
    if (n <= FFileIndexes.capacity()) return;
    // At least doubled, so that many included files do not each move the whole store.
    const std::size_t capacity = std::max(n, 2 * FFileIndexes.capacity());
    FLines.reserve(capacity);
    FFileIndexes.reserve(capacity);
    FFileLines.reserve(capacity);
}

void TCodeLines::AddLine(std::string text, int fileIndex, int fileLine) {
    FTextCurrent = false;
    FLines.push_back(std::move(text));
    FFileIndexes.push_back(fileIndex);
    FFileLines.push_back(fileLine);
    ++FCount;
    FTextsReleased = false;
}

// File positions outlive the texts, so after ReleaseTexts only the two position lists shrink.
// Statuses are not moved along; Scan shortens them itself when it deletes the tail.
void TCodeLines::DeleteLine(int index) {
    if (index < 0 || index >= FCount) throw EListError(index);
    FTextCurrent = false;
    const auto at = static_cast<std::ptrdiff_t>(index);
    if (!FTextsReleased) FLines.erase(FLines.begin() + at);
    FFileIndexes.erase(FFileIndexes.begin() + at);
    FFileLines.erase(FFileLines.begin() + at);
    --FCount;
}

void TCodeLines::SetFileIndexAll(int fileIndex) {
    for (int i = 0; i < FCount; ++i) {
        FFileIndexes[static_cast<std::size_t>(i)] = fileIndex;
        FFileLines[static_cast<std::size_t>(i)] = i;
    }
}

int TCodeLines::GetFileIndex(int index) const {
    if (index < 0 || index >= FCount) throw EListError(index);
    return FFileIndexes[static_cast<std::size_t>(index)];
}

int TCodeLines::GetFileLine(int index) const {
    if (index < 0 || index >= FCount) throw EListError(index);
    return FFileLines[static_cast<std::size_t>(index)];
}

const std::string& TCodeLines::GetLine(int index) const {
    if (!HasText(index)) throw EListError(index);
    return FLines[static_cast<std::size_t>(index)];
}

// The view points into the stored line and goes stale when that line or the list changes. A line
// without text gives an empty view, where GetLine throws.
std::string_view TCodeLines::LineText(int index) const {
    if (!HasText(index)) return {};
    return FLines[static_cast<std::size_t>(index)];
}

void TCodeLines::SetLine(int index, std::string text) {
    if (!HasText(index)) throw EListError(index);
    FTextCurrent = false;
    FLines[static_cast<std::size_t>(index)] = std::move(text);
}

// The upper bound is the size of the status list, not FCount, so a line that has no status yet
// counts as stBlank instead of failing.
TCodeLineStatus TCodeLines::GetStatus(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= FStatuses.size()) return stBlank;
    return FStatuses[static_cast<std::size_t>(index)];
}

// Appends to the lines already there, with file index 0. CR LF, a lone CR and a lone LF each end
// one line; a break at the very end adds no empty line, so "a\r\nb\n" gives just "a" and "b".
void TCodeLines::LoadFromText(std::string_view text) {
    int n = 0;
    while (!text.empty()) {
        const auto end = text.find_first_of("\r\n");
        AddLine(std::string(text.substr(0, end)), 0, n++);
        if (end == std::string_view::npos) break;
        const std::size_t next = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        text.remove_prefix(next);
    }
}

void TCodeLines::LoadFromStream(std::istream& stream) {
    std::ostringstream all;
    all << stream.rdbuf();
    LoadFromText(all.str());
}

void TCodeLines::SaveToStream(std::ostream& stream) const {
    std::string text;
    SaveToText(text);
    stream.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void TCodeLines::SaveToText(std::string& text) const {
    text.clear();
    if (FTextsReleased) return;
    std::size_t size = 0;
    for (const auto& line : FLines) size += line.size() + 2;
    text.reserve(size);
    for (const auto& line : FLines) {
        text += line;
        text += "\r\n";
    }
}

// Builds the joined text only when a change has cleared FTextCurrent, so each method that edits
// lines has to clear it. The reference is to the kept text, whose content changes with the next
// rebuild.
const std::string& TCodeLines::Text() const {
    if (!FTextCurrent) {
        SaveToText(FText);
        FTextCurrent = true;
    }
    return FText;
}

// Swapping with empty objects gives the memory back, while clear() could keep the capacity.
void TCodeLines::ReleaseTexts() {
    std::vector<std::string>().swap(FLines);
    std::string().swap(FText);
    FTextCurrent = false;
    FTextsReleased = true;
}

std::string TCodeLines::FileNameOfLine(int line) const {
    return FModule ? FModule->LineFileName(line) : std::string();
}

std::string TCodeLines::OwnFileName() const {
    return FModule && FModule->Files.Count() > 0 ? FModule->Files[0] : std::string();
}

void TCodeLines::SyntaxError(int line) const {
    throw EOwnHandledError("Syntax error at row " + std::to_string(line + 1) + " in " + FileNameOfLine(line));
}

// In multi-byte text a hit may be half of a two-byte character. Its kind is therefore asked, and
// the search goes on one byte further for kind 2 and two bytes further for kind 1. A hit at 0 has
// no byte before it and is taken as it is.
std::size_t TCodeLines::FindCloser(std::string_view text, std::string_view closer) const {
    std::size_t q = text.find(closer);
    while (FAllowMultiByte && q != npos && q >= 1) {
        const int kind = DbcsByteType(text.data(), static_cast<int>(q));
        if (kind == 2) q = text.find(closer, q + 1);
        else if (kind == 1) q = text.find(closer, q + 2);
        else break;
    }
    return q;
}

// Removes one comment and returns where scanning resumes. Lines are shortened or emptied but not
// deleted, so line numbers hold. If body is given, it collects the comment's text with a blank for
// each line break. A comment without a closer throws, naming the row of its opener.
TCodeLines::TCommentEnd TCodeLines::CutComment(int i, std::size_t pos, std::size_t openerLength,
                                               std::string_view closer, bool setStatuses, bool active,
                                               std::string* body) {
    const bool mark = setStatuses && active;
    std::string& first = FLines[static_cast<std::size_t>(i)];
    const std::size_t from = pos + openerLength;
    if (mark) {
        if (Status(i) == stCode) SetStatus(i, stPartComment);
        else if (Status(i) == stBlank) SetStatus(i, stComment);
    }
    TCommentEnd end{i, pos};
    // Searching behind the opener keeps "(*)" from being closed by its own star.
    const std::size_t q = FindCloser(std::string_view(first).substr(from), closer);
    if (q != npos) {
        // The comment gives way to one blank, none before a ".".
        if (body) body->assign(first, from, q);
        const std::size_t after = from + q + closer.size();
        // The blank keeps "a{x}b" two words, while "end{x}." must join into "end." for Scan to
        // find the end of the module.
        if (after == first.size() || first[after] != '.') {
            first[pos] = ' ';
            first.erase(pos + 1, after - pos - 1);
        } else {
            first.erase(pos, after - pos);
        }
    } else {
        if (body) body->assign(first, from);
        first.resize(pos);
        int j = i + 1;
        for (; j < FCount; ++j) {
            std::string& line = FLines[static_cast<std::size_t>(j)];
            const std::size_t c = FindCloser(line, closer);
            if (c != npos) {
                if (body) {
                    *body += ' ';
                    body->append(line, 0, c);
                }
                line.erase(0, c + closer.size());
                break;
            }
            if (body) {
                *body += ' ';
                *body += line;
            }
            line.clear();
            if (mark && Status(j) != stPartComment) SetStatus(j, stComment);
        }
        if (j >= FCount) SyntaxError(i);
        end = {j, 0};
    }
    // A line that held code before the comment was set to stPartComment above and must not fall
    // back to stComment.
    if (mark && Status(end.Line) != stPartComment) SetStatus(end.Line, stComment);
    return end;
}

void TCodeLines::TakeResourceFile(std::string name) {
    if (!FModule) return;
    // In a module named Main, "*.dfm" becomes "Main.dfm".
    if (!name.empty() && name.front() == '*') name.replace(0, 1, FModule->Name);
    const std::string ext = LowerCaseAscii(ExtractFileExt(name));
    if ((FFormsAsDFM && (ext == ".dfm" || ext == ".nfm")) || (!FFormsAsDFM && ext == ".xfm")) {
        FModule->HasFormFile = true;
        FModule->FormFile = std::move(name);
    } else {
        FModule->ResourceFiles.Add(name);
        FModule->ResourceData1.Append(nullptr);
        FModule->ResourceData2.Append(nullptr);
    }
}

// The text is the directive's body behind the "$". An include directive that arrives here in
// active code is an error under FBreakOnMissingInc; in excluded code it is let pass. namePos
// counts from 1, hence the subtraction.
void TCodeLines::HandleDirective(int i, const std::string& text, bool& active) {
    int namePos = 0;
    if (active && FBreakOnMissingInc && IsIncludeDirective(text, 1, namePos)) {
        throw EOwnHandledError("Cannot find " + text.substr(static_cast<std::size_t>(namePos - 1)) +
                               " referenced in " + FileNameOfLine(i));
    }
    if (!FDirectiveHandler) return;
    std::string fileName;
    int result = drNoChange;
    try {
        result = FDirectiveHandler->HandleDirective(text, fileName);
    } catch (const EDirectiveError& e) {
        throw EOwnHandledError(std::string(e.what()) + " at row " + std::to_string(i + 1) + " in " +
                               FileNameOfLine(i));
    } catch (const EEndifDirectiveMissing& e) {
        throw EOwnHandledError(std::string(e.what()) + " in " + OwnFileName());
    }
    if (result == drInclude) active = true;
    else if (result == drExclude || result == drExcludeDone) active = false;
    // Tested after the handler's answer is applied, so a file name counts only if the code behind
    // the directive is active.
    if (active && !fileName.empty()) TakeResourceFile(std::move(fileName));
}

void TCodeLines::ScanLineComment(int i, std::size_t pos, bool active) {
    std::string& line = FLines[static_cast<std::size_t>(i)];
    if (active) {
        const TCodeLineStatus s = Status(i);
        SetStatus(i, s == stCode || s == stPartComment ? stPartComment : stComment);
        // With the marker "X1", the line "Foo; // x1 why" becomes stCodeSuppressed: case is
        // ignored and only the comment's first two characters are compared. A line with nothing
        // but the comment stays stComment.
        if (FSuppressedLines && !FSuppressedLineMarker.empty() && Status(i) == stPartComment) {
            const std::string comment = Trim(std::string_view(line).substr(pos + 2));
            const std::string_view head = TrimView(std::string_view(comment).substr(0, FSuppressedLineMarker.size()));
            if (FastSameText(head, FSuppressedLineMarker)) SetStatus(i, stCodeSuppressed);
        }
    } else {
        SetStatus(i, WithExcluded(Status(i)));
    }
    line = Trim(std::string_view(line).substr(0, pos));
}

std::size_t TCodeLines::SkipPlain(int i, std::string& line, std::size_t pos, bool active, bool noPending) {
    char* const d = line.data();
    const std::size_t n = line.size();
    if (active) {
        // Other characters leave a line already holding code as it is.
        const TCodeLineStatus s = Status(i);
        // Skipping ahead is right only when nothing skipped could matter: the line already counts
        // as code, and no "string" waits for the delimiter that settles its length.
        if (!noPending || (s != stCode && s != stPartComment)) return pos;
        for (; pos < n; ++pos)
            if ((CharClass(d[pos]) & ccActiveStop) != 0 && StopActs(d, n, pos)) break;
        return pos;
    }
    // Excluded code: other characters become blanks.
    const std::size_t start = pos;
    for (; pos < n; ++pos)
        if ((CharClass(d[pos]) & ccExcludedStop) != 0 && StopActs(d, n, pos)) break;
    if (pos > start) {
        // Overwriting with blanks instead of deleting keeps the columns of later code on the line.
        std::memset(d + start, ' ', pos - start);
        SetStatus(i, WithExcluded(Status(i)));
    }
    return pos;
}

void TCodeLines::Scan() {
    // Scanning rewrites lines: a text built before or during it is out of date afterwards.
    struct TTextOutdated {
        // A destructor does this so that the early return and an exception leaving the scan clear
        // the flag too.
        bool& Current;
        ~TTextOutdated() { Current = false; }
    } textOutdated{FTextCurrent};
    FTextCurrent = false;
    FStatuses.assign(static_cast<std::size_t>(FCount) + 5, stBlank);
    if (FTextsReleased) return;
    if (FDirectiveHandler) FDirectiveHandler->Reset();
    bool active = true;
    std::size_t pendingString = npos;  // characters up to and including the "g" of a waiting "string"
    int pendingLine = 0;
    for (int i = 0; i < FCount; ++i) {
        std::size_t pos = 0;
        for (;;) {
            std::string* line = &FLines[static_cast<std::size_t>(i)];
            if (pos >= line->size()) break;
            pos = SkipPlain(i, *line, pos, active, pendingString == npos);
            if (pos >= line->size()) break;
            const char c = (*line)[pos];
            const auto next = [&](std::size_t k) { return pos + k < line->size() ? (*line)[pos + k] : '\0'; };
            if (c == '{' || (c == '(' && next(1) == '*')) {
                const bool brace = c == '{';
                const std::size_t opener = brace ? 1 : 2;
                const std::string_view closer = brace ? "}" : "*)";
                TCommentEnd end;
                if (next(opener) == '$') {
                    std::string text;
                    end = CutComment(i, pos, opener + 1, closer, false, active, &text);
                    // Called before i moves to the closing line, so messages name the row where
                    // the directive starts.
                    HandleDirective(i, text, active);
                } else {
                    end = CutComment(i, pos, opener, closer, true, active, nullptr);
                }
                i = end.Line;
                pos = end.Pos;
                continue;
            }
            switch (c) {
                case '\'': {
                    // The scan jumps to the closing quote, so a "{" within a literal opens no
                    // comment. A doubled quote reads as two adjoining literals, and an unclosed
                    // literal ends with its line.
                    const std::size_t close = line->find('\'', pos + 1);
                    const std::size_t last = close == npos ? line->size() - 1 : close;
                    if (active) {
                        const TCodeLineStatus s = Status(i);
                        if (s == stBlank) SetStatus(i, stCode);
                        else if (s == stComment) SetStatus(i, stPartComment);
                    } else {
                        for (std::size_t k = pos; k < last; ++k) (*line)[k] = ' ';
                    }
                    pos = last;
                    break;
                }
                case '/':
                    if (next(1) == '/' && FTarget >= 2) {
                        ScanLineComment(i, pos, active);
                        pos = npos;
                    }
                    break;
                case 'S':
                case 's':
                    if (active && FTarget >= 2 && line->size() - pos >= 6 &&
                        FastSameText(std::string_view(*line).substr(pos + 1, 5), "tring") &&
                        !IsIdentChar(next(6)) && (pos == 0 || !IsIdentChar((*line)[pos - 1]))) {
                        // In "S: string;" the word starts at 3, so 9 is kept, the place just
                        // behind it. Whether a length must be added shows only at the next
                        // delimiter, perhaps on a later line.
                        pendingString = pos + 6;
                        pendingLine = i;
                        pos += 5;
                    }
                    break;
                case ')':
                case ';':
                case '=':
                case ']':
                    if (active && pendingString != npos) {
                        if (!FDirectiveHandler || !FDirectiveHandler->IsSwitchOn("H+")) {
                            std::string& target = FLines[static_cast<std::size_t>(pendingLine)];
                            // Unless H+ is on, "S: string;" becomes "S: string[255];". The min is
                            // for a line trimmed meanwhile: "  S: string // x" noted 11, but
                            // ScanLineComment cut it to nine characters, so the length goes to its
                            // end.
                            target.insert(std::min(pendingString, target.size()), "[255]");
                            if (pendingLine == i) ++pos;
                        }
                        // Cleared so that the inserted "]" and the same delimiter, when the scan
                        // meets them, insert nothing more.
                        pendingString = npos;
                    }
                    break;
                case '[':
                    // A declared length, as in "string[20]", needs no default.
                    if (active) pendingString = npos;
                    break;
                case '.':
                    // The character before the word must not belong to an identifier, or "Append."
                    // would end the module. Excluded letters are blanks by now and cannot match.
                    if (pos >= 3 && FastSameText(std::string_view(*line).substr(pos - 3, 3), "end") &&
                        (pos == 3 || !IsIdentChar((*line)[pos - 4]))) {
                        // Whatever follows the final "end." is dropped. Lines are deleted from the
                        // back, so no erase has to move others. Returning here passes over the
                        // closing checks for a waiting "string" and for open blocks.
                        line->resize(pos + 1);
                        while (FCount > i + 1) DeleteLine(FCount - 1);
                        FStatuses.resize(static_cast<std::size_t>(i) + 2);
                        return;
                    }
                    break;
                case ' ':
                    // The rest of a run of blanks changes nothing in active code.
                    if (active)
                        while (pos + 1 < line->size() && (*line)[pos + 1] == ' ') ++pos;
                    break;
                case '(':
                    break;
                default:
                    if (active) {
                        SetStatus(i, WithCode(Status(i)));
                        // Nor does the rest of a word: its letters set the same status, an "s" in it
                        // opens no "string".
                        while (pos + 1 < line->size() && IsIdentChar((*line)[pos + 1])) ++pos;
                    }
            }
            if (pos == npos) break;
            if (!active) {
                (*line)[pos] = ' ';
                SetStatus(i, WithExcluded(Status(i)));
            }
            ++pos;
        }
    }
    // A "string" still waiting after the last line has met no delimiter, so the declaration is
    // incomplete.
    if (pendingString != npos) SyntaxError(FCount);
    if (FDirectiveHandler) {
        try {
            FDirectiveHandler->CheckBlocksClosed();
        } catch (const EEndifDirectiveMissing& e) {
            throw EOwnHandledError(std::string(e.what()) + " in " + OwnFileName());
        }
    }
}

}  // namespace vordin
