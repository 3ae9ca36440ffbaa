/*
 * Drives the colour selector in its two forms: the framework's own dialog in mode 0 and the
 * platform picker in mode 1. In the dialog the standard index, brightness, components and text
 * field are values that notify it when set, and it recomposes the others from them; the tests set
 * one and read the rest. To go through run(), a test first installs an action with onDialog or
 * queues a picker session. The platform hook, the sessions and the recorded runs are shared
 * between tests, so the fixture resets them.
 */
#include "framework/ui/windows/UColorSelector.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/menus/USlider.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/USpecialValues.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/windows/UColorCell.h"
#include "framework/ui/windows/UColorSelectorDialog.h"
#include "platform/PlatColorPicker.h"

namespace {

// Counts the changed(1) calls of the selector it watches.
struct SelectorSpy : CmObject {
    // Registers here and unregisters in the destructor, so a spy must be declared after its
    // selector and thus be destroyed before it.
    explicit SelectorSpy(UColorSelector& selector) : selector(selector) { selector.addDependent(this); }
    ~SelectorSpy() override { selector.removeDependent(this); }
    void update(CmObject* sender, int32 message) override {
        if (sender == &selector && message == kChanged) ++count;
    }
    UColorSelector& selector;
    int32 count = 0;
};

struct Rgb {
    int32 r, g, b;
    bool operator==(const Rgb&) const = default;
};

class UColorSelectorTest : public ControlFixture {
protected:
    UColorSelectorTest() {
        plat::clearColorPickerSessions();
        plat::clearColorPickerRuns();
    }
    ~UColorSelectorTest() override {
        plat::setModalLoopHook(nullptr);
        plat::clearColorPickerSessions();
    }
    static Rgb rgbOf(UColorSelectorDialog& d) {
        return {d.getRed()->getValue(), d.getGreen()->getValue(), d.getBlue()->getValue()};
    }
    static std::string fieldText(UColorSelectorDialog& d) {
        FTypes::String text;
        d.getColorValue()->toString(text);
        return text.str();
    }
    // Each pass of the dialog's loop runs the action on the dialog in front, once.
    void onDialog(std::function<void(UColorSelectorDialog&)> action) {
        // The hook stays installed after this function returns, so it holds the action by value.
        // The done flag lives in the hook itself, and a later onDialog call starts with a fresh
        // one. If the first pass finds no dialog in front, the action is dropped.
        plat::setModalLoopHook([action, done = false](plat::WindowRef window) mutable {
            auto* dialog = dynamic_cast<UColorSelectorDialog*>(UDesktop::getDesktop()->getFrontModalWindow());
            if (!done && dialog) action(*dialog);
            done = true;
            // Ends the loop when the action left the dialog open or there was no dialog; otherwise
            // run() would go on waiting.
            if (!dialog || !dialog->isClosed()) plat::quitAppModalLoop(window);
        });
    }
    static void press(UColorSelectorDialog& d, int32 tag) {
        // Labels and cells carry tag 0 too: "OK" is the default button.
        auto* button = static_cast<UControl*>(tag == UColorSelectorDialog::kTagOK ? d.getDefaultButton()
                                                                                  : findControlByTag(&d, tag));
        ASSERT_NE(button, nullptr) << tag;
        button->getValue()->setAndNotify(1);
    }
};

} // namespace

