/*
 * Loads small skins with generated images and checks what their resources turn into: bitmaps, film
 * strips, sections, theme bitmaps, collections, fonts and scheme entries. Most tests write the
 * image files first, load a skin that names them and then ask the description for each resource by
 * name, which makes it on demand; others read single nodes from attribute lists or merge a parsed
 * text without files. Reference counts and object identity are checked beside the pixels, since a
 * resource may copy its source or hold on to it. The scheme tests change the application scheme,
 * so the order of their loads matters.
 */
#include "framework/ui/skin/UIDescription.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmString.h"
#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/drawing/UColorThemeBitmap.h"
#include "framework/ui/drawing/UDynamicBitmap.h"
#include "framework/ui/drawing/UFontTable.h"
#include "framework/ui/skin/FFontNode.h"
#include "framework/ui/skin/FResourceNodes.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/views/IWindowShape.h"
#include "framework/ui/windows/UAnimation.h"
#include "framework/ui/windows/UBitmapFont.h"
#include "framework/ui/windows/UBitmapSection.h"
#include "framework/ui/windows/UFilmStrip.h"

#include "SkinFilesTestSupport.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using skintest::SkinFiles;

// A skin of its own folder loaded through the global wizard.
class ResourcesTest : public SkinFiles {
protected:
    // Image paths in the resources are relative to the skin's folder, so a test writes
    // "skin/strip.png" and names it "strip.png". The images must be on disk before the test asks
    // for them. The check is an EXPECT because a fatal assertion cannot leave a function that
    // returns a value.
    UIDescription& load(const std::string& resources, const std::string& rest = "") {
        write("skin/skin.xml", "<skin><resources>" + resources + "</resources>" + rest + "</skin>");
        EXPECT_TRUE(UIWizard::getInstance()->loadSkinFile(file("skin/skin.xml")))
            << UIWizard::getInstance()->getErrorText();
        return UIWizard::getInstance()->getDescription();
    }
    // Null when there is no such entry or when it is of another class. Asking for kBitmap also
    // finds film strips, sections and theme bitmaps, so the template argument decides which class
    // is accepted.
    template <class T> T* node(UIDescription& description, const char* name, int32 type) {
        return dynamic_cast<T*>(FTagNode::findEntry(description.getRoot()->getResources(), name, type));
    }
};

