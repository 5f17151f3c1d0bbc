#include "engine/predefined/PDefD1.h"

namespace vordin {

void DeclareSystemD1() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
