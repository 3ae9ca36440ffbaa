/*
 * Drags packages of region XML over a key zone view in a real window and checks the mapping that
 * the feedback picks, the outlines it paints and the zones a drop creates. enter() builds the
 * package, places the pointer and lets the package find its target; move() and drop() work on that
 * same package, so they need an enter() before them. Pixel checks read the window's back buffer as
 * the feedback left it. A drop only posts its import, so zones are counted after the messenger has
 * been dispatched.
 */
#include "sampler/editor/views/tests/ViewTestSupport.h"

#include "framework/foundation/FMessenger.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UConverter.h"
#include "framework/ui/application/UDragPack.h"
#include "sampler/editor/browser/ImportItems.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/views/KeyZonesDragFeedback.h"
#include "sampler/editor/views/KeyZonesView.h"

#include <memory>
#include <string>

namespace {

// Region XML of count zones on missing files: one importable item of that many samples.
std::string regions(int count) {
    std::string body;
    // Ids count from 1 while names and files count from 0: regions(3) runs from id 1 with Z0 and
    // z0.wav to id 3 with Z2 and z2.wav.
    for (int i = 0; i < count; i++)
        body += "<region id=\"" + std::to_string(i + 1) + "\" name=\"Z" + std::to_string(i) +
                "\"><filename>/nowhere/z" + std::to_string(i) + ".wav</filename></region>";
    return "<?xml version=\"1.0\"?>\r<vst-xml version=\"1.0\"><originator>test</originator>" + body + "</vst-xml>";
}

// Red, green and blue without alpha, the form in which Pixels::at gives a pixel.
constexpr uint32 kOutline = 0xFF9C13u;

class KeyZonesDragFeedbackTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // Made only when no converter instance exists yet; otherwise the existing one serves and
        // this pointer stays null.
        if (!UConverter::instance) converter = std::make_unique<UConverter>();
        ASSERT_TRUE(registerImportConverters());
        engine->setSamplerEditor(&editor);
        CFrame* frame = showFrame(420, 320);
        view = new KeyZonesView(CRect(10, 10, 410, 310), 0, nullptr, engine.get(), 0);
        frame->addView(view);
        // Paints the window once before any drag, so that screen() later finds the view's own
        // picture with the feedback's outlines on top.
        snapshot(windows.back());
    }
    void TearDown() override {
        // The package goes first, while the view it targets still exists, and the engine lets go
        // of the editor, which is a member of this fixture and ends with it.
        pack.reset();
        engine->setSamplerEditor(nullptr);
        ViewFixture::TearDown();
    }
    // A drag of that many samples, entering the view at the point (view coordinates).
    KeyZonesDragFeedback* enter(int32 samples, const UPoint& at, int32 modifiers = 0) {
        // The text is released as soon as the package is built, so from then on the package's own
        // hold keeps it alive. Resetting pack also ends the package of an earlier enter(), and
        // feedback pointers taken from that one must not be used again.
        auto* text = new CmString(regions(samples).c_str());
        pack.reset(new UDragPack(text, nullptr, 0));
        text->release();
        // Pointer and modifiers are set before the target is searched, because the view chooses
        // its first mapping from them while the drag enters.
        point(at, modifiers);
        pack->findTarget(view, at);
        EXPECT_EQ(pack->getTargetView(), view);
        // Null when the feedback is missing or of another class, which is why callers assert on
        // the result before reading its options.
        return dynamic_cast<KeyZonesDragFeedback*>(pack->getFeedback());
    }
    void point(const UPoint& at, int32 modifiers) {
        UPoint global(at);
        // localToGlobal converts in place, hence the copy. The platform and the controller get the
        // same global point, so either source of the mouse position gives the same answer.
        view->localToGlobal(global);
        plat::setGlobalMouse(global.x, global.y);
        controller.setLastMousePosition(global);
        controller.setModifiers(modifiers);
    }
    void move(const UPoint& at, int32 modifiers = 0) {
        point(at, modifiers);
        pack->getFeedback()->dragMove(pack.get(), view, at);
    }
    // The drop as the package makes it: the feedback hidden, then the view takes the package.
    int32 drop() {
        UPoint at;
        // Reads back the position that the last point() set, so the drop lands where the drag last
        // was.
        view->getMousePosition(at);
        pack->hideFeedback();
        return view->receiveDrop(at, pack.get());
    }
    // The window's pixels as they are now, without painting again.
    Pixels screen() {
        Pixels out;
        plat::readSurfacePixels(plat::windowBackbuffer(native(windows.back())), out.bytes, out.width, out.height);
        return out;
    }
    // The window x of a key's left edge and of the middle of its stripe.
    int32 keyX(int32 key) { return 10 + int32(view->getStripeX(key)); }
    // Halfway between this key's left edge and the next key's, clear of the vertical outlines at
    // both edges.
    int32 keyMiddle(int32 key) { return (keyX(key) + keyX(key + 1)) / 2; }

    std::unique_ptr<UConverter> converter;
    RecordingEditor editor;
    KeyZonesView* view = nullptr;
    std::unique_ptr<UDragPack> pack;
};

} // namespace

