/*
 * Checks FTagNode from the bottom up: the table that turns a type into a node and a tag, the child
 * array, lookup in a tree, properties, and the static helpers that turn attribute texts into
 * values and back. Nodes come from createNode or from readNode, which also feeds them attributes,
 * and are handed to a parent as raw pointers. The static helpers work on bare attribute lists, so
 * those tests need no tree. Three tests depend on state outside their nodes: the skin options, the
 * defines of the global wizard and the current colour scheme.
 */
#include "framework/ui/skin/FTagNode.h"

#include "SkinTestSupport.h"
#include "framework/attributes/FXmlParser.h"
#include "framework/object/CmTArray.h"
#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/drawing/URect.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/FSkinKeywords.h"
#include "framework/ui/skin/FViewNodes.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

using namespace skintest;

namespace {

// Dereferences the result of createNode at once, so the type must be one that can be created;
// kFontResource, kBrush and kPen give null. Callers release() the node into addChild, which leaves
// the parent holding it.
std::unique_ptr<FTagNode> named(int32 type, const char* name) {
    std::unique_ptr<FTagNode> node(FTagNode::createNode(type));
    node->setName(name);
    return node;
}

// Joins the names in child order, so one string comparison checks order, number and names
// together. A parent without children gives an empty string.
std::string names(const FTagNode& parent) {
    std::string out;
    for (int32 i = 0; i < parent.countChildren(); ++i)
        out += std::string(i ? "," : "") + parent.getChild(i)->getName().str();
    return out;
}

} // namespace

// Runs through the whole type table, so a new row is covered without touching the loop. The tag
// must lead back to the same type, which also fails when two rows share one tag.
TEST(FTagNodeTest, EveryRowMakesItsClassWhichAnswersItsRowAndTag) {
    for (int32 type = 0; type < FTagNode::kTagCount; ++type) {
        std::unique_ptr<FTagNode> node(FTagNode::createNode(type));
        const char* tag = FTagNode::getTagName(type);
        ASSERT_NE(tag, nullptr) << type;
        EXPECT_EQ(FTagNode::findTagType(tag), type) << tag;
        // These three types own a row and a tag but no node class, so createNode returns null. The
        // continue keeps the checks below from dereferencing it.
        if (type == FTagNode::kFontResource || type == FTagNode::kBrush || type == FTagNode::kPen) {
            EXPECT_EQ(node, nullptr) << tag;
            continue;
        }
        ASSERT_NE(node, nullptr) << tag;
        EXPECT_EQ(node->getType(), type) << tag;
        // Kind 0 is answered by each node that can be created, whatever its own type.
        EXPECT_TRUE(node->isKindOfType(type) && node->isKindOfType(0)) << tag;
        // newInstance gives a separate node of the same class, which the caller owns.
        std::unique_ptr<FTagNode> fresh(node->newInstance());
        EXPECT_EQ(fresh->getType(), type) << tag;
    }
    EXPECT_STREQ(FTagNode::getTagName(90), "sizehandle");
    EXPECT_STREQ(FTagNode::getTagName(91), "hoverpad");
    EXPECT_EQ(FTagNode::findTagType("Skin"), -1) << "tags compare exactly";
    // Types outside the table at either end give null, so a caller can pass an unchecked number
    // but must check the result.
    EXPECT_EQ(FTagNode::createNode(92), nullptr);
    EXPECT_EQ(FTagNode::createNode(-1), nullptr);
}

