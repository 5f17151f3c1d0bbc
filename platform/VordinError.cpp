#include "platform/VordinError.h"

namespace vordin {

EVordinError::EVordinError(const std::string& message) : std::runtime_error(message) {}

EVordinError::~EVordinError() = default;

EListError::EListError(int index)
    : EVordinError("List index out of bounds (" + std::to_string(index) + ")") {}

}  // namespace vordin
