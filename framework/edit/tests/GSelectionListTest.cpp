/*
 * Tests how a selection list holds objects and how it announces changes to its owner viewer and
 * its dependents. Both log each update as text, so a test sees who was told and in which order.
 * Notices can wait in a queue until deliverDeferredChanges runs, which delivered() does before it
 * takes the log. The list does not retain its objects, so they have to outlive it or be taken out
 * before they go away.
 */
#include "framework/edit/GSelectionList.h"

#include "framework/edit/GViewer.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FDependencies.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Compares equal to any other Twin.
class Twin : public CmObject {
public:
    // The cast gives null for null and for an object of another class, so neither counts as equal.
    bool isEqual(const CmObject* other) const override { return dynamic_cast<const Twin*>(other) != nullptr; }
};

class LoggingViewer : public GViewer {
public:
    explicit LoggingViewer(Log& log) : GViewer(URect(0, 0, 10, 10), nullptr), log(log) {}
    void update(CmObject* sender, int32 message) override { log.push_back("owner " + std::to_string(message)); }
    Log& log;
};

class LoggingDependent : public CmObject {
public:
    explicit LoggingDependent(Log& log) : log(log) {}
    void update(CmObject* sender, int32 message) override { log.push_back("dependent " + std::to_string(message)); }
    Log& log;
};

class GSelectionListTest : public ::testing::Test {
protected:
    void SetUp() override {
        viewer = new LoggingViewer(log);
        selection = static_cast<GSelectionList*>(viewer->getSelection());
        selection->addDependent(&dependent);
    }
    void TearDown() override {
        // The dependent is taken off first, while the viewer, through which the selection was
        // reached, still stands.
        selection->removeDependent(&dependent);
        viewer->release();
    }
    // The notices delivered since the last call.
    Log delivered() {
        // Delivering first brings the queued notices into the log; the exchange then hands it over
        // and leaves an empty one for the next step.
        FDependencies::instance->deliverDeferredChanges(nullptr);
        return std::exchange(log, {});
    }

    Log log;
    LoggingDependent dependent{log};
    LoggingViewer* viewer = nullptr;
    GSelectionList* selection = nullptr;
    // Fixture members outlive TearDown, so these may still be selected when the viewer is
    // released.
    CmObject a, b;
};

} // namespace

TEST_F(GSelectionListTest, EdgeCasesOfAddingRemovingAndNotifying) {
    enum Op { Add, Remove, RemoveAt0, RemoveAll, NotifyOff, NotifyOn };
    // Only Add and Remove read the object, and result is true for operations that return nothing.
    // One announcement makes two notices, one to the dependent and one to the owner.
    struct Step {
        Op op;
        int object; // 0 a, 1 b, 2 null
        bool result;
        int32 count;
        int32 notices;
    };
    // The steps of a case build on each other. In the quiet case the count goes 1, 2, 1, 0 without
    // a notice, then switching on sends two, and switching on again sends none.
    struct Case {
        const char* label;
        std::vector<Step> steps;
    } cases[] = {
        {"an object added twice is held once, the second add is silent", {{Add, 0, true, 1, 2}, {Add, 0, false, 1, 0}}},
        {"null is refused", {{Add, 2, false, 0, 2}}},
        {"removing what is not held still announces", {{Add, 0, true, 1, 2}, {Remove, 1, false, 1, 2}}},
        {"removeAt is not supported", {{Add, 0, true, 1, 2}, {Add, 1, true, 2, 2}, {RemoveAt0, 0, false, 2, 0}}},
        {"quiet changes, then one notice at once",
         {{NotifyOff, 0, true, 0, 0},
          {Add, 0, true, 1, 0},
          {Add, 1, true, 2, 0},
          {Remove, 0, true, 1, 0},
          {RemoveAll, 0, true, 0, 0},
          {NotifyOn, 0, true, 0, 2},
          {NotifyOn, 0, true, 0, 0}}},
    };
    for (const Case& c : cases) {
        // The list is emptied with notices off, and delivered() throws away what switching them on
        // announces, so each case starts with an empty list and log.
        selection->setNotifying(false);
        selection->removeAll();
        selection->setNotifying(true);
        delivered();
        CmObject* objects[] = {&a, &b, nullptr};
        int index = 0;
        for (const Step& step : c.steps) {
            bool result = true;
            switch (step.op) {
            case Add:
                result = selection->add(objects[step.object]);
                break;
            case Remove:
                result = selection->remove(objects[step.object]);
                break;
            case RemoveAt0:
                result = selection->removeAt(0);
                break;
            case RemoveAll:
                selection->removeAll();
                break;
            case NotifyOff:
                selection->setNotifying(false);
                break;
            case NotifyOn:
                selection->setNotifying(true);
                break;
            }
            // Switching on announces at once, before anything is delivered.
            const int32 immediate = int32(log.size());
            Log notices = delivered();
            SCOPED_TRACE(std::string(c.label) + ", step " + std::to_string(index++));
            EXPECT_EQ(result, step.result);
            EXPECT_EQ(selection->getCount(), step.count);
            EXPECT_EQ(int32(notices.size()), step.notices);
            // The notices of this step must already be in the log before delivered() runs, so
            // waiting in the queue would fail here.
            if (step.op == NotifyOn) {
                EXPECT_EQ(immediate, step.notices);
            }
            if (step.notices == 2) {
                EXPECT_EQ(notices, (Log{"dependent 1", "owner 1"})) << "dependents first";
            }
        }
    }
}

