/*
 * Exercises the shared UWindowManager: restoring windows through factories, storing window states,
 * looking up layouts and workspaces, and saving the layouts file. A DocumentFactory joins the
 * manager when it is built and leaves when it is destroyed, so the tests steer registration by its
 * lifetime, while a plug-in's factory is registered by a call and gets wrapped. The tests share
 * one manager instance, which TearDown() resets. The file test points the preferences folder at a
 * temporary one for its duration.
 */
#include "framework/ui/windows/UWindowManager.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlFile.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "framework/ui/windows/UWindowFactory.h"
#include "framework/ui/windows/UWindowLayout.h"
#include "framework/ui/windows/UWindowState.h"
#include "platform/PlatClock.h"
#include "platform/PlatFolders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <string>

namespace {

// Makes document windows named after the factory and counts them.
class DocumentFactory : public UWindowFactory {
public:
    const char* getID() override { return "Documents"; }
    // Ownership goes by the type name, which newWindow() sets on what it makes. Without that name
    // the manager could not find this factory from one of its windows.
    bool ownsWindow(UWindow* window) override { return window && window->getTypeName() == "Documents"; }
    bool isManaged(UWindow* window, int32) override { return ownsWindow(window); }
    UWindow* newWindow(int32 context) override {
        lastContext = context;
        // The frame differs from the one the tests capture, so a restored window at 70, 80 shows
        // that the stored position was applied.
        auto* window = new UDocWindow(URect(50, 60, 250, 200), UWindow::kNoTitleBar, "Documents");
        window->setTypeName("Documents");
        made.push_back(window);
        return window;
    }
    // Plain pointers without a reference: an entry must not be used once its window has gone.
    std::vector<UWindow*> made;
    int32 lastContext = -1;
};

class UWindowManagerTest : public ::testing::Test {
protected:
    void SetUp() override { manager = UWindowManager::instance(); }
    void TearDown() override {
        manager->getLayouts().removeAll();
        manager->getWorkspaces().removeAll();
        manager->setCurrentLayout(nullptr);
        manager->clearDirty();
        // Switched off again because saving the settings writes a file while the manager is
        // enabled.
        UWindowManager::enableWindowManager(false);
    }
    static UWindowLayout* layout(const char* name, int32 id) {
        // The result carries one reference for the caller; the tests pass it on to one of the
        // manager's lists.
        auto* made = new UWindowLayout;
        made->setName(name);
        made->setId(id);
        return made;
    }

