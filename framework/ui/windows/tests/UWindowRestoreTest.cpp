/*
 * Opens windows on a headless desktop, captures them into a UWindowLayout, changes the layout, the
 * windows or the display, then restores and reads the result back from the document and panel
 * planes. KindFactory makes the windows in most tests; one test goes through a plug-in's factory
 * instead. The last two tests work on the manager's workspace and layout lists rather than on
 * windows. A layout obtained from capture() belongs to the test, which releases it when done.
 */
#include "framework/ui/windows/tests/WindowManagerTestSupport.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/ui/windows/IWindowManager.h"

namespace {

class UWindowRestoreTest : public DesktopFixture {
protected:
    // Both factories are destroyed before ~DesktopFixture closes the remaining windows, so a
    // window left open at the end of a test outlives the factory that made it.
    KindFactory documents{"Documents", false};
    KindFactory panels{"Panels", true};

    // A layout with one state per window, captured as a workspace operation.
    UWindowLayout* capture() { return manager->captureNewLayout(0); }
    static UPoint topLeft(UWindow* window) {
        UPoint at;
        window->getPosition(at);
        return at;
    }
    // The IDs come out in the order the states are stored, so a comparison checks the order as
    // well as the contents.
    static std::vector<std::string> ids(UWindowLayout* layout) {
        std::vector<std::string> out;
        for (int32 i = 0; i < layout->getStateCount(); ++i)
            out.push_back(layout->getState(i)->getFactoryID().str());
        return out;
    }
};

TEST_F(UWindowRestoreTest, APanelOwnedByADocumentIsCapturedAfterItAndTheZOrderListsFrontToBack) {
    KindFactory tools("Tools", false);
    UWindow* owner = documents.open(URect(100, 100, 300, 200));
    tools.open(URect(400, 100, 600, 200));
    UWindow* panel = panels.open(URect(700, 100, 800, 200));
    ASSERT_EQ(plane(true).size(), 1u);
    // Ownership changes where the panel's state is stored, but the panel itself stays in the panel
    // plane, hence the same size check before and after.
    owner->addOwnedWindow(panel);
    ASSERT_EQ(plane(true).size(), 1u);
    UWindowLayout* layout = capture();
    // Scanned panel, tools, owner; the owned panel moves behind its owner.
    EXPECT_EQ(ids(layout), (std::vector<std::string>{"Tools", "Documents", "Panels"}));
    // Entries are indices into the states, front-most first: 2 is Panels, 0 is Tools, 1 is
    // Documents.
    EXPECT_EQ(layout->getZOrder(), (std::vector<int32>{2, 0, 1}));
    EXPECT_EQ(layout->getScreenWidth(), 1920) << "a workspace operation records the desktop";
    EXPECT_EQ(layout->getScreenHeight(), 1200);
    EXPECT_TRUE(layout->hasContent());

    // Capturing without going through the manager stores the same three windows but leaves the
    // screen size at 0, which restore takes as having no size to scale from.
    UWindowLayout plain;
    plain.capture(0);
    EXPECT_EQ(plain.getScreenWidth(), 0) << "outside a workspace operation it does not";
    EXPECT_EQ(plain.getStateCount(), 3);
    layout->release();
}

TEST_F(UWindowRestoreTest, ANeverLoadedLayoutDoesNothingAndAnEmptyOneClosesTheManagedWindows) {
    UWindow* managed = documents.open(URect(100, 100, 300, 200));
    UWindow* kept = documents.open(URect(300, 100, 500, 200));
    // The factory still owns this window by name, but isManaged now answers false for it, and that
    // is what restore asks before closing.
    documents.unmanaged.insert(kept);
    UWindowLayout never;
    EXPECT_FALSE(never.restore(0));
    // The factory is passed as an object of the wrong class; the manager has to refuse it and
    // leave the open windows alone.
    EXPECT_FALSE(manager->restoreLayout(0, &documents)) << "not a layout";
    EXPECT_TRUE(isOpen(managed));

    FAttributes empty;
    UWindowLayout loaded;
    // Loading from empty attributes is what tells this layout from the one above: it counts as
    // loaded with no states, so restoring it means that no managed window should remain.
    loaded.loadAttributes(empty);
    EXPECT_TRUE(manager->restoreLayout(0, &loaded));
    EXPECT_FALSE(isOpen(managed));
    EXPECT_TRUE(isOpen(kept)) << "not managed";
    // Both flags hold only during the operation and must be down again once it returns.
    EXPECT_FALSE(manager->isRestoring());
    EXPECT_FALSE(manager->isWorkspaceOperation());
}

// Each axis has its own factor, the current desktop size over the recorded one, limited to 1. For
// 1440x900 from 1920x1200 both are 0.75: 960 becomes 720, 600 becomes 450 and the width 200
// becomes 150. For 2560x900 the width factor stays 1 and only the height is scaled.
TEST_F(UWindowRestoreTest, ALayoutScalesDownToASmallerDesktopAndNeverUp) {
    documents.open(URect(960, 600, 1160, 700));
    UWindowLayout* layout = capture();
    const struct Case {
        int32 width, height, screenWidth;
        UPoint expected;
        int32 expectedWidth;
    } cases[] = {
        {1440, 900, 1920, UPoint(720, 450), 150},
        {2560, 1600, 1920, UPoint(960, 600), 200},
        {1440, 900, 0, UPoint(960, 600), 200},
        // Smaller in height only: the width is not scaled up.
        {2560, 900, 1920, UPoint(960, 450), 200},
    };
    for (const Case& c : cases) {
        // This closes the window of the previous round and makes a new desktop, so the plane holds
        // just the restored window afterwards. The layout is independent of the desktop and
        // carries over.
        useDisplay(c.width, c.height);
        // Overwrites the 1920x1200 recorded by the capture. A width of 0 goes with a height of 0
        // and stands for a layout without a recorded screen, which is placed unscaled.
        layout->setScreenSize(c.screenWidth, c.screenWidth ? 1200 : 0);
        ASSERT_TRUE(manager->restoreLayout(0, layout));
        const auto open = plane(false);
        ASSERT_EQ(open.size(), 1u) << c.width;
        EXPECT_EQ(topLeft(open[0]), c.expected) << c.width << "x" << c.height << " from " << c.screenWidth;
        UPoint size;
        open[0]->getSize(size);
        EXPECT_EQ(size.x, c.expectedWidth) << c.width;
    }
    layout->release();
}

// The desktop is 0.75 of the recorded screen on both axes, so a moved window lands at 900 * 0.75 =
// 675 and 600 * 0.75 = 450, and the size 200x100 becomes 150x75 in all three cases.
TEST_F(UWindowRestoreTest, AMinimizedWindowOrOneWithoutPositionIsNotMovedButStillResized) {
    useDisplay(1440, 900);
    // Builds a state the way a stored one is read: an outer set with the factory ID and, nested
    // under "State", the window's own attributes. Leaving out a key is how a case expresses a
    // missing position or a window that is not minimized.
    auto stateOf = [](bool minimized, bool position) {
        auto* attributes = new FAttributes;
        if (position) attributes->setObject("Position", new UPoint(900, 600), 1);
        attributes->setObject("Size", new UPoint(200, 100), 1);
        if (minimized) attributes->setInt("Minimized", 1);
        auto* holder = new FAttributes;
        holder->setString("Factory ID", "Documents", true);
        holder->setAttributes("State", attributes, 1);
        auto* state = new UWindowState;
        state->loadAttributes(*holder);
        // The holder goes before the state is used, so the state must not depend on it after
        // loadAttributes.
        holder->release();
        return state;
    };
    const struct {
        bool minimized, position;
        bool moved;
    } cases[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const auto& c : cases) {
        UWindowLayout layout;
        // Marks the layout as loaded before a state is added by hand; a layout that was never
        // loaded refuses to restore.
        layout.loadAttributes(*std::make_unique<FAttributes>());
        layout.addState(stateOf(c.minimized, c.position));
        layout.setScreenSize(1920, 1200);
        ASSERT_TRUE(layout.restore(0));
        UWindow* window = documents.made.back();
        const UPoint at = topLeft(window);
        if (c.moved)
            EXPECT_EQ(at, UPoint(675, 450));
        else
            EXPECT_NE(at, UPoint(675, 450)) << c.minimized << c.position;
        UPoint size;
        window->getSize(size);
        EXPECT_EQ(size, UPoint(150, 75)) << "resized " << c.minimized << c.position;
        window->close();
    }
}

TEST_F(UWindowRestoreTest, AMaximizedWindowComesToTheFrontMaximizedAndOddZOrderEntriesAreSkipped) {
    // The zoom box is added for the second half of the test, where this factory maximizes its
    // windows.
    KindFactory tools("Tools", false, UWindow::kResizable | UWindow::kZoomBox);
    tools.open(URect(100, 100, 300, 200));
    documents.open(URect(300, 100, 500, 200));
    UWindowLayout* layout = capture();
    ASSERT_EQ(ids(layout), (std::vector<std::string>{"Documents", "Tools"}));

    // With states 0 (Documents) and 1 (Tools), the first three entries name no state and are
    // passed over. The first usable entry is 1, so Tools ends up in front.
    layout->getZOrder() = {5, -1, 0x7FFFFFFF, 1, 0};
    closeAll();
    ASSERT_TRUE(layout->restore(0));
    auto docs = plane(false);
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0]->getStorageName(), "Tools") << "the first entry that exists is front-most";

    // Takes effect in KindFactory::createWindow, which the restore goes through.
    tools.maximize = true;
    closeAll();
    // Documents is listed first here, yet the maximized Tools window must still come out in front
    // of it.
    layout->getZOrder() = {0, 1};
    ASSERT_TRUE(layout->restore(0));
    docs = plane(false);
    ASSERT_EQ(docs.size(), 2u);
    EXPECT_EQ(docs[0]->getStorageName(), "Tools");
    EXPECT_TRUE(docs[0]->isMaximized());
    layout->release();
}

