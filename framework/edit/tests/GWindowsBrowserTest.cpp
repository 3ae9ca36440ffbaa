/*
 * Runs the windows browser against real windows on the current desktop. The fixture opens its
 * windows, showPanel() puts the browser view into one more, and tests then hand the view a tagged
 * value in place of a button click and read back tree rows, minimized states or closed states.
 * Tree entries are matched to windows through dataObject. showPanel() has to come before the
 * helpers that read panel, since that pointer starts out null. Held windows carry an additional
 * reference, so a test can still query them after they have closed.
 */
#include "framework/edit/GWindowsBrowser.h"

#include "framework/edit/tests/PreferenceTestSupport.h"
#include "framework/foundation/tests/DependencyCheckTestSupport.h"

#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValue.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Three shown windows, "Mixer" owning "Channel"; the browser's panel in a window of its own.
class WindowsBrowserTest : public PreferenceFixture {
protected:
    // The stored group goes first, so a frame saved by an earlier test cannot decide where a
    // browser window opens. The order of the open() calls matters too: the expected rows run front
    // to back, so Editor, opened after Mixer, is listed before it.
    explicit WindowsBrowserTest(int32 mode = 0) : PreferenceFixture(mode) {
        FDefaultPool::getGlobal()->removeDefaults(GWindowsBrowserWindow::kGroup, 0);
        mixer = open("Mixer", URect(40, 40, 240, 160));
        editor = open("Editor", URect(260, 40, 460, 160));
        channel = open("Channel", URect(60, 200, 200, 280));
        mixer->addOwnedWindow(channel);
    }
    // Runs before the base fixture's destructor, so the windows close while what the base set up
    // is still there.
    ~WindowsBrowserTest() override {
        closeAll();
        FDefaultPool::getGlobal()->removeDefaults(GWindowsBrowserWindow::kGroup, 0);
    }
    UDocWindow* open(const char* title, const URect& frame) {
        auto* window = new UDocWindow(frame, UWindow::kNoTitleBar | UWindow::kCollapseBox, title);
        window->show();
        window->setDrawingSuspended(false);
        // This reference belongs to held and is given back in closeAll(). It keeps the object
        // valid after close(), which the later isClosed() calls depend on.
        window->addRef();
        held.push_back(window);
        return window;
    }
    void closeAll() {
        // No reference is held on the panel window, so a test that lets it close some other way
        // must set panelWindow to null itself, or this would close it a second time.
        if (panelWindow) {
            panelWindow->close();
            panelWindow = nullptr;
        }
        for (UWindow* window : held) {
            // A window may already be closed here, by the test or along with its owner: Mixer
            // comes before Channel in held and owns it. The reference is released either way.
            if (!window->isClosed()) window->close();
            window->release();
        }
        held.clear();
    }
    GWindowsBrowserView* showPanel() {
        panel = new GWindowsBrowserView(URect(0, 0, 300, 240));
        // Sized from the frame the view reports, so the window fits it exactly. A view of 300 by
        // 240 gives a window from 480, 40 to 780, 280.
        panelWindow =
            new UDocWindow(URect(480, 40, 480 + panel->getFrame().getWidth(), 40 + panel->getFrame().getHeight()),
                           UWindow::kNoTitleBar, "Windows");
        panelWindow->setBackground(UBrush(UColor(0xE8E8E8u)));
        panelWindow->addView(panel);
        panelWindow->show();
        panelWindow->setDrawingSuspended(false);
        return panel;
    }
    // Null if the informer's first viewer is of another type.
    GTreeViewer* viewer() const { return dynamic_cast<GTreeViewer*>(panel->getInformer()->getViewer(0)); }
    // The rows as "depth name", depth first.
    std::vector<std::string> rows() const {
        std::vector<std::string> out;
        // A std::function captured by reference, because the lambda has to call itself. The root
        // is not listed; its direct children get depth 0, so Channel under Mixer comes out as "1
        // Channel".
        std::function<void(GTreeEntry*, int)> walk = [&](GTreeEntry* entry, int depth) {
            for (GTreeEntry* sub = entry->firstSubEntry(); sub; sub = sub->nextSibling()) {
                auto* window = dynamic_cast<UWindow*>(sub->dataObject);
                const std::string name = window ? window->getName().str() : "?";
                // The panel's own window is dropped by its title, so expected rows name just the
                // windows under test. A test window must therefore not be called "Windows".
                if (name != "Windows") out.push_back(std::to_string(depth) + " " + name);
                walk(sub, depth + 1);
            }
        };
        walk(panel->getInformer()->getTree()->root, 0);
        return out;
    }
    // Searches depth first and returns the first entry whose dataObject is the window, or null if
    // the tree has none. Entries found before a rebuild of the list should be looked up again.
    GTreeEntry* entryOf(UWindow* window) const {
        std::function<GTreeEntry*(GTreeEntry*)> find = [&](GTreeEntry* entry) -> GTreeEntry* {
            for (GTreeEntry* sub = entry->firstSubEntry(); sub; sub = sub->nextSibling()) {
                if (sub->dataObject == window) return sub;
                if (GTreeEntry* deeper = find(sub)) return deeper;
            }
            return nullptr;
        };
        return find(panel->getInformer()->getTree()->root);
    }
    // An empty list clears the selection. Each window must be in the tree, because entryOf()
    // returns null for one that isn't and that null would go into the array.
    void select(std::initializer_list<UWindow*> windows) {
        CmArray entries(0, 4);
        for (UWindow* window : windows)
            entries.add(entryOf(window));
        viewer()->selectEntries(&entries, false);
        entries.removeAll();
    }
    // The mode is set before the update, since the panel acts on the button with the mode it holds
    // at that moment. The button is a temporary value; its tag alone says which command is meant.
    void press(int32 tag, int32 mode = GWindowsBrowserView::kModeSelected) {
        panel->getModeValue()->setValue(mode);
        UValue button;
        button.setTag(tag);
        panel->update(&button, 1);
    }
    // One character per window in the order Mixer, Editor, Channel: "-m-" means that Editor alone
    // is minimized.
    std::string minimized() const {
        std::string out;
        for (UWindow* window : {mixer, editor, channel})
            out += window->isMinimized() ? "m" : "-";
        return out;
    }

