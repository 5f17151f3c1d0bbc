// vordin_predefgen: reads the System declaration files of engine/predefined/data, applies the
// differences of each file against its base, checks the result and writes per file a C++ source
// with constexpr row and parameter arrays (PTable<file name>.cpp) and an expanded listing. The
// build runs it before the engine is compiled; any broken check fails the build with the file and
// line of the cause.
//
//   vordin_predefgen [--out DIR] [--listings DIR] FILE.decl...
//
// Without --out and --listings it only checks. The format is described in docs/predefined.md.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Failure {
    std::string File;
    int Line;
    std::string Message;
};

// Being noreturn, this may stand where a value or a valid iterator is needed afterwards: Load, for
// one, dereferences its map iterator right after the failed-lookup test without an else branch.
[[noreturn]] void Fail(const std::string& file, int line, const std::string& message) {
    throw Failure{file, line, message};
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a byte above 127 gives where char is signed.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Names are compared without regard to case, while the rows keep the spelling they were written
// with. Maps keyed by name therefore use Lower on both insertion and lookup.
bool Same(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

std::string Trim(const std::string& s) {
    std::size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    std::size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// ---------------------------------------------------------------------------------------------
// Row model

enum Kind { kType, kConstant, kVariable, kFunction, kProcedure, kField, kRecordField, kClassField, kMember };

// These words appear in error messages and in Ref::Text. "recordfield" and "classfield" cannot be
// written in a reference, since KindOfWord knows only "field".
const char* KindWord(Kind k) {
    switch (k) {
    case kType: return "type";
    case kConstant: return "constant";
    case kVariable: return "variable";
    case kFunction: return "function";
    case kProcedure: return "procedure";
    case kField: return "field";
    case kRecordField: return "recordfield";
    case kClassField: return "classfield";
    case kMember: return "member";
    }
    return "?";
}

// Kinds that a reference word names; "field" covers record and class fields.
std::optional<Kind> KindOfWord(const std::string& w) {
    static const std::map<std::string, Kind> words{
        {"type", kType},         {"constant", kConstant}, {"variable", kVariable}, {"function", kFunction},
        {"procedure", kProcedure}, {"field", kField},     {"member", kMember},
    };
    auto it = words.find(Lower(w));
    if (it == words.end()) return std::nullopt;
    return it->second;
}

// The test is not symmetric. Rows just read from a file are kField, while rows copied from a base
// have been through Check and are already kRecordField or kClassField, so a "field" reference has
// to match all three.
bool KindMatches(Kind ref, Kind row) {
    if (ref == kField) return row == kField || row == kRecordField || row == kClassField;
    return ref == row;
}

// ParamKind lies in 38 to 44: 38 is a parameter without const, var or out, and the other codes are
// worked out in ReadParams. Only the presence of a default is kept, not its value.
struct Param {
    std::string Name;
    int ParamKind = 38;
    std::string Type;
    bool HasDefault = false;
};

// One structure serves all kinds of row. Members that do not apply to a kind keep their zero or
// empty values and are written to the generated table that way, so a new member needs a default
// that suits every kind.
struct Row {
    Kind RowKind = kType;
    std::string Name;
    std::string Type;   // variable or field type, function result
    std::string Owner;  // fields and members
    int Code = 0;       // type kind, constant kind or member kind
    int Visibility = 0;
    // Kept apart from Visibility because Check uses the mere presence of a visibility word to tell
    // class fields from record fields.
    bool VisibilityGiven = false;
    bool ClassMethod = false;
    // Bit n is set when the directive with code n in DirectiveWords is present; "read" is bit 43
    // and "write" bit 56, hence the 64-bit type.
    std::uint64_t Directives = 0;
    std::vector<Param> Params;
    bool Published = false;
    bool Open = false;  // registration notation: the parameter list is still to be filled
    int Group = 0;      // registration notation: the group and the registration number in it
    int Reg = 0;
    // Rows copied from a base keep the position in the base's file, so a message about such a row
    // points to where it was written and not to the file that inherits it.
    std::string File;
    int Line = 0;
};

// 35 is the code of "overload" in DirectiveWords. The two must stay equal, because Check uses this
// to exempt overloaded routines from the duplicate name test.
bool HasOverload(const Row& r) { return (r.Directives >> 35) & 1u; }

// ---------------------------------------------------------------------------------------------
// Code sets of the row notation

const std::map<std::string, int>& DirectiveWords() {
    // The codes are bit positions in Row::Directives and must stay below 64. Keys are lower case
    // with a single blank between words, the form ReadDirectives builds before it looks them up.
    static const std::map<std::string, int> words{
        {"asm statement", 4}, {"asm body", 5}, {"assembler", 6}, {"cdecl", 8},    {"default", 9},
        {"deprecated", 12},   {"external", 18}, {"name", 30},     {"overload", 35}, {"override", 36},
        {"platform", 38},     {"read", 43},     {"stdcall", 52},  {"virtual", 55},  {"write", 56},
    };
    return words;
}

const std::map<std::string, int>& VisibilityWords() {
    // "default" is also a directive, with code 9. Position tells them apart: inside the brackets
    // it is the directive, after them it is the visibility 26.
    static const std::map<std::string, int> words{{"private", 19}, {"protected", 21}, {"public", 23}, {"default", 26}};
    return words;
}

const std::map<std::string, int>& MemberWords() {
    static const std::map<std::string, int> words{
        {"constructor", 6}, {"destructor", 7}, {"function", 8}, {"procedure", 9}};
    return words;
}

// Limits the codes a declared type may have. Check can also give kind 12, for the built-in word
// "file", which is not in this set and so cannot be declared by a type row.
const std::set<int> TypeKinds{0, 1, 2, 3, 4, 5, 6, 10, 11, 13, 14, 16, 18, 19, 20, 21, 23, 24, 25};
const std::set<int> ConstantKinds{0, 3, 16};
// ReadRow takes member codes from MemberWords, which are all in this set. Check tests it again for
// each member row, whichever reader produced the row.
const std::set<int> MemberKinds{6, 7, 8, 9};

// ---------------------------------------------------------------------------------------------
// Statements: a line and its indented continuation lines, joined by blanks, with the line of
// every character kept for messages.

struct Statement {
    std::string Text;
    std::vector<std::pair<std::size_t, int>> Lines;  // offset where a source line starts, its number
    int LineAt(std::size_t offset) const {
        int line = Lines.front().second;
        for (const auto& [start, number] : Lines)
            if (start <= offset) line = number;
        return line;
    }
};

// Calls `line(text, indented, number)` for every line of the file that is neither blank nor a
// comment, with its text trimmed and its line number.
void ReadLines(const std::string& path, const std::function<void(const std::string&, bool, int)>& line) {
    // Binary mode leaves line ends as they are in the file on every platform; the carriage return
    // of a CRLF line is removed below.
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, 0, "cannot read the file");
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        // Counted before blank and comment lines are skipped, so that the numbers agree with the
        // file as an editor shows it.
        ++number;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::string trimmed = Trim(text);
        // A '#' starts a comment only as the first character of a line; elsewhere it introduces an
        // occurrence number. Skipped lines do not end a statement, so an indented line after a
        // comment still continues the statement above it.
        if (trimmed.empty() || trimmed[0] == '#') continue;
        // Reading text[0] needs no test here: the trimmed line is not empty, so the line itself is
        // not either.
        line(trimmed, text[0] == ' ' || text[0] == '\t', number);
    }
}

std::vector<Statement> ReadStatements(const std::string& path) {
    std::vector<Statement> result;
    ReadLines(path, [&](const std::string& trimmed, bool continuation, int number) {
        if (continuation) {
            if (result.empty()) Fail(path, number, "continuation line without a statement before it");
            Statement& s = result.back();
            // The blank keeps the last word of one line from running into the first word of the
            // next. It is added before the offset is taken, so the recorded start is that of the
            // continuation text itself.
            s.Text += ' ';
            s.Lines.emplace_back(s.Text.size(), number);
            s.Text += trimmed;
        } else {
            Statement s;
            s.Lines.emplace_back(0, number);
            s.Text = trimmed;
            result.push_back(std::move(s));
        }
    });
    return result;
}

// ---------------------------------------------------------------------------------------------
// Tokens of one item (a row or a reference)

struct Token {
    // End is the default, so a default-constructed Token such as FEnd already is the end mark.
    enum Type { Ident, Number, Punct, End } T = End;
    std::string Text;
    std::size_t Offset = 0;
};

// A read position over the tokens of one item. It holds references to the statement and the file
// name, which must outlive it, and turns token offsets back into source lines whenever it reports
// an error.
class Tokens {
public:
    // The base is the offset of the item's text within the statement; adding it to each token
    // keeps LineAt correct for items cut out of the middle. "Foo#2" becomes the identifier Foo,
    // the punctuation '#' and the number 2.
    Tokens(const std::string& text, std::size_t base, const Statement& st, const std::string& file)
        : FStatement(st), FFile(file) {
        std::size_t i = 0;
        while (i < text.size()) {
            char c = text[i];
            // Backquotes are skipped like blanks, so a name may be written with or without them.
            if (c == ' ' || c == '\t' || c == '`') {
                ++i;
            } else if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                std::size_t b = i;
                while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
                FTokens.push_back({Token::Ident, text.substr(b, i - b), base + b});
            } else if (std::isdigit(static_cast<unsigned char>(c))) {
                std::size_t b = i;
                while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
                FTokens.push_back({Token::Number, text.substr(b, i - b), base + b});
            } else {
                FTokens.push_back({Token::Punct, std::string(1, c), base + i});
                ++i;
            }
        }
        // An error at the end of an item is thus reported on the line where the item stops.
        FEnd.Offset = base + text.size();
    }
    // Looking past the last token gives the end mark instead of failing, so the Is... tests can
    // look ahead without checking the length first.
    const Token& Peek(std::size_t ahead = 0) const {
        return FPos + ahead < FTokens.size() ? FTokens[FPos + ahead] : FEnd;
    }
    // Returns a copy, and at the end returns the end mark without moving. A loop that only calls
    // Next would not finish by itself; it has to test AtEnd or the token type.
    Token Next() {
        Token t = Peek();
        if (FPos < FTokens.size()) ++FPos;
        return t;
    }
    bool AtEnd() const { return FPos >= FTokens.size(); }
    bool IsPunct(char c, std::size_t ahead = 0) const {
        return Peek(ahead).T == Token::Punct && Peek(ahead).Text[0] == c;
    }
    // Words have a meaning only where the reader asks for them, so there are no reserved names: a
    // row may be called "published" or "default" as long as it stands where a name is expected.
    bool IsWord(const char* w, std::size_t ahead = 0) const {
        return Peek(ahead).T == Token::Ident && Same(Peek(ahead).Text, w);
    }
    bool Accept(char c) {
        if (!IsPunct(c)) return false;
        Next();
        return true;
    }
    void Expect(char c) {
        if (!Accept(c)) Error(std::string("expected '") + c + "' before " + Describe(Peek()));
    }
    std::string Ident(const char* what) {
        if (Peek().T != Token::Ident) Error(std::string("expected ") + what + " before " + Describe(Peek()));
        return Next().Text;
    }
    int Number(const char* what) {
        if (Peek().T != Token::Number) Error(std::string("expected ") + what + " before " + Describe(Peek()));
        // Nine digits give at most 999999999, which fits a 32-bit int, so std::stoi below cannot
        // overflow.
        if (Peek().Text.size() > 9) Error("number " + Peek().Text + " is too large");
        return std::stoi(Next().Text);
    }
    // The line of the next unread token. An error raised after Next therefore points to the token
    // that follows the one just taken.
    int Line() const { return FStatement.LineAt(Peek().Offset); }
    [[noreturn]] void Error(const std::string& message) const { Fail(FFile, Line(), message); }
    static std::string Describe(const Token& t) { return t.T == Token::End ? "the end of the item" : "'" + t.Text + "'"; }

private:
    const Statement& FStatement;
    const std::string& FFile;
    std::vector<Token> FTokens;
    std::size_t FPos = 0;
    Token FEnd;
};