TEST_F(ResourcesTest, BitmapKindsOverPngAndBmpFiles) {
    // Three bands of 4 rows each, red, green and blue, so that the frames of the strip differ.
    writePng("skin/strip.png", 4, 12, [](int, int y) { return y < 4 ? 0xFF0000u : y < 8 ? 0x00FF00u : 0x0000FFu; });
    // 9 pixels wide for three frames of 3 side by side; the first is darker than the other two.
    writeBytes("skin/wide.bmp", skintest::bmpFile(9, 2, [](int x, int) { return x < 3 ? 0x111111u : 0x222222u; }));
    writePng("skin/frame.png", 10, 10, 0x808080u);
    UIDescription& d =
        load("<filmstrip name=\"strip\" path=\"strip.png\" framecount=\"3\" defaultframe=\"2\" interval=\"0\"/>"
             "<filmstrip name=\"wide\" path=\"wide.bmp\" framecount=\"3\" framealign=\"horizontal\" interval=\"-5\"/>"
             "<filmstrip name=\"named\" path=\"strip\" framecount=\"2\" interval=\"40\"/>"
             "<filmstrip name=\"none\" path=\"strip.png\" framecount=\"0\"/>"
             "<filmstrip name=\"missing\" path=\"strip.png\"/>"
             "<dbitmap name=\"frame\" path=\"frame.png\" style=\"vrepeat\" center=\"2,3,4,5\"/>"
             "<themebitmap name=\"themed\" path=\"frame.png\" group=\"accent\"/>"
             "<bitmap name=\"pixels\" path=\"frame.png\"/>"
             "<themebitmap name=\"byname\" path=\"pixels\" group=\"accent\"/>"
             "<themebitmap name=\"overdynamic\" path=\"frame\" group=\"accent\"/>"
             "<themebitmap name=\"overstrip\" path=\"strip\" group=\"accent\"/>");
    auto* strip = dynamic_cast<UFilmStrip*>(d.getBitmap("strip", true));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getFrameCount(), 3);
    EXPECT_EQ(strip->getCurrentFrame(), 2);
    // An interval of 0 falls back to 100, as does the -5 of the next strip.
    EXPECT_EQ(strip->getInterval(), 100);
    // 12 rows over 3 frames give 4 rows each, so frame 1 covers rows 4 to 7.
    EXPECT_EQ(strip->getFrameRect(1), URect(0, 4, 4, 8));
    EXPECT_EQ(strip->getTarget()->getRefCount(), 1) << "the node let go of the file's bitmap";
    auto* wide = dynamic_cast<UFilmStrip*>(d.getBitmap("wide", true));
    ASSERT_NE(wide, nullptr);
    EXPECT_TRUE(wide->isHorizontal());
    EXPECT_EQ(wide->getInterval(), 100);
    // Laid out horizontally, each frame is 9 / 3 = 3 wide, so frame 2 starts at x = 6.
    EXPECT_EQ(wide->getFrameRect(2), URect(6, 0, 9, 2));
    // x = 4 lies in the middle frame. The bitmap file gives 0x222222, and the pixel reads back
    // with full alpha in the top byte.
    EXPECT_EQ(skintest::pixelAt(wide->getTarget(), 4, 1), 0xFF222222u);
    auto* named = dynamic_cast<UFilmStrip*>(d.getBitmap("named", true));
    ASSERT_NE(named, nullptr) << "a path that names another resource";
    // The target is the very object the other resource returned, not a second bitmap made from the
    // same file.
    EXPECT_EQ(named->getTarget(), strip);
    EXPECT_EQ(named->getInterval(), 40);
    EXPECT_EQ(d.getBitmap("none", true), nullptr) << "framecount 0 is dropped";
    EXPECT_EQ(d.getBitmap("missing", true), nullptr);
    // The strip with no frames has no node either, so it was dropped while the skin was read and
    // not when the bitmap was asked for.
    EXPECT_EQ(d.findBitmapNode("none"), nullptr);

    auto* frame = dynamic_cast<UDynamicBitmap*>(d.getBitmap("frame", true));
    ASSERT_NE(frame, nullptr);
    // The centre is written as left, top, width and height: 2 + 4 = 6 and 3 + 5 = 8 give the right
    // and bottom edges.
    EXPECT_EQ(frame->getCentre(), URect(2, 3, 6, 8));
    EXPECT_EQ(frame->getFlags(), 0x2u);
    auto* themed = dynamic_cast<UColorThemeBitmap*>(d.getBitmap("themed", true));
    ASSERT_NE(themed, nullptr);
    EXPECT_STREQ(themed->getItemName(), "accent");
    EXPECT_NE(dynamic_cast<UColorThemeBitmap*>(d.getBitmap("byname", true)), nullptr) << "over a pixel bitmap";
    // The path "frame" names the dynamic bitmap, not the file frame.png that "themed" was made
    // from; a theme bitmap needs a source with pixels of its own.
    EXPECT_EQ(d.getBitmap("overdynamic", true), nullptr);
    EXPECT_EQ(d.getBitmap("overstrip", true), nullptr) << "a theme bitmap over a film strip is absent";
    EXPECT_EQ(d.getBitmap("", true), nullptr);
    EXPECT_EQ(d.getBitmap(nullptr, true), nullptr);
}

