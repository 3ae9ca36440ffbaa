/*
 * Checks how view nodes get their frames and how the node classes carry attributes from XML to
 * fields and back. The fixture parses a small skin with one template "T" and looks views up by
 * name, so size expressions can refer to defines, scheme metrics and other views. The later tests
 * mostly build single nodes through readNode and compare the attribute list they write, as one
 * string in order. Frames hold edges, while the size attribute holds a position with width and
 * height, so many of the numbers are converted on the way.
 */
#include "framework/ui/skin/FViewNode.h"

#include "SkinTestSupport.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/FTemplateNode.h"
#include "framework/ui/skin/FViewNodes.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

using namespace skintest;

namespace {

// The frames of the views of one template after resolving.
class FrameExpressions : public testing::Test {
protected:
    // Puts the defines into a section ahead of the template, so expressions can use them as
    // def.name. ASSERT_TRUE works only in a function returning void, so the result goes into the
    // member parsed instead of being returned.
    void load(const std::string& views, const std::string& defines = "") {
        parsed = parse("<skin><definitions>" + defines + "</definitions><template name=\"T\" size=\"0,0,500,400\">" +
                       views + "</template></skin>");
        ASSERT_TRUE(parsed.description) << parsed.error << " " << parsed.position;
    }
    // Has to return a reference, so a misspelt name ends in an exception, which gtest reports as a
    // failure of that test. The name is looked up anew on each call.
    FViewNode& view(const char* name) {
        FTemplateNode* owner = parsed.description->findTemplate("T");
        auto* found = owner ? static_cast<FViewNode*>(owner->findView(name)) : nullptr;
        if (!found) throw std::runtime_error(std::string("no view ") + name);
        return *found;
    }
    URect frame(const char* name) { return view(name).getRect(); }
    // left, top, width, height
    static URect box(int32 left, int32 top, int32 width, int32 height) {
        return URect(left, top, left + width, top + height);
    }

    // The order of these members matters. current refers to scheme and so must be declared after
    // it; members are destroyed in reverse, so the parsed tree goes first, while its scheme is
    // still in place.
    UScheme scheme;
    UCurrentSchemeScope current{&scheme};
    Parsed parsed;
};

} // namespace

// Pins down the expression language of the size attribute, including the places where it differs
// from ordinary arithmetic. Each view shows one group of rules, and its expected frame stands
// under the same name in the table below.
TEST_F(FrameExpressions, EvaluateAsTheTableSays) {
    // scheme.buttonheight reads metric 1, so 23 appears in the frames of "names" and "back".
    scheme.setMetric(1, 23);
    // Four plain numbers are taken as they are and the rest of the text is dropped, so "plus" has
    // a height of 20, not 25. "forward" refers to a view that comes later: its left edge is 90 +
    // 10 + 20 + 5 = 125. "gap" has an empty field, which is skipped, so 20 becomes the top.
    load("<view name=\"direct\" size=\"10,20,100,30\"/>"
         "<view name=\"plus\" size=\"0,0,100,20+5\"/>"
         "<view name=\"ops\" size=\"2+3*4,7/0,7/2,10+-5\"/>"
         "<view name=\"minus\" size=\"-5+3,5-8\"/>"
         "<view name=\"names\" size=\"def.gap,scheme.buttonheight,x.width,5px\"/>"
         "<view name=\"nodef\" size=\"def.nosuch,scheme.nosuch,direct.b.c,direct.depth\"/>"
         "<view name=\"back\" size=\"direct.right,direct.bottom+5,80,scheme.buttonheight\"/>"
         "<view name=\"forward\" size=\"later.right+5,later.top,10,10\"/>"
         "<view name=\"later\" size=\"direct.left+90,3,20,20\"/>"
         "<view name=\"gap\" size=\"10,,20\"/>"
         "<view name=\"rect\" rect=\"10,10,110,30\"/>"
         "<view name=\"self\" size=\"5,self.left+1,self.top+1,1\"/>",
         "<define name=\"gap\" value=\"4\"/>");
    // Operators work strictly from left to right: 2+3*4 is 20, not 14. Dividing by zero leaves the
    // value, so 7/0 is 7, and 7/2 is cut to 3. Signs are special: 10+-5 gives 15 and -5+3 gives
    // -5. Unknown names count as 0. "self" reads its own edges as 0 while they are being worked
    // out, so top and width are both 1.
    const struct {
        const char* name;
        URect expected;
    } rows[] = {
        {"direct", box(10, 20, 100, 30)}, {"plus", box(0, 0, 100, 20)},     {"ops", box(20, 7, 3, 15)},
        {"minus", box(-5, -3, 0, 0)},     {"names", box(4, 23, 0, 5)},      {"nodef", box(0, 0, 0, 0)},
        {"back", box(110, 55, 80, 23)},   {"forward", box(125, 3, 10, 10)}, {"later", box(100, 3, 20, 20)},
        {"gap", box(10, 20, 0, 0)},       {"rect", box(10, 10, 100, 20)},   {"self", box(5, 1, 1, 1)},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(frame(row.name), row.expected) << row.name;
        // A resolved view keeps no expression text, which is the sign that nothing is pending.
        EXPECT_TRUE(view(row.name).getSizeText().isEmpty()) << row.name;
    }
}

