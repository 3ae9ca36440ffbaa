/*
 * Feeds small skin texts to the parser and checks three things: the shape of the resulting tree,
 * the message and line of a failure, and what the description answers afterwards. A table drives
 * the placement checks through one parameterised test, which compares either a one-line outline of
 * the tree or an error with its position. The other tests each follow one subject from text to
 * result, such as conditions, translations, the scheme, merging, ownership or the dump tool.
 * Several work on shared state, among it the application scheme, the translator and the wizard's
 * description, so the order of set-up and restoring inside a test matters.
 */
#include "framework/ui/skin/UIParser.h"

#include "SkinTestSupport.h"
#include "framework/files/FFileSystem.h"
#include "framework/files/FMemoryStream.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FFontNode.h"
#include "framework/ui/skin/FSkinDump.h"
#include "framework/ui/skin/FTemplateNode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

using namespace skintest;

namespace {

// One row of the table. A non-null outline means the text has to parse; a null one selects the
// failure branch of the test.
struct PlacementCase {
    const char* name;
    // A std::string and not a literal pointer, because the last row is put together at run time
    // from a tag and 5000 characters.
    std::string text;
    // The tree's outline, or the error and its line.
    const char* outline;
    // Must be set together with line whenever outline is null, since the failure branch compares
    // both with strings.
    const char* error;
    const char* line;
};

// Carries no state of its own; each row becomes a separate test, so one failing row does not hide
// the next.
class SkinPlacement : public testing::TestWithParam<PlacementCase> {};

const PlacementCase kPlacements[] = {
    {"HeaderEntry", "<skin><header><info name=\"a\"/><translations file=\"t.xml\"/></header></skin>",
     "skin(header(info:a translations:t.xml))", nullptr, nullptr},
    {"HeaderSkipsUnknownAndBrush",
     "<skin><header><nosuch><info name=\"b\"/></nosuch><brush/><info name=\"a\"/></header></skin>",
     "skin(header(info:a))", nullptr, nullptr},
    {"HeaderMisplaced", "<skin><header>\n<color name=\"c\"/></header></skin>", nullptr, "Unexpected Tag!", "Line 2"},
    {"ResourcesSorted",
     "<resources><bitmap name=\"b\" path=\"b\"/><bitmap name=\"a\" path=\"a\"/>"
     "<cursor name=\"c\" path=\"c\"/></resources>",
     "skin(resources(bitmap:a bitmap:b cursor:c))", nullptr, nullptr},
    {"ResourcesSkipInvalidFilmStrip",
     "<resources><filmstrip name=\"f\" path=\"f\"><nosuch/></filmstrip>"
     "<filmstrip name=\"g\" path=\"g\" framecount=\"2\"/><pen/></resources>",
     "skin(resources(filmstrip:g))", nullptr, nullptr},
    {"ResourcesMisplaced", "<skin><resources>\n\n<view/></resources></skin>", nullptr, "Unexpected Tag!", "Line 3"},
    {"NestedBitmapsJoinTheirCollection",
     "<resources><collection name=\"c\"><bitmap name=\"z\" path=\"z\"/>"
     "<bitmap name=\"a\" path=\"a\"/></collection></resources>",
     "skin(resources(collection:c(bitmap:z bitmap:a)))", nullptr, nullptr},
    {"AreasOutsideAShapeAreDropped",
     "<resources><area bitmap=\"b\"><x/></area><collection name=\"c\"><area bitmap=\"b\"/>"
     "</collection><shape name=\"s\"><area name=\"in\" bitmap=\"b\"/></shape></resources>",
     "skin(resources(collection:c shape:s(area:in)))", nullptr, nullptr},
    {"CustomItemsNeedTheirSettings",
     "<resources><customitem name=\"x\"/><customsettings name=\"s\">"
     "<customitem name=\"i\"/><customgroup name=\"g\"/></customsettings></resources>",
     "skin(resources(customsettings:s(customitem:i customgroup:g)))", nullptr, nullptr},
    {"SchemeEntry", "<scheme><color name=\"c\" value=\"#010203\"/><nosuch/><size name=\"s\" value=\"1\"/></scheme>",
     "skin(scheme(color:c size:s))", nullptr, nullptr},
    {"SchemeMisplaced", "<skin>\n<scheme><bitmap name=\"b\" path=\"b\"/></scheme></skin>", nullptr, "Unexpected Tag!",
     "Line 2"},
    {"ScriptsEntry", "<scripts><script name=\"s\"/></scripts>", "skin(scripts(script:s))", nullptr, nullptr},
    {"ScriptsMisplaced", "<scripts><define name=\"d\"/></scripts>", nullptr, "Unexpected Tag!", "Line 1"},
    {"DefinitionsEntry",
     "<definitions><define name=\"d\"/><variant condition=\"MAC\"><define name=\"e\"/></variant>"
     "</definitions>",
     "skin(definitions(define:d define:e))", nullptr, nullptr},
    {"DefinitionsMisplaced", "<definitions>\n<info name=\"i\"/></definitions>", nullptr, "Unexpected Tag!", "Line 2"},
    {"TemplatesSortedWithTheirViews",
     "<templates><template name=\"b\"><frame><view name=\"v\"/></frame></template>"
     "<template name=\"a\"/></templates>",
     "skin(templates(template:a template:b(frame(view:v))))", nullptr, nullptr},
    {"TemplateKeepsVariantsAndSkipsUnknown",
     "<template name=\"t\"><variant condition=\"NO\"><view name=\"v\"/></variant>"
     "<nosuch><view/></nosuch><hoverpad name=\"h\"/></template>",
     "skin(templates(template:t(variant:NO(view:v) hoverpad:h)))", nullptr, nullptr},
    {"TemplateMisplaced", "<skin><template name=\"t\">\n<bitmap name=\"b\" path=\"b\"/></template></skin>", nullptr,
     "Unexpected Tag!", "Line 2"},
    {"ViewAtTopLevel", "<skin>\n\n\n<view/></skin>", nullptr, "Unexpected Tag!", "Line 4"},
    {"UnknownIsAnError", "<skin><template name=\"t\"><unknown/></template></skin>", nullptr, "Unexpected Tag!",
     "Line 1"},
    {"NestedSkinIsTransparent", "<skin><skin><template name=\"t\"/></skin></skin>", "skin(templates(template:t))",
     nullptr, nullptr},
    {"InvalidControlDropped",
     "<template name=\"t\"><control name=\"c\"><view/></control><control class=\"\"/>"
     "</template>",
     "skin(templates(template:t(control)))", nullptr, nullptr},
    {"MalformedValue", "<skin>\n<template name=t/></skin>", nullptr, "Xml data malformed!", "Line 2"},
    {"MismatchedEnd", "<skin>\n<header>\n</skin>", nullptr, "Xml data malformed!", "Line 3"},
    {"UnterminatedComment", "<skin><!-- x", nullptr, "Unexpected end of file!", "Line 1"},
    {"TextRunsOffTheEnd", "<skin><scripts><script name=\"s\">" + std::string(5000, 'x'), nullptr,
     "Unexpected end of file!", "Line 1"},
};

TEST_P(SkinPlacement, PlacesOrFailsWithTheLine) {
    const PlacementCase& c = GetParam();
    // No define is added here, yet the DefinitionsEntry row expects the entry under the MAC
    // condition, so that row relies on what a new wizard already holds.
    UIWizard wizard(false);
    Parsed parsed = parse(c.text, &wizard);
    if (c.outline) {
        // Fatal, because the next line dereferences the description; the parser's error and
        // position are printed to show why a row failed.
        ASSERT_TRUE(parsed.description) << parsed.error << " " << parsed.position;
        EXPECT_EQ(outline(*parsed.description->getRoot()), c.outline);
    } else {
        // A failure must leave no partial tree behind, in addition to naming the error and its
        // line.
        EXPECT_FALSE(parsed.description);
        EXPECT_EQ(parsed.error, c.error);
        EXPECT_EQ(parsed.position, c.line);
    }
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits and underscores, as googletest demands.
INSTANTIATE_TEST_SUITE_P(Sections, SkinPlacement, testing::ValuesIn(kPlacements),
                         [](const testing::TestParamInfo<PlacementCase>& p) { return std::string(p.param.name); });

// Counts what it opens; "t.xml" holds a translation table.
class CountingFileSystem : public FFileSystem {
public:
    // Each path gets the same table, so the count under its name is all that tells files apart.
    // The stream is handed a non-const pointer to a string literal and may therefore only be read.
    FStream* openRead(FPath* path, int32, int32*) override {
        ++opened[path->getName().str()];
        return new FMemoryStream(const_cast<char*>(kTable), int32(std::strlen(kTable)));
    }
    // Balances the new in openRead: whoever opened a stream gives it back here, and the release
    // drops the reference it was created with.
    bool closeStream(FStream* stream) override {
        stream->release();
        return true;
    }
    // Has to agree with the length given to the stream in openRead, as both describe the same
    // table.
    int64 getSize(FPath*) override { return int64(std::strlen(kTable)); }
    static constexpr const char* kTable = "<translations/>";
    // Reading with the subscript operator inserts a zero entry for a missing name, which matters
    // to a test that also checks the map's size.
    std::map<std::string, int> opened;
};

} // namespace

// Outside templates a variant is settled while parsing: its content either joins the surrounding
// section or disappears, and no variant node remains in the outline.
TEST(UIParserTest, VariantsOutsideTemplatesFollowTheWizardsDefines) {
    const std::string text =
        "<resources><variant condition=\"WIN\"><bitmap name=\"w\" path=\"p\"/></variant>"
        "<variant condition=\"LINUX\"><bitmap name=\"l\" path=\"p\"/></variant>"
        "<variant condition=\"NOT WIN\"><bitmap name=\"n\" path=\"p\"/></variant><variant/></resources>";
    UIWizard wizard(false);
    // With WIN defined, only the first bitmap passes; LINUX is undefined and NOT WIN is false. The
    // variant without a condition has no content and adds nothing.
    wizard.addSkinDefine("WIN");
    Parsed parsed = parse(text, &wizard);
    ASSERT_TRUE(parsed.description);
    EXPECT_EQ(outline(*parsed.description->getRoot()), "skin(resources(bitmap:w))");
    // The same text without a wizard keeps the content of all the conditions, even WIN and NOT WIN
    // together, sorted as l, n, w.
    Parsed unwizarded = parse(text);
    EXPECT_EQ(outline(*unwizarded.description->getRoot()), "skin(resources(bitmap:l bitmap:n bitmap:w))")
        << "without a wizard every variant counts";
}

TEST(UIParserTest, ConditionsReadLeftToRight) {
    UIWizard wizard(false);
    wizard.addSkinDefine("A");
    wizard.addSkinDefine("MAC");
    // A is added a second time on purpose: the single removal further down must be enough to make
    // it undefined.
    wizard.addSkinDefine("A");
    // A and MAC are defined, B and X are not. Read from the left, NOT A AND B OR A goes false,
    // false, true. Where two names have no operator between them the last one decides, so A X is
    // false and X A is true. A trailing operator changes nothing, and an empty condition does not
    // hold.
    const struct {
        const char* text;
        bool holds;
    } rows[] = {
        {"MAC", true},      {"NOT MAC", false},         {"NOT NOT MAC", true}, {"AND MAC", false}, {"MAC OR X", true},
        {"X OR MAC", true}, {"NOT A AND B OR A", true}, {"A X", false},        {"X  A", true},     {"", false},
        {"A AND", true}};
    for (const auto& row : rows)
        EXPECT_EQ(wizard.evaluateCondition(FString(row.text), nullptr), row.holds) << row.text;
    wizard.removeSkinDefine("A");
    // Shows both that the duplicate is gone and, with the next line, that removing one define
    // leaves the others in place.
    EXPECT_FALSE(wizard.isDefined("A"));
    EXPECT_TRUE(wizard.isDefined("MAC"));
}

TEST(UIParserTest, CommentsAndScriptsKeepTheirText) {
    OptionsScope comments(UIWizard::skinOptions | UIWizard::kKeepComments);
    // Long enough to make the comment arrive in several parts, which is what the check for a
    // single child below depends on.
    const std::string longText(10000, 'c');
    Parsed parsed = parse("<skin><!--top--><resources><!--" + longText +
                          "--></resources>"
                          "<scripts><script name=\"s\">  one &amp;\n  two</script></scripts>"
                          "<template name=\"t\"><!--inside--></template></skin>");
    ASSERT_TRUE(parsed.description);
    FSkinNode* root = parsed.description->getRoot();
    // A comment node keeps its text as its name, so the name is compared here and for the long
    // comment.
    EXPECT_STREQ(root->getChild(0)->getName().str(), "top");
    FTagNode* resources = root->getResources();
    ASSERT_EQ(resources->countChildren(), 1) << "a comment in parts makes one node";
    EXPECT_EQ(resources->getChild(0)->getName().str(), longText);
    // Leading blanks of each script line are removed, the line break stays and the entity is
    // decoded: two indented lines become "one &" and "two".
    EXPECT_STREQ(parsed.description->findScriptNode("s")->getText(), "one &\ntwo");
    EXPECT_EQ(outline(*parsed.description->findTemplate("t")), "template:t(comment:inside)");

    // The first scope is still alive, so skinOptions still carries the flag set above and the mask
    // has to clear it explicitly.
    OptionsScope none(UIWizard::skinOptions & ~UIWizard::kKeepComments);
    Parsed dropped = parse("<skin><!--top--></skin>");
    EXPECT_EQ(dropped.description->getRoot()->countChildren(), 0);
}

// Loading has to wait for the end of the header and happen once per file, however many entries
// follow the translations tag. The second header must load its own file as well.
TEST(UIParserTest, TranslationsLoadOnceAtTheEndOfTheHeader) {
    auto* files = new CountingFileSystem;
    const std::string text = "<skin><header><translations file=\"t.xml\"/><info name=\"a\"/><info name=\"b\"/>"
                             "<translations file=\"\"/></header><header><translations file=\"u.xml\"/></header></skin>";
    // Reads directly from the bytes of text, so text and stream are both declared outside the
    // block and outlive the parser.
    FMemoryStream stream(const_cast<char*>(text.data()), int32(text.size()));
    {
        // The inner block ends the parser's life before the counts are checked and before the file
        // system is released.
        UIParser parser(&stream, files);
        ASSERT_TRUE(parser.parse());
        UIDescription* description = parser.takeDescription(true);
        // The description keeps the file system it was parsed with, so it is released first and
        // the file system only after it.
        EXPECT_EQ(description->getFileSystem(), files);
        description->release();
    }
    EXPECT_EQ(files->opened["t.xml"], 1);
    EXPECT_EQ(files->opened["u.xml"], 1);
    // The two lookups above would have inserted their keys anyway, so a size of two proves that no
    // third name was opened although the text has three translations tags.
    EXPECT_EQ(files->opened.size(), 2u);
    files->release();
    // The translator is shared by the whole process and was reached by the loading above;
    // resetting it keeps later tests independent of this one.
    UTranslator::get().reset();
}

TEST(UIParserTest, TheSchemeSectionRestylesTheWindowScheme) {
    UScheme* window = new UScheme;
    // The old scheme gets an extra reference before it is replaced, so that it surely still exists
    // when it is put back at the end. There may be none, hence the null checks.
    UScheme* before = UScheme::getApplicationScheme();
    if (before) before->addRef();
    // Must come before the parse: the scheme section writes into whichever application scheme is
    // set at that time.
    UScheme::setApplicationScheme(window);
    Parsed parsed = parse("<scheme><color name=\"panelback\" value=\"#112233\"/><color name=\"accent\" value=\"red\"/>"
                          "<size name=\"buttonheight\" value=\"31\"/><size name=\"tabheight\"/>"
                          "<font name=\"label\" face=\"Nothing, Geneva\" size=\"17\" style=\"bold|italic\"/>"
                          "</scheme>");
    ASSERT_TRUE(parsed.description);
    // A standard colour is changed in place and found through its index, while accent below is not
    // looked up that way but by name.
    EXPECT_EQ(window->getColor(UScheme::findColorIndex("panelback")), UColor(0x112233u));
    UColor accent;
    EXPECT_TRUE(window->findColor("accent", accent));
    // The same colour is asked of the description too, because parsing must feed both the window's
    // scheme and the parsed tree.
    EXPECT_TRUE(parsed.description->getColor("accent", accent));
    EXPECT_EQ(window->getMetric(1), 31);
    // The face attribute is a list of candidates. The first name is not an available font, so the
    // scheme's font ends up with the second one, Geneva.
    EXPECT_EQ(window->getFont(1).getSize(), 17);
    EXPECT_STREQ(window->getFont(1).getName(), "Geneva");
    FTagNode* font = parsed.description->getRoot()->getScheme()->findChild("label", FTagNode::kFont);
    // Searching backwards from position 0 can only match at the very start, so this is a test for
    // a prefix. The node keeps the whole written face list, although the scheme has settled on one
    // name.
    EXPECT_EQ(written(*font).rfind("name=label data= face=Nothing, Geneva size=17 style=bold|italic mode= color=", 0),
              0u);
    // The cast relies on the name: tabheight was written as a size element, so the child found
    // under it is a size node.
    auto* tab = static_cast<FSizeNode*>(parsed.description->getRoot()->getScheme()->findChild("tabheight"));
    EXPECT_EQ(tab->value, window->getMetric(12)) << "a metric without value keeps the scheme's";
    EXPECT_TRUE(parsed.description->hasScheme());
    // Puts the old scheme back first, then drops the extra reference on it, and releases the
    // test's own scheme last, when it is no longer the application's.
    UScheme::setApplicationScheme(before);
    if (before) before->release();
    window->release();
}

TEST(UIParserTest, DescriptionLookups) {
    Parsed parsed =
        parse("<skin><header><info name=\"Skin-Name\" value=\"S\"/><bitmap name=\"Preview\" path=\"p\\q.png\"/>"
              "</header><resources><bitmap name=\"t\" path=\"b\"/><shape name=\"s\"/></resources>"
              "<template name=\"t\"/><templates><view name=\"v\"/></templates>"
              "<definitions><define name=\"gap\" value=\"4\"/></definitions></skin>");
    // The first text has a view directly inside templates, which makes the whole parse fail. The
    // second text is the same without that section.
    ASSERT_FALSE(parsed.description) << "a view is no template entry";
    parsed = parse("<skin><header><info name=\"Skin-Name\" value=\"S\"/><bitmap name=\"Preview\" path=\"p\\q.png\"/>"
                   "</header><resources><bitmap name=\"t\" path=\"b\"/><shape name=\"s\"/></resources>"
                   "<template name=\"t\"/><definitions><define name=\"gap\" value=\"4\"/></definitions></skin>");
    // Refers into parsed, which must stay unchanged for the rest of the lookups.
    UIDescription& skin = *parsed.description;
    FTypes::String text;
    EXPECT_TRUE(skin.getInfo("Skin-Name", text));
    EXPECT_STREQ(text.str(), "S");
    EXPECT_TRUE(skin.getInfo("Preview", text)) << "a header bitmap answers its path";
    // The path was written with a backslash and is answered with a forward slash.
    EXPECT_STREQ(text.str(), "p/q.png");
    EXPECT_FALSE(skin.getInfo("x", text));
    // The last argument decides about missing entries: with false an unknown name is refused and
    // nothing is stored, with true it is created and can be read back.
    EXPECT_FALSE(skin.setInfo("x", "1", false));
    EXPECT_TRUE(skin.setInfo("x", "1", true));
    EXPECT_TRUE(skin.getInfo("x", text));
    EXPECT_STREQ(text.str(), "1");
    // The name t belongs to both a template and a bitmap, and s to a shape. Each lookup must
    // consider its own node type only, or a name shared between types would give the wrong node.
    EXPECT_NE(skin.findTemplate("t"), nullptr);
    EXPECT_EQ(skin.findTemplate("s"), nullptr);
    EXPECT_NE(skin.findBitmapNode("t"), nullptr);
    EXPECT_EQ(skin.findBitmapNode("s"), nullptr);
    EXPECT_NE(skin.findShapeNode("s"), nullptr);
    int32 gap = 0;
    EXPECT_TRUE(skin.getDefine("gap", gap));
    EXPECT_EQ(gap, 4);
    EXPECT_EQ(skin.getBitmap("", 0), nullptr);
    EXPECT_EQ(skin.getScript("onLoad"), nullptr) << "scripting is off";
    EXPECT_FALSE(skin.hasScheme());
    // Adding a colour has to work even though this skin has no scheme section, as the line above
    // has just confirmed.
    skin.setColor("new", UColor(0x010203u));
    UColor color;
    EXPECT_TRUE(skin.getColor("new", color));
    EXPECT_EQ(color, UColor(0x010203u));

    // An empty description separates asking from creating. Reading an info leaves the header
    // absent, whereas getScheme makes its section; a section without entries still does not count
    // as a scheme.
    UIDescription empty;
    EXPECT_FALSE(empty.getInfo("Skin-Name", text));
    EXPECT_EQ(empty.getRoot()->peekHeader(), nullptr) << "asking makes no header";
    empty.getRoot()->getScheme();
    EXPECT_FALSE(empty.hasScheme());
    UScheme scheme;
    empty.exportScheme(&scheme);
    // Exporting writes one node for each standard colour, metric and font, into the section that
    // was empty before.
    EXPECT_EQ(empty.getRoot()->getScheme()->countChildren(),
              UScheme::kColorCount + UScheme::kMetricCount + UScheme::kFontCount);
}

TEST(UIParserTest, MergingMovesEntriesAndKeepsEqualNames) {
    Parsed first = parse("<skin><template name=\"b\" title=\"first\"/><template name=\"d\"/></skin>");
    Parsed second = parse("<skin><header><info name=\"i\"/></header><template name=\"b\" title=\"second\"/>"
                          "<template name=\"a\"/></skin>");
    // Giving up the pointer here passes the second description to merge, so second must not be
    // used afterwards.
    first.description->merge(second.description.release());
    EXPECT_EQ(
        outline(*first.description->getRoot()),
        "skin(templates(template:a template:b template:b template:d) header(info:i) resources scheme definitions)");
    // Both templates named b survive the merge side by side, and a lookup answers the one that was
    // in the receiving description first.
    EXPECT_STREQ(first.description->findTemplate("b")->getTitle(), "first");
}

TEST(UIParserTest, BadInputFailsCleanly) {
    std::string deep;
    // The elements are never closed, so only a limit on the depth, and not the end of the text,
    // can produce the expected error.
    for (int i = 0; i < 100000; ++i)
        deep += "<view>";
    Parsed nested = parse("<template name=\"t\">" + deep);
    EXPECT_FALSE(nested.description);
    EXPECT_EQ(nested.error, "Elements nested too deeply!");
    Parsed skipped = parse("<skin><nosuch>" + deep);
    EXPECT_EQ(skipped.error, "Elements nested too deeply!") << "skipped content counts as well";

    // A name of 65536 characters must come through whole, because the template is looked up by
    // exactly this string.
    const std::string bigValue(64 * 1024, 'v');
    Parsed big = parse("<template name=\"" + bigValue +
                       "\" title=\"first\" title=\"second\" size=\"*,*,*,*\">"
                       "<view name=\"n\u00e9\" size=\"99999999999,-99999999999,1,1\"/>"
                       "<view name=\"&amp;&#233;\xff\xfe\" size=\"0,0,\xc3,1\"/></template>");
    ASSERT_TRUE(big.description) << big.error;
    FTemplateNode* node = big.description->findTemplate(bigValue.c_str());
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->getTitle(), "first") << "the first attribute counts";
    // A star stands for the largest 32-bit value in each of the four places.
    EXPECT_EQ(node->getRect(), URect(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX));
    auto* accented = static_cast<FViewNode*>(node->findView("n\u00e9"));
    ASSERT_NE(accented, nullptr);
    // Numbers beyond 32 bits are clamped and do not wrap: 99999999999 becomes 2147483647, and its
    // negative becomes -2147483648.
    EXPECT_EQ(accented->getCoordinate("left"), INT32_MAX);
    EXPECT_EQ(accented->getCoordinate("top"), INT32_MIN);
    // &#233; names the Mac Roman byte 0xE9, which is "\u00c8".
    EXPECT_NE(node->findView("&\xc3\x88\xff\xfe"), nullptr) << "entities decoded, other bytes kept";