// Splits at commas outside parentheses and brackets; returns each part with its offset.
std::vector<std::pair<std::string, std::size_t>> SplitItems(const std::string& text, std::size_t base) {
    std::vector<std::pair<std::string, std::size_t>> items;
    int depth = 0;
    std::size_t start = 0;
    // The loop runs one step past the last character so that the final item is added by the same
    // branch as the others.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || (text[i] == ',' && depth == 0)) {
            std::string part = text.substr(start, i - start);
            std::size_t lead = part.find_first_not_of(' ');
            // Parts with nothing in them are dropped, so a trailing or doubled comma adds no item.
            // The leading blanks are added to the offset because Trim removes them from the text.
            if (lead != std::string::npos) items.emplace_back(Trim(part), base + start + lead);
            start = i + 1;
        } else if (text[i] == '(' || text[i] == '[') {
            ++depth;
        } else if (text[i] == ')' || text[i] == ']') {
            --depth;
        }
    }
    return items;
}

// ---------------------------------------------------------------------------------------------
// Reading rows and references

struct Heading {
    Kind RowKind;
    std::string Owner;
    // The items of such a block are references to entries already in the list, not new rows.
    bool Moved = false;
};

// "Types", "Constants", "Variables", "Functions", "Procedures", "Fields of X", "Members of X",
// each optionally after "Moved".
Heading ReadHeading(Tokens& t) {
    Heading h;
    if (t.IsWord("Moved")) {
        t.Next();
        h.Moved = true;
    }
    // Errors below end the call, so a Heading that is returned has had its RowKind set in one of
    // the two accepting branches.
    std::string word = Lower(t.Ident("a block name"));
    static const std::map<std::string, Kind> plain{{"types", kType},         {"constants", kConstant},
                                                   {"variables", kVariable}, {"functions", kFunction},
                                                   {"procedures", kProcedure}};
    if (auto it = plain.find(word); it != plain.end()) {
        h.RowKind = it->second;
    } else if (word == "fields" || word == "members") {
        // kField is provisional: whether the owner is a record or a class is known only once its
        // type row has been seen, so Check replaces it later.
        h.RowKind = word == "fields" ? kField : kMember;
        if (!t.IsWord("of")) t.Error("expected 'of' and the owner type after '" + word + "'");
        t.Next();
        h.Owner = t.Ident("the owner type");
    } else {
        t.Error("unknown block '" + word + "'");
    }
    if (!t.AtEnd()) t.Error("unexpected " + Tokens::Describe(t.Peek()) + " in the block name");
    return h;
}