// Two views that need each other would recurse without end, so resolving stops at a fixed depth
// and a refused level counts as 0.
TEST_F(FrameExpressions, ViewsReferringToEachOtherStopAtDepthEleven) {
    load("<view name=\"p\" size=\"q.left+1,0,10,10\"/><view name=\"q\" size=\"p.left+1,0,10,10\"/>");
    // The chain unwinds from the innermost refused level: q = 0 + 1, p = q + 1, ... up to depth 0.
    EXPECT_EQ(frame("p").left, 10);
    // The values alternate on the way out: q = 1, p = 2, and so on up to q = 9, p = 10. q is not
    // worked out again from the final p, or it would be 11.
    EXPECT_EQ(frame("q").left, 9);
    FViewNode& p = view("p");
    // A depth beyond the limit is refused only if there is work left. p has no pending text any
    // more, so the call succeeds.
    EXPECT_TRUE(p.resolveFrame(FViewNode::kMaxDepth + 1)) << "nothing pending";
}

// Each result that does not fit into 32 bits must end at the nearest limit, since signed overflow
// is undefined in C++. The negative operands come from defines because a minus written after an
// operator is not read as a sign.
TEST_F(FrameExpressions, ArithmeticSaturatesInsteadOfOverflowing) {
    load("<view name=\"div\" size=\"def.min/def.m1,0+def.min*def.m1,1,1\"/>"
         "<view name=\"mul\" size=\"0,0+0,100000*100000,0-2147483647-10\"/>"
         "<view name=\"huge\" size=\"99999999999,0,*,*\"/>"
         "<view name=\"wide\" size=\"2147483000,0,2000,1\"/>",
         "<define name=\"min\" value=\"-2147483648\"/><define name=\"m1\" value=\"-1\"/>");
    const URect divided = frame("div");
    // The lowest integer divided by -1 would be 2147483648, one more than fits, and the plain
    // division is undefined. The top edge reaches the same number by multiplication.
    EXPECT_EQ(divided.left, INT32_MAX);
    EXPECT_EQ(divided.top, INT32_MAX);
    EXPECT_EQ(view("mul").getCoordinate("width"), INT32_MAX);
    // 0 - 2147483647 - 10 is -2147483657, below the lowest integer, so it stops at INT32_MIN.
    EXPECT_EQ(view("mul").getCoordinate("height"), INT32_MIN);
    EXPECT_EQ(view("huge").getCoordinate("left"), INT32_MAX);
    EXPECT_EQ(view("huge").getCoordinate("width"), INT32_MAX) << "* is the largest integer";
    // The right edge is left plus width, 2147483000 + 2000, which is beyond the limit even though
    // both parts fit.
    EXPECT_EQ(view("wide").getCoordinate("right"), INT32_MAX);
}