TEST_F(ResourcesTest, NamesThatLeadBackToThemselvesMakeNothing) {
    // "self" and "loop" name themselves, while a leads to b, b to c and c back to a. Following
    // such a path without a stop would never end.
    UIDescription& d = load("<filmstrip name=\"self\" path=\"self\" framecount=\"2\"/>"
                            "<dbitmap name=\"a\" path=\"b\"/><section name=\"b\" path=\"c\" rect=\"0,0,1,1\"/>"
                            "<themebitmap name=\"c\" path=\"a\"/>"
                            "<section name=\"loop\" path=\"loop\" data=\"reference\" rect=\"0,0,2,2\"/>");
    for (const char* name : {"self", "a", "b", "c", "loop"}) {
        EXPECT_EQ(d.getBitmap(name, true), nullptr) << name;
        // The making mark has to be down again after the failed attempt, on every node of the
        // circle and not just the one asked for.
        EXPECT_FALSE(node<FBitmapNode>(d, name, FTagNode::kBitmap)->isMaking()) << name;
    }
    // Walks the same circles once more from the preloading side. It has no expectation of its own;
    // the test passes if the call returns.
    d.preloadResources();
}

TEST_F(ResourcesTest, SectionsCopyOrReferTheirSource) {
    // Only the top left quarter, 4 by 4, is blue, and that is exactly the part the copying section
    // takes.
    writePng("skin/all.png", 8, 8, [](int x, int y) { return x < 4 && y < 4 ? 0x0000FFu : 0x00FF00u; });
    UIDescription& d = load("<bitmap name=\"all\" path=\"all.png\"/>"
                            "<section name=\"copy\" path=\"all\" rect=\"0,0,4,4\" mask=\"#0000FF\" alpha=\"#80\"/>"
                            "<section name=\"ref\" path=\"all\" rect=\"2,2,6,6\" mask=\"#0000FF\" alpha=\"#80\""
                            " data=\"reference\"/>"
                            "<section name=\"file\" path=\"all.png\" size=\"4,4,2,3\"/>"
                            "<section name=\"wide\" path=\"all\" rect=\"0,0,*,2\"/>");
    UBitmap* source = d.getBitmap("all", true);
    UBitmap* copy = d.getBitmap("copy", true);
    auto* reference = dynamic_cast<UBitmapSection*>(d.getBitmap("ref", true));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(reference, nullptr);
    // A referring section keeps the source itself as its target, so asking for it makes no new
    // pixels.
    EXPECT_EQ(reference->getTarget(), source);
    EXPECT_EQ(reference->getWidth(), 4);
    EXPECT_TRUE(copy->hasTransparentColor());
    // The # marks a hexadecimal number: #80 is 128.
    EXPECT_EQ(static_cast<UDIBitmap*>(copy)->getConstantAlpha(), 128);
    EXPECT_EQ(source->getTransparentColor(), nullptr) << "neither mask nor alpha reaches a referred source";
    // -1 stands for no constant alpha. The mask and alpha given to the referring section would
    // change "all" for every other user if they were passed on.
    EXPECT_EQ(static_cast<UDIBitmap*>(source)->getConstantAlpha(), -1);
    UBitmap* fromFile = d.getBitmap("file", true);
    ASSERT_NE(fromFile, nullptr);
    // size is left, top, width and height, so "4,4,2,3" is 2 wide and 3 high, where a rect would
    // have named the right and bottom edges.
    EXPECT_EQ(fromFile->getWidth(), 2);
    EXPECT_EQ(fromFile->getHeight(), 3);
    // A * stands for as far as possible and is stored as the largest 32-bit number, so code that
    // adds to this edge would overflow.
    EXPECT_EQ(node<FSectionNode>(d, "wide", FTagNode::kBitmap)->rect.right, 2147483647);

    // The source's pixels change: the copy keeps its own, the reference shows the change.
    const uint32 before = skintest::pixelAt(copy, 2, 2);
    static_cast<UDIBitmap*>(source)->fill(UColor(0xFF0000u));
    // (2,2) lies inside the copied quarter and has just been painted over in the source, so an
    // unchanged value shows that the copy has pixels of its own.
    EXPECT_EQ(skintest::pixelAt(copy, 2, 2), before);
    EXPECT_EQ(skintest::pixelAt(source, 2, 2), 0xFFFF0000u);

    // Written back: alpha as "#80", the path with backslashes.
    EXPECT_NE(skintest::written(*node<FSectionNode>(d, "copy", FTagNode::kBitmap)).find("alpha=#80"),
              std::string::npos);
}

