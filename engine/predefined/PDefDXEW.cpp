#include "engine/predefined/PDefDXEW.h"

namespace vordin {

void DeclareSystemDXEW() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
