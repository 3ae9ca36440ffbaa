/*
 * Drives action trees through execution, undo, redo, lookup, removal and copying, then the
 * executors and the processor that work on them. An action sends messages to its target, and the
 * targets here append a line to the fixture's log, so the order of a tree walk can be read from
 * that log. It grows across calls and is cleared where a test wants just the next walk. Actions
 * made with new are released by hand, while sub-actions are left to the parent that received them.
 */
#include "framework/edit/GAction.h"

#include "EditTestSupport.h"
#include "framework/edit/GMacroExecutor.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/object/CmString.h"

namespace {

// A target that is not an executor: logs the messages and marks the action undoable when told.
class LogTarget : public CmObject {
public:
    LogTarget(Log& log, const char* name, bool marks) : log(log), name(name), marks(marks) {}
    // Undoability flows back from the target: on Execute a marking target reaches into the action
    // carried by the message and sets its flag. The line logged is the message name and the target
    // name, as in "Undo B".
    int32 notify(FMessage* message) override {
        log.push_back(std::string(message->getName().str()) + " " + name);
        // The cast is unchecked, so an Execute message sent to a marking target must carry a
        // GAction as its action argument.
        if (marks && message->hasName(GAction::kExecute))
            static_cast<GAction*>(message->getObject(GAction::kActionArgument))->setUndoable(true);
        return 1;
    }
    // A reference, so the log has to outlive the target.
    Log& log;
    std::string name;
    bool marks;
};

// The caller owns the returned action until it hands it to addSubAction. A null target is allowed
// and makes a node that just groups others.
GAction* targeted(CmObject* target, const char* name) {
    auto* action = new GAction("Test", name);
    action->setTarget(target);
    return action;
}

} // namespace

class GActionTest : public EditFixture {};

TEST_F(GActionTest, ExecutePrunesWhatCannotBeUndoneAndUndoRedoWalkTheTree) {
    // The targets stand on the stack and outlive the tree, which is released further down. P marks
    // nothing, so the parent can become undoable just through A and C.
    LogTarget parentTarget(log, "P", false), a(log, "A", true), b(log, "B", false), c(log, "C", true);
    GAction* parent = targeted(&parentTarget, "P");
    for (LogTarget* target : {&a, &b, &c})
        parent->addSubAction(targeted(target, target->name.c_str()));
    EXPECT_TRUE(parent->execute());
    // Sub-actions run first, in the order they were added, and the parent's own target comes last.
    EXPECT_EQ(log, (Log{"Execute A", "Execute B", "Execute C", "Execute P"}));
    EXPECT_EQ(parent->countSubActions(false), 2) << "B marked nothing and went";
    EXPECT_TRUE(parent->isUndoable());

    log.clear();
    parent->addSubAction(targeted(&b, "B")); // added after execution: undo walks it all the same
    parent->undo();
    // After the pruning and the late addition the list is A, C, B. Undo walks it backwards, yet
    // the parent's target still comes last; redo walks it forwards.
    EXPECT_EQ(log, (Log{"Undo B", "Undo C", "Undo A", "Undo P"}));
    log.clear();
    parent->redo();
    EXPECT_EQ(log, (Log{"Redo A", "Redo C", "Redo B", "Redo P"}));
    parent->release();

    // Without target and sub-actions nothing is undoable; a parent whose sub-actions all went
    // stays not undoable.
    GAction* lonely = targeted(nullptr, "L");
    lonely->execute();
    EXPECT_FALSE(lonely->isUndoable());
    lonely->addSubAction(targeted(&b, "B"));
    // B does not mark its action, so this run removes the sub-action again and leaves the list
    // empty.
    lonely->execute();
    EXPECT_FALSE(lonely->isUndoable());
    EXPECT_EQ(lonely->countSubActions(true), 0);
    lonely->release();
}

