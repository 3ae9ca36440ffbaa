/*
 * Tests the four lists of startup and shutdown hooks, above all the order in which initializers
 * run. A hook made with a function enters its list from its constructor, and runAll works through
 * that list. The hook functions append names to one shared log, which the tests compare with the
 * expected order. Because the lists are static, the fixture clears them before and after each
 * test, and every test must fill in its slot names before it runs the hooks.
 */
#include "framework/foundation/FInitializer.h"

#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FPostInitializer.h"
#include "framework/foundation/FPreInitializer.h"
#include "framework/foundation/FTerminator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

std::vector<std::string> calls;

// Hooks log their own name, so a table can build them from names alone.
const char* slotNames[8];
// Hooks take a plain function pointer, which cannot carry a name. The slot is therefore fixed at
// compile time and the name is looked up when the hook runs.
template <int slot> bool record() {
    calls.push_back(slotNames[slot]);
    return true;
}
bool fail() {
    calls.push_back("fail");
    return false;
}
// Only five functions exist, so a row of the order table can hold at most five hooks, although
// there is room for eight names.
constexpr FInitializer::Function slotFunctions[] = {record<0>, record<1>, record<2>, record<3>, record<4>};

// Starts and ends without the hooks the linked framework registered.
class FInitializerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops what static objects listed before the test; otherwise runAll would run those hooks
        // too.
        clearStartupHooks();
        calls.clear();
    }
    void TearDown() override { clearStartupHooks(); }
};

// One initializer of an order case; a null predecessor means that it waits for nothing.
struct Hook {
    const char* name;
    const char* predecessor;
};

struct OrderCase {
    const char* what;
    std::vector<Hook> hooks;
    std::vector<std::string> expected;
};

} // namespace

TEST_F(FInitializerTest, ClearingTheStartupHooksDropsAllFourListsUnrun) {
    slotNames[0] = "pre";
    slotNames[1] = "init";
    slotNames[2] = "post";
    slotNames[3] = "end";
    // The hooks list themselves when made.
    FPreInitializer pre(record<0>, "pre", 0);
    FInitializer init(record<1>, "init", nullptr);
    FPostInitializer post(record<2>, "post");
    FTerminator end(record<3>, "end");
    clearStartupHooks();
    EXPECT_TRUE(FPreInitializer::runAll());
    EXPECT_TRUE(FInitializer::runAll());
    EXPECT_TRUE(FPostInitializer::runAll());
    EXPECT_TRUE(FTerminator::runAll());
    EXPECT_TRUE(calls.empty());
    // Lists made after that work as before.
    FInitializer again(record<1>, "init", nullptr);
    EXPECT_TRUE(FInitializer::runAll());
    EXPECT_EQ(calls, std::vector<std::string>{"init"});
}