    std::vector<UWindow*> held;
    UDocWindow* mixer = nullptr;
    UDocWindow* editor = nullptr;
    UDocWindow* channel = nullptr;
    GWindowsBrowserView* panel = nullptr;
    UDocWindow* panelWindow = nullptr;
};

// Same windows, but the base fixture is started in mode 3 instead of 0, which changes the buttons
// the view builds.
class WindowsBrowserInHostTest : public WindowsBrowserTest {
protected:
    WindowsBrowserInHostTest() : WindowsBrowserTest(3) {}
};

// Asks before it closes: counts the requests, closes only when allowed.
class AskingWindow : public UDocWindow {
public:
    AskingWindow(const URect& frame, const char* title, bool allow)
        : UDocWindow(frame, UWindow::kNoTitleBar, title), allow(allow) {}
    bool canClose() override {
        asked++;
        return allow;
    }
    bool allow;
    int asked = 0;
};

} // namespace

// Channel was opened last, yet it appears below Mixer, because an owned window is listed under its
// owner and not by its place in the front-to-back order.
TEST_F(WindowsBrowserTest, TheListShowsEveryWindowFullyExpandedWithoutIcons) {
    showPanel();
    // Front to back.
    EXPECT_EQ(rows(), (std::vector<std::string>{"0 Editor", "0 Mixer", "1 Channel"}));
    GWindowsInformer* informer = panel->getInformer();
    EXPECT_EQ(informer->getIcon(mixer, false, nullptr), -1);
    EXPECT_STREQ(informer->getText(mixer), "Mixer");
    // An object that is not a window has no text; the informer itself serves as one.
    EXPECT_EQ(informer->getText(informer), nullptr);
    EXPECT_EQ(informer->flags & 3, 3);
    EXPECT_TRUE(matchesGolden("windows-browser-panel", panelWindow));
}

