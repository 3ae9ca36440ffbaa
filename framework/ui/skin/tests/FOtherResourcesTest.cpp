/*
 * Checks how a skin's cursors, animations, bitmap fonts, presets and window shapes are read from
 * XML and turned into objects. Most tests write small resource files, load a skin that names them
 * through the shared wizard, and then ask the returned description for the results. Others feed
 * attributes straight to a single node. Sizes and colours of the pictures are chosen so that the
 * expected numbers follow from them.
 */
#include "framework/ui/skin/FResourceNodes.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/files/FMemoryStream.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/drawing/UAnimatedBitmap.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/views/IWindowShape.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/windows/UAnimation.h"
#include "framework/ui/windows/UBitmapFont.h"
#include "framework/ui/windows/UFilmStrip.h"

#include "SkinFilesTestSupport.h"
#include "SkinTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using skintest::SkinFiles;

class OtherResourcesTest : public SkinFiles {
protected:
    // Wraps the sections in a root element, overwrites the same skin file and loads it into the
    // shared wizard. The check is an EXPECT because an ASSERT returns without a value, which a
    // function with a result does not allow.
    UIDescription& load(const std::string& sections) {
        write("skin/skin.xml", "<skin>" + sections + "</skin>");
        EXPECT_TRUE(UIWizard::getInstance()->loadSkinFile(file("skin/skin.xml")))
            << UIWizard::getInstance()->getErrorText();
        return UIWizard::getInstance()->getDescription();
    }
};

// Reads a 16-bit value out of the cursor handle's bytes. memcpy is used because the offset need
// not suit the alignment of an int16.
std::int16_t hotSpot(const UCursor* cursor, int offset) {
    std::int16_t value = 0;
    std::memcpy(&value, cursor->getHandle()->bytes + offset, 2);
    return value;
}

TEST_F(OtherResourcesTest, CursorFilesGiveCursorsThatReplaceTheStandardOnes) {
    // The two numbers are the horizontal and the vertical hot spot. They differ, so swapped axes
    // would show in the checks at offsets 66 and 64.
    writeBytes("skin/hand.cur", skintest::cursorFile(3, 9));
    writeBytes("skin/beam.cur", skintest::cursorFile(7, 1));
    write("skin/junk.cur", "junk");
    // Three outcomes are set up: a readable file, a file that is no cursor and a path without a
    // file. The scheme section adds one name that is a standard cursor and one that is not.
    UIDescription& d = load("<resources><cursor name=\"grab\" path=\"hand.cur\"/>"
                            "<cursor name=\"broken\" path=\"junk.cur\"/><cursor name=\"gone\" path=\"none.cur\"/>"
                            "</resources><scheme><cursor name=\"beam\" path=\"beam.cur\"/>"
                            "<cursor name=\"nocursorname\" path=\"beam.cur\"/></scheme>");
    UCursor* grab = d.getCursor("grab");
    ASSERT_NE(grab, nullptr);
    ASSERT_TRUE(grab->hasHandle());
    EXPECT_EQ(hotSpot(grab, 64), 9) << "vertical";
    EXPECT_EQ(hotSpot(grab, 66), 3) << "horizontal";
    EXPECT_EQ(d.getCursor("grab"), grab) << "made once";
    // An unreadable file still gives a cursor object, just without a handle, while a missing file
    // gives null.
    ASSERT_NE(d.getCursor("broken"), nullptr);
    EXPECT_FALSE(d.getCursor("broken")->hasHandle()) << "a file of another kind";
    EXPECT_EQ(d.getCursor("gone"), nullptr);

    // The scheme's cursor takes the standard cursor's place once the skin is installed.
    UCursor* beam = UCursor::getCursorByName("beam");
    ASSERT_NE(beam, nullptr);
    ASSERT_TRUE(beam->hasHandle());
    EXPECT_EQ(hotSpot(beam, 66), 7);
    EXPECT_EQ(d.getCursor("beam"), beam) << "no resource of the name: the standard cursor";
    beam->release();
    const int32 refs = grab->getRefCount();
    EXPECT_EQ(d.getCursor("arrow"), d.getCursor("arrow"));
    EXPECT_EQ(grab->getRefCount(), refs) << "lookups hand out no references";

    // A skin without cursors: the standard cursors again.
    load("<template name=\"T\"/>");
    UCursor* standard = UCursor::getCursorByName("beam");
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->getResourceId(), UCursor::kStandardBase + 2);
    standard->release();

    // A new path drops the cursor.
    auto cursor = skintest::readNode<FCursorNode>(FTagNode::kCursor, {{"path", "a.cur"}});
    cursor->setImage(new UCursor);
    // Reading the same path again has to keep the image; the change to b.cur is what drops it.
    cursor->readAttributes(*skintest::attributes({{"path", "a.cur"}}));
    EXPECT_NE(cursor->getImage(), nullptr);
    cursor->readAttributes(*skintest::attributes({{"path", "b.cur"}}));
    EXPECT_EQ(cursor->getImage(), nullptr);
}

