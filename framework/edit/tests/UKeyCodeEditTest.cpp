/*
 * Checks a field that captures a key press as its value: which keys it takes or lets pass, how it
 * stores and shows them, and how focus changes its colours. The fixture creates the field without
 * a window and counts its change notices, so the key tests call keyDown directly. The colour test
 * alone puts the field in a window and compares pixels.
 */
#include "framework/edit/UKeyCodeEdit.h"

#include "framework/ui/controls/tests/ControlTestSupport.h"

namespace {

constexpr uint8 kShift = UKeyCode::kShift;
constexpr uint8 kCommand = UKeyCode::kCommand;
constexpr uint8 kControl = UKeyCode::kControl;
constexpr uint8 kOption = UKeyCode::kOption;

// Counts the field's change notices.
class Dependent : public CmObject {
public:
    void update(CmObject* sender, int32 message) override {
        if (message == kChanged) changes++;
    }
    int32 changes = 0;
};

class UKeyCodeEditTest : public ControlFixture {
protected:
    UKeyCodeEditTest() { field->addDependent(&dependent); }
    ~UKeyCodeEditTest() override {
        // The dependent is a member of the fixture, so it must be detached before it is destroyed.
        // A shown field is not released here because its window has taken it over.
        field->removeDependent(&dependent);
        if (!shown) field->release();
    }
    std::string text() const {
        FString out;
        field->getText(out);
        return out.str() ? out.str() : "";
    }

    UKeyCodeEdit* field = new UKeyCodeEdit(URect(10, 10, 110, 30), 1);
    Dependent dependent;
    // A test that passes the field to a window must set this, or the destructor would release a
    // field it no longer owns.
    bool shown = false;
};

} // namespace

TEST_F(UKeyCodeEditTest, TheDialogsOwnKeysPassAndOthersAreCaptured) {
    struct Case {
        UKeyCode key;
        bool captured;
    };
    // The modifiers matter as much as the key: 40 passes alone but is captured with Shift, and Tab
    // passes with Shift but is captured with Command or Control.
    const Case cases[] = {
        {{'\t', 2, 0}, false},     {{'\t', 2, kShift}, false},  {{0, 15, 0}, false},         {{0, 16, 0}, false},
        {{0, 40, 0}, false},       {{0, 54, kShift}, false},    {{0, 55, kCommand}, false},  {{0, 56, kOption}, false},
        {{0, 54, 0}, false},       {{'\t', 2, kCommand}, true}, {{'\t', 2, kControl}, true}, {{0, 40, kShift}, true},
        {{0, 15, kCommand}, true}, {{0, 41, 0}, true},
    };
    int32 changes = 0;
    for (const Case& each : cases) {
        SCOPED_TRACE(std::to_string(each.key.virtualKey) + " " + std::to_string(each.key.modifiers));
        // A key that passes must leave the earlier captured key in place, not clear it, so the old
        // value is kept for comparison.
        const UKeyCode before = field->keyCode;
        EXPECT_EQ(field->keyDown(each.key), each.captured);
        if (each.captured) {
            changes++;
            EXPECT_TRUE(field->keyCode.isSameAs(each.key));
        } else {
            EXPECT_TRUE(field->keyCode.isSameAs(before));
        }
        // Compared after both outcomes, so a notice sent for a passed key fails too. Five of the
        // fourteen cases are captured, so the count ends at 5.
        EXPECT_EQ(dependent.changes, changes);
    }
    // The last case captured is key 41 without modifiers, and its name is what the field still
    // shows.
    EXPECT_EQ(text(), "F2");
}

TEST_F(UKeyCodeEditTest, ALowerCaseLetterIsStoredUpperCase) {
    EXPECT_TRUE(field->isKindOf("UTextDisplay"));
    EXPECT_TRUE(field->keyDown(UKeyCode('s', 0, kCommand)));
    EXPECT_EQ(field->keyCode.character, 'S');
    // The expected text comes from UKeyCode itself, so the test does not depend on how modifiers
    // are spelled. This local hides the fixture's flag, which stays false, so the destructor still
    // releases the field.
    FString shown;
    UKeyCode('S', 0, kCommand).toString(shown, true);
    EXPECT_EQ(text(), shown.str());
    auto* copy = static_cast<UKeyCodeEdit*>(field->clone());
    EXPECT_TRUE(copy->keyCode.isSameAs(field->keyCode));
    copy->release();
}

TEST_F(UKeyCodeEditTest, FocusSwapsTheColoursOfTextAndBackground) {
    field->keyDown(UKeyCode('M', 0, 0));
    shown = true;
    UWindow* window = showInWindow(field);
    const URect client = field->getFrame();
    const auto count = [&](const Pixels& pixels, uint32 colour) {
        int32 n = 0;
        // Leaves out two pixels on each side to skip the edge. A frame of 100 by 20 gives 96 * 16
        // = 1536 pixels, the same number as area below.
        for (int32 y = client.top + 2; y < client.bottom - 2; y++)
            for (int32 x = client.left + 2; x < client.right - 2; x++)
                n += pixels.at(x, y) == colour ? 1 : 0;
        return n;
    };
    const Pixels before = snapshot(window);
    // Samples near the upper right corner, away from the letter. The majority counts below confirm
    // that this colour really fills the field.
    const uint32 background = before.at(client.right - 4, client.top + 4);
    field->focusGained();
    const Pixels focused = snapshot(window);
    const uint32 inverted = focused.at(client.right - 4, client.top + 4);
    EXPECT_NE(inverted, background);
    // The area takes the new colour, and the letter still stands out of it.
    const int32 area = (client.getWidth() - 4) * (client.getHeight() - 4);
    EXPECT_GT(count(before, background), area / 2);
    EXPECT_GT(count(focused, inverted), area / 2);
    // If the letter had the same colour as the area, the count would equal area, so a smaller
    // count shows that it is still visible.
    EXPECT_LT(count(focused, inverted), area);
    field->focusLost();
    EXPECT_EQ(snapshot(window).at(client.right - 4, client.top + 4), background);
}