TEST_F(GActionTest, RemovingTwoLevelsDownDropsTheEmptiedMiddle) {
    // The tree is top over middle and kept, with leaf under middle. Neither top nor middle has a
    // target, so they involve one just through what lies below them.
    LogTarget target(log, "T", true);
    GAction* top = targeted(nullptr, "top");
    GAction* middle = targeted(nullptr, "middle");
    GAction* leaf = targeted(&target, "leaf");
    GAction* kept = targeted(&target, "kept");
    middle->addSubAction(leaf);
    top->addSubAction(middle);
    top->addSubAction(kept);
    // With true the count goes through the levels: middle, leaf and kept make 3. With false, as
    // used further down, it stops at the direct sub-actions.
    EXPECT_EQ(top->countSubActions(true), 3);
    EXPECT_TRUE(top->involvesTarget(&target));

    PrefixFilter byName("leaf");
    EXPECT_EQ(top->findSubAction(byName), leaf);
    CmLinkedList all;
    // Collects depth first, an action before its own sub-actions, which puts leaf ahead of kept.
    top->collectSubActions(&all);
    EXPECT_EQ(all.at(0), middle);
    EXPECT_EQ(all.at(1), leaf);
    EXPECT_EQ(all.at(2), kept);

    EXPECT_TRUE(top->removeSubAction(leaf));
    EXPECT_EQ(top->countSubActions(false), 1) << "the middle action had no target left below it";
    EXPECT_EQ(top->getSubActions().at(0), kept);
    // Once removed, leaf serves here merely as an address to look for; nothing reads through it.
    // The same goes for kept below.
    EXPECT_FALSE(top->removeSubAction(leaf)) << "gone";
    EXPECT_FALSE(top->findSubAction(byName));
    EXPECT_TRUE(top->removeSubAction(kept));
    EXPECT_FALSE(top->removeSubAction(kept)) << "an empty list";
    EXPECT_FALSE(top->hasTarget());
    top->release();
}

TEST_F(GActionTest, DuplicateKeepsTheTextsAndAttributesOnlyWhileCloneCopiesEverything) {
    LogTarget target(log, "T", true);
    GAction* action = targeted(&target, "Copy");
    action->setTitle("Copy Zone");
    action->setInt("Count", 3);
    action->setString("Text", "hello");
    action->setFloat("Level", 0.5);
    action->setUndoable(true);
    action->addSubAction(targeted(&target, "sub"));

    // The duplicate starts as if it had not been executed: with no target and no sub-actions it
    // has nothing to undo, so the flag stays behind too.
    GAction* duplicate = action->duplicate();
    EXPECT_STREQ(duplicate->getTitle().str(), "Copy Zone");
    EXPECT_STREQ(duplicate->getCategory().str(), "Test");
    EXPECT_EQ(duplicate->getInt("Count"), 3);
    EXPECT_STREQ(duplicate->getString("Text"), "hello");
    EXPECT_FALSE(duplicate->isUndoable());
    EXPECT_EQ(duplicate->getTarget(), nullptr);
    EXPECT_EQ(duplicate->countSubActions(true), 0);

    // The clone points at the same target as the original but has sub-actions of its own, so the
    // two trees can be released independently.
    auto* clone = static_cast<GAction*>(action->clone());
    EXPECT_TRUE(clone->isUndoable());
    EXPECT_EQ(clone->getTarget(), &target);
    EXPECT_DOUBLE_EQ(clone->getFloat("Level"), 0.5);
    ASSERT_EQ(clone->countSubActions(false), 1);
    EXPECT_NE(clone->getSubActions().at(0), action->getSubActions().at(0)) << "sub-actions are cloned";
    for (GAction* each : {action, duplicate, clone})
        each->release();
}

TEST_F(GActionTest, AttributesOfEveryKind) {
    GAction action("Edit", "Paste");
    EXPECT_EQ(action.getInt("missing"), 0);
    EXPECT_EQ(action.getString("missing"), nullptr);
    EXPECT_EQ(action.getObject("missing"), nullptr);
    EXPECT_FALSE(action.removeAttribute("missing"));

    auto* owned = new CmString("owned");
    EXPECT_TRUE(action.setObject("Owned", owned, true));
    EXPECT_EQ(owned->getRefCount(), 1) << "the attribute took over the caller's reference";
    CmString borrowed("borrowed");
    // With false the attribute takes no reference, hence the count of 1, and the caller has to
    // keep the object alive.
    action.setObject("Borrowed", &borrowed, false);
    EXPECT_EQ(borrowed.getRefCount(), 1);
    int pointed = 0;
    action.setPointer("Raw", &pointed);
    EXPECT_EQ(action.getPointer("Raw"), &pointed);
    // An attribute answers just for its own kind: an object asked for as a raw pointer gives null
    // instead of its address.
    EXPECT_EQ(action.getPointer("Owned"), nullptr);
    EXPECT_EQ(action.getObject("Owned"), owned);
    action.setString("Name", FString("text"));
    EXPECT_STREQ(action.getString("Name"), "text");
    EXPECT_TRUE(action.removeAttribute("Name"));
    // borrowed was declared after action and is destroyed before it, so the attribute pointing to
    // it is dropped while it still exists.
    action.clearAttributes();
    EXPECT_EQ(action.getObject("Borrowed"), nullptr);
}

