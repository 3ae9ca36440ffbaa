/*
 * Runs macros of logging steps through doing, undoing, redoing, describing, uniting and cloning,
 * and compares the log, the step count and the state afterwards. The steps write their calls to
 * one log shared by the fixture, so a test clears it just before the calls whose order it wants to
 * judge. Two paths lead into a macro here: steps added first and then run with doIt() or doNow(),
 * and a macro wrapped around an action's executor, to which later steps are added and run at once.
 */
#include "framework/edit/GMacroExecutor.h"

#include "EditTestSupport.h"

#include <memory>

namespace {

using Macro = std::unique_ptr<GMacroExecutor, void (*)(GMacroExecutor*)>;

// The deleter drops a reference through macro->release(). That is not the same as release() on the
// Macro pointer itself, which only detaches the raw pointer and leaves the count alone.
Macro makeMacro() {
    return Macro(new GMacroExecutor, [](GMacroExecutor* macro) { macro->release(); });
}

} // namespace

class GMacroExecutorTest : public EditFixture {
protected:
    // Three steps; which one fails and which can be undone as given.
    Macro threeSteps(int failing, bool firstUndoable = true) {
        // A failing of 0 matches no step, so threeSteps(0, false) runs all three, and only step 1
        // has nothing to undo.
        Macro macro = makeMacro();
        macro->add(new LogExecutor(log, "1", firstUndoable, failing == 1));
        macro->add(new LogExecutor(log, "2", true, failing == 2));
        macro->add(new LogExecutor(log, "3", true, failing == 3));
        return macro;
    }
};

TEST_F(GMacroExecutorTest, AFailingStepRollsBackTheEarlierStepsNearestFirst) {
    struct Case {
        int failing;
        bool firstUndoable;
        Log expected;
    } cases[] = {
        {2, true, {"do 1", "do 2", "undo 1"}},
        {3, true, {"do 1", "do 2", "do 3", "undo 2", "undo 1"}},
        {3, false, {"do 1", "do 2", "do 3", "undo 2"}}, // step 1 had nothing to undo and went
    };
    for (const Case& c : cases) {
        log.clear();
        Macro macro = threeSteps(c.failing, c.firstUndoable);
        macro->doIt();
        // The failing step is logged as done but not undone: with failing 3, "do 3" is there, yet
        // the undoing starts at 2.
        EXPECT_EQ(log, c.expected) << c.failing;
        EXPECT_TRUE(macro->hasFailed());
        EXPECT_FALSE(macro->isUndoable());
        EXPECT_EQ(macro->countSteps(), 0);
    }
}

TEST_F(GMacroExecutorTest, StepsWithNothingToUndoAreDroppedAndTheRestUndoneInReverse) {
    Macro macro = threeSteps(0, false);
    macro->doIt();
    // Three steps ran; "1" was dropped for having nothing to undo, which leaves 2 and 3.
    EXPECT_EQ(macro->countSteps(), 2);
    EXPECT_TRUE(macro->isUndoable());
    log.clear();
    macro->undoIt();
    macro->redoIt();
    EXPECT_EQ(log, (Log{"undo 3", "undo 2", "redo 2", "redo 3"}));
    // A state set on the macro has to reach its steps; step 0 is now the one labelled 2.
    macro->setState(GExecutor::kUndone);
    EXPECT_EQ(macro->getStep(0)->getState(), GExecutor::kUndone);

    Macro idle = makeMacro();
    idle->add(new LogExecutor(log, "x", false));
    idle->add(new LogExecutor(log, "y", false));
    idle->doIt();
    EXPECT_EQ(idle->countSteps(), 0);
    EXPECT_FALSE(idle->isUndoable());
    // An emptied macro also has no steps after a rollback, so hasFailed() is what tells the two
    // outcomes apart.
    EXPECT_FALSE(idle->hasFailed());
}

TEST_F(GMacroExecutorTest, ElevenDescribedStepsGiveTenTextsAndAnEllipsis) {
    Macro macro = makeMacro();
    for (int i = 0; i < 11; i++) {
        auto* step = new LogExecutor(log, "s");
        step->description = std::to_string(i);
        macro->add(step);
    }
    macro->add(new LogExecutor(log, "silent"));
    FString text;
    EXPECT_TRUE(macro->getDescription(text));
    EXPECT_STREQ(text.str(), "0, 1, 2, 3, 4, 5, 6, 7, 8, 9...");

    Macro one = makeMacro();
    auto* step = new LogExecutor(log, "s");
    step->description = "alone";
    // The silent step comes first to show that a step without a description adds no leading ", ".
    one->add(new LogExecutor(log, "silent"));
    one->add(step);
    FString single;
    EXPECT_TRUE(one->getDescription(single));
    EXPECT_STREQ(single.str(), "alone");
    FString none;
    EXPECT_FALSE(makeMacro()->getDescription(none));
}