    plat::ScopedFakeClock clock{100000};
    UController controller;
    UWindowManager* manager = nullptr;
};

TEST_F(UWindowManagerTest, AFactoryReCreatesAWindowFromAStoredStateMarkedRestored) {
    DocumentFactory factory;
    // No call registers the factory; building it was enough. The ID it answers is the text a state
    // stores as its factory.
    ASSERT_EQ(manager->findFactory("Documents"), &factory);
    UDocWindow source(URect(70, 80, 270, 180), UWindow::kNoTitleBar, "Documents");
    source.setTypeName("Documents");
    UWindowState state("Documents");
    ASSERT_TRUE(state.capture(&factory, &source, 0));
    ASSERT_NE(state.getStateAttributes(), nullptr);

    // The 3 is passed through to the factory's newWindow(), which records it as lastContext.
    UWindow* window = manager->restoreWindowState(&state, 3);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(factory.lastContext, 3);
    EXPECT_TRUE(window->isShown());
    EXPECT_TRUE(window->getState() & UWindow::kStateRestored);
    EXPECT_EQ(window->getFrame().left, 70);
    EXPECT_EQ(window->getFrame().top, 80);
    EXPECT_EQ(manager->findFactoryForWindow(window), &factory);
    // The restoring mark applies during the call and must be off again when it returns.
    EXPECT_FALSE(manager->isRestoring());
    window->close();

    UWindowState unknown("Nobody");
    // This state has content but names a factory that nobody registered, whereas the next one
    // names a registered factory and has no content. Either gap gives null.
    unknown.capture(&factory, &source, 0);
    EXPECT_EQ(manager->restoreWindowState(&unknown, 0), nullptr);
    UWindowState empty("Documents");
    EXPECT_EQ(manager->restoreWindowState(&empty, 0), nullptr) << "no \"State\"";
}

TEST_F(UWindowManagerTest, AFactoryLeavesTheManagerWhenItGoesAway) {
    const int32 before = manager->getFactoryCount();
    {
        // The inner block ends the factory's life, and its destructor has to take it off the
        // manager's list.
        DocumentFactory onStack;
        EXPECT_EQ(manager->getFactoryCount(), before + 1);
    }
    EXPECT_EQ(manager->getFactoryCount(), before);
    auto* made = new DocumentFactory;
    EXPECT_TRUE(manager->hasFactory(made));
    // Dropping the last reference destroys the factory, so the heap case leaves the manager in the
    // same way as the stack case.
    made->release();
    EXPECT_EQ(manager->getFactoryCount(), before);
    EXPECT_EQ(manager->findFactory("Documents"), nullptr);
}

TEST_F(UWindowManagerTest, AStatesAttributeFormRoundTripsAndKeepsItsOwnState) {
    UWindowState state("Documents");
    FAttributes* inner = nullptr;
    {
        // The window and factory end with this block, so what the state captured has to stand
        // without them.
        UDocWindow source(URect(70, 80, 270, 180), UWindow::kNoTitleBar, "Documents");
        DocumentFactory factory;
        state.capture(&factory, &source, 0);
    }
    // Made on the heap so that it can be released below while the loaded state is still in use.
    auto* stored = new FAttributes;
    ASSERT_TRUE(state.storeAttributes(*stored));
    EXPECT_STREQ(stored->getString("Factory ID"), "Documents");
    ASSERT_NE(stored->getAttributes("State"), nullptr);
    EXPECT_NE(stored->getAttributes("State"), state.getStateAttributes()) << "a copy";

    UWindowState loaded;
    ASSERT_TRUE(loaded.loadAttributes(*stored));
    inner = loaded.getStateAttributes();
    ASSERT_NE(inner, nullptr);
    stored->release();
    // Its own reference: still there after the set it came from went.
    EXPECT_TRUE(inner->contains("Position"));
    EXPECT_STREQ(loaded.getFactoryID().str(), "Documents");
    URect rect;
    FString name;
    EXPECT_TRUE(loaded.getWindowRect(rect, name));
    EXPECT_EQ(rect.left, 70);

    FAttributes bare;
    // A state that captured nothing writes no "State" entry at all, and loading such a set leaves
    // the attributes null.
    UWindowState noState("X");
    noState.storeAttributes(bare);
    EXPECT_FALSE(bare.contains("State"));
    UWindowState fromBare;
    fromBare.loadAttributes(bare);
    EXPECT_EQ(fromBare.getStateAttributes(), nullptr);
}

// The older binary state: identifier, byte count, bytes.
bool readState(int32 count, int32 present, UWindowState& into) {
    FMemoryStream stream;
    FString id("Old");
    id.writeStream(stream);
    // The declared count is independent of the bytes that follow, so the two can be made to
    // disagree.
    stream.writeInt32(count);
    for (int32 i = 0; i < present; ++i) {
        const uint8 byte = uint8(i);
        stream.write(&byte, 1);
    }
    // Writing left the position at the end; without going back to the start the reader would find
    // nothing.
    stream.rewind();
    FSimpleArchive archive(&stream, false);
    return into.read(archive);
}

TEST_F(UWindowManagerTest, TheBinaryStateRefusesCountsOfOneMegabyteNegativeOrPastTheStream) {
    struct Case {
        int32 count, present;
        // 0x100000 is refused although its bytes are present, and 10 is refused because the stream
        // holds 4. A count of 0 is valid and gives empty legacy bytes.
        bool reads;
    } cases[] = {{5, 5, true}, {0, 0, true}, {0x100000, 0x100000, false}, {-1, 0, false}, {10, 4, false}};
    for (const Case& c : cases) {
        UWindowState state;
        EXPECT_EQ(readState(c.count, c.present, state), c.reads) << c.count;
        if (c.reads) {
            EXPECT_EQ(state.getLegacyBytes().getSize(), c.count);
        }
    }
    UWindowState big;
    // 0xFFFFF is 1048575, the largest count below the limit.
    EXPECT_TRUE(readState(0xFFFFF, 0xFFFFF, big));
}

TEST_F(UWindowManagerTest, AccessorsOutOfRangeAnswerMinusOneOrNull) {
    // Both lists are empty at this point, so index 0 is already out of range.
    EXPECT_EQ(manager->getLayout(0), nullptr);
    EXPECT_EQ(manager->getLayoutID(-1), -1);
    EXPECT_EQ(manager->getWorkspace(3), nullptr);
    EXPECT_EQ(manager->getWorkspaceID(0), -1);
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), -1);
    EXPECT_EQ(manager->getCurrentLayoutIndex(), -1);
    EXPECT_FALSE(manager->isCurrentLayout(0));
    EXPECT_FALSE(manager->toggleLayoutLock(0));
    EXPECT_EQ(manager->indexOfLayout(nullptr), -1);
    EXPECT_EQ(manager->getArchiveWord(), -1);
    EXPECT_TRUE(manager->getFlags() & UWindowManager::kAutoInstantiate);

    UWindowLayout* first = layout("One", 7);
    // The list now holds the layout, and the plain pointer stays usable for as long as it does.
    manager->getLayouts().add(first);
    manager->getLayouts().add(layout("Two", 8));
    EXPECT_EQ(manager->getLayoutCount(), 2);
    EXPECT_EQ(manager->getLayoutID(1), 8);
    manager->setCurrentLayout(first);
    EXPECT_EQ(manager->getCurrentLayoutIndex(), 0);
    EXPECT_TRUE(manager->isCurrentLayout(0));
    auto* workspace = layout("Work", 3);
    manager->getWorkspaces().add(workspace);
    manager->setActiveWorkspace(workspace);
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), 0);
    EXPECT_EQ(manager->getWorkspaceID(0), 3);
    // TearDown() resets the current layout but not the active workspace, so this test clears it
    // before the workspace is removed.
    manager->setActiveWorkspace(nullptr);
}

