#include "engine/predefined/PDefD7.h"

namespace vordin {

void DeclareSystemD7() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
