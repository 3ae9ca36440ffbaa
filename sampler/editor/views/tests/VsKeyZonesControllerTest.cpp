/*
 * Exercises the key zone page of the editor against a real engine, from its navigation values to
 * notes played at a dragged zone's keys. The fixture builds an editor on the engine and a page on
 * the editor, and the page makes its views by name. Zoom travels between three places that the
 * tests compare: the page's navigation, the views, and record 0 of the current program. Program
 * switches reach the page only after the deferred changes are delivered. The last test runs the
 * whole chain of mouse, zone, keyboard, key queue and voices.
 */
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/skin/FViewNode.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/views/KeyboardView.h"
#include "sampler/editor/views/VsKeyZonesController.h"
#include "sampler/editor/views/VsNavigation.h"

#include "sampler/dsp/Voice.h"
#include "sampler/engine/VstSamplerVoice.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/plugin/VsKeyQueue.h"
#include "sampler/plugin/tests/VstSamplerTestSupport.h"

#include <filesystem>
#include <memory>

namespace {

// Each test starts and ends without stored "keyzone" defaults, because a page view writes its
// pattern fill there when it goes and the next test would otherwise read it.
class VsKeyZonesControllerTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        FDefaultPool::getGlobal()->removeDefaults("keyzone", 0);
        editor = std::make_unique<KorvelEditor>(engine.get());
        page = new VsKeyZonesController(editor.get());
    }
    void TearDown() override {
        // The page was built on the editor, so it is released first. A test that releases the page
        // itself sets the pointer to null to keep this from releasing it twice.
        if (page) page->release();
        editor.reset();
        FDefaultPool::getGlobal()->removeDefaults("keyzone", 0);
        ViewFixture::TearDown();
    }
    // Asks the page for a view as a skin would, by node name and a 400 by 200 rectangle. The
    // result is null for a name the page does not make; otherwise the caller holds a reference and
    // releases it.
    UView* make(const char* name) {
        FViewNode node;
        node.setName(name);
        node.setRect(URect(0, 0, 400, 200));
        return page->createView(&node, nullptr);
    }
    static void pass() { FDependencies::instance->deliverDeferredChanges(nullptr); }
    // The record holds the x position, y position, x zoom and y zoom in that order; the tests read
    // index 0 as the position and index 2 as the zoom.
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
    // The first call goes through the controller interface and this one through the object base.
    // Both have to land in the same override, which makes the count 2.
    static_cast<CmObject&>(counting).notify(&message);
    EXPECT_EQ(counting.messages, 2);
    EXPECT_EQ(controller->getObject(), &counting);
    EXPECT_FALSE(counting.performCommand("Edit", "Copy"));
    EXPECT_TRUE(page->isKindOf("VsKeyZonesController"));
    EXPECT_TRUE(page->isKindOf("VsEditorController"));
    EXPECT_TRUE(page->isKindOf("CmObject"));
    EXPECT_FALSE(page->isKindOf("UValueContainer"));
    EXPECT_FALSE(page->isKindOf("CControlListener"));
    // Unlike isKindOf, which also accepts base classes, isTypeOf is false for a base.
    EXPECT_FALSE(page->isTypeOf("VsEditorController"));
}