TEST_F(ResourcesTest, AttributeReadingOfTheBitmapKinds) {
    // Hexadecimal with #, decimal without. Text that is no number leaves -1, so a typing error
    // means no alpha and not fully transparent, as 0 would.
    const struct {
        const char* alpha;
        int16 expected;
    } alphas[] = {{"#80", 128}, {"200", 200}, {"", -1}, {"x", -1}};
    for (const auto& row : alphas)
        EXPECT_EQ(skintest::readNode<FBitmapNode>(FTagNode::kBitmap, {{"path", "a"}, {"alpha", row.alpha}})->getAlpha(),
                  row.expected)
            << row.alpha;
    auto bitmap = skintest::readNode<FBitmapNode>(FTagNode::kBitmap, {{"path", "images\\knob.bmp"}, {"alpha", "128"}});
    // Backslashes become slashes when read and are turned back when written. The alpha also has
    // one written form: decimal 128 comes out as #80.
    EXPECT_STREQ(bitmap->path.str(), "images/knob.bmp");
    EXPECT_EQ(skintest::written(*bitmap), "name= data= path=images\\knob.bmp mask= alpha=#80");
    for (const char* interval : {"0", "-5", ""})
        EXPECT_EQ(skintest::readNode<FFilmStripNode>(FTagNode::kFilmStrip, {{"interval", interval}})->interval, 100);
    EXPECT_EQ(skintest::readNode<FFilmStripNode>(FTagNode::kFilmStrip, {})->interval, 100);
    // The rect is one number short and is passed over. The size then gives right = 1 + 3 = 4 and
    // bottom = 2 + 4 = 6.
    auto section =
        skintest::readNode<FSectionNode>(FTagNode::kSection, {{"path", "p"}, {"rect", "1,2,3"}, {"size", "1,2,3,4"}});
    EXPECT_EQ(section->rect, URect(1, 2, 4, 6)) << "rect with three numbers takes size";
    EXPECT_FALSE(skintest::readNode<FSectionNode>(FTagNode::kSection, {{"path", "p"}})->isValid());
    auto strip = skintest::readNode<FFilmStripNode>(
        FTagNode::kFilmStrip, {{"path", "p"}, {"framecount", "#10"}, {"framealign", "horizontal vertical"}});
    EXPECT_EQ(strip->frameCount, 16);
    // Both words are present, so the result depends on the order in which they are looked for.
    EXPECT_EQ(strip->frameAlign, 0) << "vertical is tested first";
    auto masked = skintest::readNode<FBitmapNode>(FTagNode::kBitmap, {{"path", "p"}, {"mask", "#FF00FF"}});
    ASSERT_NE(masked->getMask(), nullptr);
    // The bitmap is handed over to the node; the test does not release it.
    masked->setBitmap(new UBitmap(UPoint(1, 1)));
    // The temporary list lives until the end of this statement, long enough for the reading. It
    // holds no mask, so the mask expected to be gone below can only have been cleared by the
    // second reading.
    masked->readAttributes(*skintest::attributes({{"path", "p"}}));
    EXPECT_EQ(masked->getBitmap(), nullptr) << "reading again drops the bitmap and the mask";
    EXPECT_EQ(masked->getMask(), nullptr);
}

TEST_F(ResourcesTest, MasksApplyToPlainBitmapsAlways) {
    writePng("skin/k.png", 3, 3, 0xFF00FFu);
    UIDescription& d = load("<bitmap name=\"k\" path=\"k.png\" mask=\"#FF00FF\"/>");
    UBitmap* bitmap = d.getBitmap("k", false);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_TRUE(bitmap->hasTransparentColor());
}

