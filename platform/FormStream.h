// Form files (.dfm, .nfm, .xfm): telling their text form from their stream form, and turning
// the stream form into the text form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/VordinError.h"

namespace vordin {

enum TFormFormat { ffUnknown, ffText, ffStream };

// The form of a form file's bytes (a byte-order mark already removed). Stream form: the
// "TPF0" signature, or a resource header (first byte $FF) in front of it. Text form: the
// first word is "object", "inherited" or "inline", after optional blanks; an empty or blank
// file is text too (it holds no object).
TFormFormat TestFormFormat(std::string_view data);

// A form stream that cannot be converted.
class EFormStreamError : public EVordinError {
public:
    explicit EFormStreamError(const std::string& fileName);
};

// Objects, lists and collections may nest this deep.
constexpr int MaxFormNesting = 128;
// Largest text a conversion may produce.
constexpr std::size_t MaxFormTextSize = std::size_t(256) << 20;

// The text form of the root object of a form in stream form, with CR LF line ends, as the
// IDE writes it. Damaged data raises EFormStreamError with "Error loading " + fileName.
std::string FormStreamToText(std::string_view data, const std::string& fileName,
                             std::size_t maxTextSize = MaxFormTextSize);

}  // namespace vordin
