/*
 * Checks that post-initializer hooks run once, in the order they were constructed, and that a
 * false result ends the run. Hooks append their id to the shared `calls`, so its contents show
 * what ran and when. The fixture empties the hook list and this log before every test.
 */
#include "framework/foundation/FPostInitializer.h"

#include "framework/foundation/FClassRegistry.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> calls;

template <int id, bool result = true> bool record() {
    calls.push_back(id);
    return result;
}

class FPostInitializerTest : public ::testing::Test {
protected:
    void SetUp() override {
        FPostInitializer::clearList();
        calls.clear();
    }
    void TearDown() override { FPostInitializer::clearList(); }
};

} // namespace

TEST_F(FPostInitializerTest, RunsOnceInRegistrationOrderUntilOneFails) {
    EXPECT_TRUE(FPostInitializer::runAll());
    {
        // Id 2 registers before id 1, so {2, 1} proves registration order.
        FPostInitializer second(record<2>, "second");
        FPostInitializer first(record<1>, "first");
        EXPECT_TRUE(FPostInitializer::runAll());
        EXPECT_EQ(calls, (std::vector<int>{2, 1}));
        EXPECT_TRUE(FPostInitializer::runAll());
        EXPECT_EQ(calls.size(), 2u);
    }
    calls.clear();
    FPostInitializer ok(record<1>, "ok");
    FPostInitializer failing(record<2, false>, "failing");
    FPostInitializer dropped(record<3>, "dropped");
    EXPECT_FALSE(FPostInitializer::runAll());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_EQ(FClassRegistry::findClass("FPostInitializer"), nullptr);
}
