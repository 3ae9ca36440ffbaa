#include "framework/edit/GActionProcessor.h"

#include "EditTestSupport.h"

class GActionProcessorTest : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        processor = new GActionProcessor;
        processor->addDependent(&codes);
    }
    void TearDown() override {
        processor->removeDependent(&codes);
        releaseObject(processor);
        EditFixture::TearDown();
    }

    // Performs an action whose executor unites with the next one.
    void performUniting(const char* name) { perform(*processor, name, true); }
    int32 undoCount() { return processor->getUndoStack().getCount(); }
    int32 redoCount() { return processor->getRedoStack().getCount(); }

    GActionProcessor* processor = nullptr;
    CodeRecorder codes;
};

TEST_F(GActionProcessorTest, ActionsUniteWithinEightHundredMilliseconds) {
    struct Case {
        uint32 apart;
        int32 entries;
    } cases[] = {{0, 1}, {799, 1}, {800, 2}, {5000, 2}};
    for (const Case& c : cases) {
        processor->clearHistory();
        performUniting("a");
        deliveredUpdates();
        codes.codes.clear();
        advance(c.apart);
        performUniting("b");
        EXPECT_EQ(undoCount(), c.entries) << c.apart;
        if (c.entries == 1) {
            EXPECT_EQ(deliveredUpdates(), 0) << "a united action tells nobody";
            EXPECT_TRUE(codes.codes.empty());
        }
    }
}

TEST_F(GActionProcessorTest, AContinuousSeriesKeepsUnitingAndAWrappedClockStillMeasures) {
    performUniting("first");
    for (int i = 0; i < 20; i++) {
        advance(700);
        performUniting("next");
    }
    EXPECT_EQ(undoCount(), 1) << "14 seconds of steps under 800 ms apart";

    // Across the wrap of the 32-bit clock: 100 ms apart unite, an hour apart do not.
    processor->clearHistory();
    plat::setFakeTickMilliseconds(0xFFFFFFC0u);
    performUniting("before wrap");
    advance(100);
    performUniting("after wrap");
    EXPECT_EQ(undoCount(), 1);
    processor->clearHistory();
    plat::setFakeTickMilliseconds(0x7FFFFFF0u);
    performUniting("long ago");
    plat::setFakeTickMilliseconds(0x80000010u + 3600000u);
    performUniting("much later");
    EXPECT_EQ(undoCount(), 2);
}

TEST_F(GActionProcessorTest, ActionsWithSubActionsOrWithoutTargetAreNeverOffered) {
    performUniting("a");
    GAction* parent = new GAction("Test", "parent");
    parent->addSubAction(makeAction("child"));
    processor->perform(parent);
    EXPECT_EQ(undoCount(), 2);
    parent->release();

    processor->clearHistory();
    performUniting("a");
    GAction* untargeted = new GAction("Test", "plain");
    untargeted->setUndoable(true);
    processor->addToHistory(untargeted);
    EXPECT_EQ(undoCount(), 2);
    untargeted->release();

    GAction* notUndoable = new GAction("Test", "nothing");
    processor->perform(notUndoable);
    EXPECT_EQ(undoCount(), 2) << "not undoable: not recorded";
    notUndoable->release();
}

TEST_F(GActionProcessorTest, TheHistoryLimit) {
    struct Case {
        int32 limit;
        int32 actions;
        int32 entries;
    } cases[] = {{3, 4, 3}, {-1, 10, 10}, {0, 2, 0}, {1, 3, 1}};
    for (const Case& c : cases) {
        processor->clearHistory();
        GActionProcessor::historyLimit = c.limit;
        log.clear();
        for (int i = 0; i < c.actions; i++) {
            advance(1000);
            perform(*processor, std::to_string(i).c_str());
        }
        EXPECT_EQ(undoCount(), c.entries) << c.limit;
    }
    // With 3 the oldest went: the bottom is action 1.
    GActionProcessor::historyLimit = 3;
    processor->clearHistory();
    for (int i = 0; i < 4; i++) {
        advance(1000);
        perform(*processor, std::to_string(i).c_str());
    }
    EXPECT_STREQ(static_cast<GAction*>(processor->getUndoStack().at(2))->getName().str(), "1");

    // A limit of 0 empties both stacks, and the notice and the code still follow.
    processor->undo();
    GActionProcessor::historyLimit = 0;
    deliveredUpdates();
    codes.codes.clear();
    advance(1000);
    perform(*processor, "dropped");
    EXPECT_EQ(undoCount() + redoCount(), 0);
    EXPECT_EQ(deliveredUpdates(), 1);
    EXPECT_EQ(codes.codes, (std::vector<int32>{1000}));
}