// Reads "Foo" or "Foo#2". The occurrence is passed back separately because it selects an entry in
// the list and is not part of the row; 0 means that none was given.
std::string ReadName(Tokens& t, int& occurrence) {
    std::string name = t.Ident("a name");
    occurrence = 0;
    if (t.Accept('#')) occurrence = t.Number("an occurrence number");
    return name;
}

// A colon may stand without a type after it. The type then stays empty and appears as "-/0" in the
// listing.
std::string OptionalType(Tokens& t) { return t.Peek().T == Token::Ident ? t.Next().Text : std::string(); }

// Without an opening bracket the result is 0. "[read, write]" gives bit 43 together with bit 56;
// an empty pair of brackets is an error, since at least one directive is expected inside.
std::uint64_t ReadDirectives(Tokens& t) {
    std::uint64_t bits = 0;
    if (!t.Accept('[')) return bits;
    do {
        // Consecutive identifiers are joined by one blank, which is how two-word directives such
        // as "asm body" match their key.
        std::string word;
        while (t.Peek().T == Token::Ident) word += (word.empty() ? "" : " ") + Lower(t.Next().Text);
        auto it = DirectiveWords().find(word);
        if (it == DirectiveWords().end()) t.Error("unknown directive '" + word + "'");
        bits |= std::uint64_t{1} << it->second;
    } while (t.Accept(','));
    t.Expect(']');
    return bits;
}

// Parameters are separated by semicolons and each has its own optional modifier, type, default
// mark and kind. Several names cannot share one type: a comma after a name fails at the closing
// parenthesis.
std::vector<Param> ReadParams(Tokens& t) {
    std::vector<Param> params;
    if (!t.Accept('(')) return params;
    if (t.Accept(')')) return params;
    do {
        Param p;
        int base = 38;
        if (t.IsWord("const") || t.IsWord("var") || t.IsWord("out")) {
            std::string w = Lower(t.Next().Text);
            // These are the codes of the typed forms; each untyped form is one higher. "const X:
            // T" gives 39 and "const X" gives 40, "var X" gives 42, while a parameter without a
            // modifier stays 38 with or without a type.
            base = w == "const" ? 39 : w == "var" ? 41 : 43;
        }
        p.Name = t.Ident("a parameter name");
        if (t.Accept(':')) p.Type = t.Ident("a parameter type");
        p.ParamKind = base == 38 || !p.Type.empty() ? base : base + 1;
        if (t.Accept('=')) {
            if (!t.IsWord("default")) t.Error("expected 'default' after '='");
            t.Next();
            p.HasDefault = true;
        }
        // A number in parentheses replaces the kind derived above. It comes last in the parameter,
        // after the default mark.
        if (t.IsPunct('(')) {
            t.Next();
            int code = t.Number("a parameter kind");
            if (code < 38 || code > 44) t.Error("parameter kind " + std::to_string(code) + " is not one of 38 to 44");
            p.ParamKind = code;
            t.Expect(')');
        }
        params.push_back(p);
    } while (t.Accept(';'));
    t.Expect(')');
    return params;
}

// Trailing "(published)" and "(was <kind>)" marks.
void ReadMarks(Tokens& t, Row& row, std::optional<Kind>* was) {
    // Marks may come in any order and number. The caller passes a null `was` outside a "changed"
    // section, which makes "(was ...)" an unexpected mark there. As marks end a row, anything left
    // after them is an error.
    while (t.IsPunct('(')) {
        t.Next();
        if (t.IsWord("published")) {
            t.Next();
            row.Published = true;
        } else if (t.IsWord("was") && was) {
            t.Next();
            std::string w = t.Ident("a kind word");
            *was = KindOfWord(w);
            if (!*was) t.Error("unknown kind '" + w + "'");
        } else {
            t.Error("unexpected mark " + Tokens::Describe(t.Peek()));
        }
        t.Expect(')');
    }
    if (!t.AtEnd()) t.Error("unexpected " + Tokens::Describe(t.Peek()));
}

// An identifier at this place must be a visibility word. The end of the item or the '(' of a mark
// means none was given, and the result is 0.
int ReadVisibility(Tokens& t, bool& given) {
    given = false;
    if (t.Peek().T != Token::Ident) return 0;
    auto it = VisibilityWords().find(Lower(t.Peek().Text));
    if (it == VisibilityWords().end()) t.Error("unknown visibility '" + t.Peek().Text + "'");
    t.Next();
    given = true;
    return it->second;
}