TEST_F(GSelectionListTest, ItemsAreHeldByIdentityAndFoundByEquality) {
    Twin first, second;
    EXPECT_TRUE(selection->add(&first));
    // Equal to the first but still added, since duplicates are judged by address. find and indexOf
    // go by equality, so asking for the second gives the first, at index 0.
    EXPECT_TRUE(selection->add(&second));
    EXPECT_EQ(selection->getCount(), 2);
    EXPECT_TRUE(selection->contains(&second));
    EXPECT_FALSE(selection->contains(&a));
    EXPECT_EQ(selection->find(&second), &first) << "find asks isEqual, first in item order";
    EXPECT_EQ(selection->indexOf(&second), 0);
    EXPECT_EQ(first.getRefCount(), 1) << "nothing is retained";

    std::unique_ptr<CmIterator> items(selection->newItemIterator());
    EXPECT_EQ(items->current(), &first);
    EXPECT_TRUE(selection->removeCurrent(*items));
    EXPECT_EQ(selection->getCount(), 1);
    EXPECT_EQ(selection->at(0), &second);
    EXPECT_EQ(selection->getSelectionKind(), 1);

    // The copy has the same owner and points at the same item, not at a clone of it.
    CmObject* copy = selection->clone();
    auto* list = static_cast<GSelectionList*>(copy);
    EXPECT_EQ(list->getOwner(), viewer);
    EXPECT_EQ(list->at(0), &second);
    EXPECT_EQ(list->getCount(), 1);
    copy->release();
    // Both twins end with this test, before TearDown, so they leave the list here and the notices
    // go out while the viewer still exists.
    selection->removeAll();
    delivered();
}

TEST(GSelectionByNameTest, OnlyTheListIsMadeByNameAndItTellsItsDependentsAlone) {
    EXPECT_EQ(FClassRegistry::createObject("GSelection"), nullptr);
    CmObject* made = FClassRegistry::createObject("GSelectionList");
    ASSERT_NE(made, nullptr);
    auto* list = static_cast<GSelectionList*>(made);
    EXPECT_TRUE(list->isKindOf("GSelection"));
    EXPECT_TRUE(list->isKindOf("CmContainer"));
    EXPECT_EQ(list->getOwner(), nullptr);
    Log log;
    LoggingDependent dependent(log);
    list->addDependent(&dependent);
    CmObject object;
    list->add(&object);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    // Without an owner one change makes a single notice, against two in the tests with a viewer.
    EXPECT_EQ(log, (Log{"dependent 1"}));
    // Taken off before removeAll, so that change is not announced to an object about to leave its
    // scope.
    list->removeDependent(&dependent);
    list->removeAll();
    made->release();
}