TEST_F(OtherResourcesTest, AnimationsComeFromFilmStripsOrAreBuiltIn) {
    writePng("skin/strip.png", 4, 16, 0x204060u);
    writePng("skin/plain.png", 4, 4, 0x204060u);
    UIDescription& d =
        load("<resources><filmstrip name=\"frames\" path=\"strip.png\" framecount=\"4\"/>"
             "<bitmap name=\"plain\" path=\"plain.png\"/>"
             "<animation name=\"spin\" bitmap=\"frames\" mode=\"repeat backward interrupt\" speed=\"2\"/>"
             "<animation name=\"blend\" bitmap=\"plain\"/></resources>");
    UView view(URect(0, 0, 10, 10));
    // The deleter releases the animation even when a failing ASSERT leaves the test early.
    std::unique_ptr<UAnimation, void (*)(UAnimation*)> spin(d.createAnimation("spin", &view, nullptr),
                                                            [](UAnimation* a) { releaseObject(a); });
    auto* strip = dynamic_cast<UFilmStripAnimation*>(spin.get());
    ASSERT_NE(strip, nullptr);
    // The three words of the mode attribute add up to 0x61.
    EXPECT_EQ(strip->getFlags(), 0x1 | 0x20 | 0x40);
    // The animation draws from the very bitmap the description hands out, not from a copy.
    EXPECT_EQ(strip->getFilmStrip(), d.getBitmap("frames", true));

    // "blend" names a resource over a plain bitmap: the built-in blend, which needs an animated bitmap.
    EXPECT_EQ(d.createAnimation("blend", &view, nullptr), nullptr);
    // Shared by the blend, rotate and unknown-name calls below, so it is released after the last
    // of them.
    auto* animated = new UAnimatedBitmap(d.getBitmap("plain", true));
    UAnimation* blend = d.createAnimation("blend", &view, animated);
    ASSERT_NE(blend, nullptr);
    EXPECT_TRUE(blend->isTypeOf("UBlendAnimation"));
    // The resource gives no mode, so these are the flags a blend has without one.
    EXPECT_EQ(blend->getFlags(), 0x30);
    blend->release();
    // No resource is called "rotate"; the name alone selects the built-in animation.
    UAnimation* rotate = d.createAnimation("rotate", &view, animated);
    ASSERT_NE(rotate, nullptr);
    EXPECT_TRUE(rotate->isTypeOf("URotateAnimation"));
    rotate->release();
    EXPECT_EQ(d.createAnimation("nothing", &view, animated), nullptr);
    animated->release();

    // Every attribute is kept and written back.
    auto* node = dynamic_cast<FAnimationNode*>(FTagNode::findEntry(d.getRoot()->getResources(), "spin", 15));
    ASSERT_NE(node, nullptr);
    // The empty data attribute is written although the skin never gave it. Speed appears here but
    // is left out for the default node below.
    EXPECT_EQ(skintest::written(*node), "name=spin data= bitmap=frames mode=repeat backward interrupt speed=2");
    FString className;
    EXPECT_FALSE(node->getClassName(className));
    EXPECT_TRUE(FAnimationNode().getClassName(className));
    EXPECT_STREQ(className.str(), "filmstrip");
    EXPECT_EQ(skintest::written(FAnimationNode()), "name= data= bitmap= mode=");
}

