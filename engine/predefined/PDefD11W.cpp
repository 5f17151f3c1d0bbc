#include "engine/predefined/PDefD11W.h"

namespace vordin {

void DeclareSystemD11W() {
    // The declarations of this target are not entered yet.
}

}  // namespace vordin
