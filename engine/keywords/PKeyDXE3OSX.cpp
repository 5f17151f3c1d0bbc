#include "engine/keywords/PKeyDXE3OSX.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordDXE3OSX(std::string_view word, int& code) { return RecognizeReservedWord<23>(word, code); }

}  // namespace vordin
