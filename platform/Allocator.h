// Settings of the C library's allocator for this program's pattern of use.
#pragma once

namespace vordin {

// An analysis run makes hundreds of thousands of small blocks that live until the run's data is
// released and then go together. Called once at program start, before any thread is made.
void TuneAllocator();

}  // namespace vordin
