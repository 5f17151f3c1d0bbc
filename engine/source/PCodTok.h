// Tokenizer of preprocessed Pascal text and of form text.
//
// Input: one contiguous text, the module's lines joined with line ends (CR LF or LF), held by the
// caller for as long as the tokenizer reads it and any token text taken from it is used. Only a
// line feed counts as a line end; Line is the number of line feeds passed so far (0-based).
//
// Token texts are views: into the input for most tokens (comment values included), into fixed
// texts for "(." and ".)", and into one reusable buffer of the tokenizer for string literals
// that had to be joined ('' pairs, several parts, # codes, the lines of a multi-line string that lose
// their indentation). A view into that buffer is valid
// until the next NextToken; TokenTextIsScratch() tells which kind the current text is.
// Reading a token never allocates, except when the reusable buffer grows.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace vordin {

using TTokenKind = std::uint8_t;

inline constexpr TTokenKind tkEndOfInput = 0;
inline constexpr TTokenKind tkIdentifier = 1;    // may start with "&"
inline constexpr TTokenKind tkString = 2;        // quoted parts, multi-line strings and # codes joined; also "5d"
// decimal, "-" digits, "$" hex, "%" binary, "_" between digits; named apart from TTypeKind tkInteger
inline constexpr TTokenKind tkIntegerLiteral = 3;
inline constexpr TTokenKind tkReal = 4;
inline constexpr TTokenKind tkCharLiteral = 5;   // never produced by the tokenizer
inline constexpr TTokenKind tkComment = 6;       // { } and (* *)
inline constexpr TTokenKind tkColon = 7;
inline constexpr TTokenKind tkEquals = 8;
inline constexpr TTokenKind tkLeftParen = 9;
inline constexpr TTokenKind tkRightParen = 10;
inline constexpr TTokenKind tkLeftBracket = 11;  // "[" or "(."
inline constexpr TTokenKind tkRightBracket = 12; // "]" or ".)"
inline constexpr TTokenKind tkAssign = 13;
inline constexpr TTokenKind tkCaret = 14;
inline constexpr TTokenKind tkSemicolon = 15;
inline constexpr TTokenKind tkRange = 16;
inline constexpr TTokenKind tkComma = 17;
inline constexpr TTokenKind tkLineComment = 18;
inline constexpr TTokenKind tkDot = 19;
inline constexpr TTokenKind tkOperator = 20;     // + - * / < > (one character each)
inline constexpr TTokenKind tkAt = 21;
// Any other character is a token of one character whose kind is the character's code.

// Longest line accepted is MaxLineLength - 1 bytes, its line end (LF or CR LF) not counted.
inline constexpr std::size_t MaxLineLength = 8192;

// The value of an integer literal's text: decimal (after a "-" too), "$" hexadecimal or "%" binary, a "_"
// between its digits passed over; nothing for another text or a value outside 64 bits.
std::optional<std::int64_t> IntegerLiteralValue(std::string_view text);
// The value of an unsigned integer literal's text, up to 2^64 - 1; nothing for another text or a larger value.
std::optional<std::uint64_t> UnsignedLiteralValue(std::string_view text);

class TCodeTokenizer {
public:
    TCodeTokenizer();
    virtual ~TCodeTokenizer();
    TCodeTokenizer(const TCodeTokenizer&) = delete;
    TCodeTokenizer& operator=(const TCodeTokenizer&) = delete;

    // The module's file name; messages read M + " at " + FileName + " row " + row.
    std::string FileName;
    // "<file> row <row>" of a 0-based line of the text, where the text joins several files (a
    // module's include files); messages then read M + " at " + Place(line).
    std::function<std::string(int line)> Place;

    // Where the text grows while it is read (a module whose scan waits for the parse): called when
    // reading reaches the end of the text; returns the text from its start, extended (it may have
    // moved; what it held is unchanged), or no longer than before when it is complete.
    std::function<std::string_view()> MoreText;
    // While set, reading that reaches the end of such a text stops there (end of input) without
    // asking for more: the look-ahead buffer does not read past a directive the scan waits at.
    bool HoldAtEnd = false;
    // The text's lines were measured where their files were read (a module's source): the tokenizer
    // does not refuse a line too long.
    bool LinesMeasured = false;