// Reads one item according to the kind in its heading. The parts have a fixed order: name,
// parameters, type, directives, visibility, marks, with the ones that do not apply left out.
Row ReadRow(Tokens& t, const Heading& h, const std::string& file, int& occurrence, std::optional<Kind>* was) {
    Row r;
    r.RowKind = h.RowKind;
    r.Owner = h.Owner;
    r.File = file;
    // Taken before any token is consumed, so that a row spread over several lines is reported at
    // its first one.
    r.Line = t.Line();
    occurrence = 0;
    switch (h.RowKind) {
    case kType:
    case kConstant:
        r.Name = ReadName(t, occurrence);
        r.Code = t.Number(h.RowKind == kType ? "a type kind" : "a constant kind");
        if (h.RowKind == kType && !TypeKinds.count(r.Code))
            t.Error("type kind " + std::to_string(r.Code) + " is not in the set of type kinds");
        if (h.RowKind == kConstant && !ConstantKinds.count(r.Code))
            t.Error("constant kind " + std::to_string(r.Code) + " is not one of 0, 3 and 16");
        break;
    case kVariable:
        r.Name = ReadName(t, occurrence);
        if (t.Accept(':')) r.Type = OptionalType(t);
        r.Directives = ReadDirectives(t);
        break;
    case kFunction:
        r.Name = ReadName(t, occurrence);
        r.Params = ReadParams(t);
        if (t.Accept(':')) r.Type = OptionalType(t);
        r.Directives = ReadDirectives(t);
        break;
    case kProcedure:
        r.Name = ReadName(t, occurrence);
        r.Params = ReadParams(t);
        r.Directives = ReadDirectives(t);
        break;
    case kField:
        r.Name = ReadName(t, occurrence);
        if (t.Accept(':')) r.Type = OptionalType(t);
        r.Directives = ReadDirectives(t);
        r.Visibility = ReadVisibility(t, r.VisibilityGiven);
        break;
    case kMember: {
        // Consumed before the member kind because "class" is a prefix to it, as in "class function
        // Name".
        if (t.IsWord("class")) {
            t.Next();
            r.ClassMethod = true;
        }
        std::string w = Lower(t.Ident("constructor, destructor, function or procedure"));
        auto it = MemberWords().find(w);
        if (it == MemberWords().end()) t.Error("unknown member kind '" + w + "'");
        r.Code = it->second;
        r.Name = ReadName(t, occurrence);
        r.Params = ReadParams(t);
        r.Directives = ReadDirectives(t);
        r.Visibility = ReadVisibility(t, r.VisibilityGiven);
        break;
    }
    // ReadHeading yields only kField for fields, so the record and class field kinds do not arrive
    // here.
    default:
        break;
    }
    ReadMarks(t, r, was);
    return r;
}

struct Ref {
    Kind RowKind = kType;
    std::string Owner;
    std::string Name;
    int Occurrence = 0;  // 0: the name must be unique
    std::string File;
    int Line = 0;
    // Gives the form used in messages, for example "member TObject.Free" or "function Foo#2"; the
    // occurrence is left out when it is 0.
    std::string Text() const {
        std::string s = std::string(KindWord(RowKind)) + " " + (Owner.empty() ? "" : Owner + ".") + Name;
        if (Occurrence) s += "#" + std::to_string(Occurrence);
        return s;
    }
};

// "<kind> [Owner.]Name[#n]"
Ref ReadFullRef(Tokens& t, const std::string& file) {
    Ref r;
    r.File = file;
    r.Line = t.Line();
    std::string w = t.Ident("a kind word");
    auto kind = KindOfWord(w);
    if (!kind) t.Error("unknown kind '" + w + "'");
    r.RowKind = *kind;
    r.Name = t.Ident("a name");
    // Only the dot shows that the first name was the owner, so it is moved there and the real name
    // is read after it.
    if (t.Accept('.')) {
        r.Owner = r.Name;
        r.Name = t.Ident("a name");
    }
    if (t.Accept('#')) r.Occurrence = t.Number("an occurrence number");
    return r;
}

// ---------------------------------------------------------------------------------------------
// Declaration files

struct Expectation {
    // Holds only the counts that the file states; a count that is not mentioned is not compared.
    std::map<std::string, long> Counts;
    std::string File;
    int Line = 0;
};

// The Id stays with an entry while its index shifts with each insertion and removal, so anchors
// are remembered by Id. A changed row replaces R and keeps the Id.
struct Entry {
    int Id;
    Row R;
};

// The working list of one file. For a file with a base it starts as a copy of the base's entries,
// and the sections then edit it in the order they are written.
struct Table {
    std::string Stem;
    std::string Path;
    std::string Procedure;
    std::vector<int> Targets;
    std::vector<Entry> Entries;
    std::map<std::string, long> Changes;  // added, removed, changed, moved, published, unpublished
    // Optional so that Check can tell a missing expectation, which is an error, from one that
    // states no counts.
    std::optional<Expectation> Expect;
};

// The word after "notation" when a statement before the first row names a notation.
std::optional<std::string> NotationWord(const std::string& path) {
    // The file is read once here only to choose the reader, which then reads it again from the
    // start. The search stops at the first block because a notation must be named before the rows.
    for (const Statement& st : ReadStatements(path)) {
        Tokens t(st.Text, 0, st, path);
        if (t.IsWord("notation")) return t.Peek(1).Text;
        if (st.Text.rfind("- ", 0) == 0) return std::nullopt;
    }
    return std::nullopt;
}

// The statements that open every declaration file: procedure, target, notation, base and expect.
// The notation and base statements go to the reader's handlers; a reader without a notation
// handler has no notation statement. Returns false for any other word.
struct OpeningHandlers {
    // May be left empty; the test in ReadOpening then makes "notation" an unknown statement for
    // that reader.
    std::function<void(Tokens&)> Notation;
    // Must be set by every reader that calls ReadOpening, since it is called without a test and an
    // empty std::function throws.
    std::function<void(Tokens&, int line)> Base;
};

// Apart from "expect", which reads to the end, the handlers take just what they need, and it is
// the caller that must reject tokens left over.
bool ReadOpening(const std::string& word, Tokens& t, int line, Table& table, const OpeningHandlers& on) {
    if (word == "procedure") {
        table.Procedure = t.Ident("the table procedure name");
    } else if (word == "target") {
        while (!t.AtEnd()) table.Targets.push_back(t.Number("a target number"));
    } else if (word == "notation" && on.Notation) {
        on.Notation(t);
    } else if (word == "base") {
        on.Base(t, line);
    } else if (word == "expect") {
        t.Expect(':');
        Expectation e{{}, table.Path, line};
        // Reads pairs of a name and a number, such as "types 3 params 5". Names are not tested
        // here; Check reports unknown ones.
        while (!t.AtEnd()) {
            std::string key = Lower(t.Ident("a count name"));
            e.Counts[key] = t.Number("a count");
        }
        // A later expectation replaces an earlier one as a whole.
        table.Expect = e;
    } else {
        return false;
    }
    return true;
}

// Every file names its table procedure and its targets.
void CheckOpening(const Table& table) {
    if (table.Procedure.empty()) Fail(table.Path, 1, "the file names no table procedure ('procedure DeclareSystem...')");
    if (table.Targets.empty()) Fail(table.Path, 1, "the file names no target ('target N')");
}

// Loads the base (or fill) table of the given file name; `line` is the line that names it.
using BaseLoader = std::function<const Table&(const std::string& stem, int line)>;

#include "NumberedRows.h"
#include "RegistrationRows.h"

class Generator {
public:
    explicit Generator(std::vector<std::string> paths) {
        // Files are known by their stem, which is also what a "base" statement names and what the
        // output files are called after.
        for (const std::string& p : paths) FPaths[fs::path(p).stem().string()] = p;
    }