TEST_F(GActionTest, DescriptionsComeFromTheTargetAndEverySubAction) {
    GAction* action = makeAction("first");
    executorOf(action)->description = "one";
    GAction* sub = makeAction("second");
    executorOf(sub)->description = "two";
    action->addSubAction(sub);
    CmString text;
    EXPECT_TRUE(action->getDescription(&text));
    // The action's own text comes first, then the sub-action's, appended without a separator.
    EXPECT_STREQ(text.str(), "onetwo");

    // Without a "String" the executor answers -1.
    FMessage bare(GAction::kGetDescription);
    bare.setObject(GAction::kActionArgument, action, 0);
    EXPECT_EQ(executorOf(action)->notify(&bare), -1);
    executorOf(action)->description.clear();
    executorOf(sub)->description.clear();
    // With neither executor adding text, the answer turns false, which tells the caller there is
    // nothing to show.
    EXPECT_FALSE(action->getDescription(&text));
    action->release();
}

TEST_F(GActionTest, ExecutorsAnswerTheActionMessages) {
    GAction* first = makeAction("a");
    GAction* second = makeAction("b");
    LogExecutor* executor = executorOf(second);
    EXPECT_EQ(executor->getRefCount(), 1) << "the attribute holds the only reference";
    EXPECT_EQ(second->getTarget(), executor);

    second->execute();
    EXPECT_TRUE(second->isUndoable());
    EXPECT_EQ(executor->getState(), GExecutor::kDone);
    second->undo();
    EXPECT_EQ(executor->getState(), GExecutor::kUndone);
    second->redo();
    EXPECT_EQ(log, (Log{"do b", "undo b", "redo b"}));

    // The message goes to the later action's executor and names the earlier action as the previous
    // one. The earlier executor's unites flag then decides between 0 and 1.
    FMessage unite(GAction::kUniteActions);
    unite.setObject(GAction::kActionArgument, second, 0);
    unite.setObject(GAction::kPrevActionArgument, first, 0);
    EXPECT_EQ(executor->notify(&unite), 0) << "the previous executor does not unite";
    executorOf(first)->unites = true;
    EXPECT_EQ(executor->notify(&unite), 1);

    GAction* macro = new GAction("Test", "macro");
    auto* macroExecutor = new GMacroExecutor;
    macroExecutor->attach(macro, "macro");
    // The macro action holds its own reference after attach, so the local one can go and the
    // executor lives as long as the macro.
    macroExecutor->release();
    unite.setObject(GAction::kPrevActionArgument, macro, 0);
    EXPECT_EQ(executor->notify(&unite), 0) << "an executor of another class";
    FMessage other("Other");
    EXPECT_EQ(executor->notify(&other), 0);
    // The redo above left the executor done again, so the first call undoes it and the second
    // finds nothing left to undo.
    EXPECT_TRUE(executor->undoIfDone());
    EXPECT_FALSE(executor->undoIfDone());
    for (GAction* each : {first, second, macro})
        each->release();
}

TEST_F(GActionTest, RemovingTheActionsOfATargetBeforeItDiesLeavesNothingThatReachesIt) {
    GActionProcessor& processor = *GActionProcessor::defaultProcessor;
    {
        LogTarget target(log, "T", true);
        GAction* action = targeted(&target, "mine");
        GAction* parent = targeted(nullptr, "parent");
        parent->addSubAction(targeted(&target, "nested"));
        processor.perform(action);
        advance(1000);
        processor.perform(parent);
        advance(1000);
        perform(processor, "other");
        processor.undo(); // "other" waits on the redo stack
        // The processor holds references of its own, so both actions are still in its history when
        // the removal starts.
        action->release();
        parent->release();
        // The search also goes below the top level: parent has no target itself, but its one
        // sub-action does, so parent is emptied and leaves the history with it.
        EXPECT_TRUE(processor.removeActionsFor(&target));
    }
    log.clear();
    EXPECT_EQ(processor.getUndoStack().getCount(), 0);
    // Finds an empty undo stack and logs nothing. The redo then brings "other" back, and the last
    // undo takes it away again.
    processor.undo();
    processor.redo();
    processor.undo();
    EXPECT_EQ(log, (Log{"redo other", "undo other"}));
}

TEST_F(GActionTest, TheClassRegistryMakesActionsAndMacroExecutors) {
    for (const char* name : {"GAction", "GMacroExecutor", "GActionProcessor", "GActionProcessorBase",
                             "GFilteredActionProcessor", "GCombinedActionProcessor"}) {
        CmObject* object = FClassRegistry::createObject(name);
        // Stops the test here, since the next lines use the object.
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->isTypeOf(name));
        object->release();
    }
    // The executor base class cannot be made by name, and the registry answers null for it.
    EXPECT_EQ(FClassRegistry::createObject("GExecutor"), nullptr);
}
