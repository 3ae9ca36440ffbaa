/*
 * Tests the window and dialog schemes against small skins written to a temporary folder at run
 * time. A test picks what the skin contains, loads it through the global skin builder, and then
 * examines drawn pixels, the class of created controls or the identity of shared objects. Because
 * the skin bitmaps and the builder are global, the fixture removes both after each of its tests,
 * so that none inherits the skin of another. Objects are reference counted, and the tests release
 * by hand what they create with new.
 */
#include "sampler/editor/plugin-ui/KorvelScheme.h"

#include "framework/foundation/FInitializer.h"
#include "framework/files/FNPath.h"
#include "framework/ui/controls/UBitmapScrollBar.h"
#include "framework/ui/controls/tests/ControlTestSupport.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UIconDict.h"
#include "framework/ui/menus/UScrollBar.h"
#include "framework/ui/menus/UTextDisplay.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/tests/SkinTestSupport.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/skin/UIWizard.h"
#include "sampler/editor/plugin-ui/KorvelDialogScheme.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

namespace {

// Written as 0xRRGGBB, the form in which the pixel checks compare them.
constexpr uint32 kTrack = 0x4060A0u, kFilled = 0xE08020u, kBackground = 0xE8E8E8u;

// A folder skin written for the test: a "progressBar" of 100 x 20 (its upper half the track, its
// lower half the filled bar) and a "scrollbar" collection of that many bitmaps.
class SkinFolder {
public:
    SkinFolder() {
        // mkdtemp replaces the X characters in place, which is why it gets a writable string; root
        // is set only if the folder was made.
        std::string pattern = (std::filesystem::temp_directory_path() / "korvel-scheme-XXXXXX").string();
        if (mkdtemp(pattern.data())) root = pattern;
    }
    ~SkinFolder() {
        // With an error code remove_all reports a failure instead of throwing, which a destructor
        // must not do.
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }
    // Rewrites the skin file from scratch, so one test can load several skins in turn. A negative
    // nativeScrollbars leaves the define out altogether, which differs from writing 0: it lets the
    // caller's default show. The change is announced only after a successful load.
    bool load(bool progressBar, int32 scrollBitmaps, int32 nativeScrollbars) {
        writePng("bar.png", 100, 20, [](int, int y) { return y < 10 ? kTrack : kFilled; });
        writePng("part.png", 8, 8, [](int, int) { return 0x808080u; });
        std::string text = "<skin><definitions>";
        if (nativeScrollbars >= 0)
            text += "<define name=\"Use Native Scrollbars\" value=\"" + std::to_string(nativeScrollbars) + "\"/>";
        text += "</definitions><resources>";
        if (progressBar) text += "<bitmap name=\"progressBar\" path=\"bar.png\"/>";
        text += "<collection name=\"scrollbar\">";
        for (int32 i = 0; i < scrollBitmaps; ++i)
            text += "<bitmap name=\"s" + std::to_string(i) + "\" path=\"part.png\"/>";
        text += "</collection></resources></skin>";
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before it is loaded below.
        std::ofstream(root / "skin.xml") << text;
        FNPath path((root / "skin.xml").c_str(), FPath::kFile);
        if (!UIWizard::getInstance()->loadSkinFile(path)) return false;
        UIWizard::getInstance()->notifySkinChanged();
        return true;
    }

private:
    void writePng(const char* name, int width, int height, const std::function<uint32(int, int)>& colour) {
        std::vector<uint8> bytes;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint32 c = colour(x, y);
                // Four bytes a pixel in the order alpha, red, green, blue, with alpha full; hence
                // the row length of width * 4 below.
                bytes.insert(bytes.end(), {0xFF, uint8(c >> 16), uint8(c >> 8), uint8(c)});
            }
        plat::writePng((root / name).string(), bytes.data(), width, height, width * 4);
    }
    std::filesystem::path root;
};

// Draws progress bars of the scheme, one row each, 100 pixels wide from x 10.
class ProgressView : public UView {
public:
    ProgressView(const URect& frame, UScheme* scheme) : UView(frame), scheme(scheme) {}
    bool draw(const URect& updateRect) override {
        // Row i covers y from 10 + 30 * i to 30 + 30 * i: bars 20 high with gaps of 10. The pixel
        // positions in the tests are worked out from this.
        UDrawPort port(this);
        for (size_t i = 0; i < rows.size(); ++i)
            scheme->drawProgress(port, URect(10, 10 + 30 * int32(i), 110, 30 + 30 * int32(i)), rows[i].first,
                                 rows[i].second);
        return true;
    }
    // Borrowed without a reference, so the tests close the window before they release the scheme.
    UScheme* scheme;
    std::vector<std::pair<float, const char*>> rows;
};

