// Settings of the C library's allocator for this program's pattern of use.
#pragma once

namespace vordin {

// An analysis run makes hundreds of thousands of small blocks that live until the run's data is
// released and then go together. Called once at program start, before any thread is made: the heap
// then grows in large steps, kept in large memory pages where the system offers them on request
// (a page fault per 2 MB instead of per 4 KB). A step the system refuses makes the heap grow by what
// is asked from then on; a block still refused frees the memory reserve (KeepMemoryReserve) before
// std::bad_alloc is raised, so that the failure can be told.
void TuneAllocator();
// Sets memory aside for telling that memory ran out, unless it is set aside already; called by
// TuneAllocator and at the start of each run. Does nothing unless TuneAllocator ran; never raises.
void KeepMemoryReserve();
// Asks for large pages for the part of the heap grown since the last call. Cheap; called as a run
// loads its files and as a parser reports its progress. Does nothing unless TuneAllocator ran.
void AdviseLargePages();

}  // namespace vordin
