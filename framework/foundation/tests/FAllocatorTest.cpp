/*
 * Checks the general allocators and the pooling ones from the caller's side. The first tests cover
 * how allocators are found by class name or interface identifier, that contents survive growth and
 * that null can be freed. The last one runs four pooling allocators in turn through one table of
 * functions, with several threads filling each block with a pattern and checking it before the
 * block goes back.
 */
#include "framework/foundation/FAllocator.h"

#include "framework/foundation/FBlockAllocator.h"
#include "framework/foundation/FBlockCache.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/foundation/FMemoryAllocatorImp.h"
#include "framework/foundation/FObjectBlockStore.h"
#include "framework/foundation/FObjectPool.h"
#include "framework/foundation/tests/FAllocatorTestSupport.h"
#include "framework/foundation/tests/FThreadTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

TEST(FAllocatorTest, TheThreeAllocatorsAreMadeByClassName) {
    struct Case {
        const char* name;
        const char* base;
    };
    const Case cases[] = {
        {"FAllocator", "CmObject"}, {"FSharedAllocator", "FAllocator"}, {"FLockedAllocator", "FAllocator"}};
    for (const Case& c : cases) {
        // Record and instance are checked apart: the record must name the direct base, the
        // instance must be of the exact class and also a kind of FAllocator.
        FClass* record = FClassRegistry::findClass(c.name);
        ASSERT_NE(record, nullptr) << c.name;
        ASSERT_NE(record->getBase(), nullptr);
        EXPECT_STREQ(record->getBase()->getName(), c.base);
        CmObject* object = FClassRegistry::createInstance(c.name);
        ASSERT_NE(object, nullptr) << c.name;
        EXPECT_TRUE(object->isTypeOf(c.name));
        EXPECT_TRUE(object->isKindOf("FAllocator"));
        EXPECT_EQ(object->getRefCount(), 1);
        object->release();
    }
    EXPECT_TRUE(FSharedAllocator::getInstance().isTypeOf("FSharedAllocator"));
    EXPECT_TRUE(FLockedAllocator::getInstance().isTypeOf("FLockedAllocator"));
    EXPECT_TRUE(FAllocator::getInstance().isTypeOf("FAllocator"));
}

TEST(FAllocatorTest, AllocatesReallocatesAndFrees) {
    FAllocator& allocator = FAllocator::getInstance();
    auto* memory = static_cast<char*>(allocator.allocate(16));
    ASSERT_NE(memory, nullptr);
    // Fifteen letters and the closing zero fill the 16 bytes exactly, so the comparison after the
    // growth covers the whole old block.
    std::memcpy(memory, "fifteen letters", 16);
    memory = static_cast<char*>(allocator.reallocate(memory, 4000));
    ASSERT_NE(memory, nullptr);
    EXPECT_STREQ(memory, "fifteen letters");
    EXPECT_TRUE(allocator.free(memory));
    EXPECT_TRUE(allocator.free(nullptr));
}