TEST_F(UWindowManagerTest, TogglingALockTwiceKeepsItAndMarksTheManagerModified) {
    manager->getLayouts().add(layout("One", 1));
    ChangeRecorder recorder;
    manager->addDependent(&recorder);
    ASSERT_TRUE(manager->toggleLayoutLock(0));
    EXPECT_TRUE(manager->getLayout(0)->isLocked());
    ASSERT_TRUE(manager->toggleLayoutLock(0));
    EXPECT_FALSE(manager->getLayout(0)->isLocked());
    // The lock is back where it began, yet the manager stays modified: the mark records that
    // changes happened, not that the result differs.
    EXPECT_TRUE(manager->isDirty());
    // One message for each toggle.
    EXPECT_EQ(recorder.messages.size(), 2u);
    // The recorder is local and the manager lives on, so it has to be taken off before it goes out
    // of scope.
    manager->removeDependent(&recorder);
    manager->clearDirty();
    EXPECT_FALSE(manager->isDirty());
}

// A plug-in's factory, counted like any FUnknown.
class PlugFactory final : public IWindowFactory {
public:
    virtual ~PlugFactory() = default;
    int32 queryInterface(const TUID, void** obj) override {
        if (obj) *obj = nullptr;
        // Offers no interfaces, and clears the caller's pointer so that it is not left unset.
        return kNoInterface;
    }
    uint32 addRef() override { return uint32(++refs); }
    // Counts without deleting at zero, because the test keeps this object on the stack and reads
    // refs afterwards.
    uint32 release() override { return uint32(--refs); }
    const char* getName() override { return "Plug Windows"; }
    int32 checkWindow(IWindow*, int32) override { return 0; }
    FUnknown* createWindow(int32) override {
        auto* window = new UDocWindow(URect(10, 40, 110, 140), UWindow::kNoTitleBar, "Plug Windows");
        // The window is handed out through its IWindow side, as a plug-in would do it; the wrapper
        // has to get from there back to a UWindow.
        return static_cast<IWindow*>(window);
    }
    int32 refs = 1;
};

TEST_F(UWindowManagerTest, APlugInFactoryRegistersThroughTheHostClassAndUnregisters) {
    // The host class has to be registered before createInstance() can make one by its identifier.
    FHostClasses::runRegistrationHooks();
    FUnknown* made = FHostClasses::createInstance(IWindowManager::iid.getData());
    ASSERT_NE(made, nullptr);
    IWindowManager* host = nullptr;
    ASSERT_EQ(made->queryInterface(IWindowManager::iid.getData(), reinterpret_cast<void**>(&host)), kResultOk);
    // The query gave host a reference of its own, so the first one can go. The reference behind
    // host is released at the end of the test.
    made->release();
    PlugFactory plug;
    EXPECT_EQ(host->registerWindowFactory(&plug), kResultOk);
    // One reference belongs to the test and one to the registration. Unregistering returns it to
    // 1.
    EXPECT_EQ(plug.refs, 2);
    // The plug-in's getName() serves as the factory ID under which the manager finds the wrapper.
    UWindowFactory* wrapped = manager->findFactory("Plug Windows");
    ASSERT_NE(wrapped, nullptr);
    EXPECT_TRUE(wrapped->isKindOf("UPlugWindowFactory"));
    UWindow* window = wrapped->newWindow(0);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isKindOf("UWindow"));
    window->close();
    EXPECT_EQ(host->unregisterWindowFactory(&plug), kResultOk);
    EXPECT_EQ(plug.refs, 1);
    // Unregistering a factory that is no longer registered answers 1 instead of kResultOk and
    // takes no further reference away.
    EXPECT_EQ(host->unregisterWindowFactory(&plug), 1);
    EXPECT_EQ(manager->findFactory("Plug Windows"), nullptr);
    host->release();
}

