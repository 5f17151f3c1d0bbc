#include "engine/predefined/PDefD14W.h"

namespace vordin {

void DeclareSystemD14W() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