// Each row lists the complete set of kinds a node answers to, its own type included. A film strip,
// for example, must say yes to 7, 8 and 9 and no to everything else.
TEST(FTagNodeTest, KinshipFollowsTheNodeBaseClassesWithATag) {
    const struct {
        int32 type;
        std::vector<int32> kinds;
    } rows[] = {
        {FTagNode::kFilmStrip, {7, 8, 9}}, {FTagNode::kSection, {7, 8, 13}},   {FTagNode::kCursor, {7, 14}},
        {FTagNode::kPreset, {7, 20}},      {FTagNode::kTranslations, {5, 26}}, {FTagNode::kRow, {35, 36}},
        {FTagNode::kTemplate, {45, 46}},   {FTagNode::kEdit, {45, 59, 60}},    {FTagNode::kOptionMenu, {45, 59, 64}},
        {FTagNode::kRack, {45, 71, 72}},   {FTagNode::kMatrix, {45, 77, 86}},  {FTagNode::kHoverPad, {45, 91}},
        {FTagNode::kFont, {38}},           {FTagNode::kColumn, {88}},
    };
    for (const auto& row : rows) {
        std::unique_ptr<FTagNode> node(FTagNode::createNode(row.type));
        // Starts at 1 because kind 0 holds for these nodes anyway and is left out of the rows.
        for (int32 kind = 1; kind < FTagNode::kTagCount; ++kind) {
            // Comparing with the expected answer for every kind catches a kinship too many as well
            // as one that is missing.
            const bool expected = std::find(row.kinds.begin(), row.kinds.end(), kind) != row.kinds.end();
            EXPECT_EQ(node->isKindOfType(kind), expected) << FTagNode::getTagName(row.type) << " as " << kind;
        }
    }
}

// Covers the child array: appending, a refused append, clamped insert positions, and who holds a
// child after removal.
TEST(FTagNodeTest, ChildArraysGrowByTenAndAFailedAddLeavesTheChildUnplaced) {
    FTagNode parent;
    // A successful addChild takes the child over, so the raw pointers are not deleted here.
    for (int32 i = 0; i < 25; ++i)
        ASSERT_TRUE(parent.addChild(new FTagNode(std::to_string(i).c_str())));
    EXPECT_EQ(parent.countChildren(), 25);
    EXPECT_EQ(parent.getChild(24)->getParent(), &parent);
    EXPECT_EQ(parent.getChild(25), nullptr);

    FTagNode full;
    // With a growth step of 0 the empty array cannot get room for even one child, which is how the
    // test forces addChild to fail.
    full.setGrowthStep(0);
    // The unique_ptr keeps ownership and passes only get(), since a refused child still belongs to
    // the caller. Using release() here would leak it.
    auto child = std::make_unique<FTagNode>("x");
    EXPECT_FALSE(full.addChild(child.get()));
    EXPECT_EQ(child->getParent(), nullptr) << "a refused child is not left pointing at the parent";
    EXPECT_EQ(full.countChildren(), 0);

    // Positions out of range are clamped instead of refused: -5 inserts at the front and 1000 at
    // the end. The 25 children become 27, so "last" sits at index 26.
    parent.insertChild(new FTagNode("first"), -5);
    parent.insertChild(new FTagNode("last"), 1000);
    EXPECT_STREQ(parent.getChild(0)->getName().str(), "first");
    EXPECT_STREQ(parent.getChild(26)->getName().str(), "last");
    FTagNode* middle = parent.getChild(5);
    // Removal takes the child out of the array without deleting it, so the second call finds
    // nothing and the test has to delete the node itself. Until then its parent pointer still
    // names the old parent and says nothing about membership.
    EXPECT_TRUE(parent.removeChild(middle));
    EXPECT_FALSE(parent.removeChild(middle));
    EXPECT_EQ(middle->getParent(), &parent) << "removeChild leaves the parent pointer";
    delete middle;
}

TEST(FTagNodeTest, RemovedChildrenOfATypeGoToTheCallerOrAreDeleted) {
    FTagNode parent;
    parent.addChild(named(FTagNode::kColor, "a").release());
    parent.addChild(named(FTagNode::kSize, "b").release());
    parent.addChild(named(FTagNode::kColor, "c").release());
    std::vector<FTagNode*> taken;
    // With a vector, the removed nodes are handed to the caller, who must delete them. The two
    // colours stand on either side of the size, so the removal also has to close gaps without
    // skipping a child.
    EXPECT_EQ(parent.removeChildrenOfType(FTagNode::kColor, &taken), 2);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(names(parent), "b");
    for (FTagNode* node : taken)
        delete node;
    // Without a vector the removed nodes are deleted inside the call, so no pointer to them may be
    // used afterwards. The count is returned in both forms.
    EXPECT_EQ(parent.removeChildrenOfType(FTagNode::kSize), 1);
    EXPECT_EQ(parent.countChildren(), 0);
}