TEST_F(UWindowRestoreTest, TheSingleWindowRestoreReusesOrMakesAndTheNextFullRestoreKeepsIt) {
    UWindow* first = documents.open(URect(200, 150, 400, 250));
    UWindowLayout* layout = capture();
    // Moved away from the captured place, so that a later placement from the state can be noticed.
    first->setPosition(UPoint(10, 40));

    // The factory makes a new window: the given one is only shown.
    EXPECT_FALSE(manager->restoreWindow(first, 0, layout));
    EXPECT_EQ(documents.made.size(), 2u);
    documents.made.back()->close();

    // The factory now hands back the given window instead of making one, which is the case where
    // restoreWindow succeeds and remembers the window with its state as pending.
    documents.reuse = first;
    EXPECT_TRUE(manager->restoreWindow(first, 0, layout));
    EXPECT_EQ(topLeft(first), UPoint(200, 150)) << "placed from the state";
    EXPECT_EQ(manager->getPendingWindow(), first);
    documents.reuse = nullptr;
    EXPECT_FALSE(manager->restoreWindow(first, 0, &documents)) << "not a layout";

    // The reuse pointer is already cleared, so an ordinary restore would produce another window.
    // That first survives shows that the pending pair was used, and the pair is consumed by it.
    ASSERT_TRUE(layout->restore(0));
    EXPECT_TRUE(isOpen(first)) << "the pending window is the state's window";
    EXPECT_EQ(plane(false).size(), 1u);
    EXPECT_EQ(manager->getPendingWindow(), nullptr);

    // A pair whose layout goes is forgotten; so is one whose window closed.
    documents.reuse = first;
    EXPECT_TRUE(manager->restoreWindow(first, 0, layout));
    // Releasing the layout takes its states along, so the manager must drop the pending state
    // instead of keeping a pointer to it.
    layout->release();
    EXPECT_EQ(manager->getPendingState(), nullptr);
    layout = capture();
    EXPECT_TRUE(manager->restoreWindow(first, 0, layout));
    first->close();
    EXPECT_FALSE(manager->isPendingWindow(first));
    // The window behind this pointer has been closed; left set, the factory would return it to the
    // restore below.
    documents.reuse = nullptr;
    ASSERT_TRUE(layout->restore(0));
    EXPECT_EQ(plane(false).size(), 1u) << "made again";
    layout->release();
}

