/*
 * Follows theme colours from named float items through the shared theme manager to the scheme, the
 * registered dependents and the tinted bitmaps. Items convert between floats and colours, a theme
 * keeps them in order and stores them as attributes, and the manager selects a theme, saves its
 * state in the default pool and notifies dependents. The manager and the pool outlive a single
 * test, so dependents are removed before they go out of scope, and a test that relies on a certain
 * current theme selects or removes one first. The recorder classes write into a log shared by
 * several dependents, which makes the order of notification visible.
 */
#include "framework/ui/drawing/UColorTheme.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/drawing/IColorThemeDependent.h"
#include "framework/ui/drawing/UColorThemeBitmap.h"
#include "framework/ui/drawing/UColorThemeManager.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UScheme.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// Passes the floats through a temporary item, so its clamping and truncation are what the callers
// see.
UColor colorOf(float r, float g, float b) {
    UColor out;
    UColorThemeItem("x", r, g, b).getColor(out);
    return out;
}

TEST(UColorThemeTest, FloatsBecomeColours) {
    // 1.2 is clamped to 1, -0.1 to 0, and 0.5 * 255 = 127.5 is cut to 127, which is 0x7F00.
    EXPECT_EQ(colorOf(1.2f, -0.1f, 0.5f), UColor(uint16(0xFF00), uint16(0), uint16(0x7F00)));
    // NaN ends as 0; a clamp built on plain comparisons could let it through, since each ordered
    // comparison with NaN is false.
    EXPECT_EQ(colorOf(NAN, 1.f, 0.f), UColor(uint16(0), uint16(0xFF00), uint16(0)));
    UColorThemeItem item("x");
    // Just the upper byte of a component counts: 0x33 is 51 and 51 / 255 = 0.2, while 0x00FF has
    // an upper byte of 0.
    item.setColor(UColor(uint16(0xFF00), uint16(0x3300), uint16(0x00FF)));
    EXPECT_FLOAT_EQ(item.getRed(), 1.f);
    EXPECT_FLOAT_EQ(item.getGreen(), 0.2f);
    EXPECT_FLOAT_EQ(item.getBlue(), 0.f);
}

TEST(UColorThemeTest, StoredFormKeepsOrderNamesFloatsAndExtraItems) {
    UColorTheme theme("t");
    theme.findItem("scheme.buttonface", true)->setColor(0.8f, 0.8f, 0.75f);
    theme.findItem("accent", true)->setColor(0.1f, 0.2f, 0.3f);
    FAttributes stored;
    theme.storeAttributes(stored);
    EXPECT_EQ(stored.getListCount("Items"), 2);

    UColorTheme back("u");
    back.findItem("extra", true)->setColor(1.f, 0.f, 0.f);
    // Loading merges by name: "extra" is not in the stored list and keeps index 0, and the two
    // stored items are appended in their stored order.
    back.loadAttributes(stored);
    ASSERT_EQ(back.getItemCount(), 3);
    EXPECT_STREQ(back.getItem(0)->getName(), "extra");
    EXPECT_STREQ(back.getItem(1)->getName(), "scheme.buttonface");
    EXPECT_STREQ(back.getItem(2)->getName(), "accent");
    EXPECT_FLOAT_EQ(back.getItem(1)->getBlue(), 0.75f);
    EXPECT_FLOAT_EQ(back.getItem(2)->getGreen(), 0.2f);
    EXPECT_FLOAT_EQ(back.getItem(0)->getRed(), 1.f);

    // Empty ids are skipped; a text colour that is no number leaves the component.
    FAttributes odd;
    auto* empty = new FAttributes;
    empty->setString("id", "", true);
    empty->setFloat("red", 0.5);
    odd.queueAttributes("Items", empty);
    auto* texts = new FAttributes;
    texts->setString("id", "accent", true);
    texts->setString("red", "bright", true);
    texts->setString("green", "0.5", true);
    odd.queueAttributes("Items", texts);
    back.loadAttributes(odd);
    EXPECT_EQ(back.getItemCount(), 3);
    EXPECT_FLOAT_EQ(back.getItem(2)->getRed(), 0.1f);
    // Text that does hold a number is converted, so "0.5" replaces the earlier 0.2.
    EXPECT_FLOAT_EQ(back.getItem(2)->getGreen(), 0.5f);

    // Colour 7 is a mark that shows the output is left alone when the name is missing.
    UColor out(7);
    EXPECT_FALSE(back.getColor(out, "missing"));
    EXPECT_EQ(out, UColor(7));
    EXPECT_EQ(back.getColor("extra"), UColor(0xFF0000u));
    EXPECT_TRUE(back.removeItem(back.findItem("extra", false)));
    EXPECT_EQ(back.getItemCount(), 2);
}