// The depth limit counts references nested in each other, not terms side by side, so 10000 terms
// in one expression must all be added.
TEST_F(FrameExpressions, TenThousandTermsAndPendingTexts) {
    std::string terms = "1";
    for (int i = 1; i < 10000; ++i)
        terms += "+1";
    // Each term is worth 2, because a takes its width from b, so 10000 of them give 20000.
    std::string refs = "a.width";
    for (int i = 1; i < 10000; ++i)
        refs += "+a.width";
    load("<view name=\"a\" size=\"0,0,b.width,1\"/><view name=\"b\" size=\"0,0,2,2\"/>"
         "<view name=\"sum\" size=\"" +
         terms + ",0,1,1\"/><view name=\"refs\" size=\"" + refs + ",0,1,1\"/>");
    EXPECT_EQ(frame("sum").left, 10000);
    EXPECT_EQ(frame("refs").left, 20000);

    // Three numbers do not make a full rectangle, so the text is kept as an expression and the
    // frame stays empty until resolve() is called. The missing fourth value then counts as 0.
    auto pending = readNode<FViewNode>(FTagNode::kView, {{"size", "1,2,3"}});
    EXPECT_STREQ(pending->getSizeText().str(), "1,2,3") << "an expression until resolved";
    EXPECT_EQ(pending->getRect(), URect());
    pending->resolve();
    EXPECT_EQ(pending->getRect(), box(1, 2, 3, 0));
}

// Each row gives the attributes read and the list written back. The common attributes are written
// even when empty; focus is written only when it is switched off.
TEST(FViewNodeTest, CommonAttributesReadAndWriteBack) {
    OptionsScope translated(UIWizard::skinOptions | UIWizard::kTranslateTexts);
    const struct {
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        // A rect is converted to position and size, so 10,20,110,50 comes back as 10,20,100,30.
        // "*" returns as the number 2147483647. "none" is written as "no", and the four sides
        // together become "all", whereas "All" matches nothing and leaves no attachment.
        const char* written;
    } rows[] = {
        {{{"name", "v"}, {"size", "10,20,100,30"}}, "name=v data= size=10,20,100,30 attach= title= tip= cursor="},
        {{{"rect", "10,20,110,50"}}, "name= data= size=10,20,100,30 attach= title= tip= cursor="},
        {{{"size", "0,0,*,*"}}, "name= data= size=0,0,2147483647,2147483647 attach= title= tip= cursor="},
        {{{"attach", "all"}, {"focus", "none"}}, "name= data= size= attach=all title= tip= cursor= focus=no"},
        {{{"attach", "left right"}, {"focus", "yes"}}, "name= data= size= attach=left|right title= tip= cursor="},
        {{{"attach", "left top right bottom"}, {"title", "Untranslated"}, {"tip", "t"}, {"cursor", "hand"}},
         "name= data= size= attach=all title=Untranslated tip=t cursor=hand"},
        {{{"attach", "All"}}, "name= data= size= attach= title= tip= cursor="},
    };
    for (const auto& row : rows) {
        auto node = readNode<FViewNode>(FTagNode::kView, row.attributes);
        EXPECT_EQ(written(*node), row.written);
    }
    auto focus = readNode<FViewNode>(FTagNode::kView, {{"focus", "none"}});
    EXPECT_TRUE(focus->hasNoFocus());
    EXPECT_EQ(readNode<FViewNode>(FTagNode::kView, {{"attach", "All"}})->getAttachment(), 0);
}