TEST_F(UWindowRestoreTest, FactoriesWithoutIDAreSkipped) {
    documents.open(URect(100, 100, 300, 200));
    // The factory still recognizes its window by name, but without an ID there is nothing to find
    // it by or to store, so the open window yields no state.
    documents.nullID = true;
    EXPECT_EQ(manager->findFactory("Documents"), nullptr);
    UWindowLayout* layout = capture();
    EXPECT_EQ(layout->getStateCount(), 0);
    layout->release();
}

// A plug-in's factory behind the host classes.
class PlugFactory final : public IWindowFactory {
public:
    virtual ~PlugFactory() = default;
    int32 queryInterface(const TUID, void** obj) override {
        if (obj) *obj = nullptr;
        return kNoInterface;
    }
    // The count is kept but never deletes the object, because the test holds it on the stack.
    uint32 addRef() override { return uint32(++refs); }
    uint32 release() override { return uint32(--refs); }
    const char* getName() override { return "Plug Windows"; }
    int32 checkWindow(IWindow* window, int32) override { return window == static_cast<IWindow*>(excluded) ? 1 : 0; }
    FUnknown* createWindow(int32) override {
        // A valid object that is no window, for the case where the plug-in returns something
        // unexpected. It is not counted in made.
        if (notAWindow) return static_cast<IAttributes*>(new FAttributes);
        auto* window = new UDocWindow(URect(10, 40, 110, 140), UWindow::kNoTitleBar, "Plug Windows");
        window->setTypeName("Plug Windows");
        ++made;
        return static_cast<IWindow*>(window);
    }
    int32 refs = 1;
    int32 made = 0;
    bool notAWindow = false;
    UWindow* excluded = nullptr;
};

