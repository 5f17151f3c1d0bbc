#include "engine/keywords/PKeyDXE2W64.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordDXE2W64(std::string_view word, int& code) { return RecognizeReservedWord<19>(word, code); }

}  // namespace vordin
