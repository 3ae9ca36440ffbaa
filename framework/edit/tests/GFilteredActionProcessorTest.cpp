/*
 * Checks two kinds of processor layered over plain GActionProcessor histories. A filtered one
 * performs into a shared history but undoes and redoes just the actions its filter accepts. A
 * combined one keeps an undo order and a redo order across its members, so that undo walks back
 * through them by time. The fixture joins a and b in combined and leaves shared apart for the
 * filtered tests. The tests perform named actions and then read the log, the stacks or the change
 * codes to see which history moved.
 */
#include "framework/edit/GFilteredActionProcessor.h"

#include "EditTestSupport.h"
#include "framework/edit/GCombinedActionProcessor.h"

class GFilteredActionProcessorTest : public EditFixture {
protected:
    void SetUp() override {
        EditFixture::SetUp();
        shared = new GActionProcessor;
        combined->addProcessor(a);
        combined->addProcessor(b);
    }
    void TearDown() override {
        // The casts give the list one element type, as the pointers have different classes.
        // Filtered processors and clones are not in it; the test that makes one releases it
        // itself.
        for (CmObject* processor : {static_cast<CmObject*>(combined), static_cast<CmObject*>(a),
                                    static_cast<CmObject*>(b), static_cast<CmObject*>(shared)})
            processor->release();
        EditFixture::TearDown();
    }
    // Performs one action a second, so that none unite.
    void performEach(GActionProcessorBase& processor, std::initializer_list<const char*> names) {
        for (const char* name : names) {
            advance(1000);
            perform(processor, name);
        }
    }

    GActionProcessor* shared = nullptr;
    // Two members joined.
    GActionProcessor* a = new GActionProcessor;
    GActionProcessor* b = new GActionProcessor;
    GCombinedActionProcessor* combined = new GCombinedActionProcessor;
};

TEST_F(GFilteredActionProcessorTest, UndoTakesTheNewestAcceptedActionWhereverItLies) {
    auto* filtered = new GFilteredActionProcessor(shared, new PrefixFilter("zone"));
    performEach(*filtered, {"zone 1", "zone 2"});
    // Performed on the shared processor directly, so the shared stack reads zone 1, zone 2, other,
    // and its newest entry is one the filter refuses.
    performEach(*shared, {"other"});
    CodeRecorder outside, own;
    // The recorders join after the performing, so their codes start with the undo below.
    shared->addDependent(&outside);
    filtered->addDependent(&own);
    log.clear();

    EXPECT_STREQ(filtered->getUndoAction()->getName().str(), "zone 2");
    filtered->undo();
    EXPECT_EQ(log, (Log{"undo zone 2"}));
    EXPECT_STREQ(shared->getUndoAction()->getName().str(), "other") << "the newer action stays";
    EXPECT_STREQ(shared->getRedoAction()->getName().str(), "zone 2");
    EXPECT_EQ(outside.codes, (std::vector<int32>{1001}));
    EXPECT_EQ(own.codes, (std::vector<int32>{1001})) << "its own echo is not passed on twice";
    filtered->redo();
    EXPECT_EQ(log.back(), "redo zone 2");
    // The redone action goes on top, above "other", which was performed later: zone 1, other, zone
    // 2.
    EXPECT_STREQ(shared->getUndoAction()->getName().str(), "zone 2");

    // A change of the shared history that the filtered processor did not make is passed on.
    shared->undo();
    // The whole list since joining: 1001 for the filtered undo, 1002 for its redo and 1001 for the
    // undo made on the shared processor.
    EXPECT_EQ(own.codes, (std::vector<int32>{1001, 1002, 1001}));
    // The recorder is a local while shared lives until TearDown, so it has to leave before the
    // test returns.
    shared->removeDependent(&outside);
    filtered->removeDependent(&own);
    filtered->release();
}

TEST_F(GFilteredActionProcessorTest, AFilterThatAcceptsNothing) {
    auto* filtered = new GFilteredActionProcessor(shared, new PrefixFilter("never"));
    performEach(*filtered, {"a", "b"});
    EXPECT_EQ(shared->getUndoStack().getCount(), 2) << "it records into the shared history";
    EXPECT_EQ(filtered->getUndoAction(), nullptr);
    log.clear();
    filtered->undo();
    filtered->redo();
    EXPECT_TRUE(log.empty());

    filtered->lock(true);
    EXPECT_TRUE(shared->isLocked());
    filtered->lock(false);
    filtered->setActive(false, false);
    EXPECT_FALSE(shared->isActive());
    // Clearing is not filtered: both actions go, though the filter accepts neither.
    filtered->clearHistory();
    EXPECT_EQ(shared->getUndoStack().getCount(), 0);
    filtered->release();

    // Without a processor it does nothing at all.
    GFilteredActionProcessor empty;
    GAction* action = makeAction("x");
    empty.perform(action);
    empty.undo();
    EXPECT_EQ(empty.getUndoAction(), nullptr);
    EXPECT_FALSE(empty.removeAction(action));
    action->release();
}