    // Starts on text (see the header comment) and reads the first token.
    void Start(std::string_view text);
    // Reads the next token.
    void NextToken();
    // Continues the current identifier over "." parts; returns the whole dotted name, which also
    // becomes the current token's text.
    std::string_view ReadIdentifier();

    TTokenKind TokenKind() const { return FKind; }
    std::string_view TokenText() const { return FText; }
    // Line feeds passed so far: the 0-based line of the end of the current token.
    int Line() const { return FLine; }
    // Offset in the input where reading goes on.
    std::size_t Position() const { return static_cast<std::size_t>(FPos - FBegin); }
    // True when TokenText points into the tokenizer's reusable buffer.
    bool TokenTextIsScratch() const { return FScratch; }

    // Where reading stands, for rewinding over tokens read ahead; restoring is exact when the
    // current token's text is not in the reusable buffer. Places in the text are offsets, as the text
    // may move while it grows.
    struct TState {
        std::size_t Pos = 0;
        std::size_t TokenStart = 0;
        std::size_t TextAt = 0;  // the text's offset, SIZE_MAX for a text outside the input
        std::string_view Text;
        int Line = 0;
        TTokenKind Kind{};
        bool Scratch = false;
    };
    TState SaveState() const {
        const bool inInput = FText.data() >= FBegin && FText.data() <= FEnd;
        return {Offset(FPos), Offset(FTokenStart), inInput ? Offset(FText.data()) : SIZE_MAX, FText, FLine, FKind,
                FScratch};
    }
    void RestoreState(const TState& state) {
        FPos = FBegin + state.Pos;
        FTokenStart = FBegin + state.TokenStart;
        FText = state.TextAt == SIZE_MAX ? state.Text : std::string_view(FBegin + state.TextAt, state.Text.size());
        FLine = state.Line;
        FKind = state.Kind;
        FScratch = state.Scratch;
    }

protected:
    // Per byte: bit 1 starts an identifier, bit 2 continues one.
    explicit TCodeTokenizer(const std::uint8_t* charClass);

private:
    const std::uint8_t* FClass;
    const char* FBegin = nullptr;
    const char* FPos = nullptr;
    const char* FEnd = nullptr;       // end of the readable text
    bool FLineTooLong = false;        // FEnd stops before a line that is too long
    std::size_t FCheckedTo = 0;       // a line start up to which no line is too long
    int FLine = 0;
    TTokenKind FKind = tkEndOfInput;
    const char* FTokenStart = nullptr;
    std::string_view FText;
    bool FScratch = false;
    std::string FValue;               // joined string literals

    std::size_t Offset(const char* p) const { return static_cast<std::size_t>(p - FBegin); }
    unsigned char At(const char* p) const { return p < FEnd ? static_cast<unsigned char>(*p) : 0; }
    // Sets FEnd to the end of text, or before its first line that is too long, checking from FCheckedTo.
    void CheckLineLengths(std::size_t size);
    // Reading stands at the end of the text: asks MoreText for more; false when there is none.
    bool ReadOn();
    // The end of the text was read: where the text grows, the token after the blanks of the text read on.
    [[gnu::noinline]] void ReadOnAtEnd();
    bool IsIdentStart(unsigned char c) const { return (FClass[c] & 1) != 0; }
    bool IsIdentChar(unsigned char c) const { return (FClass[c] & 2) != 0; }
    const char* SkipIdentChars(const char* p) const;
    // The end of the identifier that starts at p: "&" escapes one name, which may itself begin with "&"
    // (an operator method written by its own name, &&op_Equality).
    const char* SkipIdentifier(const char* p) const {
        return SkipIdentChars(p + (*p == '&' && At(p + 1) == '&' ? 2 : 1));
    }
    [[noreturn]] void Fail(const char* message) const;
    void ReadString();
    // The closing quotes of the multi-line string whose first line starts at first: the first run of that
    // many quotes that starts a line after its blanks. Fails when no line has them.
    const char* MultiLineClose(const char* first, std::size_t quotes) const;
    void ReadNumber();
    void ReadBlockComment(const char* valueStart, char closer);
    void SetToken(TTokenKind kind, const char* end);
};

// For targets above 12: bytes 0x80 to 0xFF are identifier characters as well.
class TCodeTokenizer2007 : public TCodeTokenizer {
public:
    TCodeTokenizer2007();
};

std::unique_ptr<TCodeTokenizer> CreateTokenizer(int target);

}  // namespace vordin
