#include "engine/keywords/PKeyD10N.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD10N(std::string_view word, int& code) { return RecognizeReservedWord<12>(word, code); }

}  // namespace vordin
