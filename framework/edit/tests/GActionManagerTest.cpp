#include "framework/edit/GActionManager.h"

#include "CommandTestSupport.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GPlugCommandHandler.h"
#include "framework/foundation/FHostClasses.h"

#include <cstring>
#include <string>
#include <thread>

namespace {

// A component's handler: logs what it is asked and answers as told; it can also take editor
// actions.
class ComponentHandler : public IActionHandler, public IEditorActionHandler {
public:
    virtual ~ComponentHandler() = default;
    int32 queryInterface(const TUID iid, void** obj) override {
        if (IEditorActionHandler::iid == iid && editor) {
            *obj = static_cast<IEditorActionHandler*>(this);
            addRef();
            return kResultOk;
        }
        if (IActionHandler::iid == iid || FUnknown::iid == iid) {
            *obj = static_cast<IActionHandler*>(this);
            addRef();
            return kResultOk;
        }
        *obj = nullptr;
        return kNoInterface;
    }
    uint32 addRef() override { return uint32(++references); }
    uint32 release() override { return uint32(--references); }
    int32 interpretAction(const char* category, const char* name, int32 checkOnly) override {
        log.push_back(std::string(checkOnly ? "can " : "do ") + category + "/" + name);
        return answer;
    }
    int32 canInterpretAction(const char* category, const char* name) override { return 0; }

    int32 references = 1;
    int32 answer = 0;
    bool editor = false;
    Log log;
};

class GActionManagerTest : public CommandFixture {
protected:
    void SetUp() override {
        CommandFixture::SetUp();
        // What the application object does when it is made; a component then asks the host.
        FHostClasses::runRegistrationHooks();
        FUnknown* part = FHostClasses::createInstance(IActionManager::iid.getData());
        ASSERT_NE(part, nullptr);
        actions = static_cast<IActionManager*>(part);
    }
    void TearDown() override {
        while (actions->removeActionHandler(&component) == 0) {
        }
        CommandFixture::TearDown();
    }

    IActionManager* actions = nullptr;
    ComponentHandler component;
};

} // namespace

TEST_F(GActionManagerTest, TheManagerAnswersTheInterfaceItself) {
    void* part = nullptr;
    ASSERT_EQ(manager().queryInterface(IActionManager::iid.getData(), &part), kResultOk);
    EXPECT_EQ(part, static_cast<void*>(actions));
}

TEST_F(GActionManagerTest, DeclarePerformAndTestThroughAComponentsHandler) {
    EXPECT_EQ(actions->addActionHandler(&component), 0);
    EXPECT_EQ(component.references, 2);
    EXPECT_EQ(actions->declareCommand("Plug", "Go"), 0);
    EXPECT_FALSE(manager().findCommand("Plug", "Go")->isStatic());

    EXPECT_EQ(actions->performCommand("Plug", "Go"), 0);
    component.answer = 7; // not its business
    EXPECT_EQ(actions->performCommand("Plug", "Go"), 1);
    component.answer = 4;
    EXPECT_EQ(actions->canPerformCommand("Plug", "Go"), 1);
    EXPECT_FALSE(manager().findCommand("Plug", "Go")->canFire(nullptr));
    component.answer = 0;
    EXPECT_EQ(actions->canPerformCommand("Plug", "Unknown"), 0);
    EXPECT_EQ(component.log, (Log{"do Plug/Go", "do Plug/Go", "can Plug/Go", "can Plug/Go", "can Plug/Unknown"}));

    // A disabled static command answers 4.
    GCommand* fixed = manager().findOrCreateCommand("Plug", "Fixed", nullptr);
    fixed->setEnabled(false);
    EXPECT_EQ(actions->performCommand("Plug", "Fixed"), 4);

    EXPECT_EQ(actions->removeActionHandler(&component), 0);
    EXPECT_EQ(component.references, 1);
    EXPECT_EQ(actions->removeActionHandler(&component), 1);
}

