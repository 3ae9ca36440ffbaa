/*
 * Tests that pre-initializer hooks run by ascending priority, with registration order breaking
 * ties, and that a run uses up the list even when a hook fails. Hooks are `record` instances that
 * push their id to `calls`, which the tests compare with the expected sequence. Hook list and log
 * outlive a single test, so the fixture clears both first.
 */
#include "framework/foundation/FPreInitializer.h"

#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

std::vector<int> calls;

template <int id, bool result = true> bool record() {
    calls.push_back(id);
    return result;
}

// Starts and ends without the hooks the linked framework registered.
class FPreInitializerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPreInitializer::clearList();
        calls.clear();
    }
    void TearDown() override { FPreInitializer::clearList(); }
};

} // namespace

TEST_F(FPreInitializerTest, RunsByPriorityThenRegistrationOrder) {
    // Ids equal priorities except for the three zeros, whose ids 10, 11 and 12 show that ties keep
    // registration order.
    FPreInitializer five(record<5>, "five", 5);
    FPreInitializer minusOne(record<-1>, "minusOne", -1);
    FPreInitializer zeroA(record<10>, "zeroA", 0);
    FPreInitializer zeroB(record<11>, "zeroB", 0);
    FPreInitializer minusTwo(record<-2>, "minusTwo", -2);
    FPreInitializer zeroC(record<12>, "zeroC", 0);
    EXPECT_TRUE(FPreInitializer::runAll());
    EXPECT_EQ(calls, (std::vector<int>{-2, -1, 10, 11, 12, 5}));

    // The list is gone: a second run calls nothing.
    calls.clear();
    EXPECT_TRUE(FPreInitializer::runAll());
    EXPECT_TRUE(calls.empty());
}

TEST_F(FPreInitializerTest, AFailureStopsTheRun) {
    FPreInitializer first(record<1>, "first", 0);
    FPreInitializer failing(record<2, false>, "failing", 0);
    FPreInitializer last(record<3>, "last", 0);
    EXPECT_FALSE(FPreInitializer::runAll());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    // The failed run emptied the list too: id 3 was skipped then and is not called now, so the
    // size stays 2.
    EXPECT_TRUE(FPreInitializer::runAll());
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(FPreInitializerTest, ClearedListNeverRuns) {
    FPreInitializer hook(record<1>, "hook", 0);
    FPreInitializer::clearList();
    FPreInitializer::clearList();
    EXPECT_TRUE(FPreInitializer::runAll());
    EXPECT_TRUE(calls.empty());
}

TEST_F(FPreInitializerTest, ComparesByPriorityAndClonesUnlisted) {
    FPreInitializer low(record<1>, "low", -3);
    FPreInitializer high(record<2>, "high", 7);
    FPreInitializer same(record<3>, "same", 7);
    EXPECT_EQ(low.compare(&high), -1);
    EXPECT_EQ(high.compare(&low), 1);
    EXPECT_EQ(high.compare(&same), 0);
    CmObject plain;
    // For an object of another type the base class's result is expected; the qualified call
    // bypasses the override to get it.
    EXPECT_EQ(high.compare(&plain), high.CmObject::compare(&plain));

    std::unique_ptr<CmObject> copy(high.clone());
    ASSERT_TRUE(copy && copy->isTypeOf("FPreInitializer"));
    auto* hook = static_cast<FPreInitializer*>(copy.get());
    EXPECT_EQ(hook->getRefCount(), 1);
    EXPECT_EQ(hook->getFunction(), high.getFunction());
    EXPECT_STREQ(hook->getName(), "high");
    EXPECT_EQ(hook->getPriority(), 7);
    // The clone shares the function of `high`, so if cloning had listed it, id 2 would appear
    // twice.
    EXPECT_TRUE(FPreInitializer::runAll());
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    // Only initializers and terminators can be made by name.
    EXPECT_EQ(FClassRegistry::findClass("FPreInitializer"), nullptr);
}
