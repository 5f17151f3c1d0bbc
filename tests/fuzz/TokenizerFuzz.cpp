// Fuzz target: tokenizing arbitrary text with both tokenizers. Every token must advance the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "PCodTok.h"
#include "platform/VordinError.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int target = data[0] & 1 ? 21 : 7;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto tokenizer = vordin::CreateTokenizer(target);
    tokenizer->FileName = "fuzz.pas";
    try {
        tokenizer->Start(text);
        std::size_t tokens = 0;
        while (tokenizer->TokenKind() != vordin::tkEndOfInput) {
            // If each token takes at least one byte, n bytes give at most n tokens, and one more
            // is tolerated: with 3 bytes the fifth token aborts.
            if (++tokens > text.size() + 1) std::abort();  // no progress
            // Identifiers at every fourth token take this second way of reading, so it gets mixed
            // with plain NextToken calls.
            if (tokenizer->TokenKind() == vordin::tkIdentifier && (tokens & 3) == 0)
                (void)tokenizer->ReadIdentifier();
            tokenizer->NextToken();
        }
    } catch (const vordin::EVordinError&) {
    }
    return 0;
}