TEST_F(GActionManagerTest, TheSameHandlerTwiceGivesTwoWrappers) {
    actions->addActionHandler(&component);
    actions->addActionHandler(&component);
    EXPECT_EQ(component.references, 3);
    int32 wrappers = 0;
    for (int32 i = 0; i < manager().getHandlers().getCount(); i++)
        wrappers += manager().getHandlers().at(i)->isKindOf(GPlugCommandHandler::kClassName) ? 1 : 0;
    EXPECT_EQ(wrappers, 2);
    EXPECT_EQ(actions->removeActionHandler(&component), 0);
    EXPECT_EQ(component.references, 2);
}

TEST_F(GActionManagerTest, TheEditorQuestionReachesTheComponentsEditor) {
    actions->addActionHandler(&component);
    GPlugCommandHandler* wrapper = nullptr;
    for (int32 i = 0; i < manager().getHandlers().getCount(); i++)
        if (manager().getHandlers().at(i)->isKindOf(GPlugCommandHandler::kClassName))
            wrapper = static_cast<GPlugCommandHandler*>(manager().getHandlers().at(i));
    ASSERT_NE(wrapper, nullptr);
    GAction action("Edit", "Copy");
    FMessage question(GCommandManager::kEditorCanInterpret);
    question.setObject(GAction::kActionArgument, &action, 0);
    EXPECT_EQ(wrapper->notify(&question), 0);
    component.editor = true;
    EXPECT_EQ(wrapper->notify(&question), 1);
    EXPECT_EQ(component.references, 2) << "the queried interface is released";
}

TEST_F(GActionManagerTest, ListingCategoriesAndCommandsAndTheLastCommand) {
    const char* category = "unchanged";
    const char* name = "unchanged";
    EXPECT_EQ(actions->getLastCommand(&category, &name), 1);
    EXPECT_EQ(actions->getLastCommand(nullptr, &name), 2);

    manager().findOrCreateCommand("File", "Save", "Save Title");
    manager().findOrCreateCommand("File", "Open", nullptr);
    EXPECT_EQ(actions->countCategories(), 1);
    EXPECT_EQ(actions->findCategoryIndex("File"), 0);
    EXPECT_EQ(actions->findCategoryIndex("None"), -1);
    EXPECT_EQ(actions->countCommands(0), 2);
    EXPECT_EQ(actions->countCommands(1), -1);
    EXPECT_EQ(actions->findCommandIndex(0, "Open"), 1);
    EXPECT_EQ(actions->findCommandIndex(0, "Unknown"), -1);
    EXPECT_EQ(actions->findCommandIndex(3, "Open"), 2);
    EXPECT_EQ(actions->findCommandIndex(0, nullptr), 2);
    EXPECT_EQ(actions->getCommandTitle(0, 0, &name), 0);
    EXPECT_STREQ(name, "Save Title");
    EXPECT_EQ(actions->getCategoryName(0, &category), 0);
    EXPECT_STREQ(category, "File");
    EXPECT_EQ(actions->getCategoryName(5, &category), 2);
    EXPECT_EQ(actions->getCommandName(0, 9, &name), 2);
    EXPECT_EQ(actions->getCategoryTitle(0, nullptr), 2);

    actions->performCommand("Zone", "Split");
    EXPECT_EQ(actions->getLastCommand(&category, &name), 0);
    EXPECT_STREQ(category, "Zone");
    EXPECT_STREQ(name, "Split");
    EXPECT_EQ(actions->removeCommand("File", "Open"), 0);
    EXPECT_EQ(actions->countCommands(0), 1);
}

TEST_F(GActionManagerTest, AWorkerThreadOnlyPostsAndTheMainThreadFires) {
    actions->addActionHandler(&component);
    actions->declareCommand("Plug", "Go");
    int32 answers[2] = {-1, -1};
    std::thread worker([&] {
        answers[0] = actions->performCommand("Plug", "Go");
        answers[1] = actions->performCommand("Plug", "Unregistered");
    });
    worker.join();
    EXPECT_EQ(answers[0], 0);
    EXPECT_EQ(answers[1], 0);
    EXPECT_TRUE(component.log.empty());
    controller.deliverPending();
    EXPECT_EQ(component.log, (Log{"do Plug/Go", "do Plug/Unregistered"}));
}
