/*
 * Puts a page view into windows of different kinds through windowize() and checks the window it
 * gets, what passes between the two, and what remains when the page comes out again. The fixture
 * owns the page and wipes the state stored under its class name before and after a test, so a kind
 * stored by one test cannot decide another's user choice. The dialog test at the end checks that a
 * dialog and a document window compete for the same front place.
 */
#include "framework/ui/application/UBaseView.h"

#include "ControllerTestSupport.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/ui/application/FController.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDialog.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/views/UWindow.h"

namespace {

// A page class of its own, so its state group is its class name.
class PageView : public UBaseView {
    CM_DECLARE_CLASS(PageView, UBaseView)
public:
    PageView() : UBaseView(URect(300, 200, 500, 350), 0, "Page") {}
};

// Needed for its class name alone, which a plain view controlled by it takes as its state group,
// so getValue() has nothing to give.
class Model : public FController {
    CM_DECLARE_CLASS(Model, FController)
public:
    CmObject* getValue(const char*) override { return nullptr; }
};

class UBaseViewTest : public ControllerFixture {
protected:
    UBaseViewTest() { clearState(); }
    ~UBaseViewTest() override {
        // The page leaves its window before the fixture releases it, and the state is cleared last
        // so that anything stored on the way out is wiped too.
        page->windowize(UBaseView::kNoWindow, false, false);
        page->release();
        clearState();
    }
    static void clearState() {
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->removeDefaults("PageView", 0);
    }
    static void storeState(int32 kind) { FDefaultPool::getGlobal()->setInt("PageView", "State", kind); }

    PageView* page = new PageView;
};

TEST_F(UBaseViewTest, UserChoiceWithoutStateOpensACentredDocumentWindowThenThePanel) {
    UWindow* window = page->windowize(UBaseView::kUserChoice, false, true);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isKindOf("UDocWindow"));
    EXPECT_EQ(page->getOwnWindow(), window);
    EXPECT_EQ(page->getWindowKind(), UBaseView::kDocument);
    // Centring a copy of the window's own frame must change nothing, which shows it was centred
    // already without the test knowing the screen size.
    URect centred = window->getFrame();
    UDesktop::getDesktop()->centerOnMainScreen(centred);
    EXPECT_EQ(window->getFrame(), centred);
    // In a window the page moves to the origin and keeps its size: 500 - 300 = 200 wide and 350 -
    // 200 = 150 high.
    EXPECT_EQ(page->getFrame(), URect(0, 0, 200, 150));

    ASSERT_NE(page->windowize(UBaseView::kPanel, false, true), nullptr);
    // No kind is named here, so the panel has to come from the state that the call before left
    // behind.
    UWindow* again = page->windowize(UBaseView::kUserChoice, false, true);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isKindOf("UPanel"));
}

TEST_F(UBaseViewTest, DamagedStateFallsBackToADocumentWindow) {
    // Each number is planted directly in the pool. The page comes out of its window at the end of
    // a round, so the next choice starts without one.
    for (int32 stored : {4, 99, -1, 0}) {
        storeState(stored);
        UWindow* window = page->windowize(UBaseView::kUserChoice, false, false);
        ASSERT_NE(window, nullptr) << stored;
        EXPECT_TRUE(window->isKindOf("UDocWindow")) << stored;
        page->windowize(UBaseView::kNoWindow, false, false);
    }
}

TEST_F(UBaseViewTest, SizesAndLimitsGoToTheOwnWindow) {
    // No window exists yet, so the page has to keep the limits and hand them over once windowize()
    // makes one.
    page->setSizeLimits(URect(100, 50, 800, 600));
    UWindow* window = page->windowize(UBaseView::kPanel, false, false);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->getSizeLimits(), URect(100, 50, 800, 600));
    page->setWindowSize(UPoint(320, 240));
    UPoint size;
    page->getWindowSize(size);
    EXPECT_EQ(size.x, 320);
    EXPECT_EQ(size.y, 240);
    page->setWindowPosition(UPoint(40, 60));
    UPoint where;
    page->getWindowPosition(where);
    EXPECT_EQ(where.x, 40);
    EXPECT_EQ(where.y, 60);
    page->setIdealRect(URect(0, 0, 900, 700));
    EXPECT_EQ(window->getIdealRect(), URect(0, 0, 900, 700));
    page->setWindowStateRestored(true);
    EXPECT_NE(window->getState() & UWindow::kStateRestored, 0u);
    page->setName("Renamed");
    EXPECT_TRUE(window->hasName("Renamed"));
}

