#include "engine/predefined/PDefDXE2OSX.h"

namespace vordin {

void DeclareSystemDXE2OSX() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