// Covers both ways of keeping a section: sorted by name while kSortedSections is set, and in order
// of arrival when it is not. findEntry must give the right entry in either case.
TEST(FTagNodeTest, SortedSectionsKeepNameOrderAndEqualNamesInTheirOrder) {
    FTagNode section;
    for (const char* name : {"b", "a", "c", "x", "x", "m", "x"}) {
        // The type is chosen before the node is added, so the first "x" finds no namesake and
        // becomes a shape, while the two later ones become bitmaps. That makes equal names
        // distinguishable below.
        auto node = named(name[0] == 'x' && section.findChild("x") ? FTagNode::kBitmap : FTagNode::kShape, name);
        section.addChildSorted(node.release());
    }
    // A new entry goes behind those of the same name, so the three "x" fill indexes 4 to 6 in the
    // order they were added.
    EXPECT_EQ(names(section), "a,b,c,m,x,x,x");
    // The first "x" is a shape, the later ones bitmaps.
    FTagNode* firstX = section.getChild(4);
    EXPECT_EQ(firstX->getType(), FTagNode::kShape);
    // Type 0 accepts any type and so gives the first of the equal names. A given type makes the
    // search go on through the entries of that name: kBitmap passes over the shape at 4 and stops
    // at 5, and kCursor reaches the end and gives null.
    EXPECT_EQ(FTagNode::findEntry(&section, "x", 0), firstX);
    EXPECT_EQ(FTagNode::findEntry(&section, "x", FTagNode::kBitmap), section.getChild(5));
    EXPECT_EQ(FTagNode::findEntry(&section, "x", FTagNode::kCursor), nullptr);
    EXPECT_EQ(FTagNode::findEntry(&section, "q", 0), nullptr);
    // A missing section counts as an empty one, so callers need not test for it.
    EXPECT_EQ(FTagNode::findEntry(nullptr, "x", 0), nullptr);

    // Without the option entries are appended and found by a scan.
    OptionsScope linear(UIWizard::skinOptions & ~UIWizard::kSortedSections);
    // This section must be filled after the option is cleared. A list built in order of arrival,
    // such as b,a,c, is not in name order, so a search that relies on sorting could miss its
    // entries.
    FTagNode plain;
    for (const char* name : {"b", "a", "c"})
        plain.addChildSorted(named(FTagNode::kBitmap, name).release());
    EXPECT_EQ(names(plain), "b,a,c");
    EXPECT_EQ(FTagNode::findEntry(&plain, "a", FTagNode::kBitmap), plain.getChild(1));
}