TEST_F(ResourcesTest, PreloadDropsTemporaryBitmapsWhoseDerivedOnesStay) {
    writePng("skin/sheet.png", 6, 6, 0x336699u);
    writePng("skin/preview.png", 2, 2, 0x010203u);
    // An empty file and one that is no image exist but cannot be decoded. They are told apart
    // further down from a file that is not there at all.
    write("skin/empty.png", "");
    write("skin/junk.png", "not an image at all");
    write("skin/skin.xml",
          "<skin><header><bitmap name=\"Preview-Bitmap\" path=\"preview.png\"/></header><resources>"
          "<bitmap name=\"sheet\" path=\"sheet.png\" data=\"temporary\"/>"
          "<section name=\"part\" path=\"sheet\" rect=\"0,0,3,3\"/>"
          "<collection name=\"set\"><bitmap name=\"one\" path=\"sheet.png\"/>"
          "<bitmap name=\"gone\" path=\"gone.png\"/><section name=\"two\" path=\"sheet.png\" rect=\"1,1,2,2\"/>"
          "</collection>"
          "<bitmap name=\"empty\" path=\"empty.png\"/><bitmap name=\"junk\" path=\"junk.png\"/>"
          "<bitmap name=\"missing\" path=\"missing.png\"/></resources></skin>");
    // Loaded directly and not through load(), which has no place for the header that holds the
    // preview bitmap.
    ASSERT_TRUE(UIWizard::getInstance()->loadSkinFile(file("skin/skin.xml")));
    UIDescription& d = UIWizard::getInstance()->getDescription();
    d.preloadResources();
    auto* sheet = node<FBitmapNode>(d, "sheet", FTagNode::kBitmap);
    EXPECT_EQ(sheet->getBitmap(), nullptr) << "temporary";
    // "part" was cut from the sheet before the sheet was dropped. Its pixels must not depend on
    // the temporary bitmap, or it would be left without them.
    ASSERT_NE(node<FBitmapNode>(d, "part", FTagNode::kBitmap)->getBitmap(), nullptr);
    EXPECT_EQ(node<FBitmapNode>(d, "part", FTagNode::kBitmap)->getBitmap()->getWidth(), 3);
    ASSERT_NE(d.getBitmap("sheet", true), nullptr) << "made again";
    EXPECT_EQ(d.getBitmap("sheet", true)->getWidth(), 6);

    UBitmapCollection* set = d.getBitmapCollection("set");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->getCount(), 2) << "a missing file gives no entry";
    // "gone" leaves no gap, so index 1 is "two", whose rect from 1 to 2 is one pixel wide.
    EXPECT_EQ(set->getAt(1)->getWidth(), 1);
    EXPECT_EQ(set->getAt(0)->getRefCount(), 2) << "the node's and the collection's";
    EXPECT_EQ(d.getBitmapCollection("nothing"), nullptr);

    ASSERT_NE(d.getPreviewBitmap(), nullptr);
    EXPECT_EQ(d.getPreviewBitmap()->getWidth(), 2);
    for (const char* name : {"empty", "junk"}) {
        UBitmap* blank = d.getBitmap(name, true);
        ASSERT_NE(blank, nullptr) << name;
        // An unreadable file gives a blank bitmap of one pixel, so users of the resource still get
        // an object; a missing file gives null.
        EXPECT_EQ(blank->getWidth(), 1) << name;
        EXPECT_EQ(blank->getHeight(), 1) << name;
    }
    EXPECT_EQ(d.getBitmap("missing", true), nullptr);

    // Detached, the bitmap is the caller's.
    UBitmap* part = d.getBitmap("part", true);
    // Detaching moves the node's reference to the caller, who releases it below. The second call
    // fails because no node holds the bitmap any more.
    EXPECT_TRUE(d.detachBitmap(part));
    EXPECT_FALSE(d.detachBitmap(part));
    EXPECT_EQ(node<FBitmapNode>(d, "part", FTagNode::kBitmap)->getBitmap(), nullptr);
    part->release();
}

