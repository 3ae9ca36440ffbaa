// Insertion and lookup of the template B-tree against the standard library's ordered multiset, for
// 10k random ints with repeats. The argument is the tree's order (3 is what the system uses).

#include "framework/object/CmTBTree.h"

#include <benchmark/benchmark.h>

#include <random>
#include <set>
#include <vector>

namespace {

// SetItemsProcessed in every benchmark multiplies by this, so items per second are single keys
// inserted or looked up, not passes over the whole set.
constexpr int kElements = 10000;

// The keys lie in 0 to 4999, so 10000 draws must repeat at least 5000 times. The fixed seed gives
// all the benchmarks the same keys in the same order, which keeps their times comparable.
const std::vector<int>& keys() {
    static const std::vector<int> values = [] {
        std::mt19937 rng(42);
        std::vector<int> v(kElements);
        for (int& value : v)
            value = static_cast<int>(rng() % (kElements / 2));
        return v;
    }();
    return values;
}

void BM_CmTBTreeInsert(benchmark::State& state) {
    for (auto _ : state) {
        // Built inside the loop, so each iteration fills an empty tree and its time includes the
        // tree's destruction; BM_MultisetInsert does the same with its set.
        CmTBTree<int> tree(static_cast<int32>(state.range(0)));
        for (int key : keys())
            tree.add(key);
        benchmark::DoNotOptimize(tree.getCount());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_CmTBTreeInsert)->Arg(3)->Arg(8)->Arg(32);

void BM_MultisetInsert(benchmark::State& state) {
    for (auto _ : state) {
        std::multiset<int> set;
        for (int key : keys())
            set.insert(key);
        benchmark::DoNotOptimize(set.size());
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_MultisetInsert);

void BM_CmTBTreeFind(benchmark::State& state) {
    CmTBTree<int> tree(static_cast<int32>(state.range(0)));
    for (int key : keys())
        tree.add(key);
    for (auto _ : state) {
        // The tree was filled from these same keys before the timing, so every look-up is for a
        // key that was added; misses are not measured.
        for (int key : keys())
            benchmark::DoNotOptimize(tree.find(key));
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_CmTBTreeFind)->Arg(3)->Arg(8)->Arg(32);

void BM_MultisetFind(benchmark::State& state) {
    const std::multiset<int> set(keys().begin(), keys().end());
    for (auto _ : state) {
        for (int key : keys())
            benchmark::DoNotOptimize(set.find(key));
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
BENCHMARK(BM_MultisetFind);

} // namespace