// The root holds a bitmap "x", a variant with a view "x" inside, a row with a button "y", and a
// property. Using "x" twice shows which search looks at types, which one descends, and which one
// obeys the variant's condition.
TEST(FTagNodeTest, FindsChildrenAncestorsViewsAndPreviousViews) {
    FTagNode root;
    FTagNode* bitmap = named(FTagNode::kBitmap, "x").release();
    root.addChild(bitmap);
    FTagNode* variant = FTagNode::createNode(FTagNode::kVariant);
    variant->setName("NOSUCHWORD");
    root.addChild(variant);
    FTagNode* hidden = named(FTagNode::kView, "x").release();
    variant->addChild(hidden);
    FTagNode* row = FTagNode::createNode(FTagNode::kRow);
    root.addChild(row);
    FTagNode* shown = named(FTagNode::kButton, "y").release();
    row->addChild(shown);
    FTagNode* property = named(FTagNode::kProperty, "p").release();
    root.addChild(property);

    // The last argument decides about depth. With false only the direct children count, so the
    // view "x" inside the variant is found only with true.
    EXPECT_EQ(root.findChild("x", 0, false), bitmap);
    EXPECT_EQ(root.findChild("x", FTagNode::kView, false), nullptr);
    EXPECT_EQ(root.findChild("x", FTagNode::kView, true), hidden);
    UIWizard* global = UIWizard::getInstance();
    ASSERT_NE(global, nullptr);
    // findView leaves out what lies below a variant whose condition does not hold, and NOSUCHWORD
    // is not defined yet. findViewNode with false finds the same view regardless of the condition.
    EXPECT_EQ(root.findView("x"), nullptr) << "inside a false variant";
    EXPECT_EQ(root.findViewNode("x", false), hidden);
    EXPECT_EQ(root.findView("y"), shown);
    // The condition is evaluated at each search, so the same tree gives another answer once the
    // word is defined.
    global->addSkinDefine("NOSUCHWORD");
    EXPECT_EQ(root.findView("x"), hidden);
    // The wizard is shared by the whole process, so a define left behind would change the
    // conditions seen by later tests.
    global->removeSkinDefine("NOSUCHWORD");
    EXPECT_EQ(hidden->findAncestor(FTagNode::kVariant), variant);
    EXPECT_EQ(hidden->findAncestor(FTagNode::kTemplate), nullptr);

    CmTArray<FViewNode*> views;
    EXPECT_TRUE(root.collectViews(views));
    // The two are the view in the variant and the button in the row. The variant is false again at
    // this point, so collectViews goes below it without asking its condition.
    EXPECT_EQ(views.getCount(), 2);
    // The sibling before the property is the row. The search does not look inside it for the
    // button, so there is no previous view.
    EXPECT_EQ(property->findPreviousView(), nullptr) << "a row is no view element";
    FTagNode* after = named(FTagNode::kLabel, "z").release();
    row->addChild(after);
    EXPECT_EQ(after->findPreviousView(), shown);
}

// Truth is wider than a list of words: case does not matter, "10" and "1.5" count as true, and so
// does "untrue". An empty value is false, not missing.
TEST(FTagNodeTest, PropertiesAndTheirTruth) {
    FTagNode node;
    const struct {
        const char* value;
        bool truth;
    } rows[] = {{"yes", true},    {"YeS", true}, {"TRUE", true}, {"1", true},   {"10", true},
                {"untrue", true}, {"1.5", true}, {"0", false},   {"no", false}, {"", false}};
    for (const auto& row : rows) {
        auto property = readNode(FTagNode::kProperty, {{"name", "p"}, {"value", row.value}});
        node.addChild(property.release());
        // The default is the opposite of the expected answer, so a value that was ignored in
        // favour of the default would fail the check.
        EXPECT_EQ(node.getBoolProperty("p", !row.truth), row.truth) << row.value;
        EXPECT_STREQ(node.getProperty("p"), row.value);
        // Each round must clear the old property, or the lookup of "p" could meet the value of an
        // earlier row.
        node.removeChildrenOfType(FTagNode::kProperty);
    }
    EXPECT_TRUE(node.getBoolProperty("missing", true));
    EXPECT_EQ(node.getProperty("missing"), nullptr);
    node.addChild(readNode(FTagNode::kProperty, {{"name", "a"}, {"value", "1"}}).release());
    // A child that is no property is passed over in the count, so "b" has property index 1
    // although it is child 2.
    node.addChild(new FTagNode("not a property"));
    node.addChild(readNode(FTagNode::kProperty, {{"name", "b"}, {"value", "2"}}).release());
    EXPECT_EQ(node.countProperties(), 2);
    EXPECT_STREQ(node.getPropertyName(1), "b");
    EXPECT_STREQ(node.getPropertyValue(1), "2");
    EXPECT_EQ(node.getPropertyName(2), nullptr);
    EXPECT_STREQ(node.getPropertyName(0), "a");
    // Indexes out of range give null at both ends, for names and for values, so a loop may also
    // stop at the first null.
    EXPECT_EQ(node.getPropertyName(-1), nullptr);
    EXPECT_EQ(node.getPropertyValue(-1), nullptr);
    EXPECT_EQ(node.getPropertyValue(2), nullptr);
}

