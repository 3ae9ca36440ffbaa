/*
 * Checks that a selector uses the framework's own dialog unless the host claims it can both open
 * and close one, and that paths chosen in the host end up with the caller. ScriptedHost gives the
 * host's answers, answers pushed to UFileSelector take the place of a user, and HostSelector
 * replaces the host's dialog with two fixed paths.
 */
#include "sampler/plugin/VstFileSelector.h"

#include "framework/files/FNPath.h"
#include "framework/ui/application/UFileSelector.h"
#include "sampler/plugin/PlugInHostBase.h"
#include "sampler/plugin/tests/VstHostTestSupport.h"

#include <gtest/gtest.h>

namespace {

class SelectingEffect : public PlugInHostBase {
public:
    SelectingEffect() : PlugInHostBase(ScriptedHost::callback, 1, 0) {}
    void processReplacing(float**, float**, VstInt32) override {}
};

// A host selector that "chooses" two paths.
class HostSelector : public VstFileSelector {
public:
    using VstFileSelector::VstFileSelector;
    // Fills the selector's own result list, from which selectFiles and selectFile then serve the
    // caller.
    bool runHostSelector(int32 command, const char* title, CmLinkedList* types) override {
        commands.push_back(command);
        getResults().add(new FNPath("/host/one.fxb", FPath::kFile));
        getResults().add(new FNPath("/host/two.fxb", FPath::kFile));
        return true;
    }
    std::vector<int32> commands;
};

TEST(VstFileSelectorTest, TheFrameworkDialogServesHostsWithoutSelectors) {
    ScriptedHost host;
    SelectingEffect effect;
    VstFileSelector selector(&effect);
    // Opening alone is not enough: the close request still gets 0.
    host.canDo("openFileSelector", 1);
    EXPECT_FALSE(selector.hostHasFileSelector());
    EXPECT_FALSE(VstFileSelector(nullptr).hostHasFileSelector());

    UFileSelector::clearAnswers();
    UFileSelector::pushAnswer({{"/tmp/chosen.fxb"}, 0, 0});
    FPath* chosen = selector.selectFile("Open", static_cast<FFileType*>(nullptr));
    ASSERT_NE(chosen, nullptr);
    FTypes::String text;
    chosen->getFullPath(text);
    EXPECT_STREQ(text.str(), "/tmp/chosen.fxb");
    chosen->release();
    // The one pushed answer is used up, so there is no choice to return.
    EXPECT_EQ(selector.selectFile("Open", static_cast<CmLinkedList*>(nullptr)), nullptr);

    UFileSelector::pushAnswer({{"/tmp/a.fxb", "/tmp/b.fxb"}, 0, 0});
    CmLinkedList results;
    EXPECT_EQ(selector.selectFiles(&results, "Open", nullptr), 2);
    EXPECT_EQ(selector.selectFiles(nullptr, "Open", nullptr), 0);
}

TEST(VstFileSelectorTest, HostResultsGoToTheCallersContainer) {
    ScriptedHost host;
    SelectingEffect effect;
    host.canDo("openFileSelector", 1);
    host.canDo("closeFileSelector", 1);
    HostSelector selector(&effect);
    ASSERT_TRUE(selector.hostHasFileSelector());
    CmLinkedList results;
    EXPECT_EQ(selector.selectFiles(&results, "Open", nullptr), 2);
    // The paths moved to the caller's container; none may stay behind for the next call.
    EXPECT_EQ(selector.getResults().getCount(), 0);
    FPath* one = selector.selectFile("Open", static_cast<CmLinkedList*>(nullptr));
    ASSERT_NE(one, nullptr);
    one->release();
    // selectFiles ran command 2, selectFile command 0.
    EXPECT_EQ(selector.commands, (std::vector<int32>{2, 0}));
    EXPECT_EQ(selector.getResults().getCount(), 0);

    auto* held = new FNPath("/held", FPath::kFile);
    selector.setObject(held);
    // The selector adds its own reference, 1 + 1 = 2, and gives it back when another object is
    // set.
    EXPECT_EQ(held->getRefCount(), 2);
    selector.setObject(nullptr);
    EXPECT_EQ(held->getRefCount(), 1);
    selector.setObject(held);
    // Leaves the selector with the last reference.
    held->release();
}

} // namespace
