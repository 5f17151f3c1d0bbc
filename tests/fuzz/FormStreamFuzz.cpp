// Fuzz target: the form-format test and the stream-to-text conversion.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/FormStream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Only bytes recognized as a stream are converted. EFormStreamError is the accepted refusal;
    // any other exception escapes and counts as a crash.
    if (vordin::TestFormFormat(bytes) != vordin::ffStream) return 0;
    try {
        (void)vordin::FormStreamToText(bytes, "fuzz.dfm", 1 << 20);
    } catch (const vordin::EFormStreamError&) {
    }
    return 0;
}
