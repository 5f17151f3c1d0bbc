#include "platform/Allocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace vordin {

namespace {

#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
#define VORDIN_LARGE_PAGES 1
constexpr std::uintptr_t LargePage = std::uintptr_t{2} << 20;
constexpr int HeapStep = 128 << 20;
// The heap's end up to which large pages were asked for; 0: not tuned. Runs on other threads may ask.
std::atomic<std::uintptr_t> AdvisedEnd{0};

std::uintptr_t HeapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }
#endif

}  // namespace

void TuneAllocator() {
#if defined(__GLIBC__) && defined(M_MXFAST)
    // Without fast bins, releasing a run does not merge every free small block again at each large
    // block freed; the per-thread cache still serves the small blocks during the run.
    mallopt(M_MXFAST, 0);
#endif
#if defined(VORDIN_LARGE_PAGES)
    // The heap grows by 128 MB at a time and keeps what a run released for the next one.
    mallopt(M_TOP_PAD, HeapStep);
    mallopt(M_TRIM_THRESHOLD, 2 * HeapStep);
    const std::uintptr_t start = HeapEnd();
    void* volatile first = std::malloc(100 << 10);  // volatile: the pair is not optimised away
    std::free(first);
    AdvisedEnd.store(start, std::memory_order_relaxed);
    AdviseLargePages();
#endif
}

void AdviseLargePages() {
#if defined(VORDIN_LARGE_PAGES)
    std::uintptr_t advised = AdvisedEnd.load(std::memory_order_relaxed);
    if (advised == 0) return;
    const std::uintptr_t end = HeapEnd() & ~(LargePage - 1);
    if (end <= advised || !AdvisedEnd.compare_exchange_strong(advised, end, std::memory_order_relaxed)) return;
    const std::uintptr_t start = (advised + LargePage - 1) & ~(LargePage - 1);
    // Only a hint: where the system has no large pages for this process, nothing changes.
    if (start < end) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace vordin