TEST_F(OtherResourcesTest, BitmapFontsTakeTheirCellsAndCharacterWidths) {
    // The width of 80 and height of 20 divide evenly by the column and row counts used below, so
    // cell sizes are exact.
    writePng("skin/digits.png", 80, 20, 0xFFFFFFu);
    UIDescription& d =
        load("<resources><bitmap name=\"digits\" path=\"digits.png\"/>"
             "<bitmapfont name=\"f\" bitmap=\"digits\" chars=\"abcdefgh\" columns=\"#4\" charwidth=\"a=5,b=.5;\"/>"
             "<bitmapfont name=\"cut\" bitmap=\"digits\" chars=\"abcdefgh\" columns=\"4\" charwidth=\"a=5,b=.5\"/>"
             "<bitmapfont name=\"up\" bitmap=\"digits\" chars=\"ab\" columns=\"2\" data=\"left-right bottom-top\"/>"
             "<bitmapfont name=\"bt\" bitmap=\"digits\" chars=\"ab\" columns=\"2\" data=\"bottom-top\"/>"
             "<bitmapfont name=\"empty\" bitmap=\"digits\" chars=\"\"/>"
             "<bitmapfont name=\"std\" bitmap=\"digits\" chars=\"standard\" columns=\"16\" charwidth=\"A=3;\"/>"
             "<bitmapfont name=\"nobitmap\" bitmap=\"none\" chars=\"ab\"/></resources>");
    UBitmapFont* font = d.getBitmapFont("f");
    ASSERT_NE(font, nullptr);
    // "#4" is read as 4 columns. Eight characters then fill two rows, so a cell is 80 / 4 = 20
    // wide and 20 / 2 = 10 high. The width of a is given as 5, the .5 of b is half a cell and so
    // 10, and c keeps the full 20.
    EXPECT_EQ(font->getColumns(), 4);
    EXPECT_EQ(font->getCellWidth(), 20);
    EXPECT_EQ(font->getCellHeight(), 10);
    EXPECT_EQ(font->getCharWidth('a'), 5);
    EXPECT_EQ(font->getCharWidth('b'), 10);
    EXPECT_EQ(font->getCharWidth('c'), 20);
    EXPECT_EQ(d.getBitmapFont("f"), font);
    UBitmapFont* cut = d.getBitmapFont("cut");
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->getCharWidth('a'), 5);
    EXPECT_EQ(cut->getCharWidth('b'), 20) << "no final separator: b is not set";
    // With both directions given, left to right wins over bottom to top; the next font has bottom
    // to top alone.
    EXPECT_TRUE(d.getBitmapFont("up")->isTypeOf("UBitmapFontLR")) << "0x9 is drawn left to right";
    EXPECT_TRUE(d.getBitmapFont("bt")->isTypeOf("UBitmapFontBT"));
    EXPECT_EQ(d.getBitmapFont("empty"), nullptr) << "no characters, no font";
    // The standard set without a given width: the standard font, which answers as left to right.
    UBitmapFont* standard = d.getBitmapFont("std");
    ASSERT_NE(standard, nullptr);
    // The class name reported is that of the left-to-right font, so a dynamic_cast is needed to
    // tell the standard font apart.
    EXPECT_NE(dynamic_cast<UBitmapStandardFont*>(standard), nullptr);
    EXPECT_STREQ(standard->getClassName(), "UBitmapFontLR");
    EXPECT_EQ(standard->getCharacterCount(), 95);
    // 80 pixels over 16 columns.
    EXPECT_EQ(standard->getCellWidth(), 5);
    EXPECT_EQ(standard->getCharWidth('A'), 3) << "its character widths still come from the skin";
    EXPECT_EQ(standard->getCharWidth('B'), 5);
    // A clone has to keep both the concrete type and the widths read from the skin. It is a
    // separate object with its own reference to release.
    CmObject* copy = standard->clone();
    EXPECT_NE(dynamic_cast<UBitmapStandardFont*>(copy), nullptr);
    EXPECT_EQ(static_cast<UBitmapFont*>(copy)->getCharWidth('A'), 3);
    copy->release();
    EXPECT_EQ(d.getBitmapFont("nobitmap"), nullptr);
    EXPECT_EQ(d.getBitmapFont("unknown"), nullptr);
}

