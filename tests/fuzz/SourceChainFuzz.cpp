// Fuzz target: a module's text loaded with its include files expanded, scanned and tokenized with both
// tokenizers. Byte 0 picks the target and the options; the other bytes are the module's own file. The
// module's file and two include files (a.inc, b.inc) are served from the include cache, so an input
// reads no file; include names are only looked up in a folder that holds a.inc and b.inc, empty.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "PCache.h"
#include "PCodDir.h"
#include "PCodTok.h"
#include "PSrcMod.h"
#include "platform/VordinError.h"
#include "tests/common/TempFolder.h"

using namespace vordin;

namespace {

constexpr TTargetVersion Targets[8] = {0, 1, 2, 7, 12, 13, 21, 23};

TStringList Switches(bool longStrings) {
    TStringList s = {"A+", "B-", "C+", "D+", "E-", "F-", "G+", "I+", "J-", "K+", "L+", "M-", "N+", "O+",
                     "P+", "Q-", "R-", "S+", "T-", "U-", "V+", "W-", "X+", "YD", "Z-"};
    s.Add(longStrings ? "H+" : "H-");
    return s;
}

struct TFixedFiles {
    test::TTempFolder Folder;
    std::string Module = Folder / "Unit1.pas";
    std::string IncA = Folder.Write("a.inc", "");
    std::string IncB = Folder.Write("b.inc", "");
    std::string TextA = "{$DEFINE FROM_A}\r\nx := 'a''s'; {$I b.inc} y := 2;\r\n{$IFOPT H+} s: string; {$ENDIF}";
    std::string TextB = "{$IFDEF FROM_A} z := #13#10; {$ELSE} (* open\r\n*) {$ENDIF}\r\n// end";
};

const TFixedFiles& Fixed() {
    static const TFixedFiles files;
    return files;
}

// Reads every token; each one must move the tokenizer on.
void Tokenize(TCodeTokenizer& tokenizer, std::string_view text) {
    tokenizer.FileName = "Unit1.pas";
    try {
        tokenizer.Start(text);
        std::size_t tokens = 0;
        while (tokenizer.TokenKind() != tkEndOfInput) {
            if (++tokens > text.size() + 1) std::abort();
            if (tokenizer.TokenKind() == tkIdentifier && (tokens & 3) == 0) (void)tokenizer.ReadIdentifier();
            tokenizer.NextToken();
        }
    } catch (const EVordinError&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t options = data[0];
    const TTargetVersion target = Targets[options & 7];
    const TFixedFiles& fixed = Fixed();

    TIncludeFileCache cache;
    cache.Add(fixed.Module, std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    cache.Add(fixed.IncA, fixed.TextA);
    cache.Add(fixed.IncB, fixed.TextB);
    TDirectiveHandler handler(options & 0x40 ? "DEBUG;FROM_A" : "", Switches(options & 8), "", target);
    TSourceModuleList modules;
    TModuleRunData run;
    run.Modules = &modules;
    run.DirectiveHandler = &handler;
    run.IncludeCache = &cache;
    run.Target = target;
    run.AllowMultiByte = options & 0x10;
    run.BreakOnMissingInc = options & 0x20;
    run.OnStatus = [](const std::string&, const std::string&) {};
    run.OnProgress = [](std::int32_t, std::int32_t) {};

    std::string text;
    try {
        TSourceModule module(0, "Unit1", "", fixed.Folder.Path(), false, false, run);
        module.Files.Add(fixed.Module);
        module.FileCount = 1;
        module.LoadSource(fixed.Module, true);
        module.SourceLines.Scan();
        module.SourceLines.SaveToText(text);
    } catch (const EVordinError&) {
        return 0;
    }
    TCodeTokenizer tokenizer;
    Tokenize(tokenizer, text);
    TCodeTokenizer2007 tokenizer2007;
    Tokenize(tokenizer2007, text);
    return 0;
}
