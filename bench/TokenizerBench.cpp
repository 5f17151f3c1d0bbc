// Tokenizes a large generated source text and prints lines per second.
// Usage: vordin_tokbench [lines]   (default 300000)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "PCodTok.h"
#include "PTokBuf.h"

using namespace vordin;

namespace {

// Routines with the usual mix of names, strings, numbers and operators, in CR LF lines.
std::string GenerateSource(int lines) {
    // Every entry serves as a printf format: %d takes the routine number, and a percent sign meant
    // for the output must be doubled, so '%%s: %%d' comes out as '%s: %d'.
    static const char* const body[] = {
        "procedure TForm%d.Button1Click(Sender: TObject);",
        "var",
        "  I, Count: Integer;",
        "  S: string;",
        "begin",
        "  Count := Length(FItems) - 1; { count of items }",
        "  for I := 0 to Count do",
        "  begin",
        "    S := 'Item ''' + IntToStr(I) + '''' + #13#10;",
        "    if (I mod 2 = 0) and (FItems[I].Value >= 1.5E+3) then",
        "      FItems[I].Caption := Format('%%s: %%d', [S, $FF + I])",
        "    else",
        "      System.SysUtils.FreeAndNil(FItems[I]); // drop it",
        "  end;",
        "  Memo1.Lines.Add(S);",
        "end;",
        "",
    };
    constexpr int bodyLines = sizeof(body) / sizeof(body[0]);
    std::string text;
    // Forty bytes per line is only an estimate to limit regrowth while appending; a longer text
    // still fits.
    text.reserve(static_cast<std::size_t>(lines) * 40);
    char line[256];
    for (int i = 0; i < lines; ++i) {
        // With 17 body lines, i = 40 picks entry 6 of routine 2. Entries without a conversion
        // ignore the extra argument.
        std::snprintf(line, sizeof line, body[i % bodyLines], i / bodyLines);
        text += line;
        text += "\r\n";
    }
    return text;
}

template <typename F>
double BestSeconds(F&& run) {
    double best = 1e9;
    // Keeping the fastest of five rounds filters out delays from caches and other processes, which
    // can only add time.
    for (int round = 0; round < 5; ++round) {
        const auto t0 = std::chrono::steady_clock::now();
        run();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

void Report(const char* what, int lines, long tokens, double seconds) {
    std::printf("%-34s %8ld tokens  %8.2f ms  %12.0f lines/s\n", what, tokens, seconds * 1000.0, lines / seconds);
}

}  // namespace

int main(int argc, char** argv) {
    // atoi gives 0 for non-numeric text, so such an argument, like a negative one, becomes 1 line.
    const int lines = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300000;
    const std::string text = GenerateSource(lines);
    std::printf("%d lines, %zu bytes\n", lines, text.size());

    for (int target : {12, 13}) {
        auto tokenizer = CreateTokenizer(target);
        long tokens = 0;
        const double s = BestSeconds([&] {
            // The lambda runs once per round, so without this reset the count would add up over
            // all five.
            tokens = 0;
            tokenizer->Start(text);
            // The kind is tested before advancing, so the end-of-input token is not counted.
            while (tokenizer->TokenKind() != tkEndOfInput) {
                tokenizer->NextToken();
                ++tokens;
            }
        });
        Report(target > 12 ? "TCodeTokenizer2007" : "TCodeTokenizer", lines, tokens, s);
    }

    auto tokenizer = CreateTokenizer(21);
    TStatementBuf buf;
    long tokens = 0;
    const double s = BestSeconds([&] {
        tokens = 0;
        tokenizer->Start(text);
        buf.SetTokenizer(tokenizer.get());
        for (;;) {
            buf.Fill();
            tokens += buf.Total;
            // The end marker is the last entry of the final batch and is already in the sum,
            // unlike in the loops above.
            if (buf.TokenKind(buf.Total - 1) == tkEndOfInput) break;
            // Marks the batch as consumed before the next Fill.
            buf.Unread = 0;
        }
    });
    Report("TStatementBuf.Fill (target 21)", lines, tokens, s);
    return 0;
}
