/*
 * Checks that terminator hooks run only once the initializers have run, in the order of
 * registration and one time each. Each hook appends its number to a shared list, which the fixture
 * empties together with both registries before a test.
 */
#include "framework/foundation/FTerminator.h"

#include "framework/foundation/FInitializer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

std::vector<int> calls;

// The number and result are template arguments, so each instance is a distinct plain function that
// needs no captured state.
template <int id, bool result> bool record() {
    calls.push_back(id);
    return result;
}

class FTerminatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        FInitializer::clearList();
        FTerminator::clearList();
        calls.clear();
    }
    void TearDown() override { FTerminator::clearList(); }
};

} // namespace

TEST_F(FTerminatorTest, NothingRunsWhenTheInitializersNeverRan) {
    // A fresh process, since the flag only ever goes from unset to set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in a child process, whose exit code is the only way its result gets back to
    // the test.
    EXPECT_EXIT(
        {
            bool ok = !FInitializer::haveRun();
            FTerminator t(record<1, true>, "t");
            ok = ok && !FTerminator::runAll() && calls.empty();
            // The list was deleted unrun.
            FInitializer::runAll();
            ok = ok && FTerminator::runAll() && calls.empty();
            std::_Exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(FTerminatorTest, RunsEveryHookAndAnswersTheLastResult) {
    FInitializer::runAll();
    {
        FTerminator first(record<1, true>, "first");
        FTerminator failing(record<2, false>, "failing");
        FTerminator last(record<3, true>, "");
        // The false from the second hook neither stops the run nor decides the answer; the third
        // hook's true does.
        EXPECT_TRUE(FTerminator::runAll());
        EXPECT_EQ(calls, (std::vector<int>{1, 2, 3}));
    }
    FTerminator endsFalse(record<4, false>, "endsFalse");
    EXPECT_FALSE(FTerminator::runAll());
    // The previous run emptied the list, so nothing is called and the answer is true.
    EXPECT_TRUE(FTerminator::runAll());
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
}
