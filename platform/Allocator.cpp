#include "platform/Allocator.h"

#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace vordin {

void TuneAllocator() {
#if defined(__GLIBC__) && defined(M_MXFAST)
    // Without fast bins, releasing a run does not merge every free small block again at each large
    // block freed; the per-thread cache still serves the small blocks during the run.
    mallopt(M_MXFAST, 0);
#endif
}

}  // namespace vordin