TEST_F(VsKeyZonesControllerTest, LooksUpItsNavigationAndTheEditorsValues) {
    EXPECT_EQ(page->getController("navigation"), static_cast<IController*>(page->getNavigation()));
    EXPECT_EQ(page->getController("navigation2"), nullptr);
    // A name the page does not know gives null, while "macroEditor" must give the very value
    // object that the editor itself returns.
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
    // Releasing the clone must not take the shared navigation along or change its owner.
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
    // In these rows the maximum is 500 times the scale and the visible size is the rest of 500.
    // Scale 0.6 gives 300 and 200, with a line step of a tenth, 20, and a page step of half, 100.
    // Fractions are cut off, so 99 visible gives 9 and 49.
    for (const Row& row : rows) {
        UValue* zoom = nav->getValue("xZ");
        zoom->setFloatValue(row.zoom, false);
        // The value is set before the notification goes out, so whoever handles it reads the new
        // zoom.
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
    // The program keeps the zoom as 0 to 1, not the scale of the navigation: the last row's 100 is
    // stored as 1.0 although its scale is 0.8.
    EXPECT_DOUBLE_EQ(program->getRecord(0)[2], 1.0);
    EXPECT_DOUBLE_EQ(program->getRecord(0)[0], expected.xPosition);
    // The editor must drop its pointer before the keyboard is released, or it would be left with a
    // view that no longer exists.
    editor->setKeyboardView(nullptr);
    keyboard->release();
    view->release();
}

TEST_F(VsKeyZonesControllerTest, ThePageViewIsMadeOnceWithTheProgramsZoomAndTheStoredPatternFill) {
    // Both the stored option and the program's record have to be in place before the view is made,
    // since they are checked straight after its creation.
    FDefaultPool::getGlobal()->setInt("keyzone", "PatternFill", 0);
    setRecord(program, {0.5, 1.0, 1.0, 1.0});
    UView* made = make("keyzones");
    auto* view = dynamic_cast<KeyZonesView*>(made);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(page->getView(), view);
    EXPECT_FALSE(view->getPatternFill());
    EXPECT_DOUBLE_EQ(view->getZoom().xZoom, 1.0);
    // The stored zooms 0, 0.5 and 1 correspond to the navigation levels 0, 1 and 2.
    EXPECT_EQ(page->getNavigation()->getZoomLevelX(), 2);
    // Again, and under the macro name: overviews that are not kept and take no mouse.
    for (const char* name : {"keyzones", "macroKeyzones"}) {
        UView* overview = make(name);
        ASSERT_NE(dynamic_cast<KeyZonesMacroView*>(overview), nullptr) << name;
        EXPECT_FALSE(static_cast<CView*>(overview)->getMouseEnabled());
        // The overview has its own fixed zoom and ignores the 1.0 in the program's record.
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
    // Starting from -1 keeps a failed read from looking like a stored option.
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
    // The engine switches first, then the editor is told, then the deferred changes run; the page
    // takes its zoom from whatever program is current at that point.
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
    // The editor's own controller steps aside so that the name "keyzones" leads to the page under
    // test. It is put back at the end, and the page is taken out of the list before the fixture
    // releases it.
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
    // At x zoom 0 the whole zone fits, so its centre can be pressed.
    view->setZoom({0.0, 1.0, 0.0, 1.0});
    CRect r;
    view->getZoneRect(r, program->getZone(0));
    const UPoint centre((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    const int32 key = view->keyAt(centre.x);
    {
        MouseScript script(view, clock);
        // The movement is scripted before the click, so it is ready when the press arrives.
        script.moveTo(centre.x + 40, centre.y).hold();
        script.click(centre, UKeyCode::kCommand | UKeyCode::kOption);
    }
    ASSERT_EQ(program->getZoneCount(), 2) << "split at the key under the press";
    EXPECT_EQ(program->getZone(0)->keyHigh + 1, program->getZone(1)->keyLow);
    // The key under the press may end up on either side of the split, as the highest key of the
    // lower zone or the lowest of the upper one.
    EXPECT_TRUE(program->getZone(1)->keyLow == key || program->getZone(0)->keyHigh == key);
    ASSERT_NE(engine->getClipboard()->getUndoProgram(), nullptr);
    // The undo copy was taken before the split and still has the single zone.
    EXPECT_EQ(engine->getClipboard()->getUndoProgram()->getZoneCount(), 1);
    // The page goes first: its view keeps no way to it.
    page->release();
    page = nullptr;
    EXPECT_EQ(view->getCommands(), nullptr);
    view->getParent()->removeView(view);
    view->release();
}

// The whole way of a note: a zone dragged on the page view, then the on-screen keyboard played at
// one of its new keys through the editor; the note reaches the key-event queue and the engine
// plays the zone from it.
TEST_F(VsKeyZonesControllerTest, AKeyboardNoteAtADraggedZonesNewKeyReachesTheQueueAndPlaysTheZone) {
    const std::string file = (std::filesystem::temp_directory_path() / "keyzones-page-moved.wav").string();
    writeWav(file, 4000, 44100.0, 440.0);
    VstSample* zone = addZone(program, 40, 50, 0, 127, "moved");
    VstPath path(file.c_str());
    ASSERT_TRUE(zone->setSampleFile(&path, VstZoneRanges{40, 50, 0, 127}, true, false));
    zone->loadSample(false);
    VstSamplerVoices* voices = engine->getVoices();
    const int32 part = engine->getCurrentPart();
    // The current part has to play this program, because the keyboard's notes go out on that part.
    voices->setChannelProgram(part, program, true);

    auto* view = static_cast<KeyZonesView*>(make("keyzones"));
    CFrame* frame = showFrame(420, 300);
    frame->addView(view);
    view->setZoom({0.0, 1.0, 0.0, 1.0});
    CRect r;
    view->getZoneRect(r, zone);
    ASSERT_GT(r.left, 0);
    ASSERT_LT(r.right, 400);
    const UPoint grab((r.left + r.right) / 2, 100);
    // Key 25 lies left of key 40, so the distance is negative: 15 keys down, which takes a zone on
    // 40 to 50 to about 25 to 35.
    const int32 dx = int32(view->getStripeX(25) - view->getStripeX(40));
    {
        MouseScript script(view, clock);
        // Multiplying before dividing makes the sixth step land on exactly dx. With dx = -100 the
        // offsets are -16, -33, -50, -66, -83 and -100.
        for (int32 i = 1; i <= 6; ++i)
            script.moveTo(grab.x + dx * i / 6, grab.y);
        script.hold();
        script.click(grab);
    }
    ASSERT_LT(zone->keyHigh, 40) << "moved clear of its old keys";

    // The keyboard under the view, at the view's zoom: the first point over the zone's keys.
    auto* keyboard = new KeyboardView(CRect(0, 200, 400, 260), editor.get());
    frame->addView(keyboard);
    keyboard->setBlackKeyHeight(40);
    keyboard->setZoom(view->getZoom());
    // The search uses points local to the keyboard, but the press is in frame coordinates. The
    // keyboard starts at y 200, so 250 here is the 50 used in keyAt, below the 40 of the black
    // keys.
    UPoint press(-1, 250);
    int32 key = -1;
    // A negative press.x means that no key was found yet, and the loop ends at the first hit.
    for (int32 x = 0; x < 400 && press.x < 0; ++x) {
        int32 velocity = 0;
        const int32 at = keyboard->keyAt(UPoint(x, 50), velocity);
        if (at >= zone->keyLow && at <= zone->keyHigh) {
            press.x = x;
            key = at;
        }
    }
    ASSERT_GE(press.x, 0) << "the keyboard shows the zone's keys";
    VsKeyQueue& queue = engine->getKeyQueue();
    // Emptied first, so that the count of 2 comes from this click alone.
    queue.clear();
    CDrawContext context(keyboard);
    keyboard->mouse(&context, press);
    // A click is the note on and its note off, both on the current part at that key.
    ASSERT_EQ(queue.getCount(), 2);
    for (int32 i = 0; i < 2; ++i) {
        EXPECT_EQ(queue.peek(i)->channel, part) << i;
        EXPECT_EQ(queue.peek(i)->data1, key) << i;
    }
    // The engine starts the zone at its new key; released, it still sounds out.
    queue.apply(*voices);
    int32 sounding = 0;
    for (Voice* voice = voices->getPlayingHead(); voice; voice = voice->getNext())
        if (static_cast<VstSamplerVoice*>(voice)->zone == zone) ++sounding;
    EXPECT_EQ(sounding, 1);
    // All voices must be gone before the next check, since an empty playing list is what proves
    // that key 45 starts nothing. That key was inside 40 to 50 and now lies above the zone.
    voices->stopAllVoices();
    // Its old keys play nothing now.
    editor->playKey(1, 45, 100);
    queue.apply(*voices);
    EXPECT_EQ(voices->getPlayingHead(), nullptr);
    editor->playKey(0, 45, 100);
    queue.apply(*voices);
    frame->removeView(keyboard);
    keyboard->release();
    view->getParent()->removeView(view);
    view->release();
    std::filesystem::remove(file);
}