    // Reads and checks a file on first use and afterwards returns the kept table, so a base shared
    // by several files is processed once. `from` and `fromLine` say where the file was asked for
    // and are used only in messages.
    const Table& Load(const std::string& stem, const std::string& from = "", int fromLine = 0) {
        if (auto it = FTables.find(stem); it != FTables.end()) {
            // A null entry marks a file that is still being read. If A is based on B and B on A,
            // loading A stores null, loading B asks for A again, finds the null and fails at the
            // base line in B instead of recursing without end.
            if (!it->second) Fail(from, fromLine, "base '" + stem + "' depends on itself");
            return *it->second;
        }
        auto pathIt = FPaths.find(stem);
        if (pathIt == FPaths.end()) Fail(from, fromLine, "no declaration file '" + stem + "' among the inputs");
        FTables[stem] = nullptr;
        auto table = std::make_unique<Table>();
        table->Stem = stem;
        table->Path = pathIt->second;
        // Read loads any base through Load, so the base has passed its own Check before its rows
        // are copied. That is why inherited fields already have their final kind.
        Read(*table);
        Check(*table);
        // The table is owned through a pointer, so references returned earlier stay valid as more
        // files are added.
        FTables[stem] = std::move(table);
        return *FTables[stem];
    }

private:
    // What the rows of a block mean. Full is for files without a base, None is the state right
    // after a base, when rows are refused, and the other three follow the last section statement.
    enum Section { None, Full, Changed, Removed, After };

    void Read(Table& table) {
        const std::string& file = table.Path;
        const std::optional<std::string> notation = NotationWord(file);
        auto loadBase = [&](const std::string& stem, int line) -> const Table& { return Load(stem, file, line); };
        // Any notation word other than "registrations" goes to the numbered reader; without a
        // notation statement the code below reads the file.
        if (notation && Same(*notation, "registrations")) {
            RegistrationReader(table, loadBase, FNextId).Read();
            return;
        }
        if (notation) {
            NumberedReader(table, loadBase, FNextId).Read();
            return;
        }
        std::vector<Statement> statements = ReadStatements(file);
        Section section = Full;
        bool haveBase = false;
        bool haveBody = false;
        // An Id and not an index, because every row placed or moved shifts the positions behind
        // it.
        int afterAnchorId = -1;
        for (const Statement& st : statements) {
            const std::string& text = st.Text;
            int line = st.Lines.front().second;
            if (text.rfind("- ", 0) == 0) {
                // The first colon ends the heading; later ones belong to the rows, where they
                // introduce types. The text is cut after "- ", hence the base offset 2 for the
                // heading's tokens.
                std::size_t colon = text.find(':');
                if (colon == std::string::npos) Fail(file, line, "a block needs a name and a colon");
                Tokens head(text.substr(2, colon - 2), 2, st, file);
                Heading h = ReadHeading(head);
                haveBody = true;
                if (section == None)
                    Fail(file, line, "rows after a base need a section ('changed:', 'removed:' or 'after ...:')");
                for (const auto& [item, offset] : SplitItems(text.substr(colon + 1), colon + 1)) {
                    Tokens t(item, offset, st, file);
                    if (section == Removed || h.Moved) {
                        // A moved entry needs an anchor, which only an "after" section supplies.
                        if (section != Removed && section != After) t.Error("moved entries belong to an 'after' section");
                        Ref ref{h.RowKind, h.Owner, "", 0, file, t.Line()};
                        ref.Name = ReadName(t, ref.Occurrence);
                        std::string respelled;
                        if (section == After && t.IsPunct('(') && t.IsWord("as", 1)) {
                            t.Next();
                            t.Next();
                            respelled = t.Ident("the new spelling");
                            // The new spelling may differ only in case: "Foo (as FOO)" is
                            // accepted, "Foo (as Bar)" is not.
                            if (!Same(respelled, ref.Name)) t.Error("'" + respelled + "' is not a new spelling of " + ref.Name);
                            t.Expect(')');
                        }
                        if (!t.AtEnd()) t.Error("unexpected " + Tokens::Describe(t.Peek()) + " in a reference");
                        // References are resolved against the list as it stands now, so the order
                        // of sections matters and a removed entry can no longer be named.
                        std::size_t at = Find(table, ref);
                        // Copied before the erase below, which destroys the entry at this index.
                        // Erasing first also means that InsertAfterRun works out its position in
                        // the shortened list.
                        Entry moved = table.Entries[at];
                        if (!respelled.empty()) moved.R.Name = respelled;
                        table.Entries.erase(table.Entries.begin() + static_cast<long>(at));
                        if (section == Removed) {
                            ++table.Changes["removed"];
                        } else {
                            // Without this test the anchor would already be gone from the list,
                            // and the message would not name the real cause.
                            if (moved.Id == afterAnchorId) t.Error("an entry cannot move after itself");
                            InsertAfterRun(table, afterAnchorId, std::move(moved));
                            ++table.Changes["moved"];
                        }
                        continue;
                    }
                    int occurrence = 0;
                    std::optional<Kind> was;
                    Row row = ReadRow(t, h, file, occurrence, section == Changed ? &was : nullptr);
                    if (section == Full) {
                        table.Entries.push_back({FNextId++, row});
                    } else if (section == Changed) {
                        // "(was function)" in a Procedures block looks for the old function row,
                        // which this row then replaces as a procedure. Without the mark the old
                        // kind must equal the new one.
                        Ref ref{was ? *was : row.RowKind, row.Owner, row.Name, occurrence, file, row.Line};
                        std::size_t at = Find(table, ref);
                        // The published mark is the one thing carried over from the old row.
                        // Everything else is replaced, so a changed row must be written out in
                        // full, with its parameters and directives.
                        row.Published = row.Published || table.Entries[at].R.Published;
                        table.Entries[at].R = row;
                        ++table.Changes["changed"];
                    } else {
                        if (occurrence) t.Error("an added row has no occurrence number");
                        InsertAfterRun(table, afterAnchorId, {FNextId++, row});
                        ++table.Changes["added"];
                    }
                }
                continue;
            }
            Tokens t(text, 0, st, file);
            std::string word = Lower(t.Ident("a statement"));
            OpeningHandlers opening;
            opening.Base = [&](Tokens& b, int at) {
                // The base rows are appended to the list, so rows read before them would end up in
                // front, and a second base would be mixed into the first.
                if (haveBase || haveBody) b.Error("'base' must come once, before every row");
                std::string stem = b.Ident("the base file name");
                const Table& base = Load(stem, file, at);
                // The copies get new Ids and the base table stays untouched, so other files can
                // build on the same base.
                for (const Entry& e : base.Entries) table.Entries.push_back({FNextId++, e.R});
                haveBase = true;
                // From here on rows need a section, as a bare block would not say whether it
                // changes, removes or adds.
                section = None;
            };
            if (ReadOpening(word, t, line, table, opening)) {
            } else if (word == "changed" || word == "removed") {
                if (!haveBase) t.Error("'" + word + "' needs a base");
                t.Expect(':');
                section = word == "changed" ? Changed : Removed;
            } else if (word == "after") {
                if (!haveBase) t.Error("'after' needs a base");
                Ref anchor = ReadFullRef(t, file);
                t.Expect(':');
                // Resolved once, when the section opens. The Id keeps pointing to the same entry
                // even if rows placed later would make the name ambiguous.
                afterAnchorId = table.Entries[Find(table, anchor)].Id;
                section = After;
            } else if (word == "published" || word == "unpublished") {
                t.Expect(':');
                do {
                    Ref ref = ReadFullRef(t, file);
                    // Only the mark is set here; whether the entry can be published at all is
                    // tested in Check.
                    table.Entries[Find(table, ref)].R.Published = word == "published";
                    ++table.Changes[word];
                } while (t.Accept(','));
            } else {
                t.Error("unknown statement '" + word + "'");
            }
            if (!t.AtEnd() && word != "expect") t.Error("unexpected " + Tokens::Describe(t.Peek()));
        }
        CheckOpening(table);
    }