// The informer leaves the desktop it follows, not whichever is current when it goes; and when that
// desktop goes first it lists nothing more and does not reach the desktop again. Otherwise a pair
// of the gone informer would reach a later object at its address.
TEST_F(WindowsBrowserTest, TheInformerLeavesTheDesktopItFollows) {
    // Kept because constructing another UDesktop makes that one current, as the assertion below
    // confirms. The first informer is created before that and released after it, so it has to
    // leave a desktop that is no longer current.
    UDesktop* current = UDesktop::getDesktop();
    ASSERT_NE(current, nullptr);
    GoneDependents gone;
    auto* informer = new GWindowsInformer;
    auto* other = new UDesktop;
    ASSERT_EQ(UDesktop::getDesktop(), other);
    informer->release();
    // The streamed part is evaluated on failure alone, so front() is not called on an empty list.
    EXPECT_TRUE(gone.found().empty()) << gone.found().front();

    // Now the opposite order: this informer follows the second desktop, which goes away first.
    informer = new GWindowsInformer;
    EXPECT_EQ(informer->getTree()->root->dataObject, other);
    other->decRef();
    // Puts the fixture's desktop back; its windows and the closing code still need it.
    UDesktop::setDesktop(current);
    EXPECT_EQ(informer->getTree()->root->dataObject, nullptr);
    EXPECT_EQ(informer->getTree()->root->firstSubEntry(), nullptr);
    EXPECT_TRUE(informer->collectWindows(true).empty());
    informer->release();
    EXPECT_TRUE(gone.found().empty()) << gone.found().front();
}

TEST_F(WindowsBrowserTest, OpeningOrClosingAWindowRebuildsTheList) {
    showPanel();
    // Selected so that the rebuild has a selection to lose: after Extra opens, collectSelection()
    // finds nothing.
    select({editor});
    UDocWindow* extra = open("Extra", URect(100, 300, 200, 360));
    EXPECT_EQ(rows(), (std::vector<std::string>{"0 Extra", "0 Editor", "0 Mixer", "1 Channel"}));
    CmArray selected(0, 4);
    EXPECT_FALSE(panel->getInformer()->collectSelection(&selected, true, nullptr));
    extra->close();
    EXPECT_EQ(rows(), (std::vector<std::string>{"0 Editor", "0 Mixer", "1 Channel"}));
}

// Mixer owns Channel, which separates the modes: selecting Mixer gives "m--" in selected mode and
// "m-m" in cascaded mode. Mode all needs no selection, while selected mode without one changes
// nothing.
TEST_F(WindowsBrowserTest, MinimizeAndRestoreByMode) {
    showPanel();
    struct Case {
        std::vector<UWindow*> selected;
        int32 mode;
        const char* after;
    } cases[] = {
        {{editor}, GWindowsBrowserView::kModeSelected, "-m-"}, {{mixer}, GWindowsBrowserView::kModeSelected, "m--"},
        {{mixer}, GWindowsBrowserView::kModeCascaded, "m-m"},  {{}, GWindowsBrowserView::kModeAll, "mmm"},
        {{}, GWindowsBrowserView::kModeSelected, "---"},
    };
    for (const Case& c : cases) {
        // Each case starts with nothing minimized and nothing selected, so no result carries over
        // from the case before.
        for (UWindow* window : {mixer, editor, channel})
            window->setMinimized(false);
        select({});
        for (UWindow* window : c.selected)
            select({window});
        press(GWindowsBrowserView::kMinimizeTag, c.mode);
        EXPECT_EQ(minimized(), c.after) << c.mode;
        EXPECT_FALSE(UDesktop::getDesktop()->isMinimized());
        EXPECT_FALSE(UWindow::minimizeOwnedWindows) << "the switch comes back";
    }
    press(GWindowsBrowserView::kMinimizeTag, GWindowsBrowserView::kModeAll);
    press(GWindowsBrowserView::kRestoreTag, GWindowsBrowserView::kModeAll);
    EXPECT_EQ(minimized(), "---");
}