TEST_F(FInitializerTest, RunsInDependencyOrder) {
    // A hook whose predecessor has not run yet is put off to a later pass. With C after B, B after
    // A, and A, the first pass runs only A, then B can run, then C. When a pass runs nothing, the
    // rest is forced in list order: P and R wait for a name nobody has, so they come after A and
    // Q, and P stays ahead of R.
    const OrderCase cases[] = {
        {"no predecessors keep list order", {{"A", nullptr}, {"B", nullptr}}, {"A", "B"}},
        {"a predecessor that ran earlier in the pass", {{"A", nullptr}, {"B", "A"}}, {"A", "B"}},
        {"a deferred predecessor", {{"B", "A"}, {"A", nullptr}}, {"A", "B"}},
        {"a chain deferred twice", {{"C", "B"}, {"B", "A"}, {"A", nullptr}}, {"A", "B", "C"}},
        {"a cycle runs in the forced pass in list order", {{"A", "B"}, {"B", "A"}}, {"A", "B"}},
        {"a cycle left behind after progress", {{"X", "Y"}, {"Y", "X"}, {"Z", nullptr}}, {"Z", "X", "Y"}},
        {"an unknown predecessor", {{"D", "nobody"}, {"A", nullptr}}, {"A", "D"}},
        {"names match case-sensitively", {{"X", "alpha"}, {"Alpha", nullptr}}, {"Alpha", "X"}},
        {"the forced pass keeps the refilled order",
         {{"P", "none"}, {"Q", "A"}, {"A", nullptr}, {"R", "none"}},
         {"A", "Q", "P", "R"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        calls.clear();
        // Owns the hooks of one case, which must stay alive until runAll has called them through
        // the list.
        std::vector<std::unique_ptr<FInitializer>> hooks;
        for (size_t i = 0; i < c.hooks.size(); ++i) {
            slotNames[i] = c.hooks[i].name;
            // Construction order is list order, so the rows of the table can tell list order from
            // dependency order.
            hooks.push_back(std::make_unique<FInitializer>(slotFunctions[i], c.hooks[i].name, c.hooks[i].predecessor));
        }
        EXPECT_TRUE(FInitializer::runAll());
        EXPECT_EQ(calls, c.expected);
        EXPECT_TRUE(FInitializer::haveRun());
    }
}

TEST_F(FInitializerTest, AFailureStopsTheRunAndTheTerminatorsStillRun) {
    slotNames[0] = "A";
    slotNames[1] = "C";
    slotNames[2] = "T";
    FInitializer a(record<0>, "A", nullptr);
    FInitializer failing(fail, "fail", nullptr);
    FInitializer c(record<1>, "C", nullptr);
    FTerminator t(record<2>, "T");
    EXPECT_FALSE(FInitializer::runAll());
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "fail"}));
    // The failed run left nothing behind: C is neither run by the first call nor found by the
    // second, which succeeds on an empty list.
    EXPECT_TRUE(FInitializer::runAll());
    EXPECT_TRUE(FTerminator::runAll());
    EXPECT_EQ(calls, (std::vector<std::string>{"A", "fail", "T"}));
}

TEST_F(FInitializerTest, AbandonedStartUpRunsNothingElse) {
    // What the application does when the initializers fail: all four lists are cleared.
    slotNames[0] = "pre";
    slotNames[1] = "post";
    slotNames[2] = "term";
    FPreInitializer pre(record<0>, "pre", 0);
    FInitializer failing(fail, "fail", nullptr);
    FPostInitializer post(record<1>, "post");
    FTerminator term(record<2>, "term");
    EXPECT_TRUE(FPreInitializer::runAll());
    // A failed initializer run does not touch the other lists, so this call is what keeps "post"
    // and "term" out of the log.
    if (!FInitializer::runAll()) clearStartupHooks();
    EXPECT_TRUE(FPostInitializer::runAll());
    EXPECT_TRUE(FTerminator::runAll());
    EXPECT_EQ(calls, (std::vector<std::string>{"pre", "fail"}));
}

TEST_F(FInitializerTest, HooksMadeByNameOrClonedAreNotListed) {
    slotNames[0] = "A";
    FInitializer a(record<0>, "A", "B");
    std::unique_ptr<CmObject> copy(a.clone());
    ASSERT_TRUE(copy && copy->isTypeOf("FInitializer"));
    auto* cloned = static_cast<FInitializer*>(copy.get());
    // A count of one means that no list holds the clone, so the unique_ptr may delete it directly
    // instead of releasing it.
    EXPECT_EQ(cloned->getRefCount(), 1);
    EXPECT_EQ(cloned->getFunction(), a.getFunction());
    EXPECT_STREQ(cloned->getName(), "A");
    EXPECT_STREQ(cloned->getPredecessor(), "B");

    CmObject* byName = FClassRegistry::createInstance("FInitializer");
    ASSERT_NE(byName, nullptr);
    EXPECT_TRUE(byName->isTypeOf("FInitializer"));
    // An object made by class name has no function to call, so it must not end up in the list that
    // runAll works through.
    EXPECT_EQ(static_cast<FInitializer*>(byName)->getFunction(), nullptr);
    CmObject* terminator = FClassRegistry::createInstance("FTerminator");
    ASSERT_NE(terminator, nullptr);
    EXPECT_TRUE(terminator->isTypeOf("FTerminator"));

    // The predecessor "B" does not exist, so the original runs in the forced pass. A listed clone
    // would have logged a second "A".
    EXPECT_TRUE(FInitializer::runAll());
    EXPECT_EQ(calls, (std::vector<std::string>{"A"}));
    byName->release();
    terminator->release();
}