TEST_F(UWindowRestoreTest, APlugInsWindowsAreCapturedUnderItsNameAndMadeAgain) {
    FHostClasses::runRegistrationHooks();
    auto* host = static_cast<IWindowManager*>(FHostClasses::createInstance(IWindowManager::iid.getData()));
    ASSERT_NE(host, nullptr);
    PlugFactory plug;
    ASSERT_EQ(host->registerWindowFactory(&plug), kResultOk);
    // The manager wraps the plug-in's factory in a UWindowFactory that is found under the name
    // from getName.
    UWindowFactory* wrapped = manager->findFactory("Plug Windows");
    ASSERT_NE(wrapped, nullptr);
    UWindow* managed = wrapped->newWindow(0);
    managed->show();
    UWindow* excluded = wrapped->newWindow(0);
    excluded->show();
    // Can be set only now, since checkWindow compares with the window's address. From here on the
    // capture leaves this window out and the restore does not close it.
    plug.excluded = excluded;

    UWindowLayout* layout = capture();
    ASSERT_EQ(layout->getStateCount(), 1);
    // If the state had no attributes, the expected string would be empty and the comparison would
    // fail, so one check covers both the attributes and the factory ID.
    EXPECT_STREQ(layout->getState(0)->getStateAttributes() ? "Plug Windows" : "",
                 layout->getState(0)->getFactoryID().str());
    managed->close();
    ASSERT_TRUE(layout->restore(0));
    // Two windows were made by the test itself and the third by the restore.
    EXPECT_EQ(plug.made, 3) << "made again through the plug-in";
    EXPECT_TRUE(isOpen(excluded)) << "checkWindow 1: not closed";
    EXPECT_EQ(plane(false).size(), 2u);

    plug.notAWindow = true;
    closeAll();
    ASSERT_TRUE(layout->restore(0));
    EXPECT_TRUE(plane(false).empty()) << "a plug-in object that is no window is skipped";
    // The factory is a local variable, so it has to be unregistered before the test returns.
    EXPECT_EQ(host->unregisterWindowFactory(&plug), kResultOk);
    host->release();
    layout->release();
}