TEST_F(UBaseViewTest, KindZeroOutsideAWindowAndUnknownKindsMakeNothing) {
    // Setting a kind makes no window by itself. The next call therefore finds nothing to leave: it
    // answers null and resets the kind, and the frame stays as constructed.
    page->setWindowKind(UBaseView::kPanel);
    EXPECT_EQ(page->windowize(UBaseView::kNoWindow, false, false), nullptr);
    EXPECT_EQ(page->getWindowKind(), UBaseView::kNoWindow);
    EXPECT_EQ(page->getFrame(), URect(300, 200, 500, 350));
    EXPECT_EQ(page->windowize(6, false, false), nullptr);
    EXPECT_EQ(page->getParent(), nullptr);
}

TEST_F(UBaseViewTest, LeavingTheWindowClosesItAndKeepsItsPosition) {
    page->windowize(UBaseView::kDocument, false, false);
    UWindow* window = page->getOwnWindow();
    ASSERT_NE(window, nullptr);
    // Held by value, because the next call closes the window and its frame must not be read after
    // that.
    const URect placed = window->getFrame();
    // The answer is non-null when a window was really left, unlike the same call on a page that
    // has none.
    EXPECT_NE(page->windowize(UBaseView::kNoWindow, false, false), nullptr);
    EXPECT_EQ(page->getParent(), nullptr);
    EXPECT_EQ(page->getFrame().left, placed.left);
    EXPECT_EQ(page->getFrame().top, placed.top);
}

TEST_F(UBaseViewTest, AlwaysOnTopIsOfferedForTheUserChoiceAndToggles) {
    UWindow* window = page->windowize(UBaseView::kDocument, false, false);
    {
        UContextMenu menu("Popup Menu", page);
        FMessage message("ContextMenu");
        message.setObject("ContextMenu", &menu, 0);
        EXPECT_EQ(page->notify(&message), 0) << "a fixed kind offers nothing";
        EXPECT_EQ(menu.getItemCount(), 0);
    }
    window = page->windowize(UBaseView::kUserChoice, false, false);
    ASSERT_NE(window, nullptr);
    UContextMenu menu("Popup Menu", page);
    FMessage message("ContextMenu");
    message.setObject("ContextMenu", &menu, 0);
    // The answers differ by case: 2 for a menu that got the item, 1 for a selection that was
    // taken, 0 for a message the page has no use for.
    EXPECT_EQ(page->notify(&message), 2);
    ASSERT_EQ(menu.getItemCount(), 1);
    UMenuItem* item = menu.getMenu()->getItem(0);
    EXPECT_STREQ(item->getTitle(), "Always on Top");
    EXPECT_EQ(item->getTag(), UBaseView::kAlwaysOnTopTag);
    EXPECT_FALSE(item->isChecked());

    // The same message is sent twice: the first turns the document window into a panel, the second
    // turns it back.
    FMessage select("MenuSelect");
    select.setInt("Tag", UBaseView::kAlwaysOnTopTag);
    EXPECT_EQ(page->notify(&select), 1);
    EXPECT_EQ(page->getWindowKind(), UBaseView::kPanel);
    EXPECT_TRUE(page->getOwnWindow()->isKindOf("UPanel"));
    EXPECT_EQ(page->notify(&select), 1);
    EXPECT_EQ(page->getWindowKind(), UBaseView::kDocument);
    select.setInt("Tag", 5);
    EXPECT_EQ(page->notify(&select), 0);
}

TEST_F(UBaseViewTest, APlainBaseViewTakesItsGroupFromTheControllersObject) {
    auto* view = new UBaseView(URect(0, 0, 10, 10), 0, "plain");
    auto* model = new Model;
    view->setController(model);
    EXPECT_STREQ(view->getStateGroup(), "Model");
    model->release();
    view->release();
    page->windowize(UBaseView::kPopup, false, false);
    EXPECT_STREQ(page->getStateGroup(), "PageView");
}

} // namespace

namespace {

class UDialogTest : public ControllerFixture {};

TEST_F(UDialogTest, ADialogStandsInTheDocumentPlaneAndComesForwardWhenActivated) {
    auto* dialog = new UDialog(URect(10, 10, 200, 100), 0, "Find");
    auto* document = new UDocWindow(URect(20, 20, 300, 200), 0, "Song");
    // Compared with the whole constant and not with zero, so the check also holds if the constant
    // has several bits.
    EXPECT_EQ(dialog->getStyle() & UDialog::kDialogBackground, UDialog::kDialogBackground);
    // The document window was made after the dialog and stands in front until activate() reverses
    // the order.
    EXPECT_EQ(UDesktop::getDesktop()->getFrontDocumentWindow(), document);
    dialog->activate();
    EXPECT_EQ(UDesktop::getDesktop()->getFrontDocumentWindow(), dialog);
    document->close();
    dialog->close();
}

} // namespace