// The height picks the spread and Command picks the variant. With three samples, y 0.1 of 300 is
// pixel 30 and gives ten keys per sample, the very top gives 13 and pixel 180 gives one. Four
// samples at pixel 240 become velocity layers, yet a single sample at that height stays chromatic.
TEST_F(KeyZonesDragFeedbackTest, ThePointerAndCommandChooseTheMappingAndKeysPerSample) {
    const int32 c3 = 48;
    // Two pixels inside the stripe, so that rounding the stripe's left edge down cannot put the
    // pointer on the key before it.
    const int32 x = int32(view->getStripeX(c3)) + 2;
    struct Case {
        int32 samples;
        double y;
        int32 modifiers;
        int32 key, mode, keysPerSample;
    } cases[] = {
        {3, 0.1, 0, c3, ImportOptions::kMapChromatic, 10},
        {3, 0.0, 0, c3, ImportOptions::kMapChromatic, 13},
        {3, 0.6, 0, c3, ImportOptions::kMapChromatic, 1},
        {3, 0.1, UKeyCode::kCommand, c3, ImportOptions::kMapWhiteKeys, 1},
        {4, 0.8, 0, c3, ImportOptions::kMapVelocity, 1},
        {4, 0.8, UKeyCode::kCommand, c3, ImportOptions::kMapOverlapping, 1},
        {1, 0.8, 0, c3, ImportOptions::kMapChromatic, 1},
    };
    for (const Case& c : cases) {
        KeyZonesDragFeedback* feedback = enter(c.samples, UPoint(x, int32(c.y * 300)), c.modifiers);
        ASSERT_NE(feedback, nullptr);
        const ImportOptions& options = feedback->getOptions();
        EXPECT_EQ(options.mappingMode, c.mode) << c.samples << " " << c.y;
        EXPECT_EQ(options.keysPerSample, c.keysPerSample) << c.samples << " " << c.y;
        EXPECT_EQ(options.lowKey, c.key);
        EXPECT_EQ(options.highKey, c.key);
        EXPECT_EQ(options.targetPatch, program);
        EXPECT_FALSE(options.useKeyRoot);
        EXPECT_EQ(view->getDragState(), KeyZonesView::kDragMove);
    }
    // A black key with Command.
    KeyZonesDragFeedback* feedback = enter(3, UPoint(int32(view->getStripeX(c3 + 1)) + 2, 30), UKeyCode::kCommand);
    EXPECT_EQ(feedback->getOptions().mappingMode, ImportOptions::kMapBlackKeys);
    // The tooltip describes the options while the drag is over the view.
    FString tip;
    view->getToolTip(tip, UPoint(60, 60));
    FTypes::String described;
    feedback->getOptions().describe(described);
    EXPECT_STREQ(tip.str(), described.str());
    view->dragLeave(UPoint(60, 60), pack.get());
    EXPECT_EQ(view->getDragState(), KeyZonesView::kDragNone);
}

// At ten keys per sample the outlines start at keys 36, 46 and 56, and key 41 lies inside the
// first block, where no line may show. With Command they start at 36, 38 and 40, and the lines at
// 46 and 56 must have been wiped by the move.
TEST_F(KeyZonesDragFeedbackTest, OutlinesLieSideBySideOnTheKeysTheSamplesWillTake) {
    const int32 c3 = 36;
    // Three samples of ten keys each from C1.
    enter(3, UPoint(int32(view->getStripeX(c3)) + 2, 30));
    Pixels pixels = screen();
    for (int32 key : {c3, c3 + 10, c3 + 20})
        EXPECT_EQ(pixels.at(keyX(key), 150), kOutline) << key;
    EXPECT_NE(pixels.at(keyX(c3 + 5), 150), kOutline);
    // White keys from C: C, D and E, nothing on C#.
    move(UPoint(int32(view->getStripeX(c3)) + 2, 31), UKeyCode::kCommand);
    pixels = screen();
    for (int32 key : {c3, c3 + 2, c3 + 4})
        EXPECT_EQ(pixels.at(keyX(key), 150), kOutline) << key;
    EXPECT_NE(pixels.at(keyX(c3 + 1), 150), kOutline);
    EXPECT_NE(pixels.at(keyX(c3 + 10), 150), kOutline) << "the chromatic outlines went";
    EXPECT_NE(pixels.at(keyX(c3 + 20), 150), kOutline) << "the chromatic outlines went";
    EXPECT_TRUE(pack->getFeedback() && static_cast<KeyZonesDragFeedback*>(pack->getFeedback())
                                           ->getHighlightedArea()
                                           .pointInside(UPoint(keyX(c3 + 4) - 10 + 1, 150)));
}