// Logs each notification as "name:theme:item", with "-" when no item is given because the whole
// theme was applied.
class Recorder : public IColorThemeDependent {
public:
    Recorder(std::vector<std::string>& log, const char* name) : log(log), name(name) {}
    void colorThemeChanged(UColorTheme* theme, UColorThemeItem* item) override {
        log.push_back(name + ":" + theme->getName() + ":" + (item ? item->getName() : "-"));
    }
    // Held by reference so that several recorders share one log and their relative order can be
    // read from it; the log must outlive them.
    std::vector<std::string>& log;
    std::string name;
};

TEST(UColorThemeTest, ManagerAppliesSelectsAndKeepsState) {
    UColorThemeManager& manager = UColorThemeManager::get();
    FDefaultPool* pool = FDefaultPool::getGlobal();
    ASSERT_NE(pool, nullptr);

    auto* scheme = new UScheme;
    UScheme::setApplicationScheme(scheme);
    std::vector<std::string> log;
    // These are locals whose addresses the manager calls back, so both have to be removed before
    // the test ends.
    Recorder first(log, "a"), second(log, "b");
    manager.addDependent(&first, 0);
    manager.addDependent(&second, 0);

    // A null name selects the default theme, as the empty string does further down.
    manager.selectTheme(nullptr);
    UColorTheme* defaults = manager.getCurrentTheme();
    EXPECT_STREQ(defaults->getName(), "UColorTheme");
    defaults->findItem("scheme.listback", true)->setColor(1.f, 0.f, 1.f);
    // A null theme stands for the current one: the dependents are handed the default theme, as its
    // name in the log shows. The item "scheme.listback" ends up as colour 28 of the application
    // scheme.
    manager.applyTheme(nullptr, nullptr);
    EXPECT_EQ(scheme->getColor(28), UColor(0xFF00FFu));
    EXPECT_EQ(log, (std::vector<std::string>{"a:UColorTheme:-", "b:UColorTheme:-"}));

    // Selecting another theme stores the default one's state in its own group.
    manager.selectTheme("Dark");
    // Each theme has its own group in the pool, named after the theme, with its attributes under
    // "State".
    auto* state = static_cast<FAttributes*>(pool->getObject("UColorTheme\\UColorTheme", "State", "FAttributes", 0));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getListCount("Items"), 1);
    UColorTheme* dark = manager.getCurrentTheme();
    EXPECT_STREQ(dark->getName(), "Dark");
    dark->findItem("accent", true)->setColor(0.f, 1.f, 0.f);

    // Back to the default: the dark state is stored, the default one loaded over the theme.
    defaults->findItem("scheme.listback", false)->setColor(0.f, 0.f, 0.f);
    manager.selectTheme("");
    // The manager keeps its theme objects while another is current, so the pointer taken earlier
    // is still the same theme.
    EXPECT_EQ(manager.getCurrentTheme(), defaults);
    // The black was set after the default's state had been stored on selecting "Dark", so loading
    // that state brings back the red of 1.
    EXPECT_FLOAT_EQ(defaults->findItem("scheme.listback", false)->getRed(), 1.f);
    auto* darkState = static_cast<FAttributes*>(pool->getObject("UColorTheme\\Dark", "State", "FAttributes", 0));
    ASSERT_NE(darkState, nullptr);
    EXPECT_EQ(darkState->getListCount("Items"), 1);

    log.clear();
    manager.removeDependent(&first);
    // Dark is not the current theme here; applying a theme does not require selecting it.
    manager.applyTheme(dark, dark->findItem("accent", false));
    EXPECT_EQ(log, std::vector<std::string>{"b:Dark:accent"});
    manager.removeDependent(&second);

    // Presets: a theme's stored form; nothing for other objects.
    UColor notATheme;
    EXPECT_EQ(manager.savePreset(&notATheme), nullptr);
    CmObject* preset = manager.savePreset(dark);
    ASSERT_NE(preset, nullptr);
    // Blackens the item first, so the green of 1 below can come from nowhere but the preset.
    dark->findItem("accent", false)->setColor(0.f, 0.f, 0.f);
    EXPECT_TRUE(manager.loadPreset(dark, preset));
    EXPECT_FLOAT_EQ(dark->findItem("accent", false)->getGreen(), 1.f);
    EXPECT_TRUE(manager.loadPreset(dark, &notATheme));
    preset->release();

    EXPECT_TRUE(manager.removeTheme("Dark"));
    EXPECT_FALSE(manager.removeTheme("Dark"));
    // The application scheme is cleared before the test gives up its own reference.
    UScheme::setApplicationScheme(nullptr);
    scheme->release();
}

