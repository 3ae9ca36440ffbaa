/*
 * Covers the tables of colours, metrics and fonts in UScheme, and the sources that fill them:
 * built-in defaults, the platform theme, skin sections and colour themes. Expected theme colours
 * are queried from the platform at run time instead of being written down. Later tests write the
 * tables back to skin nodes and check the static slots that hold the application, dialog and
 * current schemes. Those slots outlive a test, so each test that fills them ends up calling
 * releaseSchemes.
 */
#include "framework/ui/drawing/UScheme.h"

#include "framework/ui/application/UApplication.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/controls/UDelegatingScheme.h"
#include "framework/ui/drawing/UColorTheme.h"
#include "framework/ui/drawing/UFontTable.h"
#include "framework/ui/drawing/tests/GoldenImageTestSupport.h"
#include "framework/ui/skin/FFontNode.h"
#include "platform/PlatTheme.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Makes theme queries fail for as long as the object lives. Since the destructor switches them
// back, a test that leaves early through an ASSERT does not spoil the ones after it.
struct ThemeFailing {
    ThemeFailing() { plat::setThemeQueriesFail(true); }
    ~ThemeFailing() { plat::setThemeQueriesFail(false); }
};

// Builds the expected colour from the platform's own answer, packing the 8-bit channels as
// 0xRRGGBB. A failed query is reported by the EXPECT, but the function still returns a colour.
UColor themeBrush(int32 brush) {
    plat::ThemeRGB rgb;
    EXPECT_TRUE(plat::queryThemeBrush(brush, 24, false, rgb));
    return UColor(uint32(rgb.red) << 16 | uint32(rgb.green) << 8 | rgb.blue);
}

TEST(USchemeTest, ANewSchemeDrawsBlackPensAndWhiteBrushes) {
    const UScheme scheme;
    for (int32 i = 0; i < UScheme::kColorCount; ++i) {
        // A plain int picks an indexed colour, so UColor(1) is white and not RGB 1. The u suffix
        // on other constants selects the packed 0xRRGGBB form; dropping it changes the meaning.
        EXPECT_EQ(scheme.getPen(i).color, UColor(0)) << i;
        EXPECT_EQ(scheme.getBrush(i).color, UColor(1)) << i;
    }
    EXPECT_EQ(scheme.getMetric(1), 26);
    EXPECT_EQ(scheme.getMetric(15), 16);
    EXPECT_EQ(scheme.getTransparentColor(), UColor(1));
}

TEST(USchemeTest, IndicesOutsideTheTablesAreRefused) {
    UScheme scheme;
    // Entry 0 gets a recognisable colour because reads outside the table fall back on it. The
    // valid indices are 0 to 38, so the writes to 39 and -1 are dropped and both reads return
    // 0x123456.
    scheme.setColor(0, UColor(0x123456u));
    scheme.setColor(39, UColor(0xFF0000u));
    scheme.setColor(-1, UColor(0xFF0000u));
    EXPECT_EQ(scheme.getColor(39), UColor(0x123456u));
    EXPECT_EQ(scheme.getPen(-1).color, UColor(0x123456u));
    scheme.setMetric(16, 99);
    // The 99 was not stored; the out-of-range read gives 8 instead.
    EXPECT_EQ(scheme.getMetric(16), 8);
    EXPECT_EQ(&scheme.getFont(14), &scheme.getFont(0));
    EXPECT_EQ(UScheme::getColorName(39), nullptr);
    EXPECT_STREQ(UScheme::getColorName(38), "datafieldledback");
    // Names are matched with their case: "PanelBack" is unknown while "panelback" is entry 19.
    // Unknown and null names both give -1.
    EXPECT_EQ(UScheme::findColorIndex("PanelBack"), -1);
    EXPECT_EQ(UScheme::findColorIndex("panelback"), 19);
    EXPECT_EQ(UScheme::findFontIndex("smallsongpos"), 13);
    EXPECT_EQ(UScheme::findMetricIndex("listrowheight"), 7);
    EXPECT_EQ(UScheme::findMetricIndex(nullptr), -1);
}

