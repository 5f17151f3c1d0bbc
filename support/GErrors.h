// The system's own exception classes.
#pragma once

#include <string>

#include "platform/VordinError.h"

namespace vordin {

// The user stopped the run.
class ECancelled : public EVordinError {
public:
    ECancelled();
};

// An error whose message is complete and meant for the user.
class EOwnHandledError : public EVordinError {
public:
    explicit EOwnHandledError(const std::string& message);
};

// A silent stop: ends an operation without an error to show.
class EAbort : public EVordinError {
public:
    EAbort();
};

// A stored value that cannot be taken: not a number, or not a value its key knows.
class EConvertError : public EVordinError {
public:
    explicit EConvertError(const std::string& message);
};

// An include directive that cannot be followed; carries no message.
class EIncludeBroken : public EVordinError {
public:
    EIncludeBroken();
};

// The message of memory that ran out (std::bad_alloc); short enough to need no memory of its own.
inline constexpr const char* OutOfMemoryText = "Out of memory";

// The message of the exception being handled (call it in a catch block); never empty, so that a
// failure never reads as success. Memory that ran out, also while the text is made, is OutOfMemoryText.
std::string CurrentExceptionText() noexcept;

}  // namespace vordin