// Checks reading from one list first and then writing into another. Reading is lenient about the
// text but reports a missing attribute, and a failed read leaves the caller's value alone.
TEST(FTagNodeTest, AttributeCodecs) {
    auto list = attributes({{"n", "12"},
                            {"hex", "#1F"},
                            {"badhex", "#zz"},
                            {"word", "abc"},
                            {"huge", "99999999999"},
                            {"low", "-99999999999"},
                            {"rect", "0,0,*,*"},
                            {"three", "1,2,3"},
                            {"spaced", " 1,2,3,4 tail"},
                            {"point", "3,-4"}});
    // A second "n" goes behind the first. Both remain in the list, and the last check of this test
    // shows that lookup stops at the first.
    list->add(new FXmlAttribute("n", "second"));
    // The default 5 stands in for a missing attribute and for text without a number, "#zz"
    // included. "#1F" is read as hexadecimal, 1 * 16 + 15 = 31, and numbers that do not fit are
    // clamped to the nearest limit.
    const struct {
        const char* name;
        int32 expected;
    } ints[] = {{"n", 12},      {"hex", 31},         {"badhex", 5},     {"word", 5},
                {"missing", 5}, {"huge", INT32_MAX}, {"low", INT32_MIN}};
    for (const auto& row : ints)
        EXPECT_EQ(FTagNode::getIntAttribute(*list, row.name, 5), row.expected) << row.name;
    int32 out = 7;
    // The return value of this form tells whether the attribute exists, not whether it held a
    // number. A caller must therefore set out to a sensible value beforehand.
    EXPECT_TRUE(FTagNode::getIntAttribute(*list, "word", &out));
    EXPECT_EQ(out, 7) << "no number keeps the value";
    EXPECT_FALSE(FTagNode::getIntAttribute(*list, "missing", &out));

    URect rect(9, 9, 9, 9);
    EXPECT_TRUE(FTagNode::getRectAttribute(*list, "rect", rect));
    EXPECT_EQ(rect, URect(0, 0, INT32_MAX, INT32_MAX));
    // A rectangle needs all four numbers, so "1,2,3" is refused as a whole and none of its parts
    // reach rect. Leading blanks and text after the fourth number do no harm.
    EXPECT_FALSE(FTagNode::getRectAttribute(*list, "three", rect));
    EXPECT_EQ(rect, URect(0, 0, INT32_MAX, INT32_MAX)) << "unchanged";
    EXPECT_TRUE(FTagNode::getRectAttribute(*list, "spaced", rect));
    EXPECT_EQ(rect, URect(1, 2, 3, 4));
    UPoint point;
    EXPECT_TRUE(FTagNode::getPointAttribute(*list, "point", point));
    EXPECT_EQ(point.x, 3);
    EXPECT_EQ(point.y, -4);

    CmArray written;
    // The setters create the attributes they put into the list, so the list has to own them for
    // them to be deleted with it.
    written.setOwnership(CmContainer::kOwning);
    FTagNode::setNumberAttribute(written, "hex", 255, true);
    FTagNode::setNumberAttribute(written, "dec", -3, false);
    FTagNode::setRectAttribute(written, "r", URect(1, 2, 3, 4));
    // This form takes a position and a size and writes them as given, 1,2,30,40. It does not add
    // them up to a right and bottom edge, which would be 31 and 42.
    FTagNode::setRectAttribute(written, "s", UPoint(1, 2), 30, 40);
    FTagNode::appendAttribute(written, "joined", "a", '|');
    FTagNode::appendAttribute(written, "joined", "b", '|');
    // Appending an empty text changes nothing, so the result is "a|b" without a trailing
    // separator.
    FTagNode::appendAttribute(written, "joined", "", '|');
    // Setting an existing name replaces its value in place. The list therefore stays at five
    // entries and "joined" keeps index 4.
    FTagNode::setAttribute(written, "dec", "replaced");
    EXPECT_STREQ(FTagNode::getAttribute(written, "hex"), "#FF");
    EXPECT_STREQ(FTagNode::getAttribute(written, "dec"), "replaced");
    EXPECT_STREQ(FTagNode::getAttribute(written, "r"), "1,2,3,4");
    EXPECT_STREQ(FTagNode::getAttribute(written, "s"), "1,2,30,40");
    EXPECT_STREQ(FTagNode::getAttribute(written, "joined"), "a|b");
    EXPECT_EQ(written.getCount(), 5);
    EXPECT_STREQ(FTagNode::getAttributeName(written, 4), "joined");
    EXPECT_EQ(FTagNode::getAttributeValue(written, 5), nullptr);
    EXPECT_STREQ(FTagNode::getAttribute(*list, "n"), "12") << "the first attribute of a name counts";
}