TEST(FMemoryAllocatorImpTest, AnswersItsInterfacesAndCountsNothing) {
    FMemoryAllocatorImp& imp = FMemoryAllocatorImp::getInstance();
    void* answer = nullptr;
    EXPECT_EQ(imp.queryInterface(IMemoryAllocator::iid.getData(), &answer), kResultOk);
    EXPECT_EQ(answer, static_cast<IMemoryAllocator*>(&imp));
    EXPECT_EQ(imp.queryInterface(FUnknown::iid.getData(), &answer), kResultOk);
    EXPECT_EQ(answer, static_cast<IMemoryAllocator*>(&imp));
    static constexpr FUID kOther{1, 2, 3, 4};
    // Starts as a valid address, so that the null below proves the refused query cleared it.
    answer = &imp;
    EXPECT_EQ(imp.queryInterface(kOther.getData(), &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
    // Both calls answer 1, so the answer does not follow the calls; a real count would give 2
    // here.
    EXPECT_EQ(imp.addRef(), 1u);
    EXPECT_EQ(imp.release(), 1u);

    auto* memory = static_cast<char*>(imp.allocate(8));
    ASSERT_NE(memory, nullptr);
    std::memcpy(memory, "seven!!", 8);
    memory = static_cast<char*>(imp.reallocate(memory, 1 << 16));
    ASSERT_NE(memory, nullptr);
    EXPECT_STREQ(memory, "seven!!");
    imp.free(memory);
    imp.free(nullptr);
}

TEST(FMemoryAllocatorImpTest, ComponentsGetItFromTheHostClasses) {
    FHostClasses::runRegistrationHooks();
    FUnknown* unknown = FHostClasses::createInstance(IMemoryAllocator::iid.getData());
    ASSERT_NE(unknown, nullptr);
    IMemoryAllocator* allocator = nullptr;
    ASSERT_EQ(unknown->queryInterface(IMemoryAllocator::iid.getData(), reinterpret_cast<void**>(&allocator)),
              kResultOk);
    // The component gets the one shared instance, not an allocator of its own.
    EXPECT_EQ(allocator, &FMemoryAllocatorImp::getInstance());
    unknown->release();
}

namespace {

// One shared pooling allocator, as the threads of the test below see it.
struct Pool {
    const char* name;
    size_t size;
    std::function<void*(size_t size)> allocate;
    std::function<void(void* memory)> free;
};

} // namespace

// Threads allocate, stamp, check and free on one shared allocator: memory another thread holds
// would show as a broken stamp.
TEST(FAllocatorThreadTest, PoolingAllocatorsServeThreadsAtOnce) {
    TestWatchdog watchdog(120);
    // The block sizes here must agree with the table below: the threads write that many bytes into
    // each block, so a larger size in the table would run past its end.
    FBlockCache cache(8, 48);
    FObjectPool objects(32, 40);
    FBlockAllocator blocks(4096);
    FObjectBlockStore store(24);
    const Pool pools[] = {
        {"FBlockCache", 48, [&](size_t) { return cache.get(); }, [&](void* m) { cache.put(m); }},
        {"FObjectPool", 40, [&](size_t) { return objects.allocate(); }, [&](void* m) { objects.free(m); }},
        {"FBlockAllocator", 0, [&](size_t size) { return blocks.allocate(int32(size)); },
         [&](void* m) { blocks.free(m); }},
        {"FObjectBlockStore", 24, [&](size_t) { return store.allocate(); }, [&](void* m) { store.free(m); }},
    };
    constexpr int kThreads = 4;
    constexpr int kSteps = 4000;
    for (const Pool& pool : pools) {
        std::atomic<int> broken{0};
        std::vector<std::thread> threads;
        // t is captured by value because the loop changes it. The rest is captured by reference,
        // which holds because the threads are joined before pool and broken go out of scope.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // A fixed seed gives each thread the same random numbers in every run, though the
                // order between threads still varies.
                std::mt19937 random(unsigned(t + 1));
                struct Held {
                    void* memory;
                    size_t size;
                    std::uint32_t tag;
                };
                std::vector<Held> held;
                for (int step = 0; step < kSteps; ++step) {
                    // An empty list must allocate and 16 held blocks force a free; in between the
                    // chance is even. Four threads can hold up to 64 blocks at once, well above
                    // the 8 the cache keeps.
                    if (held.size() < 16 && (held.empty() || random() % 2 == 0)) {
                        size_t size = pool.size ? pool.size : random() % 200;
                        void* memory = pool.allocate(size);
                        if (!memory) {
                            ++broken;
                            continue;
                        }
                        // No two steps share a tag: thread 1 at step 5 gets 1 * 4000 + 5 = 4005,
                        // beyond thread 0's last, 3999.
                        auto tag = std::uint32_t(t * kSteps + step);
                        stamp(memory, size, tag);
                        held.push_back({memory, size, tag});
                    } else {
                        size_t index = random() % held.size();
                        // Gives other threads a chance to write into this block, should they have
                        // been given it too.
                        std::this_thread::yield();
                        // The check must come before the free, since the allocator may reuse the
                        // memory at once.
                        broken += !stamped(held[index].memory, held[index].size, held[index].tag);
                        pool.free(held[index].memory);
                        held[index] = held.back();
                        held.pop_back();
                    }
                }
                // Blocks still held after the last step are checked too, and go back before the
                // allocator is destroyed.
                for (const Held& h : held) {
                    broken += !stamped(h.memory, h.size, h.tag);
                    pool.free(h.memory);
                }
            });
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(broken, 0) << pool.name;
    }
    EXPECT_LE(cache.countKept(), cache.getMaximum()) << "the maximum holds under contention too";
}
