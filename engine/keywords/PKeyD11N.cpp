#include "engine/keywords/PKeyD11N.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD11N(std::string_view word, int& code) { return RecognizeReservedWord<14>(word, code); }

}  // namespace vordin