// The two asking windows are not in held, so the test takes its own references and releases them
// at the end. One refuses and one agrees, which shows that a refusal does not stop the other
// windows from closing.
TEST_F(WindowsBrowserTest, CloseWindowsWithAllAsksEveryTopLevelWindow) {
    auto* stays = new AskingWindow(URect(300, 300, 400, 380), "Stays", false);
    auto* goes = new AskingWindow(URect(420, 300, 520, 380), "Goes", true);
    for (AskingWindow* window : {stays, goes}) {
        window->show();
        window->addRef();
    }
    showPanel();
    press(GWindowsBrowserView::kCloseTag, GWindowsBrowserView::kModeAll);
    EXPECT_EQ(stays->asked, 1);
    EXPECT_EQ(goes->asked, 1);
    EXPECT_TRUE(!stays->isClosed());
    EXPECT_FALSE(!goes->isClosed());
    EXPECT_FALSE(!mixer->isClosed());
    EXPECT_FALSE(!channel->isClosed()) << "it went with its owner";
    EXPECT_FALSE(UWindow::closeDuringModal);
    // Cleared so that closeAll() does not use the pointer after the panel's window went with the
    // rest.
    panelWindow = nullptr;
    stays->close();
    stays->release();
    goes->release();
}

TEST_F(WindowsBrowserTest, ADoubleClickFrontsThatWindowOnly) {
    showPanel();
    GTreeEntry* entry = entryOf(mixer);
    ASSERT_NE(entry, nullptr);
    // The last argument separates the two calls: 0 is left unhandled, 1 brings the window to the
    // front.
    EXPECT_FALSE(panel->getInformer()->cellClicked(entry, nullptr, 0, viewer(), 0));
    EXPECT_TRUE(panel->getInformer()->cellClicked(entry, nullptr, 0, viewer(), 1));
    EXPECT_EQ(UDesktop::getDesktop()->getFrontDocumentWindow(), mixer);
    EXPECT_EQ(minimized(), "---");
    EXPECT_TRUE(!mixer->isClosed());
}

TEST_F(WindowsBrowserTest, ThePanelOfModeZeroHasActivate) {
    showPanel();
    int32 activate = 0;
    for (int32 i = 0; i < panel->countChildren(); ++i)
        if (std::string(panel->getChild(i)->getClassName()) == "UTextButton") activate++;
    EXPECT_EQ(activate, 5);
    select({editor});
    editor->setMinimized(true);
    // Selected anew after minimizing, so the press does not depend on the earlier selection having
    // survived.
    select({editor});
    press(GWindowsBrowserView::kActivateTag);
    EXPECT_EQ(minimized(), "---");
}

TEST_F(WindowsBrowserInHostTest, TheBrowserWindowKeepsItsFrame) {
    auto* window = new GWindowsBrowserWindow;
    const URect first = window->getFrame();
    URect centred = first;
    // Centering a frame that is already centered leaves it unchanged, so equality with the first
    // frame proves the default position.
    UDesktop::getDesktop()->centerOnMainScreen(centred);
    EXPECT_EQ(first.getWidth(), 350);
    EXPECT_EQ(first.getHeight(), 350);
    EXPECT_EQ(centred, first);
    int32 buttons = 0;
    GWindowsBrowserView* view = window->getBrowserView();
    ASSERT_NE(view, nullptr);
    for (int32 i = 0; i < view->countChildren(); ++i)
        if (std::string(view->getChild(i)->getClassName()) == "UTextButton") buttons++;
    EXPECT_EQ(buttons, 4) << "no Activate outside mode 0";
    // The stored size is the difference of the edges: 470 - 70 = 400 wide and 380 - 80 = 300 high.
    // Closing the window writes it, so the group is read after close().
    window->setFrame(URect(70, 80, 470, 380), false);
    window->close();

    FDefaults* stored = group(GWindowsBrowserWindow::kGroup);
    EXPECT_EQ(stored->getInt("XPos"), 70);
    EXPECT_EQ(stored->getInt("YPos"), 80);
    EXPECT_EQ(stored->getInt("Width"), 400);
    EXPECT_EQ(stored->getInt("Height"), 300);
    window = new GWindowsBrowserWindow;
    EXPECT_EQ(window->getFrame(), URect(70, 80, 470, 380));
    UValue ok;
    ok.setTag(GWindowsBrowserView::kOkTag);
    window->getBrowserView()->update(&ok, 1);
    // Compares the pointer without following it, as OK may already have destroyed the window.
    EXPECT_FALSE(UDesktop::getDesktop()->getFrontDocumentWindow() == window);
}
