#include "support/GErrors.h"

#include <new>

namespace vordin {

ECancelled::ECancelled() : EVordinError("Cancelled by user") {}

EOwnHandledError::EOwnHandledError(const std::string& message) : EVordinError(message) {}

EAbort::EAbort() : EVordinError("Operation aborted") {}

EConvertError::EConvertError(const std::string& message) : EVordinError(message) {}

EIncludeBroken::EIncludeBroken() : EVordinError("") {}

std::string CurrentExceptionText() noexcept {
    try {
        try {
            throw;
        } catch (const std::bad_alloc&) {
        } catch (const std::exception& e) {
            if (*e.what() != '\0') return e.what();
            return "Unknown exception";
        } catch (...) {
            return "Unknown exception";
        }
    } catch (...) {
        // The text itself found no memory.
    }
    return OutOfMemoryText;
}

}  // namespace vordin
