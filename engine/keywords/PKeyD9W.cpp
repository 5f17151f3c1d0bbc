#include "engine/keywords/PKeyD9W.h"

#include "engine/keywords/PKeyTable.h"

namespace vordin {

bool IsReservedWordD9W(std::string_view word, int& code) { return RecognizeReservedWord<9>(word, code); }

}  // namespace vordin