// Follows the order of lookup for a colour attribute: a colour text, then a standard colour of the
// current scheme, then a colour the scheme has by name.
TEST(FTagNodeTest, ColoursAreTextsThenSchemeColoursThenNamedOnes) {
    UScheme scheme;
    // The name looks like a colour on purpose. Were three digits read as a short form, "#0F0"
    // would give 0x00FF00 instead of 0x123456.
    scheme.setNamedColor("#0F0", UColor(0x123456u));
    scheme.setColor(UScheme::findColorIndex("focus"), UColor(0x654321u));
    // The scope must come after the scheme it points to, so that it ends first and the current
    // scheme never outlives its object.
    UCurrentSchemeScope current(&scheme);
    auto list = attributes({{"green", "#00FF00"}, {"short", "#0F0"}, {"standard", "focus"}, {"none", "nosuch"}});
    UColor color;
    EXPECT_TRUE(FTagNode::getColorAttribute(*list, "green", color));
    EXPECT_EQ(color, UColor(0x00FF00u));
    EXPECT_TRUE(FTagNode::getColorAttribute(*list, "short", color)) << "#0F0 is no colour text but a name";
    EXPECT_EQ(color, UColor(0x123456u));
    EXPECT_TRUE(FTagNode::getColorAttribute(*list, "standard", color));
    EXPECT_EQ(color, UColor(0x654321u));
    EXPECT_FALSE(FTagNode::getColorAttribute(*list, "none", color));
    EXPECT_FALSE(FTagNode::getColorAttribute(*list, "missing", color));
    CmArray written;
    written.setOwnership(CmContainer::kOwning);
    FTagNode::setColorAttribute(written, "c", UColor(0x102030u));
    EXPECT_STREQ(FTagNode::getAttribute(written, "c"), "#102030");
}

// Covers the keyword tables in both directions. parseKeywords combines the bits of the words it
// finds, while parseChoice yields one value. Bits are written back joined by "|".
TEST(FTagNodeTest, KeywordsAreWholeWordsAtTheirFirstOccurrence) {
    const struct {
        const char* text;
        const FSkinKeyword* table;
        bool choice;
        // In "titled title" the first place where "title" occurs is inside "titled"; only that
        // place is tried, so the result is 0. In the reverse order it is a whole word and gives
        // 0x40. "vertical|jump" gives 0x1 or 0x80 depending on the table, since words a table
        // lacks are ignored. "menu onoff" as a choice gives 0x1, the value of onoff, although menu
        // comes first in the text.
        int32 expected;
    } rows[] = {
        {"lefty", FSkinKeywords::justify, false, 0},
        {"top,left", FSkinKeywords::justify, false, 0x11},
        {"vertical|jump", FSkinKeywords::sliderStyle, false, 0x1},
        {"vertical|jump", FSkinKeywords::sliderOptions, false, 0x80},
        {"vertical-small", FSkinKeywords::sliderStyle, false, 0x3},
        {"titled title", FSkinKeywords::windowFlags, false, 0},
        {"title titled", FSkinKeywords::windowFlags, false, 0x40},
        {"panelstyle windowstyle", FSkinKeywords::windowPreset, true, 0xFF},
        {"menu onoff", FSkinKeywords::switchKind, true, 0x1},
        {"framerect", FSkinKeywords::decorStyle, true, -2},
        {"", FSkinKeywords::justify, false, 0},
        {nullptr, FSkinKeywords::justify, false, 0},
    };
    for (const auto& row : rows) {
        const int32 value =
            row.choice ? FTagNode::parseChoice(row.text, row.table) : FTagNode::parseKeywords(row.text, row.table);
        // A null text is one of the rows, so the message must not stream the pointer itself.
        EXPECT_EQ(value, row.expected) << (row.text ? row.text : "(null)");
    }
    EXPECT_EQ(FTagNode::parseKeywords("anything", FSkinKeywords::optionToggleStyle), 0);
    // 0x1C00000 is the sum of the three bits 0x400000, 0x800000 and 0x1000000, and each gives its
    // own word.
    EXPECT_STREQ(FTagNode::makeKeywords(0x1C00000, FSkinKeywords::sliderOptions).str(),
                 "split|split-centered|split-reversed");
    EXPECT_STREQ(FTagNode::makeKeywords(0, FSkinKeywords::sliderOptions).str(), "");
    EXPECT_STREQ(FTagNode::makeChoice(0x4, FSkinKeywords::switchKind).str(), "menu");
    // A choice is written only for a value the table holds; another value gives an empty text, not
    // the nearest word.
    EXPECT_STREQ(FTagNode::makeChoice(0x40, FSkinKeywords::switchKind).str(), "");
    EXPECT_EQ(FTagNode::parseAttachment("all"), 0xF00);
    EXPECT_EQ(FTagNode::parseAttachment("All"), 0);
    // Left and right are two of the four bits in 0xF00. Only when all four are set does
    // makeAttachment write "all" in their place.
    EXPECT_EQ(FTagNode::parseAttachment("left right"), 0x500);
    EXPECT_STREQ(FTagNode::makeAttachment(0xF00).str(), "all");
    EXPECT_STREQ(FTagNode::makeAttachment(0x500).str(), "left|right");
}

