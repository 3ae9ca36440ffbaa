/*
 * Loads or builds skin templates with bound values, shows the views in a window and checks what
 * the user would see and do. One test compares a whole window with a stored picture. The other
 * scripts mouse input on single controls, then reads the bound values and a paint counter. Both
 * need the same order: a loaded or added skin, then bitmaps and values, then build, since building
 * asks the controller for values by name.
 */
#include "framework/ui/skin/UIWizard.h"

#include "framework/ui/skin/tests/SkinBuildTestSupport.h"
#include "framework/ui/skin/tests/SkinTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringValue.h"

#include <string>

namespace {

// Counts its paints: a view beside the controls that must not be repainted.
class DrawProbe : public UView {
public:
    explicit DrawProbe(const URect& frame) : UView(frame, "probe") {}
    bool draw(const URect& rect) override {
        ++draws;
        return UView::draw(rect);
    }
    // Shared by all probes, because the view is made by the wizard and the test holds no pointer
    // of this type to it.
    static int32 draws;
};
int32 DrawProbe::draws = 0;

UView* makeProbe(FViewNode* node, IController*) {
    return new DrawProbe(node->getRect());
}

class UIWizardRenderTest : public SkinBuildFixture {
protected:
    UIWizardRenderTest() {
        // The static makes the registration run once per process, although the fixture is
        // constructed for each test; later tests check the stored result.
        static const bool registered = UIWizard::registerViewClass("DrawProbe", &makeProbe);
        EXPECT_TRUE(registered);
        controller.subs["sub"] = &sub;
        controller.conditions = {{"Shown", true}};
    }
    // Binds a new integer value of that range under the name; the recorder keeps it.
    UIntValue* value(const char* name, int32 tag, int32 maximum, int32 initial = 0) {
        auto* made = new UIntValue(0, maximum);
        made->setValue(initial);
        controller.bind(made, tag, name);
        made->release();
        return made;
    }
    // Skin bitmaps painted here, as the skin's resources would give them.
    void addBitmaps() {
        wizard.getDescription().addBitmap("switchface", paintBitmap(20, 20, [](UDrawPort& port) {
                                              port.setBrush(UBrush(UColor(0x3050A0u)));
                                              port.fillEllipse(URect(2, 2, 18, 18));
                                          }));
        wizard.getDescription().addBitmap("logo", paintBitmap(40, 40, [](UDrawPort& port) {
                                              port.setBrush(UBrush(UColor(0xC04030u)));
                                              port.fillRect(URect(0, 0, 40, 40));
                                              port.setBrush(UBrush(UColor(0xF0E0A0u)));
                                              port.fillEllipse(URect(8, 8, 32, 32));
                                          }));
    }

    SkinRecorder sub;
};

TEST_F(UIWizardRenderTest, TheFixtureWindowRendersAsItsGolden) {
    FNPath path(skintest::fixture("fixture-window.xml").c_str(), FPath::kFile);
    ASSERT_TRUE(wizard.loadSkinFile(path)) << wizard.getErrorText();
    addBitmaps();
    auto* text = new UStringValue;
    text->setText("typed");
    controller.bind(text, 1, "entry");
    text->release();
    value("amount", 2, 100, 42);
    value("level", 3, 100, 70);
    value("pan", 4, 100, 25);
    value("power", 5, 1, 1);
    value("loop", 6, 1, 1);
    value("slot2", 7, 1, 1);
    value("page", 8, 1, 0);
    value("choice", 9, 2, 1);
    auto* inner = new UIntValue(0, 100);
    inner->setValue(7);
    sub.bind(inner, 10, "inner");
    inner->release();

    UView* view = build("Fixture");
    ASSERT_NE(view, nullptr);
    // The nested name has to be asked of the sub-controller, and no other value may be asked
    // there.
    EXPECT_EQ(sub.entries("value "), std::vector<std::string>{"value inner"});
    UDocWindow* window = showInWindow(view, URect(100, 100, 520, 400));
    EXPECT_TRUE(matchesGolden("skin-fixture-window", window));
}

TEST_F(UIWizardRenderTest, DragsMoveTheBoundValuesRepaintingOnlyTheirControlAndASwitchToggles) {
    add("<skin><templates><template name=\"Input\" size=\"0,0,300,100\">"
        "<slider name=\"level\" size=\"10,10,120,20\"/><knob name=\"pan\" size=\"140,10,40,40\"/>"
        "<switch name=\"mute\" style=\"onoff\" bitmap=\"switchface\" size=\"190,10,20,20\"/>"
        "<view name=\"DrawProbe\" size=\"220,10,40,40\"/></template></templates></skin>");
    addBitmaps();
    UIntValue* level = value("level", 1, 100);
    UIntValue* pan = value("pan", 2, 100, 50);
    UIntValue* mute = value("mute", 3, 1);
    UView* view = build("Input");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->countChildren(), 4);
    showInWindow(view, URect(100, 100, 400, 200));
    plat::updateWindows();
    // The first update has painted the whole window, probe included, so the count starts from zero
    // after it.
    DrawProbe::draws = 0;

    MouseScript slide(view->getChild(0), clock);
    // Moves are scripted before click starts the drag. The slider is 120 wide, so ending at x =
    // 100 is past its middle and the value must exceed 50 of 100.
    slide.moveTo(100, 10);
    slide.click(UPoint(20, 10));
    EXPECT_GT(level->getValue(), 50);
    MouseScript turn(view->getChild(1), clock);
    turn.hold().moveTo(30, 10).moveTo(40, 0).hold();
    turn.click(UPoint(20, 30));
    EXPECT_NE(pan->getValue(), 50);
    plat::updateWindows();
    EXPECT_EQ(DrawProbe::draws, 0) << "the drags repaint their controls only";

    ASSERT_TRUE(view->getChild(2)->isKindOf("USwitch")) << view->getChild(2)->getClassName();
    // The point (2, 2) lies in the corner of the 20 by 20 switch, outside the painted disc, and
    // still has to toggle it. The value runs from 0 to 1, so a second press brings it back to 0.
    MouseScript press(view->getChild(2), clock);
    press.hold().hold();
    press.click(UPoint(2, 2));
    EXPECT_EQ(mute->getValue(), 1);
    MouseScript again(view->getChild(2), clock);
    again.hold().hold();
    again.click(UPoint(2, 2));
    EXPECT_EQ(mute->getValue(), 0);
}

} // namespace
