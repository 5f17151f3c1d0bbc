#include "engine/predefined/PDefDXE2W32.h"

namespace vordin {

void DeclareSystemDXE2W32() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