// A control keeps its attribute list and works out its styles on request. One style text is read
// against several tables, so "border immediate" gives different bits as a display, edit and switch
// style.
TEST(FTagNodeTest, ControlNodesReadTheirStylesFromTheKeptList) {
    const struct {
        const char* just;
        const char* style;
        int32 justification, display, edit, switchStyle;
    } rows[] = {
        {"center", "border immediate", 0, 0x1, 0x8001, 0x100},
        {"left top", "onoff|rollover|led", 0x11, 0x20, 0x20, 0x401},
        {"lefty", "nodraw", 0, 0x2000, 0x2000, 0x800},
    };
    for (const auto& row : rows) {
        auto node =
            readNode<FControlNode>(FTagNode::kControl, {{"class", "K"}, {"just", row.just}, {"style", row.style}});
        int32 bits = -1;
        // The result tells whether the attribute is there. "lefty" holds no known word and still
        // gives true, with 0 as the bits.
        EXPECT_TRUE(node->getJustification(bits));
        EXPECT_EQ(bits, row.justification) << row.just;
        EXPECT_TRUE(node->getDisplayStyle(bits));
        EXPECT_EQ(bits, row.display) << row.style;
        EXPECT_TRUE(node->getEditStyle(bits));
        EXPECT_EQ(bits, row.edit) << row.style;
        EXPECT_TRUE(node->getSwitchStyle(bits));
        EXPECT_EQ(bits, row.switchStyle) << row.style;
    }
    auto plain = readNode<FControlNode>(FTagNode::kControl, {{"class", ""}, {"n", "12px"}, {"word", "x"}});
    int32 bits = -1;
    EXPECT_FALSE(plain->getJustification(bits));
    EXPECT_FALSE(plain->getDisplayStyle(bits));
    // Unlike the static helpers, these getters clear the result when the attribute is missing:
    // bits is 0 here, not the -1 it started with.
    EXPECT_EQ(bits, 0);
    FTypes::String text;
    EXPECT_FALSE(plain->getClassName(text));
    EXPECT_TRUE(plain->isValid()) << "an empty class still counts";
    EXPECT_TRUE(plain->getIntAttribute("n", bits));
    EXPECT_EQ(bits, 12);
    // This member also differs from the static getIntAttribute on a text without a number: it
    // returns true but sets 0, where the static form keeps the old value.
    EXPECT_TRUE(plain->getIntAttribute("word", bits));
    EXPECT_EQ(bits, 0);
    EXPECT_FALSE(plain->getIntAttribute("missing", bits));
    EXPECT_STREQ(plain->getAttributeText("missing"), "");
    EXPECT_FALSE(readNode<FControlNode>(FTagNode::kControl, {{"size", "1,2,3,4"}})->isValid());
}
