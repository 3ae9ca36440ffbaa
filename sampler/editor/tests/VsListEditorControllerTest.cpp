// The list page: its list view made once for the skin, kept in step with its navigation both
// ways, and scrolled to a program the editor makes current.

#include "sampler/editor/VsListEditorController.h"

#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/skin/FViewNode.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"
#include "sampler/editor/views/VsListView.h"
#include "sampler/editor/views/VsNavigation.h"
#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"
#include "platform/PlatMenus.h"

#include <gtest/gtest.h>

namespace {

// Counts what the navigation's owner hears.
struct OwnerProbe : CmObject {
    // The forward target may be null, in which case messages are just counted. It is not owned and
    // has to outlive the probe.
    explicit OwnerProbe(CmObject* forward) : target(forward) {}
    void update(CmObject* sender, int32 message) override {
        ++heard;
        if (target) target->update(sender, message);
    }
    CmObject* target;
    int32 heard = 0;
};

class ListPageFixture : public EditorPageFixture {
protected:
    void SetUp() override {
        EditorPageFixture::SetUp();
        IController* controller = editor->getController("list");
        ASSERT_NE(controller, nullptr);
        page = dynamic_cast<VsListEditorController*>(controller->getObject());
        ASSERT_NE(page, nullptr);
    }
    // Plays the part of the skin, which asks the page for a view by name. The caller owns the view
    // that comes back; null means that the page makes none for this name or has already made it.
    UView* request(const char* name) {
        FViewNode node;
        node.setName(name);
        node.setRect(URect(0, 0, 400, 60));
        return page->createView(&node, nullptr);
    }
    // Opens the real window with the key zones page chosen beforehand, so that the skin itself
    // asks for the list. From then on the page has its one list view, and tests take it from
    // getListView().
    void openKeyZonesPage() {
        loadSkin();
        editor->setEditorPage(KorvelEditor::kKeyZonesPage);
        ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
        ASSERT_NE(page->getListView(), nullptr) << "the skin asked for the list";
    }
    static void pass() { FDependencies::instance->deliverDeferredChanges(nullptr); }

    VsListEditorController* page = nullptr;
};

TEST_F(ListPageFixture, StartsAtTheTopWithAQuarterZoomStepAndLendsItsNavigation) {
    VsNavigation* nav = page->getNavigation();
    EXPECT_EQ(page->getController("navigation"), static_cast<IController*>(nav));
    EXPECT_EQ(page->getController("list"), nullptr);
    EXPECT_EQ(nav->getOwner(), page);
    EXPECT_DOUBLE_EQ(nav->yZoomStep, 0.25);
    KeyZoneZoom view;
    nav->getPosition(view);
    EXPECT_DOUBLE_EQ(view.yPosition, 0.0);
    EXPECT_DOUBLE_EQ(view.xZoom, 1.0);
    EXPECT_DOUBLE_EQ(view.yZoom, 0.5);
}

TEST_F(ListPageFixture, BeforeTheSkinAsksNothingHappensAndASecondRequestGivesNoView) {
    EXPECT_EQ(page->getListView(), nullptr);
    // Neither a navigation change nor an editor notice needs the list yet.
    page->getNavigation()->setPosition({0.0, 0.7, 0.0, 0.5}, true);
    editor->samplerChanged(VstSamplerEditor::kCurrentProgramChanged);
    editor->samplerChanged(VstSamplerEditor::kSelectionChanged);
    EXPECT_EQ(page->getListView(), nullptr);
    // "list" is the name of the page's controller, not of the view, so it has to give nothing.
    EXPECT_EQ(request("list"), nullptr);

    UView* first = request("listView");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, static_cast<UView*>(page->getListView()));
    // The list took the navigation's state, in the scroll range the list's size gives.
    KeyZoneZoom view;
    page->getNavigation()->getPosition(view);
    // The check asks for a place above 0 and not for the 0.7 set earlier, because the list's range
    // has a say in where the position ends up. What counts is that both sides agree.
    EXPECT_GT(view.yPosition, 0.0);
    EXPECT_NEAR(page->getListView()->getPosition(), view.yPosition, 1e-6);
    EXPECT_EQ(request("listView"), nullptr);
    EXPECT_EQ(page->getListView(), first);
    first->release();
    EXPECT_EQ(page->getListView(), nullptr) << "a list that goes away is forgotten";
}

TEST_F(ListPageFixture, TheListAndTheNavigationFollowEachOtherWithoutALoop) {
    openKeyZonesPage();
    VsListView* list = page->getListView();
    VsNavigation* nav = page->getNavigation();
    // The list's share of all rows sizes the vertical scroll value.
    const int32 extent = nav->getResolution();
    // The product is cut to a whole number, as the cast shows: an extent of 1000 with a quarter of
    // the rows visible would give 250.
    EXPECT_EQ(nav->getScrollY()->getVisibleSize(), int32(extent * list->getVisibleFraction()));

    nav->getScrollY()->setValue(nav->getScrollY()->getMax() / 2);
    // The navigation is told directly, with the scroll value as the sender, so the list has to
    // follow at once without a delivery of deferred changes.
    nav->update(nav->getScrollY(), 1);
    KeyZoneZoom view;
    nav->getPosition(view);
    EXPECT_NEAR(list->getPosition(), view.yPosition, 1e-6);

    OwnerProbe probe(page);
    // The probe takes the page's place as owner and passes everything on, so the page would still
    // work as usual. A count of 0 after the wheel means that the list moved the navigation without
    // its owner being told, which is what keeps the two from answering each other forever.
    nav->setOwner(&probe);
    UPoint where(10, 10);
    ASSERT_TRUE(list->onWheel(nullptr, where, 5.0f));
    pass();
    EXPECT_EQ(probe.heard, 0) << "the list's own scroll does not come back to the page";
    nav->getPosition(view);
    EXPECT_NEAR(view.yPosition, list->getPosition(), 0.01);
    // The probe is a local, so the page has to be owner again before the test ends, or the
    // navigation would keep a pointer to an object that is gone.
    nav->setOwner(page);
}

