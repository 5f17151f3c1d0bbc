#include "engine/keywords/PKeyD7.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD7(std::string_view word, int& code) { return RecognizeReservedWord<7>(word, code); }

}  // namespace vordin
