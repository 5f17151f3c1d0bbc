#include "engine/predefined/PDefD4.h"

namespace vordin {

void DeclareSystemD4() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