class KorvelSchemeTest : public ControlFixture {
protected:
    // The global skin bitmaps follow the builder they were made under: both go together, as at the
    // module's shut-down.
    ~KorvelSchemeTest() override {
        // The bitmaps go first, while the builder they follow still exists.
        KorvelSkinBitmaps::releaseAll();
        UIWizard::deleteInstance();
    }
    // As a member it is destroyed after the destructor's body above, so the skin's files outlast
    // the builder that loaded them.
    SkinFolder skin;
};

} // namespace

TEST_F(KorvelSchemeTest, ProgressBarsFromTheSkin) {
    ASSERT_TRUE(skin.load(true, 0, -1));
    // Here the skin is loaded before the scheme exists, so the progress bitmap has to find its
    // picture in a skin that is already current.
    auto* korvel = new KorvelScheme;
    korvel->loadThemeColors();
    korvel->loadThemeFonts();
    auto* view = new ProgressView(URect(0, 0, 120, 190), korvel);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Six rows end at y 180, within the view's height of 190. The text of the negative row must
    // not appear.
    view->rows = {{0.25f, "25%"}, {0.f, nullptr}, {1.f, nullptr}, {-1.f, "ignored"}, {nan, nullptr}, {2.f, nullptr}};
    UDocWindow* window = showInWindow(view, URect(100, 100, 220, 290));
    EXPECT_TRUE(matchesGolden("korvel-progress", window));
    Pixels pixels = snapshot(window);
    struct Probe {
        int32 row, x;
        uint32 colour;
    } probes[] = {
        {0, 10, kFilled}, {0, 34, kFilled},  {0, 35, kTrack}, {0, 109, kTrack}, // 25 filled, 75 track
        {1, 10, kTrack},  {1, 109, kTrack},                                     // only the track
        {2, 10, kFilled}, {2, 109, kFilled},                                    // only the filled part
        {4, 10, kTrack},  {4, 109, kTrack},                                     // not a number: none
        {5, 10, kFilled}, {5, 109, kFilled},                                    // beyond 1: all
    };
    // The probes lie two pixels below a row's top. For row 0 the split is at 10 + 25 = 35, so x 34
    // is the last filled pixel and x 35 the first of the track.
    for (const Probe& p : probes)
        EXPECT_EQ(pixels.at(p.x, 12 + 30 * p.row), p.colour) << "row " << p.row << " x " << p.x;
    // Below 0 the rect is filled with brush 17 and the text is left out.
    const uint32 windowBack = korvel->getBrush(17).color.getRGB();
    // Row 3 covers y 100 to 120; the probes run from its left edge over the middle to its last
    // column.
    for (int32 x : {10, 60, 109})
        for (int32 y : {100, 105, 109})
            EXPECT_EQ(pixels.at(x, y), windowBack) << x << "," << y;
    window->close();
    // This window has been closed by hand, so its entry is taken off the fixture's list as well.
    windows.pop_back();
    korvel->release();
}

TEST_F(KorvelSchemeTest, WithoutAProgressBarOnlyTheTextIsDrawn) {
    // The scheme still gets a bitmap object for "progressBar", but an invalid one, so drawProgress
    // leaves the bar out and goes on to the text.
    ASSERT_TRUE(skin.load(false, 0, -1));
    auto* korvel = new KorvelScheme;
    auto* view = new ProgressView(URect(0, 0, 120, 40), korvel);
    view->rows = {{0.5f, "halfway through"}};
    UDocWindow* window = showInWindow(view, URect(100, 100, 220, 140));
    Pixels pixels = snapshot(window);
    // The rect holds 100 * 20 = 2000 pixels. More than half must keep the background, which rules
    // out a bar, and more than 20 must differ, which shows the text. The loose limits avoid
    // depending on exact glyph shapes.
    int32 background = 0, other = 0;
    for (int32 x = 10; x < 110; ++x)
        for (int32 y = 10; y < 30; ++y)
            (pixels.at(x, y) == kBackground ? background : other)++;
    EXPECT_GT(other, 20) << "the text";
    EXPECT_GT(background, 1000) << "no bar";
    window->close();
    windows.pop_back();
    korvel->release();
}

