#include "platform/Allocator.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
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
// Set when a block was refused: the heap no longer grows in large steps.
std::atomic<bool> SmallHeapSteps{false};
#endif

// Memory kept aside so that memory that ran out can still be told (the message, the run's error).
constexpr std::size_t ReserveSize = std::size_t{1} << 20;
std::atomic<void*> Reserve{nullptr};
std::atomic<bool> ReserveKept{false};  // set by TuneAllocator

// After a block the system refused (an address-space limit may refuse a large step), the heap grows by
// what is asked; true when it did not before, so that the block is worth asking for again.
bool TakeSmallHeapSteps() {
#if defined(VORDIN_LARGE_PAGES)
    if (!SmallHeapSteps.exchange(true)) {
        mallopt(M_TOP_PAD, 0);
        return true;
    }
#endif
    return false;
}

// A block the system refuses is asked for again in small heap steps, so that a run ends for want of the
// memory it needs itself; refused still, the reserve goes and the block is refused.
void OnBlockRefused() {
    if (TakeSmallHeapSteps()) return;
    std::free(Reserve.exchange(nullptr));
    throw std::bad_alloc();
}

}  // namespace

void TuneAllocator() {
#if defined(__GLIBC__) && defined(M_MXFAST)
    // Without fast bins, releasing a run does not merge every free small block again at each large
    // block freed; the per-thread cache still serves the small blocks during the run.
    mallopt(M_MXFAST, 0);
#endif
#if defined(VORDIN_LARGE_PAGES)
    // The heap grows by 128 MB at a time and keeps what a run released for the next one. Runs on a
    // worker thread use it too (one heap for all threads, each with its cache of small blocks): a heap of
    // its own costs a thread a 64 MB reservation, and where an address-space limit refuses that, every
    // block the thread takes would be a mapping of its own.
    mallopt(M_TOP_PAD, HeapStep);
    mallopt(M_TRIM_THRESHOLD, 2 * HeapStep);
    mallopt(M_ARENA_MAX, 1);
    const std::uintptr_t start = HeapEnd();
    void* volatile first = std::malloc(100 << 10);  // volatile: the pair is not optimised away
    std::free(first);
    AdvisedEnd.store(start, std::memory_order_relaxed);
    AdviseLargePages();
#endif
    ReserveKept = true;
    KeepMemoryReserve();
    std::set_new_handler(OnBlockRefused);
}

void KeepMemoryReserve() {
    if (!ReserveKept.load() || Reserve.load() != nullptr) return;
    // With less memory than the reserve, a small one still gives the failure's exception and message.
    void* block = std::malloc(ReserveSize);
    if (block == nullptr && TakeSmallHeapSteps()) block = std::malloc(ReserveSize);
    if (block == nullptr) block = std::malloc(ReserveSize / 64);
    void* none = nullptr;
    if (block != nullptr && !Reserve.compare_exchange_strong(none, block)) std::free(block);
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