TEST_F(GFilteredActionProcessorTest, AClonedFilteredProcessorOwnsWhatItShares) {
    auto* filtered = new GFilteredActionProcessor(shared, new PrefixFilter("zone"));
    auto* copy = static_cast<GFilteredActionProcessor*>(filtered->clone());
    // Counted while both processors exist, so the drop by exactly one shows that the clone holds a
    // reference of its own.
    const int32 references = shared->getRefCount();
    filtered->release(); // the filter stays alive for the copy
    EXPECT_EQ(shared->getRefCount(), references - 1);
    performEach(*copy, {"zone a", "other"});
    EXPECT_STREQ(copy->getUndoAction()->getName().str(), "zone a");
    copy->release();
}

TEST_F(GFilteredActionProcessorTest, TheCombinedOrderFollowsItsMembers) {
    performEach(*a, {"a1"});
    performEach(*b, {"b1"});
    performEach(*a, {"a2"});
    EXPECT_EQ(combined->getUndoOrder().getCount(), 3);
    EXPECT_STREQ(combined->getUndoAction()->getName().str(), "a2");
    log.clear();
    combined->undo();
    combined->undo();
    combined->undo();
    // One undo more than there are actions; it finds nothing and logs nothing.
    combined->undo();
    EXPECT_EQ(log, (Log{"undo a2", "undo b1", "undo a1"}));
    combined->redo();
    EXPECT_EQ(log.back(), "redo a1");
    EXPECT_STREQ(combined->getRedoAction()->getName().str(), "b1");

    // A new action of any member empties the combined redo order.
    performEach(*b, {"b2"});
    // b2 came after the redo of a1, so b1 and a2 both leave the redo order, although a2 belongs to
    // the other member.
    EXPECT_EQ(combined->getRedoOrder().getCount(), 0);
    EXPECT_EQ(combined->getRedoAction(), nullptr);

    // Clearing a member takes its entries out of both orders.
    a->clearHistory();
    // The order held a1 and b2; b2 is left.
    EXPECT_EQ(combined->getUndoOrder().getCount(), 1);
    EXPECT_FALSE(combined->isLocked());
    combined->lock(true);
    EXPECT_TRUE(a->isLocked() && b->isLocked());
    combined->lock(false);
    combined->clearHistory();
    EXPECT_EQ(b->getUndoStack().getCount(), 0);
}

TEST_F(GFilteredActionProcessorTest, ACombinedUndoSkipsAMemberWithNothingLeft) {
    performEach(*a, {"a1"});
    performEach(*b, {"b1"});
    // The history limit drops b's only action; its entries in the combined order outlive it.
    GActionProcessor::historyLimit = 0;
    performEach(*b, {"b dropped"});
    // The limit is static and would outlast this test, so the 0 must not stay in place.
    GActionProcessor::historyLimit = -1;
    EXPECT_EQ(b->getUndoAction(), nullptr);
    log.clear();
    // A single call has to get past the entries of b and reach a1; it is not used up by an entry
    // without an action.
    combined->undo();
    EXPECT_EQ(log, (Log{"undo a1"})) << "the stale entries of b were dropped on the way";
}

TEST_F(GFilteredActionProcessorTest, TheCombinedProcessorRecordsIntoItsMainProcessor) {
    combined->addProcessor(GActionProcessor::defaultProcessor);
    performEach(*combined, {"to default"});
    // No main processor has been set yet, and the action lands in the default one, not in a or b,
    // which joined earlier.
    EXPECT_EQ(GActionProcessor::defaultProcessor->getUndoStack().getCount(), 1);
    combined->setMainProcessor(a);
    performEach(*combined, {"to a"});
    EXPECT_EQ(a->getUndoStack().getCount(), 1);
    EXPECT_EQ(combined->getUndoOrder().getCount(), 2);

    auto* copy = static_cast<GCombinedActionProcessor*>(combined->clone());
    EXPECT_EQ(copy->getMembers().getCount(), 3);
    EXPECT_EQ(copy->getUndoOrder().getCount(), 2);
    // The clone points to the same a; the member itself is not cloned.
    EXPECT_EQ(copy->getMainProcessor(), a);
    copy->release();
}