    // Inserts right after the anchor, behind every entry that earlier sections and this one placed
    // after the same anchor.
    void InsertAfterRun(Table& table, int anchorId, Entry entry) {
        // With anchor A and added rows X and Y, X goes behind A and is remembered, then Y goes
        // behind X. The list reads A, X, Y as in the file; inserting at the anchor each time would
        // give A, Y, X.
        auto last = FLastAfter.find(Key(table, anchorId));
        std::optional<std::size_t> pos;
        if (last != FLastAfter.end()) pos = Position(table, last->second);
        // If the remembered entry has been removed since, the row goes directly behind the anchor.
        if (!pos) pos = Position(table, anchorId);
        if (!pos) Fail(entry.R.File, entry.R.Line, "the anchor of this row is no longer in the list");
        FLastAfter[Key(table, anchorId)] = entry.Id;
        table.Entries.insert(table.Entries.begin() + static_cast<long>(*pos + 1), std::move(entry));
    }

    static std::string Key(const Table& table, int id) { return table.Stem + ":" + std::to_string(id); }

    static std::optional<std::size_t> Position(const Table& table, int id) {
        for (std::size_t i = 0; i < table.Entries.size(); ++i)
            if (table.Entries[i].Id == id) return i;
        return std::nullopt;
    }

    // Matches are counted in list order, without regard to case in name and owner. With three
    // functions Foo, "function Foo#2" is the second; once the first is removed, that entry becomes
    // "Foo#1". A plain "Foo" is refused as long as more than one matches.
    static std::size_t Find(const Table& table, const Ref& ref) {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < table.Entries.size(); ++i) {
            const Row& r = table.Entries[i].R;
            if (KindMatches(ref.RowKind, r.RowKind) && Same(r.Name, ref.Name) && Same(r.Owner, ref.Owner))
                found.push_back(i);
        }
        if (found.empty()) Fail(ref.File, ref.Line, "no " + ref.Text() + " in the list");
        if (ref.Occurrence == 0) {
            if (found.size() > 1)
                Fail(ref.File, ref.Line,
                     ref.Text() + " names " + std::to_string(found.size()) + " entries; give the occurrence (#n)");
            return found[0];
        }
        if (ref.Occurrence > static_cast<int>(found.size()))
            Fail(ref.File, ref.Line, "no " + ref.Text() + " in the list");
        return found[static_cast<std::size_t>(ref.Occurrence - 1)];
    }

    // Resolves field kinds, checks the order and codes, counts, and compares with the expectation.
    void Check(Table& table) {
        // Decides what "string" means: 25 if every target is 0 or 1, otherwise 24. A file with
        // targets 1 and 2 therefore gets 24.
        bool shortString = std::all_of(table.Targets.begin(), table.Targets.end(), [](int t) { return t <= 1; });
        struct TypeInfo {
            std::string Name;
            int Kind;
        };
        // Keyed by lower-case name, with the declared spelling kept in the value. Listings thus
        // show a type as it was declared, however a row spells it.
        std::map<std::string, TypeInfo> types;
        std::map<std::string, std::set<std::string>> numberOne;  // table -> names that took number 1
        std::map<std::string, long> counts;
        // Gives the declared name and the kind. Built-in words have a kind but no name, and an
        // empty type gives no name and kind 0; both skip the lookup.
        auto resolve = [&](const Row& r, const std::string& name, const char* what) -> std::pair<std::string, int> {
            if (name.empty()) return {"", 0};
            std::string l = Lower(name);
            if (l == "string") return {"", shortString ? 25 : 24};
            if (l == "file") return {"", 12};
            if (l == "array") return {"", 2};
            if (l == "set") return {"", 23};
            if (l == "pointer") return {"", 18};
            auto it = types.find(l);
            if (it == types.end()) Fail(r.File, r.Line, std::string(what) + " '" + name + "' is used before it is declared");
            return {it->second.Name, it->second.Kind};
        };
        auto owner = [&](const Row& r) -> const TypeInfo& {
            auto it = types.find(Lower(r.Owner));
            if (r.Owner.empty() || it == types.end())
                Fail(r.File, r.Line, "owner type '" + r.Owner + "' of " + r.Name + " is not declared before it");
            return it->second;
        };
        // The set for each table name is created on first use. Functions and procedures use
        // separate sets, so the same name in both is no duplicate.
        auto once = [&](const Row& r, const char* tableName) {
            if (!numberOne[tableName].insert(Lower(r.Name)).second)
                Fail(r.File, r.Line, std::string(KindWord(r.RowKind)) + " '" + r.Name + "' is declared twice in the " +
                                         tableName + " table");
        };
        std::ostringstream listing;
        for (Entry& e : table.Entries) {
            Row& r = e.R;
            if (r.RowKind == kField) {
                const TypeInfo& o = owner(r);
                // A field without a visibility whose owner has kind 20 or 21 is a record field;
                // with a visibility, or with any other owner kind, it is a class field.
                bool record = !r.VisibilityGiven && (o.Kind == 20 || o.Kind == 21);
                r.RowKind = record ? kRecordField : kClassField;
            }
            // The choice above cannot produce this combination, so the test concerns rows that
            // came in already marked as record fields.
            if (r.RowKind == kRecordField && r.VisibilityGiven)
                Fail(r.File, r.Line, "record field '" + r.Name + "' has a visibility");
            // Writes "name/kind", with "-" where there is no name, so a pointer type shows as
            // "-/18". As it goes through resolve, it is also what checks that the type is
            // declared.
            auto typeText = [&](const std::string& name) {
                auto [n, k] = resolve(r, name, "type");
                return (n.empty() ? std::string("-") : n) + "/" + std::to_string(k);
            };
            std::string params;
            // A const parameter X of a type TFoo with kind 20 and a default becomes "X 39 TFoo/20
            // =".
            for (const Param& p : r.Params) {
                params += (params.empty() ? "" : "; ") + p.Name + " " + std::to_string(p.ParamKind);
                if (!p.Type.empty()) params += " " + typeText(p.Type);
                if (p.HasDefault) params += " =";
            }
            std::string dirs;
            // Bits are listed in ascending order, so "[write, read]" and "[read, write]" both give
            // " {43,56}".
            for (int b = 0; b < 64; ++b)
                if ((r.Directives >> b) & 1u) dirs += (dirs.empty() ? "" : ",") + std::to_string(b);
            if (!dirs.empty()) dirs = " {" + dirs + "}";
            std::string line;
            switch (r.RowKind) {
            case kType:
                once(r, "types");
                line = "type " + r.Name + " " + std::to_string(r.Code);
                // Entered after the row itself is handled, which makes the type known to the rows
                // behind it. The code stored here is the kind that typeText prints and the owner
                // test uses.
                types[Lower(r.Name)] = {r.Name, r.Code};
                break;
            case kConstant:
                once(r, "constants");
                line = "constant " + r.Name + " " + std::to_string(r.Code);
                break;
            case kVariable:
                once(r, "variables");
                line = "variable " + r.Name + " " + typeText(r.Type) + dirs;
                break;
            case kFunction:
                // Overloaded functions may share a name, so they are not entered in the set.
                if (!HasOverload(r)) once(r, "functions");
                line = "function " + r.Name + "(" + params + ") " + typeText(r.Type) + dirs;
                break;
            case kProcedure:
                if (!HasOverload(r)) once(r, "procedures");
                line = "procedure " + r.Name + "(" + params + ")" + dirs;
                break;
            case kRecordField:
                line = "recordfield " + owner(r).Name + "." + r.Name + " " + typeText(r.Type) + dirs;
                break;
            case kClassField:
                line = "classfield " + owner(r).Name + "." + r.Name + " " + typeText(r.Type) + " vis " +
                       std::to_string(r.Visibility) + dirs;
                // Bit 43 is the "read" directive. A class field that has it counts as a property
                // in addition to its count under classfields.
                if ((r.Directives >> 43) & 1u) ++counts["properties"];
                break;
            case kMember:
                if (!MemberKinds.count(r.Code)) Fail(r.File, r.Line, "member kind " + std::to_string(r.Code) + " is not one of 6 to 9");
                line = "member " + std::to_string(r.Code) + " " + owner(r).Name + "." + r.Name + "(" + params +
                       ") vis " + std::to_string(r.Visibility) + (r.ClassMethod ? " class" : "") + dirs;
                break;
            default:
                break;
            }
            if (r.Published) {
                // A published row must have a slot for the generated table to refer to;
                // PublishedSlot lists the rows that have one.
                if (PublishedSlot(r).empty())
                    Fail(r.File, r.Line, std::string(KindWord(r.RowKind)) + " '" + r.Name + "' cannot be published");
                line += " published";
                ++counts["publications"];
            }
            // Indexed by Kind, so the order must follow the enum. The entry for kField only fills
            // its place, since those rows were given their final kind above.
            static const char* countKeys[] = {"types",       "constants",    "variables", "functions", "procedures",
                                              "recordfields", "recordfields", "classfields", "members"};
            ++counts[countKeys[r.RowKind]];
            counts["params"] += static_cast<long>(r.Params.size());
            ++counts["total"];
            listing << line << "\n";
        }
        // Adds the tally of edits, so that an expectation can also state numbers such as added or
        // moved.
        for (const auto& [k, v] : table.Changes) counts[k] = v;
        FListings[table.Stem] = listing.str();
        if (!table.Expect) Fail(table.Path, 1, "the file has no expectation line ('expect: ...')");
        for (const auto& [key, value] : table.Expect->Counts) {
            static const std::set<std::string> keys{"types",     "constants",  "variables",   "functions", "procedures",
                                                    "recordfields", "classfields", "properties", "members", "params",
                                                    "total",     "added",      "removed",     "changed",   "moved",
                                                    "publications", "fromlists", "fromtable"};
            if (!keys.count(key)) Fail(table.Expect->File, table.Expect->Line, "unknown count '" + key + "'");
            // A count that never came up is taken as 0, so "moved 0" can be stated in a file that
            // moves nothing.
            long actual = counts.count(key) ? counts[key] : 0;
            if (actual != value)
                Fail(table.Expect->File, table.Expect->Line,
                     "count of " + key + " is " + std::to_string(actual) + ", expected " + std::to_string(value));
        }
    }