TEST_F(UWindowManagerTest, TheLayoutsFileIsWrittenAndReadBackEqual) {
    // The process ID keeps test runs that happen at the same time out of each other's folder.
    const auto folder = std::filesystem::temp_directory_path() / ("layouts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Has to be set before the first save, so that the files land in the temporary folder.
    setenv("SAMPLER_PREFERENCES_DIR", folder.string().c_str(), 1);
    UWindowLayout* stored = layout("Editing", 4);
    stored->setLocked(true);
    stored->setScreenSize(1280, 1024);
    auto* state = new UWindowState("Documents");
    {
        UDocWindow source(URect(70, 80, 270, 180), UWindow::kNoTitleBar, "Documents");
        DocumentFactory factory;
        state->capture(&factory, &source, 0);
    }
    stored->addState(state);
    // Has neither attributes nor a known factory, to show that such a state still survives the
    // file.
    stored->addState(new UWindowState("Unknown Kind"));
    stored->getZOrder() = {1, 0};
    manager->getLayouts().add(stored);
    manager->getLayouts().add(layout("Mixing", -1));

    UWindowManager::saveSettings();
    EXPECT_FALSE(xmlFileExists("Window Layouts")) << "dormant until enabled";
    UWindowManager::enableWindowManager(true);
    UWindowManager::saveSettings();
    ASSERT_TRUE(xmlFileExists("Window Layouts"));

    // Emptied so that the two layouts found afterwards can only come from the file.
    manager->getLayouts().removeAll();
    UWindowManager::loadSettings();
    ASSERT_EQ(manager->getLayoutCount(), 2);
    // Saves what was loaded under a second name. If loading lost or altered something that is
    // stored, the two files would differ.
    ASSERT_TRUE(saveObjectToXmlFile("Window Layouts Again", "Layouts", manager, false));
    auto contentOf = [&](const std::string& prefix) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string file = entry.path().filename().string();
            // "Window Layouts" is also the start of "Window Layouts Again", so a plain prefix
            // match could pick the wrong file. This branch leaves out names with "Again", and the
            // next one serves the call that asks for them.
            if (file.rfind(prefix, 0) == 0 && file.find("Again") == std::string::npos) {
                std::ifstream in(entry.path(), std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            }
            if (prefix.find("Again") != std::string::npos && file.rfind(prefix, 0) == 0) {
                std::ifstream in(entry.path(), std::ios::binary);
                return std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        // No match gives an empty text.
        return std::string();
    };
    const std::string first = contentOf("Window Layouts"), again = contentOf("Window Layouts Again");
    // Needed beside the comparison, because two missing files would also compare as equal.
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, again) << "read back equal";
    UWindowLayout* back = manager->getLayout(0);
    EXPECT_EQ(back->getName(), FString("Editing"));
    EXPECT_EQ(back->getId(), 4);
    EXPECT_TRUE(back->isLocked());
    EXPECT_EQ(back->getScreenWidth(), 1280);
    EXPECT_EQ(back->getStateCount(), 2);
    EXPECT_EQ(back->getZOrder(), (std::vector<int32>{1, 0}));
    // The test never sets this flag itself; it is there after the trip through the file for a
    // layout with states.
    EXPECT_TRUE(back->getFlags() & UWindowLayout::kHasContent);
    EXPECT_EQ(manager->getLayout(1)->getId(), -1);
    // A state whose factory is unknown is kept and skipped when restored.
    EXPECT_EQ(manager->restoreWindowState(back->getState(1), 0), nullptr);
    // The files are removed while the variable still points at the temporary folder.
    removeXmlFile("Window Layouts");
    removeXmlFile("Window Layouts Again");
    unsetenv("SAMPLER_PREFERENCES_DIR");
    std::filesystem::remove_all(folder);
}

TEST_F(UWindowManagerTest, KeepOpenDefaultsToOneWithoutOverwritingAndTheClassesAreRegistered) {
    FDefaults* group = FDefaultPool::getGlobal()->getDefaults("Window Manager", 0, true);
    ASSERT_NE(group, nullptr);
    // Removed first, so that initDefaults() meets a missing entry whatever ran before.
    group->remove("Keep Open");
    EXPECT_TRUE(UWindowManager::initDefaults());
    EXPECT_EQ(group->getInt("Keep Open"), 1);
    group->setInt("Keep Open", 0);
    // The second call finds an entry and must leave the 0 alone: the default fills a gap and does
    // not override a choice.
    UWindowManager::initDefaults();
    EXPECT_EQ(group->getInt("Keep Open"), 0);
    for (const char* name : {"UWindowManager", "UWindowLayout", "UWindowState"}) {
        CmObject* object = FClassRegistry::createObject(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_TRUE(object->isKindOf(name));
        object->release();
    }
}

} // namespace