TEST(UColorThemeTest, ThemedBitmapTintsWithItsItem) {
    UColorThemeManager& manager = UColorThemeManager::get();
    manager.selectTheme("Tints");
    UColorTheme* theme = manager.getCurrentTheme();
    theme->findItem("knob", true)->setColor(1.f, 0.5f, 0.f);
    auto* source = new UDIBitmap(UPoint(2, 1), 32);
    uint8* p = source->getBuffer();
    // Two pixels of four bytes in the order alpha, red, green, blue.
    const uint8 pixels[8] = {255, 100, 0, 0, 128, 255, 255, 255};
    std::copy(pixels, pixels + 8, p);
    auto* themed = new UColorThemeBitmap(source, "knob");
    // The themed bitmap holds its own reference, so the source survives this release.
    source->release();
    auto* target = static_cast<UDIBitmap*>(themed->getTarget());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(themed->getWidth(), 2);
    // Reads through the target fetched above. The later checks therefore also need a new tint to
    // be written into that same bitmap instead of a fresh one.
    auto at = [&](int x) {
        const uint8* q = target->getBuffer() + x * 4;
        return std::vector<int>{q[0], q[1], q[2], q[3]};
    };
    // The pixel's brightness is the mean of its components, 100 / 3 = 33, which is then scaled by
    // the item's colour: 33 for red at 1, 16 for green at 0.5 and 0 for blue. Alpha passes through
    // unchanged, as the 128 of the next pixel shows.
    EXPECT_EQ(at(0), (std::vector<int>{255, 33, 16, 0}));
    EXPECT_EQ(at(1), (std::vector<int>{128, 255, 127, 0}));

    // Another item leaves it; its own item or the whole theme tint again.
    UColorThemeItem* other = theme->findItem("other", true);
    theme->findItem("knob", false)->setColor(0.f, 0.f, 1.f);
    manager.applyTheme(theme, other);
    // The item is already blue, but neither setting its colour nor applying another item renews
    // the tint.
    EXPECT_EQ(at(0), (std::vector<int>{255, 33, 16, 0}));
    manager.applyTheme(theme, nullptr);
    EXPECT_EQ(at(0), (std::vector<int>{255, 0, 0, 33}));
    theme->findItem("knob", false)->setColor(0.f, 1.f, 0.f);
    manager.applyTheme(theme, theme->findItem("knob", false));
    EXPECT_EQ(at(0), (std::vector<int>{255, 0, 33, 0}));
    themed->release();
    // Unregistered: applying after its end reaches nothing freed.
    manager.applyTheme(theme, nullptr);
    manager.removeTheme("Tints");
}

} // namespace

