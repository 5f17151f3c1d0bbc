#include "engine/predefined/PDefD8.h"

namespace vordin {

void DeclareSystemD8() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