TEST_F(GMacroExecutorTest, UnitingNeedsEqualCountsAndEveryPairToUnite) {
    auto build = [this](int count, bool unites) {
        Macro macro = makeMacro();
        for (int i = 0; i < count; i++) {
            auto* step = new LogExecutor(log, std::to_string(i).c_str());
            step->unites = unites;
            macro->add(step);
        }
        return macro;
    };
    EXPECT_FALSE(build(2, true)->unite(build(3, true).get()));
    // The argument's steps refuse to unite and the result is still true, so only the receiving
    // step of a pair is asked.
    EXPECT_TRUE(build(2, true)->unite(build(2, false).get())) << "the earlier macro's steps absorb";
    Macro mixed = build(2, true);
    // Pair 0 agrees and is logged; pair 1 then refuses, which ends the attempt without reversing
    // pair 0.
    static_cast<LogExecutor*>(mixed->getStep(1))->unites = false;
    log.clear();
    EXPECT_FALSE(mixed->unite(build(2, true).get()));
    EXPECT_EQ(log, (Log{"unite 0 0"})) << "pairs before the failing one stay united";

    Macro nested = build(1, true);
    Macro inner = makeMacro();
    inner->add(new LogExecutor(log, "x"));
    Macro other = build(1, true);
    other->add(nullptr);
    EXPECT_EQ(other->countSteps(), 1) << "null is no step";
    // inner.release() is the pointer's own: it hands the reference to nested, so nothing is
    // dropped twice. Pair 1 is now a macro against a LogExecutor.
    nested->add(static_cast<GExecutor*>(inner.release()));
    Macro paired = build(2, true);
    EXPECT_FALSE(nested->unite(paired.get())) << "a step of another class";
}

TEST_F(GMacroExecutorTest, WrappingAPerformedActionAndAddingDoneSteps) {
    GAction* action = makeAction("first");
    LogExecutor* first = executorOf(action);
    // The action has to be performed before it is wrapped, because the macro only takes over an
    // executor that is already done.
    GActionProcessor::defaultProcessor->perform(action);
    auto* macro = new GMacroExecutor(action);
    EXPECT_EQ(action->getObject(GAction::kExecutorAttribute), macro);
    EXPECT_EQ(action->getTarget(), macro);
    EXPECT_EQ(macro->getState(), GExecutor::kDone);
    EXPECT_EQ(macro->getStep(0), first);

    auto* later = new LogExecutor(log, "later");
    macro->addAndDo(later);
    // This step runs but has nothing to undo, so it is not kept: the count of 2 is first and
    // later.
    macro->addAndDo(new LogExecutor(log, "idle", false));
    EXPECT_EQ(macro->countSteps(), 2);
    EXPECT_TRUE(macro->containsStep(later));
    EXPECT_TRUE(macro->hasExecutorOfKind("LogExecutor"));
    log.clear();
    // The processor undoes the action, whose executor is now the macro, so both steps go back in
    // one call, the last one first.
    GActionProcessor::defaultProcessor->undo();
    EXPECT_EQ(log, (Log{"undo later", "undo first"})) << "one undo reverts the whole macro";
    EXPECT_TRUE(macro->removeStep(later));
    EXPECT_FALSE(macro->removeStep(later));
    action->release();

    // An action without a done executor is left alone, and a new macro does nothing on addAndDo.
    GAction* fresh = makeAction("fresh");
    Macro unrelated(new GMacroExecutor(fresh), [](GMacroExecutor* m) { m->release(); });
    EXPECT_EQ(unrelated->getState(), GExecutor::kNew);
    EXPECT_NE(fresh->getObject(GAction::kExecutorAttribute), unrelated.get());
    auto* step = new LogExecutor(log, "kept by caller");
    unrelated->addAndDo(step);
    EXPECT_EQ(unrelated->countSteps(), 0);
    // The macro did not take the step, so its reference still belongs to the test.
    step->release();
    fresh->release();
}

TEST_F(GMacroExecutorTest, ClonesCopyTheSteps) {
    Macro macro = threeSteps(0);
    macro->doNow();
    Macro copy(static_cast<GMacroExecutor*>(macro->clone()), [](GMacroExecutor* m) { m->release(); });
    EXPECT_EQ(copy->countSteps(), 3);
    // The steps are copied too, not shared, while the done state carries over.
    EXPECT_NE(copy->getStep(0), macro->getStep(0));
    EXPECT_EQ(copy->getState(), GExecutor::kDone);
}