TEST_F(OtherResourcesTest, CharacterWidthListsAndColumnTexts) {
    // Ten columns over 80 pixels make cells 8 wide in the fonts below, so an expected 8 means a
    // full cell or a width that was not set.
    auto* bitmap = new UDIBitmap(UPoint(80, 10), 32);
    // A value with a point is a share of the cell up to 1.0: .5 gives 4 and 1.0 gives 8, but 1.5
    // gives 1 pixel. Characters around the digits are skipped, so x7y is 7, and a value without
    // digits changes nothing. An entry without a closing separator is dropped. The last row sets a
    // width for z, which is not among the font's characters.
    const struct {
        const char* widths;
        std::vector<std::pair<char, int32>> expected;
    } rows[] = {
        {"a=5,b=.5;", {{'a', 5}, {'b', 4}}},
        {"a=1.5;b=2;c=1.0;", {{'a', 1}, {'b', 2}, {'c', 8}}},
        {"a=5,b=.5", {{'a', 5}, {'b', 8}}},
        {"a  = x7y;", {{'a', 7}}},
        {" =3,a=;b=.;", {{' ', 3}, {'a', 8}, {'b', 8}}},
        {"a", {{'a', 8}}},
        {"z=4;", {{'z', 4}}},
    };
    for (const auto& row : rows) {
        // Each row gets a new font, because applied widths stay in the font and would carry over
        // to the next row.
        UBitmapFont* font = UBitmapFont::create(bitmap, "abc ", 10, 0, 1);
        ASSERT_NE(font, nullptr);
        auto node = skintest::readNode<FBitmapFontNode>(FTagNode::kBitmapFont, {{"charwidth", row.widths}});
        node->applyCharWidths(font);
        // The cast keeps a character above 127 from turning negative where char is signed.
        for (const auto& [c, width] : row.expected)
            EXPECT_EQ(font->getCharWidth(uint8(c)), width) << row.widths << " " << c;
        font->release();
    }
    // Ten thousand digits are no width.
    UBitmapFont* font = UBitmapFont::create(bitmap, "ab", 10, 0, 1);
    // The list goes on after the oversized number: a keeps its cell width of 8 and b still gets 3.
    auto node = skintest::readNode<FBitmapFontNode>(
        FTagNode::kBitmapFont, {{"charwidth", ("a=" + std::string(10000, '9') + ";b=3;").c_str()}});
    node->applyCharWidths(font);
    EXPECT_EQ(font->getCharWidth('a'), 8);
    EXPECT_EQ(font->getCharWidth('b'), 3);
    font->release();
    // A key outside ASCII is the character the font looks up.
    font = UBitmapFont::create(bitmap, "a\xC3\xA9", 10, 0, 1);
    // The key is one character in two UTF-8 bytes, so its width is measured through a string
    // rather than a single byte.
    node = skintest::readNode<FBitmapFontNode>(FTagNode::kBitmapFont, {{"charwidth", "\xC3\xA9=3;"}});
    node->applyCharWidths(font);
    EXPECT_EQ(font->getStringWidth("\xC3\xA9"), 3);
    font->release();

    // A leading # means hexadecimal, so "#10" is 16. Empty text gives 1, and 99999 stops at 32767,
    // the end of an int16. Zero and negative counts stay in the node as read; it is the font that
    // raises them to at least one column.
    const struct {
        const char* text;
        int16 columns;
    } columns[] = {{"#10", 16}, {"", 1}, {"0", 0}, {"-3", -3}, {"#0", 0}, {"99999", 32767}};
    for (const auto& row : columns) {
        auto read = skintest::readNode<FBitmapFontNode>(FTagNode::kBitmapFont, {{"columns", row.text}});
        EXPECT_EQ(read->columns, row.columns) << row.text;
        // Columns below one divide nothing: the font has one.
        UBitmapFont* made = UBitmapFont::create(bitmap, "abcd", read->columns, 0, 1);
        ASSERT_NE(made, nullptr) << row.text;
        EXPECT_GE(made->getColumns(), 1);
        made->release();
    }
    // A missing attribute counts like an empty one.
    EXPECT_EQ(skintest::readNode<FBitmapFontNode>(FTagNode::kBitmapFont, {})->columns, 1);
    bitmap->release();
}

