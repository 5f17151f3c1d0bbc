#include "support/GErrors.h"

namespace vordin {

ECancelled::ECancelled() : EVordinError("Cancelled by user") {}

EOwnHandledError::EOwnHandledError(const std::string& message) : EVordinError(message) {}

EAbort::EAbort() : EVordinError("Operation aborted") {}

EConvertError::EConvertError(const std::string& message) : EVordinError(message) {}

EIncludeBroken::EIncludeBroken() : EVordinError("") {}

}  // namespace vordin