TEST_F(KorvelSchemeTest, ScrollBarsByTheSkin) {
    // 12 is the least count for bitmap bars and 11 falls just short. With 12 bitmaps, a missing
    // define and a 0 both allow them, while a 1 forces the native kind.
    struct Case {
        int32 bitmaps, nativeScrollbars;
        bool bitmapBar;
    } cases[] = {{12, -1, true}, {12, 0, true}, {11, -1, false}, {12, 1, false}, {0, -1, false}};
    // One scheme, made before the first load, serves all five skins, so its shared collection has
    // to follow each change.
    auto* korvel = new KorvelScheme;
    for (const Case& c : cases) {
        ASSERT_TRUE(skin.load(true, c.bitmaps, c.nativeScrollbars));
        EXPECT_EQ(getSkinInteger(UIWizard::getCurrent(), "Use Native Scrollbars", 0),
                  c.nativeScrollbars < 0 ? 0 : c.nativeScrollbars);
        UView* bar = korvel->createControl(4, URect(0, 0, 15, 100), 1, nullptr, nullptr);
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->isKindOf(UBitmapScrollBar::kClassName), c.bitmapBar) << c.bitmaps << " " << c.nativeScrollbars;
        // The two classes exclude each other: a bitmap scroll bar does not report itself as a
        // UScrollBar.
        EXPECT_EQ(!c.bitmapBar, bar->isKindOf(UScrollBar::kClassName));
        bar->release();
        // The dialog scheme always makes the standard ones.
        auto* dialog = new KorvelDialogScheme(korvel);
        // The dialog scheme calls UScheme::createControl directly instead of asking the scheme it
        // wraps, so the result is standard even where korvel has just made a bitmap bar.
        UView* standard = dialog->createControl(4, URect(0, 0, 15, 100), 1, nullptr, nullptr);
        ASSERT_NE(standard, nullptr);
        EXPECT_FALSE(standard->isKindOf(UBitmapScrollBar::kClassName));
        standard->release();
        dialog->release();
    }
    korvel->release();
    // Without a wizard the default comes back unchanged; the next line shows the same for an
    // unknown name in a loaded skin.
    EXPECT_EQ(getSkinInteger(nullptr, "Use Native Scrollbars", 7), 7);
    EXPECT_EQ(getSkinInteger(UIWizard::getCurrent(), "nothing of the kind", -3), -3);
}

TEST_F(KorvelSchemeTest, TheDialogSchemeAnswersItsOwnBackgroundAndFont) {
    auto* korvel = new KorvelScheme;
    korvel->loadThemeColors();
    korvel->loadThemeFonts();
    auto* dialog = new KorvelDialogScheme(korvel);
    // Colour 28 is read from the same brush member that answers for brush 28, so the two cannot
    // drift apart.
    EXPECT_EQ(dialog->getColor(28).getRGB(), UColor(1).getRGB());
    EXPECT_EQ(dialog->getBrush(28).color.getRGB(), UColor(1).getRGB());
    EXPECT_EQ(dialog->getColor(17).getRGB(), korvel->getColor(17).getRGB());
    // Comparing addresses proves that the request is passed on; an equal copy would not do.
    EXPECT_EQ(&dialog->getBrush(17), &korvel->getBrush(17));
    // The dialog remapping moves this pen by one: 17 asks the window scheme for 18.
    EXPECT_EQ(&dialog->getPen(17), &korvel->getPen(18));
    EXPECT_EQ(&dialog->getFont(1), &korvel->getFont(1));
    // Font 9 is the dialog scheme's own member, so its address differs whether or not the font
    // table had a default to copy.
    EXPECT_NE(&dialog->getFont(9), &korvel->getFont(9));
    // Neither scheme declares a class name of its own, so each reports that of its base.
    EXPECT_STREQ(dialog->getClassName(), "UDialogScheme");
    EXPECT_STREQ(korvel->getClassName(), "UScheme");
    CmObject* copy = korvel->clone();
    EXPECT_STREQ(copy->getClassName(), "UScheme");
    // clone() copies just the UScheme part; the copy therefore makes standard scroll bars and
    // takes no part in skin changes.
    EXPECT_EQ(dynamic_cast<KorvelScheme*>(copy), nullptr);
    copy->release();
    dialog->release();
    korvel->release();
}

