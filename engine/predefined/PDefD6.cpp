#include "engine/predefined/PDefD6.h"

namespace vordin {

void DeclareSystemD6() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