// Window styles mix preset words, which stand for several bits, with single words. The preset is
// kept beside the combined bits so that its word can be written again.
TEST(FViewNodeTest, TemplatesReadAndWriteTheirWindowSettings) {
    const struct {
        const char* attribute;
        const char* value;
        int32 style, preset;
        // The written text need not equal the one read. The words for bits within the preset are
        // listed too, such as "menu" after "dialogstyle|title", and with two presets in the text
        // only "windowstyle" returns.
        const char* writtenStyle;
    } styles[] = {
        {"style", "dialogstyle title", 0x400F2, 0x400F2, "dialogstyle|title|menu"},
        {"style", "panelstyle windowstyle", 0xFF, 0xFF, "windowstyle|title|menu|sizable|minimize|maximize"},
        {"style", "sizable maximize", 0x5, 0, "sizable|maximize"},
        {"buttons", "ok", 0, 0, ""},
    };
    for (const auto& row : styles) {
        auto node = readNode<FTemplateNode>(FTagNode::kTemplate, {{row.attribute, row.value}});
        EXPECT_EQ(node->getWindowStyle(), row.style) << row.value;
        EXPECT_EQ(node->getWindowStylePreset(), row.preset) << row.value;
        CmArray list;
        list.setOwnership(CmContainer::kOwning);
        node->writeAttributes(list);
        EXPECT_STREQ(FTagNode::getAttribute(list, "style"), row.writtenStyle) << row.value;
        // Since the texts differ, the real requirement is that the written style reads back to the
        // same bits.
        auto again = readNode<FTemplateNode>(FTagNode::kTemplate, {{"style", row.writtenStyle}});
        EXPECT_EQ(again->getWindowStyle(), row.style) << "reads back to the same values";
    }
    auto node = readNode<FTemplateNode>(
        FTagNode::kTemplate,
        {{"buttons", "ok cancel"}, {"sizelimit", "200,100,*,*"}, {"background-style", "hrepeat keepaspect"}});
    EXPECT_EQ(node->getButtons(), 0x3);
    EXPECT_EQ(node->getSizeLimit(), URect(200, 100, INT32_MAX, INT32_MAX));
    EXPECT_EQ(node->getBackgroundStyle(), 0x102);
    EXPECT_EQ(written(*node), "name= data= size= attach= title= tip= cursor= background= shape= buttons=ok|cancel "
                              "style= background-style=hrepeat|keepaspect sizelimit=200,100,2147483647,2147483647 "
                              "help=");
    auto plain = readNode<FTemplateNode>(FTagNode::kTemplate, {});
    CmArray list;
    list.setOwnership(CmContainer::kOwning);
    plain->writeAttributes(list);
    // A size limit that was never set is still written, as four zeros, while an unset size is
    // written as an empty text.
    EXPECT_STREQ(FTagNode::getAttribute(list, "sizelimit"), "0,0,0,0");
    // The search for the enclosing template begins at the node itself, so a template is its own.
    EXPECT_EQ(plain->getTemplate(), plain.get());
}

// A control writes its kept list first, in the order read, and then the common attributes. A rect
// therefore appears twice: as it was read, and converted to size. An existing class keeps its
// place, while a missing one is added at the end as an empty text.
TEST(FViewNodeTest, ControlsKeepTheirAttributesAndWriteTheirFrame) {
    auto node = readNode<FControlNode>(FTagNode::kControl, {{"class", "Meter"}, {"rect", "1,2,11,22"}, {"foo", "bar"}});
    EXPECT_TRUE(node->isValid());
    EXPECT_EQ(written(*node),
              "class=Meter rect=1,2,11,22 foo=bar name= data= size=1,2,10,20 attach= title= tip= cursor=");
    auto classless = readNode<FControlNode>(FTagNode::kControl, {{"foo", "bar"}});
    EXPECT_FALSE(classless->isValid());
    EXPECT_EQ(written(*classless), "foo=bar name= data= size= attach= title= tip= cursor= class=");
    // Reading again replaces the kept list.
    node->readAttributes(*attributes({{"class", "Other"}}));
    EXPECT_STREQ(node->getAttributeText("foo"), "");
}