TEST(USchemeTest, ThemeColoursComeFromTheThemeOrStayDefault) {
    UScheme themed;
    themed.loadThemeColors();
    // Scheme indices and theme brush numbers are separate series: colour 17 takes brush 15, while
    // 25 and 30 share brush -3. The pen of the same index must follow its colour.
    EXPECT_EQ(themed.getColor(17), themeBrush(15));
    EXPECT_EQ(themed.getPen(17).color, themeBrush(15));
    EXPECT_EQ(themed.getColor(25), themeBrush(-3));
    EXPECT_EQ(themed.getColor(30), themeBrush(-3));
    // These two keep fixed colours even though the theme is answering.
    EXPECT_EQ(themed.getColor(6), UColor(0));
    EXPECT_EQ(themed.getColor(32), UColor(25));

    // From here to the end of the test theme queries fail, so the same indices must show their
    // built-in defaults. The scheme above was loaded before and is not affected.
    ThemeFailing failing;
    UScheme plain;
    plain.loadThemeColors();
    EXPECT_EQ(plain.getColor(17), UColor(4));
    EXPECT_EQ(plain.getColor(25), UColor(12));
    EXPECT_EQ(plain.getColor(30), UColor(5));
    plain.loadThemeFonts();
    // Without the theme's answers metric 12 becomes 23; with them, the font test below gets 24.
    EXPECT_EQ(plain.getMetric(6), 15);
    EXPECT_EQ(plain.getMetric(12), 23);
}

TEST(USchemeTest, ThemeFontsTakeTheirFacesSizesAndStyles) {
    UScheme scheme;
    // A deliberately wrong value: loading the fonts must overwrite it, giving 24 further down.
    scheme.setMetric(12, 1);
    scheme.loadThemeFonts();
    EXPECT_STREQ(scheme.getFont(0).getName(), "Lucida Grande");
    EXPECT_EQ(scheme.getFont(0).getSize(), 13);
    EXPECT_EQ(scheme.getFont(6).getStyle(), UFont::kBold);
    EXPECT_STREQ(scheme.getFont(7).getName(), "Monaco");
    // Not installed: the fallback face.
    EXPECT_STREQ(scheme.getFont(12).getName(), "Lucida Grande");
    EXPECT_EQ(scheme.getFont(13).getSize(), 10);
    EXPECT_EQ(scheme.getMetric(12), 24);
    EXPECT_EQ(scheme.getMetric(6), 15);

    // The language is global, so it is reset as soon as the fonts are loaded. The faces are picked
    // during loading, which is why the checks can come after the reset.
    ULanguage::get().setLanguage(ULanguage::kJapanese);
    UScheme japanese;
    japanese.loadThemeFonts();
    ULanguage::get().reset();
    // Osaka may not be installed where the test runs, so the expected face depends on the font
    // table.
    const char* expected = UFontTable::getInstance()->findFont("Osaka") ? "Osaka" : "Lucida Grande";
    for (int32 i = 0; i < UScheme::kFontCount; ++i)
        EXPECT_STREQ(japanese.getFont(i).getName(), expected) << i;
    EXPECT_EQ(japanese.getFont(6).getSize(), 14);
}