TEST_F(ResourcesTest, ADescriptionWithoutFilesFindsBitmapsOnlyByName) {
    // Never loaded from a file, so it has no folder in which a path could be looked up.
    UIDescription d;
    auto* knob = new UDIBitmap(UPoint(4, 8), 32);
    // The description takes over the new bitmap, which the test does not release. The pointer is
    // kept only to compare addresses.
    d.addBitmap("knob", knob);
    auto parsed = skintest::parse("<skin><resources><filmstrip name=\"s\" path=\"knob\" framecount=\"2\"/>"
                                  "<bitmap name=\"plain\" path=\"knob\"/></resources></skin>");
    // release() here is the smart pointer's: it gives the description up to merge without lowering
    // its count.
    d.merge(parsed.description.release());
    auto* strip = dynamic_cast<UFilmStrip*>(d.getBitmap("s", true));
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->getTarget(), knob);
    EXPECT_EQ(d.getBitmap("plain", true), nullptr) << "a plain bitmap has no named route";
    EXPECT_EQ(d.getBitmap("knob", true), knob);
    auto* other = new UDIBitmap(UPoint(1, 1), 32);
    // Replacing the entry lets go of the first knob, but the film strip still holds it, so the old
    // pointer remains valid for the last comparison.
    d.addBitmap("knob", other);
    EXPECT_EQ(d.getBitmap("knob", true), other) << "an entry of the name is replaced";
    EXPECT_EQ(strip->getTarget(), knob) << "what was made from it keeps its own reference";
}

// --- scheme, fonts and definitions ---

TEST_F(ResourcesTest, ASkinSchemeRestylesTheWindowScheme) {
    UScheme* scheme = UScheme::getApplicationScheme();
    // A separate scheme, reset to the defaults, tells what the tab height should be without
    // assuming a number.
    UScheme themed;
    themed.reset();
    const int32 tabHeight = themed.getMetric(12);
    load("", "<scheme><size name=\"buttonheight\" value=\"33\"/><size name=\"tabheight\"/>"
             "<color name=\"frame\" value=\"#102030\"/><color name=\"accent\" value=\"#405060\"/>"
             "<font name=\"label\" face=\"Nothing, Times\" size=\"17\" style=\"italic\"/>"
             "<size name=\"nonsense\" value=\"9\"/></scheme>");
    // Metrics, colours and fonts are read by index and written by name: in this skin buttonheight
    // is metric 1, tabheight metric 12, frame colour 6 and label font 1.
    EXPECT_EQ(scheme->getMetric(1), 33);
    EXPECT_EQ(scheme->getMetric(12), tabHeight) << "a size without value keeps the metric";
    EXPECT_EQ(scheme->getColor(6), UColor(0x102030u));
    // "accent" is no colour with an index but an extra one, kept under its name and found through
    // findColor, and through the description below.
    UColor named;
    ASSERT_TRUE(scheme->findColor("accent", named));
    EXPECT_EQ(named, UColor(0x405060u));
    EXPECT_EQ(scheme->getFont(1).getSize(), 17);
    // Neither face is looked up by the test: "Nothing" is unknown, so the second name of the list
    // must win.
    EXPECT_STREQ(scheme->getFont(1).getName(), UFont(4, 12, 0, 0, 1.f).getName()) << "the built-in Times";
    EXPECT_EQ(scheme->getFont(1).getStyle(), 0x2);
    UColor found;
    EXPECT_TRUE(UIWizard::getInstance()->getDescription().getColor("accent", found));

    // Option 0x01: the next top-level load starts from the theme defaults.
    write("plain.xml", "<skin><template name=\"T\"/></skin>");
    // plain.xml has no scheme of its own, so whatever changes comes from the reset option. With it
    // off, the 33 of the previous skin stays.
    UIWizard::skinOptions &= ~UIWizard::kResetScheme;
    ASSERT_TRUE(UIWizard::getInstance()->loadSkinFile(file("plain.xml")));
    EXPECT_EQ(scheme->getMetric(1), 33);
    UIWizard::skinOptions |= UIWizard::kResetScheme;
    ASSERT_TRUE(UIWizard::getInstance()->loadSkinFile(file("plain.xml")));
    // Resetting also drops the colours added by name, so "accent" is gone as well.
    EXPECT_NE(scheme->getMetric(1), 33);
    EXPECT_FALSE(scheme->findColor("accent", named));
}