// Covers the nodes that steer the skin instead of drawing. The written list shows what each class
// really keeps: an include drops its name and a loop does not write its style.
TEST(FViewNodeTest, StructuralNodesReadAndWriteTheirAttributes) {
    const struct {
        int32 type;
        std::initializer_list<std::pair<const char*, const char*>> attributes;
        // Bad loop values fall back to defaults: "3" is only half a range and gives 0,0, and the
        // step "x" gives 1. Hexadecimal input is written in decimal, so "#10" becomes 16. File
        // paths are written with backslashes whichever slash was read.
        const char* written;
    } rows[] = {
        {FTagNode::kInclude,
         {{"file", "skins\\extra.xml"}, {"condition", "MAC"}, {"name", "n"}},
         "file=skins\\extra.xml condition=MAC"},
        {FTagNode::kTranslations, {{"file", "lang/de.xml"}}, "file=lang\\de.xml condition="},
        {FTagNode::kInfo, {{"name", "Author"}, {"value", "Me"}}, "name=Author data= value=Me"},
        {FTagNode::kVariant, {{"condition", "NOT MAC"}}, "condition=NOT MAC"},
        {FTagNode::kSet, {{"condition", "Wide"}}, "condition=Wide"},
        {FTagNode::kProperty, {{"name", "action"}, {"value", "go"}}, "name=action value=go"},
        {FTagNode::kFor,
         {{"variable", "i"}, {"range", "5,1"}, {"offset", "0,20"}, {"step", "#2"}},
         "variable=i range=5,1 offset=0,20 step=2 condition="},
        {FTagNode::kFor,
         {{"range", "3"}, {"step", "x"}, {"style", "failskip"}},
         "variable= range=0,0 offset=0,0 step=1 condition="},
        {FTagNode::kComment, {{"comment", "note"}}, "comment=note"},
        {FTagNode::kDefine, {{"name", "gap"}, {"value", "#10"}}, "name=gap data= value=16"},
        {FTagNode::kController, {{"name", "sub"}}, "name=sub data="},
    };
    for (const auto& row : rows) {
        auto node = readNode(row.type, row.attributes);
        EXPECT_EQ(written(*node), row.written) << FTagNode::getTagName(row.type);
    }
    auto include = readNode(FTagNode::kInclude, {{"file", "skins\\extra.xml"}});
    // The path also serves as the node's name, and there it has forward slashes, unlike the
    // written attribute.
    EXPECT_STREQ(include->getName().str(), "skins/extra.xml");
    auto loop = readNode<FForLoopNode>(FTagNode::kFor, {{"style", "failskip failspace"}});
    // The loop style is not among the written attributes, so it is checked in the field; the two
    // words set one bit each.
    EXPECT_EQ(loop->style, 0x3);

    FScriptNode script;
    EXPECT_STREQ(script.getText(), "");
    script.setText("a();");
    EXPECT_STREQ(script.getText(), "a();");
    FTagNode plain;
    // Only some node classes hold text. The base class ignores setText and returns null, whereas
    // an empty script returns an empty string.
    plain.setText("ignored");
    EXPECT_EQ(plain.getText(), nullptr);
}

// The font node is no view, but the view below it must still count. The union of 0,0,10,10 and
// 20,0,10,5 reaches from 0,0 to 30,10, since the last two numbers are width and height.
TEST(FViewNodeTest, BoundsComeFromTheFrameElseFromTheViewsBelow) {
    FViewNode parent;
    auto* font = FTagNode::createNode(FTagNode::kFont);
    parent.addChild(font);
    font->addChild(readNode(FTagNode::kView, {{"size", "0,0,10,10"}}).release());
    parent.addChild(readNode(FTagNode::kButton, {{"size", "20,0,10,5"}}).release());
    EXPECT_EQ(parent.getBounds(), URect(0, 0, 30, 10));
    // Once the node has a frame of its own, that frame alone counts, even though the children
    // reach beyond it.
    parent.setRect(URect(1, 1, 2, 2));
    EXPECT_EQ(parent.getBounds(), URect(1, 1, 2, 2));
    FViewNode empty;
    EXPECT_EQ(empty.getBounds(), URect());
}

// getTemplate climbs the parents past the variant and the row, which are no views, until it meets
// a template. The lookup passes false so that the variant's condition does not hide the view.
TEST(FViewNodeTest, TemplatesAreFoundThroughRowsAndVariants) {
    Parsed parsed = parse("<skin><template name=\"T\"><row><variant condition=\"X\"><view name=\"deep\"/></variant>"
                          "</row></template></skin>");
    ASSERT_TRUE(parsed.description);
    FTemplateNode* owner = parsed.description->findTemplate("T");
    auto* deep = static_cast<FViewNode*>(owner->findViewNode("deep", false));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(deep->getTemplate(), owner);
    // A node without a parent has no template, so callers must be ready for null.
    FViewNode loose;
    EXPECT_EQ(loose.getTemplate(), nullptr);
}