TEST_F(ListPageFixture, AProgramChangeScrollsToTheProgramAndAZoneChangeInsideItDoesNot) {
    openKeyZonesPage();
    VsListView* list = page->getListView();
    // Program 100 lies far below the rows visible at the start, so the list cannot show it without
    // scrolling.
    VstSamplerPatch* far = plugin->getProgram(100);
    ASSERT_NE(far, nullptr);
    VstSample* zone = addZone(far);
    plugin->setCurrentProgram(far);
    editor->samplerChanged(VstSamplerEditor::kCurrentProgramChanged);
    const int32 first = list->getFirstRow();
    EXPECT_GT(first, 90);
    std::vector<VsListView::Row> rows = list->rows();
    int32 row = -1;
    // The program's own row is the one with a negative zone; the rows of its zones name the same
    // patch. If no row is found, row stays -1 and fails the check below, because first is above
    // 90.
    for (int32 i = 0; i < int32(rows.size()); i++)
        if (rows[size_t(i)].patch == far && rows[size_t(i)].zone < 0) row = i;
    EXPECT_GE(row, first);
    EXPECT_LE(row, first + list->visibleRows());
    KeyZoneZoom view;
    page->getNavigation()->getPosition(view);
    EXPECT_NEAR(view.yPosition, list->getPosition(), 0.01) << "the navigation follows the list";

    // The list moved elsewhere; a zone of the program made current leaves it there.
    page->getNavigation()->setPosition({0.0, 0.0, 0.0, 0.5}, true);
    // The zone belongs to program 100, far from the top. If a zone change scrolled the list as a
    // program change does, the first row would not stay 0.
    plugin->setCurrentSample(zone);
    editor->samplerChanged(VstSamplerEditor::kCurrentZoneChanged);
    EXPECT_EQ(list->getFirstRow(), 0);
}

TEST_F(ListPageFixture, TheListShowsInTheEditorWindow) {
    openKeyZonesPage();
    VstSamplerPatch* program = plugin->getCurrentProgram();
    addZone(program);
    addZone(program);
    editor->samplerChanged(VstSamplerEditor::kCurrentProgramChanged);
    // The notice leaves deferred changes waiting, and they are delivered before the window is
    // compared so that the picture has the new zones.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    EXPECT_TRUE(windowMatchesGolden("korvel-editor-list"));
}

// A press on the list as the window gives it: the first of two clicks, or a click alone (a
// release and a move follow it, so the double-click wait ends at once).
void pressOnList(VsListView* list, const UPoint& at, int32 buttons, bool twice) {
    UController* controller = UController::getController();
    ASSERT_NE(controller, nullptr);
    // mouseDown() is given just a position, so the buttons and the click count have to be set on
    // the controller beforehand.
    controller->setMouseButtons(buttons);
    controller->setClickCount(twice ? 2 : 1);
    UPoint global(at);
    list->localToGlobal(global);
    if (!twice) {
        // These events are queued before the press, because the wait for a second click happens
        // within mouseDown() and has to find them there. They take global coordinates, while
        // mouseDown() takes the list's own, hence the converted copy.
        plat::inject::mouseUp(global.x, global.y, 1, 0);
        plat::inject::mouseMoved(global.x + 1, global.y);
    }
    list->mouseDown(at);
    // Work that the press left on the main queue runs here, so the caller can check the result on
    // return. The click count goes back to 1, but the buttons stay set until the caller resets
    // them.
    plat::mainQueue().flush();
    controller->setClickCount(1);
}

TEST_F(ListPageFixture, TheListsDoubleAndRightClicksReachTheEditorsCommands) {
    openKeyZonesPage();
    VsListView* list = page->getListView();
    VstSamplerPatch* program = plugin->getProgram(0);
    VstSample* zone = addZone(program);
    // Without this the zone would have no row of its own to click on.
    program->setExpanded(true, false);
    list->setPosition({0.0, 0.0, 0.0, 0.5});
    const int32 row = list->rowHeight();
    // Row 0 is the program, row 1 its zone.
    UCommonDialog::scriptAnswer(std::string("Strings"));
    pressOnList(list, UPoint(20, row / 2), UController::kLeftButton, true);
    EXPECT_STREQ(program->getName(), "Strings");
    UCommonDialog::scriptAnswer(std::string("Cello"));
    pressOnList(list, UPoint(28, row + row / 2), UController::kLeftButton, true);
    EXPECT_STREQ(zone->name, "Cello");

    // Forgets menus shown earlier, so that the count of two and the order, program first and zone
    // second, refer to the two right clicks below.
    plat::clearShownMenus();
    pressOnList(list, UPoint(20, row / 2), UController::kRightButton, false);
    pressOnList(list, UPoint(28, row + row / 2), UController::kRightButton, false);
    ASSERT_EQ(plat::shownMenus().size(), 2u) << "the program's and the zone's context menus";
    EXPECT_NE(plat::shownMenus()[0].menu.find("Rename..."), nullptr);
    EXPECT_NE(plat::shownMenus()[1].menu.find("Rename..."), nullptr);
    plat::clearShownMenus();
    UController::getController()->setMouseButtons(0);
}

} // namespace
