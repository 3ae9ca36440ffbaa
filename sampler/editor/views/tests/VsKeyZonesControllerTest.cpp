#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/skin/FViewNode.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/views/KeyboardView.h"
#include "sampler/editor/views/VsKeyZonesController.h"
#include "sampler/editor/views/VsNavigation.h"

#include <memory>

namespace {

class VsKeyZonesControllerTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        FDefaultPool::getGlobal()->removeDefaults("keyzone", 0);
        editor = std::make_unique<KorvelEditor>(engine.get());
        page = new VsKeyZonesController(editor.get());
    }
    void TearDown() override {
        if (page) page->release();
        editor.reset();
        FDefaultPool::getGlobal()->removeDefaults("keyzone", 0);
        ViewFixture::TearDown();
    }
    UView* make(const char* name) {
        FViewNode node;
        node.setName(name);
        node.setRect(URect(0, 0, 400, 200));
        return page->createView(&node, nullptr);
    }
    static void pass() { FDependencies::instance->deliverDeferredChanges(nullptr); }
    void setRecord(VstSamplerPatch* patch, const KeyZoneZoom& z) {
        double* r = patch->getRecord(0);
        r[0] = z.xPosition, r[1] = z.yPosition, r[2] = z.xZoom, r[3] = z.yZoom;
    }

    std::unique_ptr<KorvelEditor> editor;
    VsKeyZonesController* page = nullptr;
};

// A page that handles messages, to show both routes reach one handler.
class CountingPage : public VsEditorController {
public:
    using VsEditorController::VsEditorController;
    int32 notify(FMessage* message) override { return ++messages; }
    int32 messages = 0;
};

} // namespace

TEST_F(VsKeyZonesControllerTest, ThePageBaseIsACountedControllerOfItsOwnKind) {
    CountingPage counting(editor.get());
    IController* controller = &counting;
    FMessage message("x");
    controller->notify(&message);
    static_cast<CmObject&>(counting).notify(&message);
    EXPECT_EQ(counting.messages, 2);
    EXPECT_EQ(controller->getObject(), &counting);
    EXPECT_FALSE(counting.performCommand("Edit", "Copy"));
    EXPECT_TRUE(page->isKindOf("VsKeyZonesController"));
    EXPECT_TRUE(page->isKindOf("VsEditorController"));
    EXPECT_TRUE(page->isKindOf("CmObject"));
    EXPECT_FALSE(page->isKindOf("UValueContainer"));
    EXPECT_FALSE(page->isKindOf("CControlListener"));
    EXPECT_FALSE(page->isTypeOf("VsEditorController"));
}

TEST_F(VsKeyZonesControllerTest, LooksUpItsNavigationAndTheEditorsValues) {
    EXPECT_EQ(page->getController("navigation"), static_cast<IController*>(page->getNavigation()));
    EXPECT_EQ(page->getController("navigation2"), nullptr);
    EXPECT_EQ(page->getValue("nX"), nullptr);
    EXPECT_EQ(page->getValue("macroEditor"), editor->getValue("macroEditor"));
    EXPECT_NE(page->getValue("macroEditor"), nullptr);
    // The y position runs over 0.1..1.
    EXPECT_DOUBLE_EQ(page->getNavigation()->yOffset, 0.1);
    EXPECT_DOUBLE_EQ(page->getNavigation()->yScale, 0.9);
    // A clone shares the navigation.
    auto* copy = static_cast<VsKeyZonesController*>(page->clone());
    EXPECT_EQ(copy->getNavigation(), page->getNavigation());
    copy->release();
    EXPECT_EQ(page->getNavigation()->getOwner(), page);
}

TEST_F(VsKeyZonesControllerTest, AZoomChangeSetsScaleAndStepsAndReachesViewKeyboardAndProgram) {
    auto* view = static_cast<KeyZonesView*>(make("keyzones"));
    ASSERT_NE(view, nullptr);
    auto* keyboard = new KeyboardView(CRect(0, 0, 400, 60), editor.get());
    editor->setKeyboardView(keyboard);
    VsNavigation* nav = page->getNavigation();
    // The widest level's share is 1 - 0.8 in double precision, a hair under 0.2.
    struct Row {
        float zoom;
        double scale;
        int32 maximum, visible, line, page;
    } rows[] = {{50.f, 0.6, 300, 200, 20, 100}, {0.f, 0.16, 80, 420, 42, 210}, {100.f, 0.8, 400, 99, 9, 49}};
    for (const Row& row : rows) {
        UValue* zoom = nav->getValue("xZ");
        zoom->setFloatValue(row.zoom, false);
        zoom->notifyController();
        EXPECT_DOUBLE_EQ(nav->xScale, row.scale) << row.zoom;
        const UScrollValue* x = nav->getScrollX();
        EXPECT_EQ(x->getMax(), row.maximum) << row.zoom;
        EXPECT_EQ(x->getVisibleSize(), row.visible) << row.zoom;
        EXPECT_EQ(x->getLineStep(), row.line) << row.zoom;
        EXPECT_EQ(x->getPageStep(), row.page) << row.zoom;
    }
    KeyZoneZoom expected;
    nav->getPosition(expected);
    EXPECT_DOUBLE_EQ(view->getZoom().xZoom, expected.xZoom);
    KeyZoneZoom onKeyboard;
    keyboard->getZoom(onKeyboard);
    EXPECT_DOUBLE_EQ(onKeyboard.xZoom, expected.xZoom);
    EXPECT_DOUBLE_EQ(program->getRecord(0)[2], 1.0);
    EXPECT_DOUBLE_EQ(program->getRecord(0)[0], expected.xPosition);
    editor->setKeyboardView(nullptr);
    keyboard->release();
    view->release();
}