TEST_F(OtherResourcesTest, PresetsReachThePoolOnceEach) {
    // A preset file: the object under "Preset" in an archive whose root names the list.
    FAttributes attributes;
    attributes.setObject("Preset", new CmString("content"), true);
    std::string archived;
    {
        auto* stream = new FMemoryStream;
        FXmlArchive archive(stream, true);
        // The root is named after the preset list with "Preset" added, matching the "SkinTestList"
        // in the data attributes below.
        ASSERT_TRUE(archive.writeAttributes("SkinTestListPreset", attributes));
        // The bytes are copied out because they belong to the stream, which is released next.
        archived.assign(reinterpret_cast<const char*>(stream->getData()), size_t(stream->getSize()));
        stream->release();
    }
    // Both files hold the same bytes, so the differing preset names can come only from the skin's
    // nodes.
    write("skin/fixed.preset", archived);
    write("skin/free.preset", archived);
    write("skin/broken.preset", "<nothing/>");
    const std::string resources =
        "<resources><preset name=\"fixed\" path=\"fixed.preset\" data=\"SkinTestList\" flags=\"temporary\"/>"
        "<preset name=\"free\" path=\"free.preset\" data=\"SkinTestList\"/>"
        "<preset name=\"broken\" path=\"broken.preset\" data=\"SkinTestList\"/>"
        "<preset name=\"gone\" path=\"gone.preset\" data=\"SkinTestList\"/></resources>";
    load(resources);
    FPresetList* list = FPresetPool::getGlobal().getPresetList("SkinTestList", 0, nullptr);
    ASSERT_NE(list, nullptr);
    // Four presets are named, but the one with the wrong content and the one without a file add
    // nothing.
    ASSERT_EQ(list->getPresetCount(), 2);
    EXPECT_STREQ(list->getPresetName(0), "fixed");
    EXPECT_FALSE(list->isModifiable(0)) << "temporary";
    EXPECT_TRUE(list->isModifiable(1));
    auto* content = dynamic_cast<CmString*>(list->getPresetObject(1));
    ASSERT_NE(content, nullptr);
    EXPECT_STREQ(content->str(), "content");
    EXPECT_EQ(content->getRefCount(), 1) << "the list holds the only reference";

    // Loading and reloading the skin adds no second preset of a name.
    load(resources);
    ASSERT_TRUE(UIWizard::getInstance()->reload());
    EXPECT_EQ(list->getPresetCount(), 2);
    // Comparing the pointer shows that the object was kept, not replaced by an equal one.
    EXPECT_EQ(list->getPresetObject(1), content) << "the first preset of the name stays";
    EXPECT_EQ(content->getRefCount(), 1);
    // The list sits in the global pool and outlives the test, so its presets are removed for
    // whatever runs next.
    list->removeAll();
}

TEST_F(OtherResourcesTest, WindowShapesAreMadeOfTheirAreas) {
    // Each picture is filled with the colour that its bitmap node names as mask.
    writePng("skin/body.png", 30, 20, 0xFF00FFu);
    writePng("skin/corner.png", 5, 5, 0x00FF00u);
    UIDescription& d = load("<resources><bitmap name=\"body\" path=\"body.png\" mask=\"#FF00FF\"/>"
                            "<bitmap name=\"corner\" path=\"corner.png\" mask=\"#00FF00\"/>"
                            "<bitmap name=\"unmasked\" path=\"corner.png\"/>"
                            "<shape name=\"outline\"><area bitmap=\"body\" attach=\"all\"/>"
                            "<area bitmap=\"corner\" offset=\"-20,5\" attach=\"right\"/>"
                            "<area bitmap=\"unmasked\"/><area bitmap=\"missing\"/></shape>"
                            "<shape name=\"empty\"/></resources>");
    UComplexWindowShape* shape = d.getWindowShape("outline");
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(d.getWindowShape("outline"), shape) << "made once";
    // Of the four areas, the one whose bitmap has no mask and the one whose bitmap is missing are
    // left out, so indices 0 and 1 are body and corner.
    ASSERT_EQ(shape->countShapes(), 2);
    EXPECT_EQ(shape->getAttachment(0), 0xF00);
    EXPECT_EQ(shape->getShape(0)->getBitmapSize(), UPoint(30, 20));
    EXPECT_EQ(shape->getShape(1)->getMask(), UColor(0x00FF00u));
    EXPECT_EQ(shape->getPosition(1), UPoint(80, 5));
    // A shape without areas gives null, just as an unknown name does.
    EXPECT_EQ(d.getWindowShape("empty"), nullptr);
    EXPECT_EQ(d.getWindowShape("none"), nullptr);
    auto* area = dynamic_cast<FAreaNode*>(FTagNode::findEntry(d.getRoot()->getResources(), "outline", 18)->getChild(1));
    ASSERT_NE(area, nullptr);
    // The node writes the offset back as the skin gave it, -20,5, not as the position 80,5 that
    // the finished shape reports.
    EXPECT_EQ(skintest::written(*area), "name= data= bitmap=corner offset=-20,5 attach=right");
}

} // namespace
