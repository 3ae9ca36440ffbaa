/*
 * Checks the cross hair cursor, the field for its width and the preference page that edits, stores
 * and toggles its settings. The settings are one global object: the preference writes to it, and a
 * cursor takes them over when applySettings is called, so the tests change the settings first and
 * apply them afterwards. From there the tests follow them into line bands, painted pixels, the
 * defaults pool and attributes. What a test changes globally, such as the settings, stored
 * defaults, commands or the preference manager, has to be put back when it ends.
 */
#include "framework/ui/controls/UCrossHairCursor.h"

#include "framework/ui/controls/UCrossHairPreference.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GPreferenceManager.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FMessage.h"

#include <vector>

namespace {

// A view that records what is invalidated in it.
class RecordingView : public UView {
public:
    explicit RecordingView(const URect& frame) : UView(frame) {}
    // Notes the rectangle and then passes it on, so the view still repaints as usual.
    bool invalidate(const URect& rect) override {
        invalidated.push_back(rect);
        return UView::invalidate(rect);
    }
    std::vector<URect> invalidated;
};

// Restores the settings and removes the stored defaults after a test, since both are global and
// would otherwise leak into the next one. The pool may not exist, so it is checked first.
class UCrossHairCursorTest : public ControlFixture {
protected:
    UCrossHairCursorTest() : saved(UCrossHairSettings::get()) {}
    ~UCrossHairCursorTest() override {
        UCrossHairSettings::get() = saved;
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->removeDefaults("UCrossHairCursor", 0);
    }
    // A copy and not a reference, taken before the test body can change anything.
    UCrossHairSettings saved;
};

// For m = 2 and the position 40 the vertical band runs from 38 to 44, three times m wide. The
// painted part is narrower: 2 * 2 - 1 = 3 pixels, one of line and two of mask, so two red pixels
// are counted.
TEST_F(UCrossHairCursorTest, BandsFollowTheMaskWidth) {
    // Mask and line get clearly different colours so that they can be told apart in the snapshot.
    UCrossHairSettings::get().maskColor = 0xFF0000u;
    UCrossHairSettings::get().lineColor = 0x0000FFu;
    UCrossHairSettings::get().lineStyle = 0;
    for (int32 m = 1; m <= 3; ++m) {
        auto* view = new UCrossHairView(URect(0, 0, 100, 60));
        UDocWindow* window = showInWindow(view, URect(100, 100, 200, 160));
        UCrossHairCursor* cursor = view->getCursor();
        UCrossHairSettings::get().maskWidth = m;
        // The view's cursor already exists when the setting changes, so it must be told to take
        // the new width.
        cursor->applySettings();
        cursor->moveTo(UPoint(40, 30));
        cursor->show();
        URect vertical, horizontal;
        cursor->getLineBands(vertical, horizontal);
        EXPECT_EQ(vertical, URect(40 - m, 0, 40 + 2 * m, 60)) << m;
        EXPECT_EQ(horizontal, URect(0, 30 - m, 100, 30 + 2 * m)) << m;
        // The band is 2m - 1 pixels wide: the line and m - 1 pixels of mask on each side.
        const Pixels p = snapshot(window);
        int32 red = 0;
        // Row 10 is clear of the horizontal band around 30, and the columns 30 to 49 cover the
        // widest vertical band, 37 to 46 for m = 3.
        for (int32 x = 30; x < 50; ++x)
            if (p.at(x, 10) == 0xFF0000u) ++red;
        EXPECT_EQ(red, 2 * (m - 1)) << m;
        EXPECT_EQ(p.at(40, 10), 0x0000FFu) << m;
    }
}

// Moving from x = 20 to x = 50 at the same height leaves the horizontal band where it was. Just
// the old and the new vertical band are invalidated, in that order.
TEST_F(UCrossHairCursorTest, AHorizontalMoveRepaintsOnlyTheVerticalBandsAndStyleOneHasNoHorizontalLine) {
    auto* view = new RecordingView(URect(0, 0, 100, 60));
    showInWindow(view, URect(100, 100, 200, 160));
    auto* cursor = new UCrossHairCursor(view, 0);
    cursor->applySettings();
    cursor->moveTo(UPoint(20, 30));
    cursor->show();
    URect oldVertical, horizontal;
    cursor->getLineBands(oldVertical, horizontal);
    // Showing the cursor invalidates its bands too, so the record is emptied before the move that
    // is being tested.
    view->invalidated.clear();
    cursor->moveTo(UPoint(50, 30));
    URect newVertical, sameHorizontal;
    cursor->getLineBands(newVertical, sameHorizontal);
    EXPECT_EQ(view->invalidated, (std::vector<URect>{oldVertical, newVertical}));
    cursor->release();

    // With this style the horizontal band stays empty, and showing the cursor must invalidate one
    // rectangle, not an empty second one as well.
    auto* lone = new UCrossHairCursor(view, UCrossHairCursor::kVerticalOnly);
    lone->applySettings();
    lone->moveTo(UPoint(10, 10));
    URect vertical, none;
    lone->getLineBands(vertical, none);
    EXPECT_TRUE(none.isEmpty());
    view->invalidated.clear();
    lone->show();
    EXPECT_EQ(view->invalidated, (std::vector<URect>{vertical}));
    lone->release();
}

// The field stores m but shows the painted width 2m - 1, so 1, 2 and 3 read as 1, 3 and 5.
TEST_F(UCrossHairCursorTest, TheWidthFieldShowsTheBandAndStoresTheSetting) {
    auto* width = new CCursorWidthValue;
    for (int32 v = 1; v <= 3; ++v) {
        width->setValue(v);
        FTypes::String text;
        width->toString(text);
        EXPECT_EQ(std::string(text.str()), std::to_string(2 * v - 1));
    }
    // An even number has no exact match: 4 is stored as 2, which shows as 3. A number that is too
    // large, such as 99, ends at the maximum of 3.
    width->fromString("4");
    EXPECT_EQ(width->getValue(), 2);
    width->fromString("99");
    EXPECT_EQ(width->getValue(), 3);
    CmObject* copy = width->clone();
    EXPECT_TRUE(copy->isTypeOf("UIntValue"));
    copy->release();
    width->release();
}

// Takes the settings through both kinds of storage. The key names differ: the defaults use "Mask
// Width" and the attributes "MaskWidth", and a changed name would no longer find what was stored.
TEST_F(UCrossHairCursorTest, DefaultsAndAttributesRoundTripAndBoundTheMaskWidth) {
    auto* preference = new UCrossHairPreference;
    preference->resetToDefaults();
    static_cast<UValue*>(preference->getValue("maskWidth"))->setValue(3);
    // Editing the page's value does not change the settings by itself; apply copies it over.
    preference->apply();
    EXPECT_EQ(UCrossHairSettings::get().maskColor, 0xAAFFAAu);
    EXPECT_EQ(UCrossHairSettings::get().lineStyle, 1);
    preference->saveToDefaults();
    // Puts the settings back to their constructed state, so the values checked next must have come
    // from the pool.
    UCrossHairSettings::get() = UCrossHairSettings();
    preference->loadFromDefaults();
    EXPECT_EQ(UCrossHairSettings::get().maskWidth, 3);
    EXPECT_EQ(UCrossHairSettings::get().maskColor, 0xAAFFAAu);

    // Stored widths out of range come back into 1..3; a missing colour keeps the current one.
    FDefaults* group = FDefaultPool::getGlobal()->getDefaults("UCrossHairCursor", 0, true);
    group->remove("Mask Color");
    UCrossHairSettings::get().maskColor = 0x123456u;
    // Pairs of stored and bounded width: 0 and -1 come up to 1, and 1000 comes down to 3. The pair
    // inside the range is last on purpose for the checks that follow: it leaves the width at 2,
    // which the round trip below expects.
    const std::pair<int64, int32> widths[] = {{0, 1}, {-1, 1}, {1000, 3}, {2, 2}};
    for (const auto& [stored, bounded] : widths) {
        group->setInt64("Mask Width", stored);
        preference->loadFromDefaults();
        EXPECT_EQ(UCrossHairSettings::get().maskWidth, bounded) << stored;
        FAttributes attributes;
        attributes.setInt("MaskWidth", stored);
        preference->loadAttributes(attributes);
        EXPECT_EQ(UCrossHairSettings::get().maskWidth, bounded) << stored;
    }
    EXPECT_EQ(UCrossHairSettings::get().maskColor, 0x123456u);

    FAttributes stored;
    preference->storeAttributes(stored);
    UCrossHairSettings::get() = UCrossHairSettings();
    preference->loadAttributes(stored);
    EXPECT_EQ(UCrossHairSettings::get().maskWidth, 2);
    EXPECT_EQ(UCrossHairSettings::get().lineStyle, 1);
    preference->release();
}

// The command toggles, so the first run inverts the setting and the second brings it back.
// CanInterpret answers 1 for the same action but must change nothing.
TEST_F(UCrossHairCursorTest, InterpretTwiceRestoresTheSetting) {
    auto* preference = new UCrossHairPreference;
    auto* enabled = static_cast<UValue*>(preference->getValue("enabled"));
    const bool before = UCrossHairSettings::get().enabled;
    auto* action = new GAction("Preferences", "Tools - Use Cross Hair Cursor");
    FMessage ask("CanInterpret");
    ask.setObject("Action", action, 0);
    EXPECT_EQ(preference->notify(&ask), 1);
    EXPECT_EQ(UCrossHairSettings::get().enabled, before);
    for (int i = 0; i < 2; ++i) {
        FMessage interpret("Interpret");
        interpret.setObject("Action", action, 0);
        EXPECT_EQ(preference->notify(&interpret), 1);
        EXPECT_EQ(UCrossHairSettings::get().enabled, i == 0 ? !before : before);
        // The value on the page has to follow the toggle, or a later apply would write the old
        // state back.
        EXPECT_EQ(enabled->getValue() != 0, UCrossHairSettings::get().enabled);
    }
    // Same category but another name: the preference must leave such an action to others.
    auto* other = new GAction("Preferences", "Something Else");
    FMessage foreign("Interpret");
    foreign.setObject("Action", other, 0);
    EXPECT_EQ(preference->notify(&foreign), 0);
    other->release();
    action->release();
    preference->release();
}

// Installs twice. The first call is checked for the command alone; the second runs with a manager
// in place and must also add the page, found under the given path plus its own title.
TEST_F(UCrossHairCursorTest, InstallRegistersTheCommandAndAPageOfThePreferenceManager) {
    const char* tools[] = {"Tools", nullptr};
    UCrossHairPreference::install(tools);
    EXPECT_NE(GCommandManager::global().findCommand("Preferences", "Tools - Use Cross Hair Cursor"), nullptr);
    auto* manager = new GPreferenceManager;
    gPreferenceManager = manager;
    UCrossHairPreference::install(tools);
    const char* page[] = {"Tools", "Cross Hair Cursor", nullptr};
    auto* preference = dynamic_cast<UCrossHairPreference*>(manager->findPreference(page));
    ASSERT_NE(preference, nullptr);
    EXPECT_FALSE(preference->isPageItem()) << "a page of its own";
    FString key;
    EXPECT_TRUE(preference->getPresetKey(key));

    // The manager's defaults hooks and the editor's buttons reach the settings through the
    // preference operations.
    UCrossHairSettings::get().maskWidth = 3;
    // The width 3 is written, the setting is changed to 1, and reading brings back 3, so both
    // directions are covered.
    manager->writeAllDefaults();
    EXPECT_EQ(FDefaultPool::getGlobal()->getDefaults("UCrossHairCursor", 0, false)->getInt("Mask Width"), 3);
    UCrossHairSettings::get().maskWidth = 1;
    manager->readAllDefaults();
    EXPECT_EQ(UCrossHairSettings::get().maskWidth, 3);
    // The reset works on the edited state; applyEdit then carries the default width of 2 into the
    // settings.
    preference->resetToDefault();
    preference->applyEdit();
    EXPECT_EQ(UCrossHairSettings::get().maskWidth, 2);
    // Without the skin's template there is no page to show.
    EXPECT_EQ(preference->createView(URect(0, 0, 300, 200)), nullptr);
    // The global pointer is cleared before the manager is released, so it does not point at a
    // deleted object. The command is removed because the global command manager outlives the test.
    gPreferenceManager = nullptr;
    manager->release();
    GCommandManager::global().removeCommand("Preferences", "Tools - Use Cross Hair Cursor");
}

} // namespace
