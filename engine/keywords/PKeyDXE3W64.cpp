#include "engine/keywords/PKeyDXE3W64.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordDXE3W64(std::string_view word, int& code) { return RecognizeReservedWord<22>(word, code); }

}  // namespace vordin