// --- project and settings forms ---

class UWindowProjectTest : public DesktopFixture {
protected:
    // The layout is not released here; it stays in the manager's list until ~DesktopFixture
    // empties that list.
    void addGlobal(const char* name) {
        auto* layout = new UWindowLayout;
        layout->setName(name);
        manager->getLayouts().add(layout);
    }
};

// One stored workspace meets three global layouts. The stored one keeps slot 0, and the missing
// slots are filled from the global layouts at the same positions, so slot 2 is C and A is not
// used.
TEST_F(UWindowProjectTest, OneWorkspaceWithAutoInstantiateEndsWithOnePerGlobalLayout) {
    for (const char* name : {"A", "B", "C"})
        addGlobal(name);
    FAttributes project;
    auto* spaces = new FAttributes;
    spaces->setInt("Active Workspace Index", 0);
    auto* only = new UWindowLayout;
    only->setName("Only");
    spaces->queueStoredObject("Layouts", only, true);
    only->release();
    project.setAttributes("Workspaces", spaces, 1);
    ASSERT_TRUE(manager->restoreProjectState(project));
    ASSERT_EQ(manager->getWorkspaceCount(), 3);
    EXPECT_STREQ(manager->getWorkspaceName(0), "Only");
    EXPECT_STREQ(manager->getWorkspaceName(2), "C");
    EXPECT_TRUE(manager->getWorkspace(1)->isWorkspace());
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), 0);

    // Without a "Workspaces" entry the call fails and must leave the three existing workspaces as
    // they are.
    FAttributes none;
    EXPECT_FALSE(manager->restoreProjectState(none));
    EXPECT_EQ(manager->getWorkspaceCount(), 3);

    FAttributes stored;
    ASSERT_TRUE(manager->storeProjectState(stored));
    // Workspaces, active workspace and automatic filling are all taken away, so the three found
    // afterwards can come only from the stored attributes.
    manager->getWorkspaces().removeAll();
    manager->setActiveWorkspace(nullptr);
    manager->setAutoInstantiate(false);
    // The same object was just written to, so its lists are set back to the start before they are
    // read.
    stored.rewindLists();
    ASSERT_TRUE(manager->restoreProjectState(stored));
    EXPECT_EQ(manager->getWorkspaceCount(), 3);
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), 0);
    EXPECT_EQ(manager->getProjectLayouts().getCount(), 3) << "the layouts in use";
    // The setting belongs to the shared manager and ~DesktopFixture does not reset it, so it is
    // turned on again for the tests that follow.
    manager->setAutoInstantiate(true);
}

TEST_F(UWindowProjectTest, SetWorkspacesWithoutAListTakesTheGlobalLayoutsOrMain) {
    manager->setWorkspaces(nullptr);
    ASSERT_EQ(manager->getWorkspaceCount(), 1);
    EXPECT_STREQ(manager->getWorkspaceName(0), "Main");
    EXPECT_TRUE(manager->getWorkspace(0)->isWorkspace());
    for (const char* name : {"A", "B", "C"})
        addGlobal(name);
    // The second call replaces "Main" instead of adding to it, so the count is 3 and not 4.
    manager->setWorkspaces(nullptr);
    ASSERT_EQ(manager->getWorkspaceCount(), 3);
    EXPECT_EQ(manager->getActiveWorkspaceIndex(), 0);
    EXPECT_EQ(manager->getProjectLayouts().getCount(), 3);
    // The project list refers to the same layout object as the global list, not to a copy.
    EXPECT_EQ(manager->getProjectLayouts().at(1), manager->getLayouts().at(1)) << "shared";
    EXPECT_STREQ(manager->getWorkspaceName(5), "Not found");
}

} // namespace