    // Every prefix of a skin ends cleanly, parsed or with an error.
    const std::string whole = "<skin><header><info name=\"a\" value=\"b\"/></header><template name=\"t\" "
                              "size=\"0,0,a.width+3,4\"><view name=\"a\"/></template><!-- c --></skin>";
    // Runs from the empty text up to and including the whole one, so cuts fall inside tags,
    // attribute values and the comment as well.
    for (size_t length = 0; length <= whole.size(); ++length) {
        Parsed part = parse(whole.substr(0, length));
        EXPECT_TRUE(part.description || !part.error.empty()) << length;
    }
}

TEST(UIParserTest, TakingTheDescriptionLeavesItAlive) {
    const std::string text = "<template name=\"t\"><view name=\"v\" size=\"0,0,w.width,1\"/>"
                             "<view name=\"w\" size=\"0,0,7,1\"/></template>";
    UIDescription* description = nullptr;
    {
        UIParser parser(text.data(), int32(text.size()));
        ASSERT_TRUE(parser.parse());
        // With false, coordinates that refer to other views stay as text until resolveTemplates is
        // called.
        description = parser.takeDescription(false);
        // The first call handed the description over, so the parser has nothing left to give and
        // must not keep a second claim on it.
        EXPECT_EQ(parser.takeDescription(true), nullptr);
    }
    auto* v = static_cast<FViewNode*>(description->findTemplate("t")->findView("v"));
    EXPECT_STREQ(v->getSizeText().str(), "0,0,w.width,1") << "not resolved";
    // View v takes its width from w, which is written after it, so the value can only be settled
    // once both exist. It then becomes 7.
    description->resolveTemplates();
    EXPECT_EQ(v->getCoordinate("width"), 7);
    // Taking the description made this test its owner, so the reference has to be dropped here.
    description->release();
}