TEST_F(UColorSelectorTest, TheDialogOpensOnTheColourAndComposesFromStandardColoursAndBrightness) {
    UColorSelector selector(UColor(29), 0);
    auto* dialog = new UColorSelectorDialog(URect(0, 0, 400, 310), &selector);
    // Brightness is the largest component: standard colour 29 is (159, 103, 0), so the dialog
    // opens at 159.
    EXPECT_EQ(dialog->getBrightness()->getValue(), 159);
    EXPECT_EQ(dialog->getBrightnessSlider()->getValue()->getValue(), 159);
    EXPECT_EQ(rgbOf(*dialog), (Rgb{159, 103, 0}));
    EXPECT_EQ(dialog->getPreview()->getColor().getRGB(), 0x9F6700u);
    EXPECT_EQ(fieldText(*dialog), "#9F6700");
    EXPECT_EQ(dialog->getBaseColor().getRGB(), 0xFFFFFFu) << "white until a colour is picked";
    EXPECT_STREQ(dialog->getName().str(), "Color Selector");

    dialog->getStandardIndex()->setAndNotify(27);
    EXPECT_EQ(dialog->getBrightness()->getValue(), 255);
    EXPECT_EQ(rgbOf(*dialog), (Rgb{255, 165, 0}));
    EXPECT_EQ(fieldText(*dialog), "#FFA500");
    EXPECT_EQ(dialog->getBaseColor().getRGB(), 0xFFA500u);
    // Components are the base colour scaled by brightness / 255 and rounded: for 0xFFA500 at 128,
    // green is 165 * 128 / 255 = 82.8, hence 83.
    dialog->getBrightnessSlider()->getValue()->setAndNotify(128);
    EXPECT_EQ(rgbOf(*dialog), (Rgb{128, 83, 0}));
    EXPECT_EQ(dialog->getPreview()->getColor().getRGB(), 0x805300u);

    // A colour typed into the field; text that is no colour changes nothing.
    dialog->getColorValue()->fromString("#GGGGGG");
    dialog->getColorValue()->notifyController();
    EXPECT_EQ(rgbOf(*dialog), (Rgb{128, 83, 0}));
    dialog->getColorValue()->fromString("#204060");
    dialog->getColorValue()->notifyController();
    EXPECT_EQ(rgbOf(*dialog), (Rgb{0x20, 0x40, 0x60}));
    // The typed colour becomes the base as it stands, without being scaled up to full brightness;
    // its largest component, 0x60, is the brightness.
    EXPECT_EQ(dialog->getBrightness()->getValue(), 0x60);
    EXPECT_EQ(dialog->getBaseColor().getRGB(), 0x204060u);
    // Senders that are not values, and unknown tags, are ignored.
    dialog->update(&selector, kChanged);
    UIntValue stray(0, 10);
    stray.setTag(42);
    dialog->update(&stray, kChanged);
    EXPECT_EQ(rgbOf(*dialog), (Rgb{0x20, 0x40, 0x60}));
    dialog->release();
}

TEST_F(UColorSelectorTest, BrightnessOverAWhiteBaseGivesGreys) {
    UColorSelector selector(UColor(29), 0);
    auto* dialog = new UColorSelectorDialog(URect(0, 0, 400, 310), &selector);
    // With no colour picked yet the base is white, although the components started at (159, 103,
    // 0), so 255 * 100 / 255 gives 100 for each.
    dialog->getBrightnessSlider()->getValue()->setAndNotify(100);
    EXPECT_EQ(dialog->getBrightness()->getValue(), 100);
    EXPECT_EQ(rgbOf(*dialog), (Rgb{100, 100, 100}));

    for (UIntValue* component : {dialog->getRed(), dialog->getGreen(), dialog->getBlue()})
        component->setAndNotify(0);
    EXPECT_EQ(dialog->getBrightness()->getValue(), 0);
    EXPECT_EQ(dialog->getBaseColor().getRGB(), 0xFFFFFFu) << "black leaves a white base";
    // A black base would hold the components at 0 whatever the brightness; over white, 50 gives
    // (50, 50, 50).
    dialog->getBrightness()->setAndNotify(50);
    EXPECT_EQ(dialog->getBrightnessSlider()->getValue()->getValue(), 50);
    EXPECT_EQ(rgbOf(*dialog), (Rgb{50, 50, 50}));
    dialog->release();
}