TEST(USchemeTest, SkinSectionsSetColoursSizesFontsAndNamedColours) {
    UScheme scheme;
    FSchemeNode section;
    // This name belongs to the scheme's own table, entry 19, so it does not count as a named
    // colour; "accent" is not in the table and does.
    section.addChild(new FColorNode("panelback", UColor(0x112233u)));
    section.addChild(new FColorNode("accent", UColor(0x445566u)));
    // A repeated name replaces the earlier value: one named colour remains, with 0x778899.
    section.addChild(new FColorNode("accent", UColor(0x778899u)));
    section.addChild(new FSizeNode("buttonheight", 31));
    section.addChild(new FSizeNode("nosuchsize", 5));
    auto* font = new FFontNode("label");
    // Faces are tried in order and the first installed one wins, so "Nothing Here" is passed over
    // for Geneva.
    font->faces = "Nothing Here, Geneva";
    font->size = 17;
    font->color = UColor(0xFF0000u);
    section.addChild(font);
    auto* named = new FFontNode("data");
    named->faces = "No Face, DejaVu Serif";
    named->size = 9;
    section.addChild(named);
    auto* unknownFont = new FFontNode("tab");
    // No listed face is installed here, so the font must keep the face it had.
    unknownFont->faces = "No Face At All";
    section.addChild(unknownFont);
    // An unknown cursor and an unknown tag are skipped, like the unknown size above; the read
    // still returns true.
    section.addChild(new FCursorNode("no-such-cursor", nullptr));
    section.addChild(new FTagNode("strange"));
    // Size nodes must not touch the colour table: colour 12 is still UColor(1) after the read.
    section.addChild(new FSizeNode("datafieldback", 3));
    // Copied, because getFont returns a reference into the scheme, which the read may change.
    const UFont tabBefore(scheme.getFont(10));

    EXPECT_TRUE(scheme.readSkinScheme(&section));
    EXPECT_EQ(scheme.getColor(19), UColor(0x112233u));
    EXPECT_EQ(scheme.getPen(19).color, UColor(0x112233u));
    EXPECT_EQ(scheme.countNamedColors(), 1);
    UColor found;
    ASSERT_TRUE(scheme.findColor("accent", found));
    EXPECT_EQ(found, UColor(0x778899u));
    EXPECT_EQ(scheme.getMetric(1), 31);
    EXPECT_EQ(scheme.getFont(1).getSize(), 17);
    EXPECT_STREQ(scheme.getFont(1).getName(), "Geneva");
    EXPECT_EQ(scheme.getFont(1).getColor(), UColor(0xFF0000u));
    EXPECT_STREQ(scheme.getFont(4).getName(), "DejaVu Serif");
    EXPECT_EQ(scheme.getFont(4).getSize(), 9);
    EXPECT_STREQ(scheme.getFont(10).getName(), tabBefore.getName());
    EXPECT_EQ(scheme.getColor(12), UColor(1));

    UColor fallback;
    // Three kinds of fallback: here 18 is an indexed colour and comes back as UColor(18). In
    // getNamedSchemeColor the 19 is an entry of this scheme, hence the skin's 0x112233. The RGB
    // form finds "accent", so its default goes unused.
    scheme.getNamedColor("missing", 18, fallback);
    EXPECT_EQ(fallback, UColor(18));
    scheme.getNamedSchemeColor("missing", 19, fallback);
    EXPECT_EQ(fallback, UColor(0x112233u));
    scheme.getNamedColorRGB("accent", 0x010203u, fallback);
    EXPECT_EQ(fallback, UColor(0x778899u));

    // Reset goes back to the themed state, not to that of a new scheme: colour 19 becomes theme
    // brush 7, while named colours are emptied.
    EXPECT_TRUE(scheme.reset());
    EXPECT_EQ(scheme.getMetric(1), UScheme().getMetric(1)) << "the skin's sizes go too";
    EXPECT_EQ(scheme.countNamedColors(), 0);
    EXPECT_FALSE(scheme.findColor("accent", found));
    EXPECT_EQ(scheme.getColor(19), themeBrush(7));
}

TEST(USchemeTest, ColourThemesRecolourOnlySchemeNames) {
    UScheme scheme;
    UColorTheme theme("dark");
    // The "scheme." prefix is required: "listfore" without it leaves colour 29 alone. Components
    // are clamped to 1, so (1, 0, 2) becomes FF, 00, FF.
    theme.addItem(new UColorThemeItem("scheme.listback", 1.f, 0.f, 2.f));
    theme.addItem(new UColorThemeItem("listfore", 1.f, 1.f, 0.f));
    // An unknown or null item name is skipped without making the call fail.
    theme.addItem(new UColorThemeItem("scheme.nosuchcolour", 1.f, 1.f, 0.f));
    theme.addItem(new UColorThemeItem(nullptr, 1.f, 1.f, 0.f));
    EXPECT_TRUE(scheme.applyColorTheme(&theme));
    EXPECT_EQ(scheme.getColor(28), UColor(0xFF00FFu));
    EXPECT_EQ(scheme.getColor(29), UColor(1));
    EXPECT_TRUE(scheme.applyColorTheme(nullptr));
}

TEST(USchemeTest, WritersLeaveOneEntryPerRowInIndexOrder) {
    UScheme scheme;
    scheme.loadThemeColors();
    scheme.setMetric(3, 42);
    FSchemeNode section;
    // Stale entries of the three written kinds, which the writers must replace. The cursor node is
    // none of theirs and has to survive, as the single one counted in others.
    section.addChild(new FColorNode("old"));
    section.addChild(new FSizeNode("old"));
    section.addChild(new FFontNode("old"));
    section.addChild(new FCursorNode("arrow"));
    // The second pass shows that writing replaces instead of appending; otherwise there would be
    // 78 colour nodes and not 39.
    for (int pass = 0; pass < 2; ++pass) {
        scheme.writeColors(&section, true);
        scheme.writeMetrics(&section, true);
        scheme.writeFonts(&section, true);
    }
    int32 colors = 0, sizes = 0, fonts = 0, others = 0;
    for (int32 i = 0; i < section.countChildren(); ++i) {
        const FTagNode* node = section.getChild(i);
        switch (node->getType()) {
        case FTagNode::kColor:
            // The running counter is also the expected index, so the nth colour node must hold the
            // nth table entry. Sizes and fonts are checked the same way.
            EXPECT_STREQ(node->getName().str(), UScheme::getColorName(colors));
            EXPECT_EQ(static_cast<const FColorNode*>(node)->color, scheme.getColor(colors));
            ++colors;
            break;
        case FTagNode::kSize:
            EXPECT_EQ(static_cast<const FSizeNode*>(node)->value, scheme.getMetric(sizes));
            ++sizes;
            break;
        case FTagNode::kFont:
            EXPECT_STREQ(node->getName().str(), UScheme::getFontName(fonts));
            ++fonts;
            break;
        default:
            ++others;
        }
    }
    EXPECT_EQ(colors, 39);
    EXPECT_EQ(sizes, 16);
    EXPECT_EQ(fonts, 14);
    EXPECT_EQ(others, 1);
}