TEST_F(ResourcesTest, FontNodesFindTheirFaces) {
    UScheme* scheme = UScheme::getApplicationScheme();
    // Font nodes with a name take their font from the current scheme, so it is set for this test
    // and taken out again at the end.
    UScheme::setCurrentScheme(scheme);
    // The face list is tried from left to right. Empty entries and surrounding blanks are ignored,
    // so ",, Geneva " finds Geneva. With no known face and no known font name nothing is made.
    const struct {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        bool made;
        const char* face;
    } rows[] = {
        {{{"face", "Unknown Face,Helvetica"}}, true, "Helvetica"},
        {{{"face", ",, Geneva "}}, true, "Geneva"},
        {{{"face", "Nothing"}}, false, nullptr},
        {{{"name", "nonsense"}}, false, nullptr},
    };
    for (const auto& row : rows) {
        auto font = skintest::readNode<FFontNode>(FTagNode::kFont, row.attributes);
        UFont out;
        ASSERT_EQ(font->makeFont(out), row.made);
        if (row.face) {
            EXPECT_STREQ(out.getName(), row.face);
        }
    }
    UFont label = scheme->getFont(1);
    // Cleared so that the style found below can come only from the node's own "bold".
    label.setStyle(0);
    scheme->setFont(1, label);
    auto bold = skintest::readNode<FFontNode>(FTagNode::kFont, {{"name", "label"}, {"style", "bold"}});
    UFont out;
    ASSERT_TRUE(bold->makeFont(out));
    EXPECT_STREQ(out.getName(), label.getName()) << "the scheme's label font";
    EXPECT_EQ(out.getStyle(), 0x1);
    EXPECT_EQ(out.getColor(), label.getColor()) << "no colour keeps the scheme font's";
    EXPECT_FALSE(skintest::readNode<FFontNode>(FTagNode::kFont, {})->isValid());

    // The scheme tries the built-in faces first, a template the font table first.
    const UFontDesc* installed = UFontTable::getInstance()->getFontAt(0);
    ASSERT_NE(installed, nullptr) << "the pinned fonts are installed";
    // Two faces that both exist, so the winner shows which source is asked first: the scheme takes
    // Times, the second name, while the node takes the installed face.
    const std::string faces = std::string(installed->getName()) + ", Times";
    load("", "<scheme><font name=\"data\" face=\"" + faces + "\" size=\"11\"/></scheme>");
    // The font named "data" in the skin is font 4 of the scheme.
    EXPECT_STREQ(scheme->getFont(4).getName(), UFont(4, 12, 0, 0, 1.f).getName());
    auto both = skintest::readNode<FFontNode>(FTagNode::kFont, {{"name", "data"}, {"face", faces.c_str()}});
    UFont fromTemplate;
    ASSERT_TRUE(both->makeFont(fromTemplate));
    EXPECT_STREQ(fromTemplate.getName(), installed->getName());

    // A view's font is its nearest font element's.
    auto parsed =
        skintest::parse("<skin><template name=\"T\"><font face=\"Times\" size=\"9\"><view name=\"inner\"/></font>"
                        "<view name=\"outer\"/></template></skin>");
    ASSERT_NE(parsed.description, nullptr);
    // "inner" sits inside the font element. "outer" follows it as a sibling, so that font does not
    // reach it and, with no other around it, getFont fails.
    auto* inner = static_cast<FViewNode*>(parsed.description->findTemplate("T")->findView("inner"));
    auto* outer = static_cast<FViewNode*>(parsed.description->findTemplate("T")->findView("outer"));
    UFont viewFont;
    ASSERT_TRUE(inner->getFont(viewFont));
    EXPECT_EQ(viewFont.getSize(), 9);
    EXPECT_FALSE(outer->getFont(viewFont));
    UScheme::setCurrentScheme(nullptr);

    // Definition values take the hexadecimal form as well: #10 is 16.
    EXPECT_EQ(skintest::readNode<FDefinitionNode>(FTagNode::kDefine, {{"value", "#10"}})->value, 16);
}

} // namespace