namespace {

// Logs nothing but its number, which is enough to check the order of calls.
class Silent : public IColorThemeDependent {
public:
    explicit Silent(std::vector<int>& log, int id) : log(log), id(id) {}
    void colorThemeChanged(UColorTheme*, UColorThemeItem*) override { log.push_back(id); }
    std::vector<int>& log;
    int id;
};

TEST(UColorThemeSharedTest, DependentEntriesCompareByDependentAndOrder) {
    std::vector<int> log;
    Silent a(log, 1), b(log, 2), c(log, 3);
    // Equality looks at the dependent and ignores the order, while compare looks at the order and
    // ignores the dependent. So first and other compare as 0 without being equal.
    DependentEntry first(&a, 5), sameDependent(&a, -3), other(&b, 5);
    EXPECT_TRUE(first.isEqual(&sameDependent));
    EXPECT_FALSE(first.isEqual(&other));
    EXPECT_EQ(first.compare(&other), 0);
    EXPECT_EQ(first.compare(&sameDependent), 1);
    EXPECT_EQ(sameDependent.compare(&first), -1);
    EXPECT_STREQ(first.getClassName(), "CmObject");

    // The manager tells its dependents by order, equal orders as they came.
    UColorThemeManager& manager = UColorThemeManager::get();
    // The order -1 comes before 10 although it is added second, and a precedes c because it was
    // added earlier with the same order.
    manager.addDependent(&a, 10);
    manager.addDependent(&b, -1);
    manager.addDependent(&c, 10);
    manager.applyTheme(nullptr, nullptr);
    EXPECT_EQ(log, (std::vector<int>{2, 1, 3}));
    for (IColorThemeDependent* dependent :
         {static_cast<IColorThemeDependent*>(&a), static_cast<IColorThemeDependent*>(&b),
          static_cast<IColorThemeDependent*>(&c)})
        manager.removeDependent(dependent);
    log.clear();
    manager.applyTheme(nullptr, nullptr);
    EXPECT_TRUE(log.empty());
}

TEST(UColorThemeSharedTest, IdentitiesAndClones) {
    UColorThemeItem item("accent", 0.25f, 0.5f, 1.f);
    // A clone belongs to the caller, who has to release it.
    auto* itemCopy = static_cast<UColorThemeItem*>(item.clone());
    EXPECT_TRUE(itemCopy->isTypeOf("UColorThemeItem"));
    EXPECT_STREQ(itemCopy->getName(), "accent");
    EXPECT_FLOAT_EQ(itemCopy->getGreen(), 0.5f);
    itemCopy->release();

    UColorTheme theme("Dark");
    theme.findItem("a", true)->setColor(1.f, 0.f, 0.f);
    theme.findItem("b", true);
    auto* themeCopy = static_cast<UColorTheme*>(theme.clone());
    EXPECT_TRUE(themeCopy->isTypeOf("UColorTheme"));
    EXPECT_TRUE(themeCopy->isKindOf("CmObject"));
    EXPECT_STREQ(themeCopy->getName(), "Dark");
    ASSERT_EQ(themeCopy->getItemCount(), 2);
    EXPECT_NE(themeCopy->getItem(0), theme.getItem(0)) << "items of its own";
    EXPECT_FLOAT_EQ(themeCopy->getItem(0)->getRed(), 1.f);
    themeCopy->release();

    // The manager refuses to be copied and answers null.
    EXPECT_EQ(UColorThemeManager::get().clone(), nullptr);
    EXPECT_STREQ(UColorThemeManager::get().getClassName(), "UColorThemeManager");

    auto* source = new UDIBitmap(UPoint(2, 2), 32);
    auto* themed = new UColorThemeBitmap(source, "accent");
    auto* themedCopy = static_cast<UColorThemeBitmap*>(themed->clone());
    EXPECT_TRUE(themedCopy->isKindOf("UDelegatedBitmap"));
    EXPECT_TRUE(themedCopy->isTypeOf("UColorThemeBitmap"));
    EXPECT_EQ(themedCopy->getSource(), source);
    EXPECT_STREQ(themedCopy->getItemName(), "accent");
    // Both bitmaps share the source, but each has a target of its own, so tinting one does not
    // write into the other.
    EXPECT_NE(themedCopy->getTarget(), themed->getTarget());
    // The original goes first, to show that the copy lives on its own references. Once both are
    // gone, the source is back at the test's single reference.
    themed->release();
    EXPECT_EQ(themedCopy->getWidth(), 2);
    themedCopy->release();
    EXPECT_EQ(source->getRefCount(), 1);
    source->release();

    struct Text {
        int32 index;
        const char* text;
    };
    for (const Text& t : {Text{0, "Color Theme"}, Text{1, "Edit Theme..."}, Text{2, "Close"}, Text{3, "Add Item"},
                          Text{4, "Rename Item"}, Text{5, "Name:"}})
        EXPECT_STREQ(UColorThemeManager::getEditorText(t.index), t.text);
    // The texts run from index 0 to 5, and an index past the end gives null.
    EXPECT_EQ(UColorThemeManager::getEditorText(6), nullptr);
}

TEST(UColorThemeSharedTest, SavingTheDefaultsMakesTheDefaultThemeWhenNoneIsCurrent) {
    UColorThemeManager& manager = UColorThemeManager::get();
    FDefaultPool* pool = FDefaultPool::getGlobal();
    ASSERT_NE(pool, nullptr);
    manager.selectTheme("Passing");
    manager.getCurrentTheme()->findItem("x", true)->setColor(0.f, 1.f, 0.f);
    // Stores the current theme's state without a change of theme.
    UColorThemeManager::saveCurrentTheme();
    auto* state = static_cast<FAttributes*>(pool->getObject("UColorTheme\\Passing", "State", "FAttributes", 0));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getListCount("Items"), 1);

    ASSERT_TRUE(manager.removeTheme("Passing"));
    // Removing the current theme leaves none selected, which is the state the next call has to
    // cope with.
    EXPECT_FALSE(manager.hasCurrentTheme());
    UColorThemeManager::saveCurrentTheme();
    EXPECT_TRUE(manager.hasCurrentTheme());
    EXPECT_STREQ(manager.getCurrentTheme()->getName(), "UColorTheme");
    EXPECT_NE(pool->getObject("UColorTheme\\UColorTheme", "State", "FAttributes", 0), nullptr);
}

} // namespace