TEST_F(GActionProcessorTest, ALoweredLimitTakesEffectAtTheNextAction) {
    for (int i = 0; i < 6; i++) {
        advance(1000);
        perform(*processor, std::to_string(i).c_str());
    }
    GActionProcessor::historyLimit = 2;
    EXPECT_EQ(undoCount(), 6);
    advance(1000);
    perform(*processor, "new");
    EXPECT_EQ(undoCount(), 2);
    EXPECT_STREQ(processor->getUndoAction()->getName().str(), "new");
}

TEST_F(GActionProcessorTest, UndoRedoAndANewActionEmptiesTheRedoStack) {
    perform(*processor, "a");
    advance(1000);
    perform(*processor, "b");
    log.clear();
    deliveredUpdates();
    codes.codes.clear();
    processor->undo();
    processor->undo();
    processor->redo();
    EXPECT_EQ(log, (Log{"undo b", "undo a", "redo a"}));
    EXPECT_EQ(undoCount(), 1);
    EXPECT_EQ(redoCount(), 1);
    EXPECT_EQ(codes.codes, (std::vector<int32>{1001, 1001, 1002}));
    EXPECT_EQ(deliveredUpdates(), 1) << "coalesced while queued";
    EXPECT_STREQ(processor->getRedoAction()->getName().str(), "b");
    advance(1000);
    perform(*processor, "c");
    EXPECT_EQ(redoCount(), 0);
    EXPECT_EQ(processor->getRedoAction(), nullptr);

    processor->lock(true);
    log.clear();
    processor->undo();
    processor->redo();
    EXPECT_TRUE(log.empty()) << "locked";
    processor->lock(false);
    processor->clearHistory();
    codes.codes.clear();
    processor->undo();
    processor->redo();
    EXPECT_TRUE(codes.codes.empty()) << "empty stacks";
}

TEST_F(GActionProcessorTest, LockNoticesAtTheFirstOpeningAndTheLastClosing) {
    processor->setActive(false, false);
    deliveredUpdates();
    processor->lock(true);
    processor->lock(true);
    EXPECT_TRUE(processor->isLocked());
    EXPECT_EQ(deliveredUpdates(), 1) << "posted even when inactive";
    processor->lock(false);
    EXPECT_EQ(deliveredUpdates(), 0);
    processor->lock(false);
    EXPECT_EQ(deliveredUpdates(), 1);
    EXPECT_FALSE(processor->isLocked());
}

TEST_F(GActionProcessorTest, AnInactiveProcessorSendsTheCodesButPostsNothing) {
    processor->setActive(false, true);
    EXPECT_FALSE(processor->isActive());
    deliveredUpdates();
    codes.codes.clear();
    GAction* action = perform(*processor, "a");
    processor->undo();
    processor->redo();
    processor->clearHistory();
    EXPECT_EQ(codes.codes, (std::vector<int32>{1000, 1001, 1002, 1003}));
    EXPECT_EQ(deliveredUpdates(), 0);
    (void)action;

    advance(1000);
    GAction* kept = makeAction("kept");
    processor->perform(kept);
    codes.codes.clear();
    EXPECT_TRUE(processor->removeAction(kept));
    EXPECT_TRUE(codes.codes.empty()) << "an inactive removal tells nobody";
    kept->release();

    processor->setActive(true, true);
    EXPECT_EQ(codes.codes, (std::vector<int32>{1}));
    EXPECT_EQ(deliveredUpdates(), 1);
    processor->setActive(true, true);
    EXPECT_EQ(codes.codes.size(), 1u) << "no change";
}