TEST(UIParserTest, TheAllTagsSkinDumpsAsItsGolden) {
    // Comments must be kept, or the comment type would have no row in the dump and the loop below
    // would fail for it.
    OptionsScope comments(UIWizard::skinOptions | UIWizard::kKeepComments);
    std::ifstream input(fixture("all-tags.xml"), std::ios::binary);
    ASSERT_TRUE(input) << fixture("all-tags.xml");
    const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    std::string dump;
    ASSERT_TRUE(FSkinDump::dumpText(text.data(), int32(text.size()), dump)) << dump;
    for (int32 type = 1; type < FTagNode::kTagCount; ++type) {
        // "res" has no place in any section; the rows without a class are skipped.
        if (type == FTagNode::kRes || type == FTagNode::kFontResource || type == FTagNode::kBrush ||
            type == FTagNode::kPen)
            continue;
        // A row starts with the type's number and tag name, as in 46 template. The trailing blank
        // stops a name from matching the beginning of a longer one.
        const std::string row = std::to_string(type) + " " + FTagNode::getTagName(type) + " ";
        EXPECT_TRUE(dump.find(row) != std::string::npos) << "no " << row;
    }
    const auto golden = fixture("all-tags.dump");
    // Rewritten only when asked for, and then not compared with itself.
    if (const char* update = std::getenv("UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::ofstream(golden, std::ios::binary) << dump;
        return;
    }
    std::ifstream expected(golden, std::ios::binary);
    // Checked apart from the comparison, so a golden file that cannot be opened is reported with
    // its path and not as a difference in text.
    ASSERT_TRUE(expected) << golden;
    const std::string want((std::istreambuf_iterator<char>(expected)), std::istreambuf_iterator<char>());
    EXPECT_EQ(dump, want);
}

#ifdef SKINTOOL_PATH
TEST(UIParserTest, SkintoolDumpsAFileAndReportsBadOnes) {
    // Answers the tool's exit code, or -1 if it could not be started or did not exit normally.
    // Error output is merged into the captured text, since the messages are compared too.
    auto run = [](const std::string& arguments, std::string& out) {
        const std::string command = std::string(SKINTOOL_PATH) + " " + arguments + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return -1;
        char buffer[4096];
        out.clear();
        // Reads until nothing more comes, so the tool's whole output is taken before pclose waits
        // for it to end.
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        const int status = pclose(pipe);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    std::string out;
    // Three exit codes are told apart: 0 for a dump, 2 for a call without arguments, and 1 for a
    // file that cannot be read or parsed.
    EXPECT_EQ(run("dump " + fixture("all-tags.xml").string(), out), 0);
    EXPECT_NE(out.find("46 template \"Main\""), std::string::npos) << out.substr(0, 200);
    EXPECT_EQ(run("", out), 2);
    EXPECT_NE(out.find("usage: skintool dump <skin.xml>"), std::string::npos);
    EXPECT_EQ(run("dump /nonexistent/skin.xml", out), 1);
    EXPECT_EQ(out, "skintool: cannot read /nonexistent/skin.xml\n");
    const auto broken = std::filesystem::temp_directory_path() / "skintool-broken.xml";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool opens it.
    std::ofstream(broken) << "<skin>\n<view/></skin>";
    EXPECT_EQ(run("dump " + broken.string(), out), 1);
    EXPECT_EQ(out, "skintool: " + broken.string() + ": Unexpected Tag! (Line 2)\n");
    std::filesystem::remove(broken);
}
#endif

TEST(UIParserTest, NamedColoursComeFromTheCurrentSkin) {
    Parsed parsed = parse("<scheme><color name=\"skinned\" value=\"#0A0B0C\"/></scheme>");
    ASSERT_TRUE(parsed.description);
    UIWizard* wizard = UIWizard::getInstance();
    // The wizard receives the raw pointer, and from here on colour names are looked up in this
    // description.
    wizard->setDescription(parsed.description.release());
    // The second argument is the fallback. A name in the skin's scheme ignores it; an unknown
    // name, or no current skin at all, gives 3.
    EXPECT_EQ(UColor("skinned", 3), UColor(0x0A0B0Cu));
    EXPECT_EQ(UColor("unskinned", 3), UColor(3));
    wizard->setDescription(nullptr);
    EXPECT_EQ(UColor("skinned", 3), UColor(3));
}