TEST_F(VsKeyZonesControllerTest, ThePageViewIsMadeOnceWithTheProgramsZoomAndTheStoredPatternFill) {
    FDefaultPool::getGlobal()->setInt("keyzone", "PatternFill", 0);
    setRecord(program, {0.5, 1.0, 1.0, 1.0});
    UView* made = make("keyzones");
    auto* view = dynamic_cast<KeyZonesView*>(made);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(page->getView(), view);
    EXPECT_FALSE(view->getPatternFill());
    EXPECT_DOUBLE_EQ(view->getZoom().xZoom, 1.0);
    EXPECT_EQ(page->getNavigation()->getZoomLevelX(), 2);
    // Again, and under the macro name: overviews that are not kept and take no mouse.
    for (const char* name : {"keyzones", "macroKeyzones"}) {
        UView* overview = make(name);
        ASSERT_NE(dynamic_cast<KeyZonesMacroView*>(overview), nullptr) << name;
        EXPECT_FALSE(static_cast<CView*>(overview)->getMouseEnabled());
        EXPECT_DOUBLE_EQ(static_cast<KeyZonesView*>(overview)->getZoom().xZoom, 0.1135);
        overview->release();
    }
    EXPECT_EQ(page->getView(), view);
    EXPECT_EQ(make("keyboard"), nullptr);
    // The option follows the page, and is stored when its view goes.
    page->setPatternFill(true);
    EXPECT_NE(page->setLocked(true), nullptr);
    EXPECT_TRUE(view->isLocked());
    view->release();
    EXPECT_EQ(page->getView(), nullptr);
    int32 stored = -1;
    EXPECT_TRUE(FDefaultPool::getGlobal()->getInt("keyzone", "PatternFill", stored));
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(page->setLocked(false), nullptr);
    UPoint where(5, 5);
    EXPECT_FALSE(page->onWheel(where, 1.f));
}

TEST_F(VsKeyZonesControllerTest, EachProgramReopensAtItsOwnZoom) {
    auto* view = static_cast<KeyZonesView*>(make("keyzones"));
    VstSamplerPatch* second = engine->getProgram(1);
    setRecord(program, {0.25, 1.0, 0.0, 1.0});
    setRecord(second, {0.25, 1.0, 1.0, 1.0});
    engine->setCurrentProgram(second);
    editor->samplerChanged(IVsEditor::kCurrentProgramChanged);
    pass();
    EXPECT_EQ(page->getNavigation()->getZoomLevelX(), 2);
    EXPECT_DOUBLE_EQ(view->getZoom().xZoom, 1.0);
    engine->setCurrentProgram(program);
    editor->samplerChanged(IVsEditor::kCurrentProgramChanged);
    pass();
    EXPECT_EQ(page->getNavigation()->getZoomLevelX(), 0);
    // A view that scrolls itself hands its record through the editor to the registered page.
    IController* own = editor->getController("keyzones");
    editor->getControllers().removeController(own);
    editor->getControllers().addController("keyzones", page);
    editor->setKeyZoneZoom({0.25, 1.0, 0.5, 1.0});
    EXPECT_EQ(page->getNavigation()->getZoomLevelX(), 1);
    EXPECT_DOUBLE_EQ(program->getRecord(0)[2], 0.5);
    editor->getControllers().removeController(page);
    if (own) editor->getControllers().addController("keyzones", own);
    view->release();
}

TEST_F(VsKeyZonesControllerTest, ThePageViewSplitsThroughTheEditorAndForgetsThePageWhenItGoes) {
    addZone(program, 40, 60, 0, 127, "Wide");
    auto* view = static_cast<KeyZonesView*>(make("keyzones"));
    ASSERT_NE(view->getCommands(), nullptr);
    UView* overview = make("macroKeyzones");
    EXPECT_EQ(static_cast<KeyZonesView*>(overview)->getCommands(), nullptr);
    overview->release();
    CFrame* frame = showFrame(420, 220);
    frame->addView(view);
    view->setZoom({0.0, 1.0, 0.0, 1.0});
    CRect r;
    view->getZoneRect(r, program->getZone(0));
    const UPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const int32 key = view->keyAt(centre.x);
    {
        MouseScript script(view, clock);
        script.moveTo(centre.x + 40, centre.y).hold();
        script.click(centre, UKeyCode::kCommand | UKeyCode::kOption);
    }
    ASSERT_EQ(program->getZoneCount(), 2) << "split at the key under the press";
    EXPECT_EQ(program->getZone(0)->keyHigh + 1, program->getZone(1)->keyLow);
    EXPECT_TRUE(program->getZone(1)->keyLow == key || program->getZone(0)->keyHigh == key);
    ASSERT_NE(engine->getClipboard()->getUndoProgram(), nullptr);
    EXPECT_EQ(engine->getClipboard()->getUndoProgram()->getZoneCount(), 1);
    // The page goes first: its view keeps no way to it.
    page->release();
    page = nullptr;
    EXPECT_EQ(view->getCommands(), nullptr);
    view->getParent()->removeView(view);
    view->release();
}