public:
    // Gives the slot name of a row, or an empty string if it has none. The name is built from the
    // spelling in the list here, so a type written "integer" still yields psInteger. Cpp uses the
    // same function, which keeps the check and the output in step.
    static std::string PublishedSlot(const Row& r) {
        static const char* typeNames[] = {"TObject",  "Byte",     "Cardinal", "Int64", "Integer", "Longint",
                                          "LongWord", "Shortint", "Smallint", "Word",  "Double",  "Extended",
                                          "Real",     "Real48",   "Single"};
        if (r.RowKind == kType)
            for (const char* n : typeNames)
                if (Same(r.Name, n)) return std::string("ps") + n;
        if (r.RowKind == kFunction && Same(r.Name, "SizeOf")) return "psSizeOf";
        // 9 is the code of "procedure" in MemberWords.
        if (r.RowKind == kMember && r.Code == 9 && Same(r.Owner, "TObject") && Same(r.Name, "Free"))
            return "psTObjectFree";
        return "";
    }

    // The listing is stored by Check, so the file must have been loaded first; otherwise at()
    // throws.
    std::string Listing(const std::string& stem) const { return FListings.at(stem); }

private:
    std::map<std::string, std::string> FPaths;
    std::map<std::string, std::unique_ptr<Table>> FTables;
    std::map<std::string, std::string> FListings;
    // Maps a table and anchor to the Id of the entry last placed behind that anchor, which lets a
    // later section with the same anchor continue the run.
    std::map<std::string, int> FLastAfter;
    // One counter serves all tables, so no two entries share an Id, not even a base row and its
    // copy.
    int FNextId = 1;
};

// ---------------------------------------------------------------------------------------------
// Output