TEST(USchemeTest, GraySchemesTakeTheDefaultsAndTheHighlight) {
    UGrayScheme gray;
    gray.loadThemeColors();
    // The theme can answer here, yet colour 17 stays at its default; colour 25 is the one taken
    // from the platform, as the highlight.
    EXPECT_EQ(gray.getColor(17), UColor(4));
    plat::ThemeRGB highlight;
    ASSERT_TRUE(plat::queryHighlightColor(highlight));
    EXPECT_EQ(gray.getColor(25), UColor(uint32(highlight.red) << 16 | uint32(highlight.green) << 8 | highlight.blue));
    gray.setNamedColor("accent", UColor(0x010101u));
    // The clone comes with its own reference, which the deleter releases on leaving the test.
    std::unique_ptr<CmObject, void (*)(CmObject*)> copy(gray.clone(), [](CmObject* o) { o->release(); });
    auto* cloned = static_cast<UGrayScheme*>(copy.get());
    EXPECT_EQ(cloned->getColor(25), gray.getColor(25));
    EXPECT_EQ(cloned->countNamedColors(), 1);
}

TEST(USchemeTest, TheCurrentSchemeFallsBackOnTheApplicationScheme) {
    auto* application = new UScheme;
    UScheme::setApplicationScheme(application);
    UScheme::setDialogScheme(application);
    EXPECT_EQ(UScheme::getCurrentScheme(), application);
    // This scheme lives on the stack while a static slot refers to it, so the slots must be
    // emptied before the function ends.
    UScheme dialog;
    UScheme::setCurrentScheme(&dialog);
    EXPECT_EQ(UScheme::getCurrentScheme(), &dialog);
    // The system scheme does not follow the current one: it still gives the application's.
    EXPECT_EQ(UScheme::getSystemScheme(), application);
    UScheme::releaseSchemes();
    // Once the slots are empty there is nothing to fall back on, and the result is null.
    EXPECT_EQ(UScheme::getCurrentScheme(), nullptr);
    application->release();
}

TEST(USchemeTest, ACurrentSchemeThatWasReplacedFollowsTheReplacement) {
    // The test keeps its own reference to the first scheme until the end, so after the swap a
    // stale slot would show up as a wrong pointer and not as a freed object.
    auto* first = new UScheme;
    UScheme::setApplicationScheme(first);
    UScheme::setCurrentScheme(first);
    auto* second = new UScheme;
    UScheme::setApplicationScheme(second);
    EXPECT_EQ(UScheme::peekCurrentScheme(), second) << "never the scheme the application let go";
    UScheme::releaseSchemes();
    second->release();
    first->release();
}

TEST(USchemeTest, TheApplicationMakesOneThemedSchemeForEverySlot) {
    UApplication application;
    application.initSchemes();
    UScheme* scheme = UScheme::getApplicationScheme();
    ASSERT_NE(scheme, nullptr);
    auto* dialog = dynamic_cast<UDialogScheme*>(UScheme::getDialogScheme());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getDelegate(), scheme);
    // The dialog scheme wraps the application scheme and redirects this index: its colour 17 is
    // the delegate's colour 18.
    EXPECT_EQ(dialog->getColor(17), scheme->getColor(18)) << "dialogs show the dialog background";
    EXPECT_EQ(UScheme::getSelectorScheme(), scheme);
    EXPECT_EQ(UScheme::getCurrentScheme(), scheme);
    EXPECT_EQ(scheme->getColor(17), themeBrush(15));
    EXPECT_STREQ(scheme->getFont(1).getName(), "Lucida Grande");
    // The static slots would otherwise keep the schemes after the application object is gone.
    UScheme::releaseSchemes();
}

} // namespace