TEST_F(KorvelSchemeTest, SkinChangesRenewTheFolderIconsAndKeepTheDiscIcon) {
    auto* icons = new UIconDict;
    // reloadIcons finds the dictionary through getInstance(), so the test is pointless unless this
    // object is that instance.
    ASSERT_EQ(UIconDict::getInstance(), icons);
    auto* disc = new UDIBitmap(UPoint(4, 4), 32);
    icons->setIconByName("CD-ROM", disc, false, 0);
    // Made before the skin loads, so that the announcement reaches it and reloadIcons runs. The
    // disc icon must be in the dictionary by then.
    auto* korvel = new KorvelScheme;
    ASSERT_TRUE(skin.load(true, 0, -1));
    UBitmap* firstFolder = KorvelSkinBitmaps::folderIcon();
    ASSERT_NE(firstFolder, nullptr);
    // The system may supply no usable folder icon; in that case the dictionary is left alone and
    // there is nothing to compare.
    if (firstFolder->isValid()) {
        EXPECT_EQ(icons->getFolderIcon(), firstFolder);
        EXPECT_EQ(icons->getOpenFolderIcon(), firstFolder);
    }
    EXPECT_EQ(KorvelSkinBitmaps::discIcon(), disc);
    // Another icon of the dictionary's name does not replace the disc icon once found.
    auto* otherDisc = new UDIBitmap(UPoint(4, 4), 32);
    icons->setIconByName("CD-ROM", otherDisc, true, 0);
    ASSERT_TRUE(skin.load(false, 0, -1));
    // The first icon may be gone by now, so its address is compared but never followed.
    EXPECT_NE(KorvelSkinBitmaps::folderIcon(), firstFolder);
    EXPECT_EQ(KorvelSkinBitmaps::discIcon(), disc);
    korvel->release();
    // This drops the reference reloadIcons took on the disc icon; the test's own reference follows
    // below.
    KorvelSkinBitmaps::releaseAll();
    EXPECT_EQ(KorvelSkinBitmaps::discIcon(), nullptr);
    disc->release();
    icons->release();
}

TEST_F(KorvelSchemeTest, SkinBitmapsByName) {
    ASSERT_TRUE(skin.load(true, 0, -1));
    UBitmap* bar = KorvelSkinBitmaps::get("progressBar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(KorvelSkinBitmaps::progressBar(), bar);
    EXPECT_TRUE(bar->isValid());
    EXPECT_EQ(bar->getWidth(), 100);
    // The skin has no "icon.fxp", yet the name is a listed one: the result is an object that is
    // not valid. Only an unlisted name gives null.
    UBitmap* icon = KorvelSkinBitmaps::get("icon.fxp");
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->isValid());
    EXPECT_EQ(KorvelSkinBitmaps::get("not one of them"), nullptr);
    // The file types of the browser get their skin icons; with none listed nothing is stored.
    auto* icons = new UIconDict;
    // The count is taken from the new dictionary itself, so the check holds whatever entries it
    // starts with.
    const int32 before = icons->countEntries();
    registerFileTypeIcons(browsableFileTypes());
    EXPECT_EQ(icons->countEntries(), before);
    icons->release();
    KorvelSkinBitmaps::releaseAll();
}

TEST_F(KorvelSchemeTest, PatternTextShowsTheControllersValues) {
    ControlRecorder recorder;
    auto* gain = new UStringValue("-6");
    recorder.bind(gain, 1, "gain");
    auto node = skintest::readNode<FControlNode>(FTagNode::kControl, {{"class", "patterntext"},
                                                                      {"name", "Level %gain dB"},
                                                                      {"size", "10,20,100,16"},
                                                                      {"style", "border"},
                                                                      {"just", "left top"}});
    UView* made = createPatternText(node.get(), &recorder);
    ASSERT_NE(made, nullptr);
    auto* display = dynamic_cast<UTextDisplay*>(made);
    ASSERT_NE(display, nullptr);
    // The node's size is left, top, width and height: 10 + 100 and 20 + 16 give the right and
    // bottom edges 110 and 36.
    EXPECT_EQ(display->getFrame(), URect(10, 20, 110, 36));
    // The value for "left top", handed from the node to the display.
    EXPECT_EQ(display->getJustification(), 0x11);
    FTypes::String text;
    display->getText(text);
    EXPECT_STREQ(text.str(), "Level -6 dB");
    // The change reaches the pattern with the deferred changes of the next idle step.
    gain->setText("-12");
    clock.advance(20);
    controller.runIdle();
    display->getText(text);
    EXPECT_STREQ(text.str(), "Level -12 dB");
    // The display and its pattern go before the value they show.
    made->release();
    gain->release();
    // A null node takes the same way out as a node that is no control.
    EXPECT_EQ(createPatternText(nullptr, &recorder), nullptr);
}

TEST(KorvelControls, TheStartUpEntryRegistersPatternText) {
    // The static entry in KorvelScheme.cpp only enlists the registration; this call carries it
    // out.
    FInitializer::runAll();
    EXPECT_TRUE(UIWizard::isControlClassRegistered("patterntext"));
}