// The table's names, each once, in one text; a name is its offset and length there.
class TextPool {
public:
    // Adding "Foo", "TBar" and "Foo" gives {0, 3}, {3, 4} and {0, 3}: the offset of a new name is
    // the length of the text before it is appended. An empty string gives a slice of length 0.
    std::string Slice(const std::string& s) {
        auto [it, added] = FOffsets.emplace(s, FText.size());
        if (added) FText += s;
        return "{" + std::to_string(it->second) + ", " + std::to_string(s.size()) + "}";
    }
    // The text as a C++ string literal, cut into lines.
    std::string Literal() const {
        std::string out;
        // The compiler joins adjacent literals, so 250 characters become pieces of 100, 100 and
        // 50. Nothing is escaped, so pooled names must not contain quotes or backslashes;
        // identifiers read by Tokens consist only of letters, digits and underscores.
        for (std::size_t i = 0; i < FText.size(); i += 100) out += "    \"" + FText.substr(i, 100) + "\"\n";
        // Even an empty text needs a literal, or the array in the generated file would have no
        // initializer.
        return out.empty() ? "    \"\"\n" : out;
    }
    std::size_t Size() const { return FText.size(); }

private:
    std::string FText;
    std::map<std::string, std::size_t> FOffsets;
};

// Expects a table that has passed Check and a procedure name that starts with "DeclareSystem",
// which main verifies first: the rest of that name is appended to PredefinedTable, and substr
// throws if the name is shorter than the prefix.
std::string Cpp(const Table& table) {
    // Indexed by Kind like countKeys in Check, so a change to the enum must be made in both
    // arrays.
    static const char* kinds[] = {"rkType",     "rkConstant",    "rkVariable",    "rkFunction", "rkProcedure",
                                  "rkRecordField", "rkRecordField", "rkClassField", "rkMember"};
    std::ostringstream names, pkinds, ptypes, pdefaults, rows;
    TextPool text;
    std::size_t paramCount = 0;
    for (const Entry& e : table.Entries) {
        const Row& r = e.R;
        // The parameters of all rows go into four parallel arrays, one element in each per
        // parameter, so every pass must write to all four.
        for (const Param& p : r.Params) {
            names << "    " << text.Slice(p.Name) << ",\n";
            pkinds << "    " << p.ParamKind << ",\n";
            ptypes << "    " << text.Slice(p.Type) << ",\n";
            pdefaults << "    " << (p.HasDefault ? "true" : "false") << ",\n";
        }
        std::string slot = r.Published ? Generator::PublishedSlot(r) : "psNone";
        // A row stores the index of its first parameter and their number. Rows with 2, 0 and 3
        // parameters start at 0, 2 and 2. Only the directives are written in hexadecimal; std::dec
        // switches back so that the numbers after them stay decimal.
        rows << "    {" << kinds[r.RowKind] << ", " << text.Slice(r.Name) << ", " << text.Slice(r.Type) << ", "
             << text.Slice(r.Owner) << ", " << r.Code << ", " << r.Visibility << ", "
             << (r.ClassMethod ? "true" : "false") << ", 0x" << std::hex << r.Directives << std::dec << "u, "
             << paramCount << ", " << r.Params.size() << ", " << slot << "},\n";
        paramCount += r.Params.size();
    }
    std::ostringstream out;
    std::string n = std::to_string(paramCount);
    // Written after the loop because the text pool is complete only then. The array Text is one
    // longer than the pool to hold the literal's closing zero, while the table is given the length
    // without it.
    out << "// Generated by vordin_predefgen from " << fs::path(table.Path).filename().string()
        << "; edit the declaration file, not this one.\n"
        << "#include <array>\n\n#include \"predefined/PDefTable.h\"\n\nnamespace vordin {\n\nnamespace {\n\n"
        << "constexpr char Text[" << text.Size() + 1 << "] =\n" << text.Literal() << ";\n"
        << "constexpr std::array<TPredefinedText, " << n << "> ParamNames{{\n" << names.str() << "}};\n"
        << "constexpr std::array<int, " << n << "> ParamKinds{\n" << pkinds.str() << "};\n"
        << "constexpr std::array<TPredefinedText, " << n << "> ParamTypes{{\n" << ptypes.str() << "}};\n"
        << "constexpr std::array<bool, " << n << "> ParamDefaults{\n" << pdefaults.str() << "};\n"
        << "constexpr std::array<TPredefinedRow, " << table.Entries.size() << "> Rows{{\n" << rows.str() << "}};\n\n"
        << "}  // namespace\n\n"
        << "extern const TPredefinedTable PredefinedTable" << table.Procedure.substr(std::string("DeclareSystem").size())
        << "{{Text, " << text.Size() << "}, Rows, ParamNames, ParamKinds, ParamTypes, ParamDefaults};\n\n}  // namespace vordin\n";
    return out.str();
}

void Write(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
    // A file that could not be opened is noticed here too, since the stream keeps its error state.
    // The directory is not created, so it must exist beforehand.
    if (!out) throw Failure{path.string(), 0, "cannot write the file"};
}

// Writes only when the content differs, so that the kept listings are touched only by a change.
void WriteIfChanged(const fs::path& path, const std::string& content) {
    std::ifstream in(path, std::ios::binary);
    // A listing that does not exist yet goes straight to the write. Both sides are handled in
    // binary mode, so the comparison is byte by byte.
    if (in) {
        std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (old == content) return;
    }
    Write(path, content);
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir, listingDir;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--out" || a == "--listings") && i + 1 < argc)
            (a == "--out" ? outDir : listingDir) = argv[++i];
        else
            files.push_back(a);
    }
    if (files.empty()) {
        std::cerr << "usage: vordin_predefgen [--out DIR] [--listings DIR] FILE.decl...\n";
        // Exit code 2 means a wrong call; 1 means that a check or a write failed.
        return 2;
    }
    try {
        // All paths are registered before any file is read, so a base may come later on the
        // command line than the files built on it.
        Generator generator(files);
        for (const std::string& f : files) {
            std::string stem = fs::path(f).stem().string();
            const Table& table = generator.Load(stem);
            // Tested before Cpp, which cuts this prefix off the name.
            if (table.Procedure.rfind("DeclareSystem", 0) != 0)
                throw Failure{f, 1, "the table procedure's name must start with DeclareSystem"};
            // Files are handled one after another, so the output of those before a failing one has
            // already been written when the tool stops.
            if (!outDir.empty())
                Write(fs::path(outDir) / ("PTable" + stem + ".cpp"), Cpp(table));
            if (!listingDir.empty())
                WriteIfChanged(fs::path(listingDir) / (stem + ".expanded.txt"), generator.Listing(stem));
        }
    } catch (const Failure& f) {
        std::cerr << f.File << ":" << f.Line << ": error: " << f.Message << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Catches errors from the standard library, which carry no file or line.
        std::cerr << "vordin_predefgen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