TEST_F(UColorSelectorTest, ApplyTwiceThenCancelKeepsTheAppliedColour) {
    UColorSelector selector(UColor(uint32(0x102030)), 0);
    SelectorSpy spy(selector);
    onDialog([](UColorSelectorDialog& d) {
        // Standard colour 27 replaces the start colour with 0xFFA500. Both Apply presses notify,
        // although the second sends an unchanged colour, and the later Cancel does not take the
        // colour back.
        d.getStandardIndex()->setAndNotify(27);
        press(d, UColorSelectorDialog::kTagApply);
        press(d, UColorSelectorDialog::kTagApply);
        press(d, UColorSelectorDialog::kTagCancel);
    });
    // The result tells that a colour was delivered, so it is true here even though wasCancelled()
    // is true as well.
    EXPECT_TRUE(selector.run());
    EXPECT_EQ(spy.count, 2);
    EXPECT_EQ(selector.getColor().getRGB(), 0xFFA500u);
    EXPECT_TRUE(selector.wasCancelled());

    // "OK" without an edit gives the colour composed from the start values.
    spy.count = 0;
    onDialog([](UColorSelectorDialog& d) { press(d, UColorSelectorDialog::kTagOK); });
    EXPECT_TRUE(selector.run());
    EXPECT_EQ(spy.count, 1);
    EXPECT_EQ(selector.getColor().getRGB(), 0xFFA500u);
    EXPECT_EQ(selector.getColor().red, 0xFF00);
    EXPECT_FALSE(selector.wasCancelled());
}

TEST_F(UColorSelectorTest, OtherModesRunThePlatformPicker) {
    UColorSelector selector(UColor(uint32(0x112233)), 1);
    SelectorSpy spy(selector);
    // Sessions are queued, one for each run(): this one picks no colour and ends with a cancel.
    plat::pushColorPickerSession({{}, false});
    EXPECT_FALSE(selector.run());
    EXPECT_EQ(spy.count, 0) << "a cancelled picker sends nothing";
    ASSERT_EQ(plat::colorPickerRuns().size(), 1u);
    EXPECT_EQ(plat::colorPickerRuns()[0], (plat::PickerColor{0x1100, 0x2200, 0x3300}));
    plat::pushColorPickerSession({{plat::PickerColor{0x4400, 0x5500, 0x6600}}, true});
    EXPECT_TRUE(selector.run());
    EXPECT_EQ(selector.getColor().getRGB(), 0x445566u);
    EXPECT_GE(spy.count, 1);
}

TEST_F(UColorSelectorTest, TheDefaultsGetTheWindowLocationOnce) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    ASSERT_NE(pool, nullptr);
    // The pool is global, so a group left by earlier code has to go first, or initializeDefaults()
    // would leave it alone.
    pool->removeDefaults("UColorSelector", 0);
    UColorSelector::initializeDefaults();
    FDefaults* group = pool->getDefaults("UColorSelector", 0, false);
    ASSERT_NE(group, nullptr);
    auto* where = dynamic_cast<UPoint*>(group->getObject("Window Location"));
    ASSERT_NE(where, nullptr);
    EXPECT_EQ(*where, UPoint(300, 300));
    // A group that holds any entry is left alone.
    pool->removeDefaults("UColorSelector", 0);
    pool->getDefaults("UColorSelector", 0, true)->setInt("Other", 1);
    UColorSelector::initializeDefaults();
    EXPECT_EQ(pool->getDefaults("UColorSelector", 0, false)->getObject("Window Location"), nullptr);
    pool->removeDefaults("UColorSelector", 0);
}

TEST_F(UColorSelectorTest, GoldenOfTheDialog) {
    UColorSelector selector(UColor(29), 0);
    auto* dialog = new UColorSelectorDialog(URect(100, 100, 500, 410), &selector);
    // Without this, close() would already drop the reference that release() gives up at the end.
    dialog->setReleasedOnClose(false);
    dialog->createNativeWindow();
    dialog->show();
    dialog->setDrawingSuspended(false);
    EXPECT_TRUE(matchesGolden("color-selector-dialog", dialog));
    dialog->close();
    dialog->release();
}
