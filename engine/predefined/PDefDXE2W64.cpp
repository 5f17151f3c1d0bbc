#include "engine/predefined/PDefDXE2W64.h"

namespace vordin {

void DeclareSystemDXE2W64() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
