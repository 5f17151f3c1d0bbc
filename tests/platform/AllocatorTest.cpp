#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

#include "platform/Allocator.h"

using namespace vordin;

// The heap keeps working while runs on several threads ask for large pages as it grows.
TEST(Allocator, TunedHeapServesGrowingRunsOnSeveralThreads) {
    TuneAllocator();
    const auto run = [] {
        std::vector<std::unique_ptr<char[]>> blocks;
        for (int i = 0; i < 2000; ++i) {
            blocks.push_back(std::make_unique<char[]>(1000));
            std::memset(blocks.back().get(), i & 0xFF, 1000);
            if (i % 100 == 0) AdviseLargePages();
        }
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(static_cast<unsigned char>(blocks[i][999]), i & 0xFF);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) threads.emplace_back(run);
    run();
    for (std::thread& t : threads) t.join();
}

// A block the system refuses, also once the heap takes small steps, raises std::bad_alloc; so does one
// refused after the reserve was kept again.
TEST(Allocator, RefusedBlockRaises) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer refuses such a block its own way";
#endif
    TuneAllocator();
    const auto take = [](std::size_t size) {
        char* volatile block = new char[size];  // volatile: the pair is not optimised away
        delete[] block;
    };
    constexpr std::size_t huge = std::size_t{1} << 50;
    EXPECT_THROW(take(huge), std::bad_alloc);
    KeepMemoryReserve();
    EXPECT_THROW(take(huge), std::bad_alloc);
    EXPECT_NO_THROW(take(1000));
}