TEST_F(KeyZonesDragFeedbackTest, FourSamplesLowDownLieInVelocityLayersOfTheKey) {
    const int32 key = 60;
    enter(4, UPoint(int32(view->getStripeX(key)) + 2, 250));
    CRect r;
    view->getRangeRect(r, VstZoneRanges{key, key, 0, 127});
    // The layers share the height of the key's full velocity range, which may reach beyond the
    // view. Only boundaries inside the window rows 10 to 309 are looked at, and two of the three
    // inner ones are enough.
    const float layer = float(r.getHeight()) / 4.f;
    Pixels pixels = screen();
    int32 boundaries = 0;
    for (int32 i = 1; i < 4; i++) {
        const int32 y = 10 + r.top + int32(i * layer);
        if (y >= 10 && y < 310 && pixels.at(keyMiddle(key), y) == kOutline) boundaries++;
    }
    EXPECT_GE(boundaries, 2);
    // A key range under two pixels high still draws one layer.
    auto* macro = new KeyZonesView(CRect(0, 0, 200, 1), 0, nullptr, engine.get(), 1);
    auto* text = new CmString(regions(4).c_str());
    UDragPack flat(text, nullptr, 0);
    text->release();
    // Built by hand rather than by a drag, so drawFeedback can be called on a view that sits in no
    // frame. That view therefore has to be released by the test itself.
    KeyZonesDragFeedback feedback(ImportItems::fromDataPackage(&flat, engine.get()), engine.get());
    feedback.drawFeedback(&flat, macro, UPoint(50, 0));
    EXPECT_FALSE(feedback.getHighlightedArea().isEmpty());
    macro->release();
}

TEST_F(KeyZonesDragFeedbackTest, TheDropPostsTheImportWithoutQuestionsAndTheZonesFollowAtTheIdle) {
    const int32 c3 = 48;
    FMessenger* messenger = FMessenger::instance;
    ASSERT_NE(messenger, nullptr);
    // Empties the queue first, so that the dispatches after the drop deliver the import and not
    // something left from the setup.
    messenger->dispatch();
    KeyZonesDragFeedback* feedback = enter(3, UPoint(int32(view->getStripeX(c3)) + 2, 30));
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(drop(), 2);
    EXPECT_TRUE(feedback->getOptions().noDialogs);
    EXPECT_EQ(view->getDragState(), KeyZonesView::kDragNone);
    // Still no zones after the drop has returned: the import waits in the messenger until it is
    // dispatched.
    EXPECT_EQ(program->getZoneCount(), 0);
    messenger->dispatch();
    messenger->dispatch();
    ASSERT_EQ(program->getZoneCount(), 3);
    std::vector<int32> lows;
    for (int32 i = 0; i < 3; i++) {
        // Both ends of the range count, so ten keys per sample make a difference of 9.
        EXPECT_EQ(program->getZone(i)->keyHigh - program->getZone(i)->keyLow, 9);
        lows.push_back(program->getZone(i)->keyLow);
    }
    // Sorted because the test fixes which keys are taken, not the order in which the zones join
    // the program.
    std::sort(lows.begin(), lows.end());
    EXPECT_EQ(lows, (std::vector<int32>{c3, c3 + 10, c3 + 20}));
    // A package of nothing importable is refused; a view that takes no mouse refuses drops.
    auto* plain = new CmString("plain text");
    UDragPack nothing(plain, nullptr, 0);
    plain->release();
    EXPECT_FALSE(view->dragEnter(UPoint(5, 5), &nothing));
    // 0 stands for a refused drop, against the 2 of the accepted one above.
    EXPECT_EQ(view->receiveDrop(UPoint(5, 5), &nothing), 0);
    enter(2, UPoint(50, 50));
    view->setMouseEnabled(false);
    EXPECT_EQ(view->receiveDrop(UPoint(50, 50), pack.get()), 0);
}
