// Root of the system's exceptions.
#pragma once

#include <stdexcept>
#include <string>

namespace vordin {

class EVordinError : public std::runtime_error {
public:
    explicit EVordinError(const std::string& message);
    ~EVordinError() override;
};

// A list or stack index outside the entries in use.
class EListError : public EVordinError {
public:
    explicit EListError(int index);
};

}  // namespace vordin