TEST_F(GActionProcessorTest, ClearingPostsNothingAndABurstGivesOneNotice) {
    perform(*processor, "a");
    deliveredUpdates();
    processor->clearHistory();
    EXPECT_EQ(deliveredUpdates(), 0);
    for (int i = 0; i < 50; i++) {
        advance(1000);
        perform(*processor, "burst");
    }
    EXPECT_EQ(deliveredUpdates(), 1);
    EXPECT_EQ(undoCount(), 50);
}

TEST_F(GActionProcessorTest, AnOpenMacroActionCollectsTheRecordedActions) {
    auto* macro = new GAction("Macro", "m");
    GActionProcessor::macroAction = macro;
    deliveredUpdates();
    perform(*processor, "a");
    perform(*GActionProcessor::defaultProcessor, "b");
    EXPECT_EQ(macro->countSubActions(false), 2);
    EXPECT_EQ(GActionProcessor::macroProcessor, processor) << "the first that recorded";
    EXPECT_EQ(undoCount(), 0);
    EXPECT_TRUE(codes.codes.empty());
    EXPECT_EQ(deliveredUpdates(), 0);

    PrefixFilter byName("b");
    GAction* found = processor->findAction(byName);
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(processor->removeAction(found));
    EXPECT_EQ(macro->countSubActions(false), 1);
    GActionProcessor::macroAction = nullptr;
    macro->release();

    // A processor that goes away forgets itself as the macro processor.
    auto* other = new GActionProcessor;
    GActionProcessor::macroProcessor = other;
    other->release();
    EXPECT_EQ(GActionProcessor::macroProcessor, nullptr);
}

TEST_F(GActionProcessorTest, FindingAndRemovingInTheHistory) {
    GAction* parent = new GAction("Test", "parent");
    parent->addSubAction(makeAction("child"));
    processor->perform(parent);
    advance(1000);
    perform(*processor, "top");
    processor->undo();
    PrefixFilter child("child"), top("top"), none("none");
    EXPECT_STREQ(processor->findAction(child)->getName().str(), "child");
    EXPECT_EQ(processor->findHistoryEntry(child), parent) << "the top-level entry";
    EXPECT_STREQ(processor->findHistoryEntry(top)->getName().str(), "top") << "also on the redo stack";
    EXPECT_EQ(processor->findAction(none), nullptr);

    deliveredUpdates();
    codes.codes.clear();
    EXPECT_TRUE(processor->removeAction(processor->findAction(child)));
    EXPECT_EQ(undoCount(), 0) << "the parent had no target left";
    EXPECT_EQ(codes.codes, (std::vector<int32>{1}));
    EXPECT_EQ(deliveredUpdates(), 1);
    EXPECT_TRUE(processor->removeAction(processor->getRedoAction()));
    EXPECT_FALSE(processor->removeAction(parent));
    EXPECT_FALSE(processor->removeAction(nullptr));
    parent->release();
}

TEST_F(GActionProcessorTest, AProcessorDestroyedWhileMessagesForItWaitCancelsThem) {
    auto* doomed = new GActionProcessor;
    FMessenger::instance->post(doomed, new FMessage("Later"));
    EXPECT_TRUE(FMessenger::instance->hasPendingMessages(doomed));
    doomed->release();
    EXPECT_FALSE(FMessenger::instance->hasPendingMessages(doomed));
    ASSERT_EQ(context.destroyed.size(), 1u);
    EXPECT_EQ(context.destroyed[0], doomed) << "the application falls back from it";
    FMessenger::instance->dispatch();
}

TEST_F(GActionProcessorTest, ClonesCopyTheHistory) {
    perform(*processor, "a");
    processor->lock(true);
    auto* copy = static_cast<GActionProcessor*>(processor->clone());
    EXPECT_EQ(copy->getUndoStack().getCount(), 1);
    EXPECT_NE(copy->getUndoAction(), processor->getUndoAction());
    EXPECT_TRUE(copy->isLocked());
    EXPECT_EQ(copy->getLastAddTime(), processor->getLastAddTime());
    copy->release();
    processor->lock(false);
}
