/*
 * Feeds small skin texts to UIWizard and checks the view trees built from them: loops, conditions,
 * sub-controllers, default sizes, build limits and fallbacks. A test adds its text, builds a
 * template by name with a recording controller, then reads the result from child order, frames and
 * names, or from the entries the controller recorded. The wizard and controller come from the
 * fixture, but where a table of rows declares the same template name again and again, the loop
 * makes its own wizard. Views taken straight from createView are released by the test; those from
 * build are not released here.
 */
#include "framework/ui/skin/UIWizard.h"

#include "framework/ui/skin/tests/SkinBuildTestSupport.h"

#include "framework/ui/application/UBaseView.h"
#include "framework/ui/controls/UCustomView.h"
#include "framework/ui/controls/UCustomViewSettings.h"
#include "framework/ui/controls/UImage.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/menus/URadioGroup.h"
#include "framework/ui/menus/UBitmapSlider.h"
#include "framework/ui/skin/FControlNode.h"
#include "framework/ui/skin/UIEventCollection.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UMatrixValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/USeparatorView.h"
#include "framework/ui/windows/UExtensibleView.h"
#include "framework/ui/windows/UFilmStrip.h"

#include <string>
#include <vector>

namespace {

// Serves texts that hold templates alone. A test that also declares resources writes out the whole
// skin element itself.
std::string skin(const std::string& templates) {
    return "<skin><templates>" + templates + "</templates></skin>";
}

// Frame tops of the view's children.
std::vector<int32> tops(const UView* view) {
    // Direct children only, in child order, so one comparison checks the number of children, their
    // order and their vertical places.
    std::vector<int32> out;
    for (int32 i = 0; i < view->countChildren(); ++i)
        out.push_back(view->getChild(i)->getFrame().top);
    return out;
}

class UIWizardBuilderTest : public SkinBuildFixture {};

// The button's name carries the loop value, so the controller's "value " entries show which
// iterations ran and in what order. The expected rows fit an iteration count of the inclusive span
// divided by the step, rounded down: 1 to 10 by 3 gives 10 / 3 = 3 passes, namely 1, 4 and 7 but
// not 10, and 3 to 3 by 2 gives 1 / 2 = 0 passes. The last row spans 2^32 values, which 32 bits
// cannot hold; divided by 2147483647 that is 2 passes, at -2147483648 and -1.
TEST_F(UIWizardBuilderTest, ForLoopsCountInSixtyFourBitsAndTakeStepsBelowOneAsOne) {
    const struct {
        const char* range;
        const char* step;
        // An empty list means the loop body is not built at all, though createView must still
        // return the template's view.
        std::vector<std::string> values;
    } rows[] = {
        {"1,10", "3", {"value b1", "value b4", "value b7"}},
        {"5,1", "1", {"value b5", "value b4", "value b3", "value b2", "value b1"}},
        {"3,3", "1", {"value b3"}},
        {"3,3", "2", {}},
        {"1,3", "0", {"value b1", "value b2", "value b3"}},
        {"1,3", "-1", {"value b1", "value b2", "value b3"}},
        {"-2147483648,2147483647", "2147483647", {"value b-2147483648", "value b-1"}},
    };
    for (const auto& row : rows) {
        // Every row declares its own template L, so a wizard per row keeps the texts apart.
        UIWizard fresh(false);
        const std::string text =
            skin(std::string("<template name=\"L\" size=\"0,0,100,100\"><for variable=\"$i\" range=\"") + row.range +
                 "\" step=\"" + row.step + "\"><button name=\"b$i\" size=\"0,0,10,10\"/></for></template>");
        ASSERT_TRUE(fresh.addDescriptionText(text.c_str()));
        // The controller is shared by the rows; without this the entries of earlier rows would be
        // compared too.
        controller.clear();
        UView* view = fresh.createView("L", &controller);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(controller.entries("value "), row.values) << row.range << " step " << row.step;
        // The loop variable must be gone once the build is over, even after a loop with no passes.
        EXPECT_EQ(fresh.countVariables(), 0);
        view->release();
    }
}

// Three passes with an offset of 20 would put the buttons at 0, 20 and 40, and the condition fails
// on the second pass. With failskip the pass uses up no offset, so the third button moves up to
// 20; with failspace the gap stays and it lands at 40. With a condition but no style the loop ends
// at the failure, so the third button is missing although its own condition holds.
TEST_F(UIWizardBuilderTest, LoopOffsetsMoveEachIterationAndFailingConditionsSkipSpaceOrEnd) {
    const struct {
        const char* style;
        std::vector<int32> tops;
    } rows[] = {
        {"", {0, 20, 40}},
        {"failskip", {0, 20}},
        {"failspace", {0, 40}},
        {"none", {0}},
    };
    // The word ok2 is left out on purpose: the expected tops rely on it counting as false.
    controller.conditions = {{"ok1", true}, {"ok3", true}};
    for (const auto& row : rows) {
        UIWizard fresh(false);
        // The empty row writes no condition at all and so gives the plain, unconditional loop.
        const std::string condition = *row.style ? " condition=\"ok$i\"" : "";
        // "none" is a marker of this table, not a style: it stands for a condition written without
        // a style attribute.
        const std::string style =
            *row.style && std::string(row.style) != "none" ? std::string(" style=\"") + row.style + "\"" : "";
        const std::string text =
            skin("<template name=\"L\" size=\"0,0,100,100\"><for variable=\"$i\" range=\"1,3\" offset=\"0,20\"" +
                 condition + style + "><button name=\"b$i\" size=\"5,0,10,10\"/></for></template>");
        ASSERT_TRUE(fresh.addDescriptionText(text.c_str()));
        UView* view = fresh.createView("L", &controller);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(tops(view), row.tops) << row.style;
        view->release();
    }
}

// The same template is built twice and only the wizard's defines differ. In the first build the
// word exists just inside the set node, so the variant within it is built and the one after it is
// not. In the second the word was there beforehand, so both are built and the node must not take
// the word away when it ends.
TEST_F(UIWizardBuilderTest, ASetDefinesItsWordForItsChildrenAndRemovesOnlyWhatItAdded) {
    add(skin(
        "<template name=\"S\" size=\"0,0,100,100\"><set condition=\"Wide\">"
        "<variant condition=\"Wide\"><button name=\"wide\" title=\"W\" size=\"0,0,10,10\"/></variant></set>"
        "<variant condition=\"Wide\"><button name=\"after\" title=\"A\" size=\"0,0,10,10\"/></variant></template>"));
    EXPECT_EQ(names(build("S")), "W");
    EXPECT_FALSE(wizard.isDefined("Wide"));

    wizard.addSkinDefine("Wide");
    EXPECT_EQ(names(build("S")), "W A");
    EXPECT_TRUE(wizard.isDefined("Wide")) << "a word defined before the node stays defined";
}

// Inside a controller node the values are asked of the named sub-controller, so "value inner" has
// to show up in the sub's record. A name without a sub-controller drops the node with its
// children, and the outer controller is not asked in its place.
TEST_F(UIWizardBuilderTest, ControllerNodesBuildWithTheirSubControllerOrNotAtAll) {
    SkinRecorder sub;
    controller.subs["sub"] = &sub;
    add(skin("<template name=\"C\" size=\"0,0,100,100\">"
             "<controller name=\"sub\"><button name=\"inner\" title=\"I\" size=\"0,0,10,10\"/></controller>"
             "<controller name=\"missing\"><button name=\"lost\" title=\"L\" size=\"0,0,10,10\"/></controller>"
             "</template>"));
    UView* view = build("C");
    EXPECT_EQ(names(view), "I");
    EXPECT_EQ(sub.entries("value "), std::vector<std::string>{"value inner"});
    EXPECT_EQ(controller.count("value lost"), 0);
    // One entry, for the template itself: the nested controller nodes add no further ones to the
    // outer controller.
    EXPECT_EQ(controller.entries("templateCreated"), std::vector<std::string>{"templateCreated C"});
}

// A custom view holds its settings for its life: the controller's own ones, or those the skin
// declares, made for it.
TEST_F(UIWizardBuilderTest, CustomViewsHoldTheControllersOrTheSkinsSettingsForTheirLife) {
    // The test keeps the reference it gets from new, which is why the count is 2 while the view
    // lives, 1 after the view's release, and the last release is the test's own.
    auto* own = new UCustomViewSettings("own", "Own");
    own->addItem(new UCustomSettingsItem("A", "A"));
    controller.subs["own"] = own;
    add("<skin><resources><customsettings name=\"made\" title=\"Made\"><customitem name=\"B\" title=\"B\"/>"
        "</customsettings></resources><templates><template name=\"V\" size=\"0,0,200,100\">"
        "<customview name=\"own\" size=\"0,0,100,50\"/><customview name=\"made\" size=\"0,50,100,100\"/>"
        "</template></templates></skin>");
    // Built through createView rather than build, because the view has to be released in the
    // middle of the test to see the count fall.
    UView* view = wizard.createView("V", &controller);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->countChildren(), 2);
    auto* first = dynamic_cast<UCustomView*>(view->getChild(0));
    auto* second = dynamic_cast<UCustomView*>(view->getChild(1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getSettings(), own);
    EXPECT_EQ(own->getRefCount(), 2);
    ASSERT_NE(second->getSettings(), nullptr);
    EXPECT_STREQ(second->getSettings()->getName().str(), "made");
    EXPECT_EQ(second->getSettings()->getRefCount(), 1) << "the view's alone";
    view->release();
    EXPECT_EQ(own->getRefCount(), 1);
    own->release();
}

// All three radio buttons declare top 0, so their places come from the group: a height of 20 plus
// a spacing of 4 gives 0, 24 and 48. The separated node adds one separator fewer than it has
// views, and appends them behind the views rather than between them, so the six children are the
// group, x, y, z and two separators at 4 and 5.
TEST_F(UIWizardBuilderTest, RadioGroupsStackTheirButtonsAndSeparatedViewsGetSeparatorsAfterThem) {
    add(skin("<template name=\"R\" size=\"0,0,200,200\">"
             "<radiogroup align=\"vert\" spacing=\"4\" size=\"0,0,100,100\">"
             "<radiobutton title=\"a\" size=\"0,0,80,20\"/><radiobutton title=\"b\" size=\"0,0,80,20\"/>"
             "<radiobutton title=\"c\" size=\"0,0,80,20\"/></radiogroup>"
             "<separated><view title=\"x\" size=\"0,0,10,10\"/><view title=\"y\" size=\"0,10,10,10\"/>"
             "<view title=\"z\" size=\"0,20,10,10\"/></separated></template>"));
    UView* view = build("R");
    ASSERT_EQ(view->countChildren(), 6);
    auto* group = dynamic_cast<URadioGroup*>(view->getChild(0));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(tops(group), (std::vector<int32>{0, 24, 48}));
    // The group has an empty name, hence the leading space. Seven characters cover the three
    // titles and the space after them; the separators' own names are left out of the comparison.
    EXPECT_EQ(names(view).substr(0, 7), " x y z ") << names(view);
    for (int32 i : {4, 5})
        EXPECT_TRUE(view->getChild(i)->isKindOf("USeparatorView")) << i;
}

// An explicit size wins over the size of a referenced template, and where a button or check box
// has none the scheme's metrics fill in. A background bitmap goes the other way: it overrides the
// size the template declares, so 50 by 50 becomes 300 by 200.
TEST_F(UIWizardBuilderTest, DefaultSizesComeFromTheSchemeTheTemplateOrTheBackground) {
    UScheme* scheme = UScheme::getCurrentScheme();
    add(skin("<template name=\"Inner\" size=\"0,0,70,30\"><button title=\"i\" size=\"0,0,10,10\"/></template>"
             "<template name=\"D\" size=\"0,0,300,300\"><button name=\"b\" title=\"B\"/>"
             "<checkbox name=\"c\"/><view name=\"Inner\"/><view name=\"Inner\" size=\"0,0,40,20\"/>"
             "</template>"
             "<template name=\"Back\" size=\"0,0,50,50\" background=\"wall\"><button title=\"in\" size=\"0,0,10,10\"/>"
             "</template>"));
    wizard.getDescription().addBitmap("wall", new UDIBitmap(UPoint(300, 200), 32));
    UView* view = build("D");
    ASSERT_EQ(view->countChildren(), 4);
    // Metric 2 is the width and metric 1 the height; swapping them would still compile and give a
    // wrong frame.
    EXPECT_EQ(view->getChild(0)->getFrame(), URect(0, 0, scheme->getMetric(2), scheme->getMetric(1)));
    EXPECT_EQ(view->getChild(1)->getFrame().getHeight(), scheme->getMetric(9)) << "the check box fits its width itself";
    EXPECT_EQ(view->getChild(2)->getFrame(), URect(0, 0, 70, 30)) << "the template's size";
    EXPECT_EQ(view->getChild(3)->getFrame(), URect(0, 0, 40, 20)) << "its own size";

    UView* back = build("Back");
    EXPECT_EQ(back->getFrame(), URect(0, 0, 300, 200));
    // The background is a view of its own between the template's view and the declared children,
    // so the button is found one level deeper than the text suggests.
    ASSERT_EQ(back->countChildren(), 1);
    EXPECT_TRUE(back->getChild(0)->isKindOf("UImage"));
    EXPECT_EQ(names(back->getChild(0)), "in") << "the children are built into the background";
}

// Covers a template that names itself, two that name each other, and an extensible view whose base
// and extension are both the template it stands in. Without a limit none of these builds would
// end.
TEST_F(UIWizardBuilderTest, TemplatesReachingThemselvesEndAtTheNestingLimit) {
    // The extensible view in Ext is named "open" and finds this value under that name. The test
    // gives up its own reference at once, as the controller keeps the value.
    auto* value = controller.bind(new UIntValue, 3, "open");
    value->release();
    add(skin("<template name=\"Self\" size=\"0,0,10,10\"><view name=\"Self\"/></template>"
             "<template name=\"A\" size=\"0,0,10,10\"><view name=\"B\"/></template>"
             "<template name=\"B\" size=\"0,0,10,10\"><view name=\"A\"/></template>"
             "<template name=\"Ext\" size=\"0,0,10,10\">"
             "<extensible name=\"open\" base=\"Ext\" extension=\"Ext\" style=\"left\"/></template>"));
    for (const char* name : {"Self", "A", "Ext"}) {
        UView* view = build(name);
        ASSERT_NE(view, nullptr) << name;
        int32 depth = 0;
        // Following the first child alone is enough, since each of these templates nests through
        // it.
        for (const UView* at = view; at->countChildren() > 0; at = at->getChild(0))
            ++depth;
        // The upper bound leaves room for two views per nesting level, as an extensible view can
        // stand between one template and the next, plus a little at the ends. The lower bound
        // makes sure the build really went down to the limit instead of giving up early.
        EXPECT_LE(depth, 2 * UIWizard::kMaxTemplateNesting + 2) << name;
        EXPECT_GE(depth, UIWizard::kMaxTemplateNesting) << name;
    }
}

// Counts the whole tree including the view passed in, so a view with two plain children gives 3.
int32 countViews(const UView* view) {
    int32 count = 1;
    for (int32 i = 0; i < view->countChildren(); ++i)
        count += countViews(view->getChild(i));
    return count;
}

// The nesting limit does not help here: Twice doubles its views with every level, and Loops asks
// for 1000 * 1000 = 1000000 views on a single level. A separate limit on the number of views has
// to stop both.
TEST_F(UIWizardBuilderTest, ABuildThatWouldGrowWithoutBoundStopsAtItsViewLimit) {
    add(skin("<template name=\"Twice\" size=\"0,0,10,10\"><view name=\"Twice\"/><view name=\"Twice\"/></template>"
             "<template name=\"Loops\" size=\"0,0,10,10\"><for variable=\"$i\" range=\"1,1000\">"
             "<for variable=\"$j\" range=\"1,1000\"><view size=\"0,0,1,1\"/></for></for></template>"));
    for (const char* name : {"Twice", "Loops"}) {
        UView* view = build(name);
        ASSERT_NE(view, nullptr) << name;
        // One more than the limit is accepted, and at least half of it is required, so that a
        // build which stops far too soon fails as well.
        EXPECT_LE(countViews(view), UIWizard::kMaxBuiltViews + 1) << name;
        EXPECT_GE(countViews(view), UIWizard::kMaxBuiltViews / 2) << name;
    }
    // Compares a further build of Twice with the first one. If the count of built views carried
    // over between builds, the later tree would come out smaller.
    EXPECT_EQ(countViews(build("Twice")), countViews(built.front())) << "each build has the whole limit";
}

// A set node makes no view, so the view limit is not reached and the iterations need a limit of
// their own. Reaching it must end just the loops: the count of 2 is the template's view and the
// one declared behind them.
TEST_F(UIWizardBuilderTest, LoopsInsideLoopsThatMakeNoViewEndWithinTheBuildsIterations) {
    // Every product of the ranges would be 10^12 iterations; the build ends after its share.
    add(skin("<template name=\"Spin\" size=\"0,0,10,10\"><for variable=\"$i\" range=\"1,10000\">"
             "<for variable=\"$j\" range=\"1,10000\"><for variable=\"$k\" range=\"1,10000\">"
             "<set name=\"word\"/></for></for></for><view name=\"after\" size=\"0,0,1,1\"/></template>"));
    UView* view = build("Spin");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(countViews(view), 2) << "what follows the loops is still built";
}

// Gives every view the same name, so names shows which nodes went through this function. It sets
// no attachment, which leaves that to the builder.
UView* makeMeter(FViewNode* node, IController*) {
    return new UView(node->getRect(), "meter made");
}

// View classes and control classes are registered apart: a name known to one is unknown to the
// other. The functions are static, so the registration does not belong to the fixture's wizard.
// Among unknown names, a view node falls back to a plain view with its title, while a control node
// gives nothing, which is why four nodes make three views.
TEST_F(UIWizardBuilderTest, RegisteredClassesBuildViewAndControlNodesAndUnknownOnesFallBack) {
    EXPECT_TRUE(UIWizard::registerViewClass("TestMeter", &makeMeter));
    EXPECT_TRUE(UIWizard::registerControlClass("TestDial", &makeMeter));
    EXPECT_TRUE(UIWizard::isViewClassRegistered("TestMeter"));
    EXPECT_FALSE(UIWizard::isViewClassRegistered("TestDial"));
    EXPECT_TRUE(UIWizard::isControlClassRegistered("TestDial"));
    add(skin("<template name=\"G\" size=\"0,0,100,100\"><view name=\"TestMeter\" size=\"0,0,5,5\" attach=\"all\"/>"
             "<control class=\"TestDial\" size=\"0,0,6,6\"/><control class=\"NoSuch\" size=\"0,0,7,7\"/>"
             "<view name=\"Nothing\" title=\"plain\" size=\"0,0,8,8\"/></template>"));
    UView* view = build("G");
    EXPECT_EQ(names(view), "meter made meter made plain");
    // The attach attribute is applied to the view after the registered function made it.
    EXPECT_EQ(view->getChild(0)->getAttachment(), int16(UView::kAttachMask));
    EXPECT_EQ(wizard.createView("Missing", &controller), nullptr);
}

// The slider names a ribbon as well as a handle and a background, and the ribbon decides its
// class. The strip is 80 high with 4 frames, so with no size given the slider is 20 by 80 / 4 =
// 20. The second matrix names "level", which is not bound to a matrix value, and is left out.
TEST_F(UIWizardBuilderTest, ASliderWithARibbonAndBitmapsIsOneSliderAndAMatrixAddsItsColumnsOnce) {
    auto* source = new UDIBitmap(UPoint(20, 80), 32);
    wizard.getDescription().addBitmap("ribbon", new UFilmStrip(source, 4));
    source->release();
    wizard.getDescription().addBitmap("grip", new UDIBitmap(UPoint(8, 8), 32));
    auto* table = new UMatrixValue;
    controller.bind(table, 9, "table");
    // The controller's binding keeps the table alive after this; the checks at the end still read
    // it.
    table->release();
    add(skin("<template name=\"M\" size=\"0,0,300,300\">"
             "<slider name=\"level\" bitmap=\"ribbon\" handle=\"grip\" background=\"grip\"/>"
             "<matrix name=\"table\" size=\"0,0,100,100\"><columns><column name=\"a\" width=\"30\"/>"
             "<column name=\"b\" width=\"40\"/></columns></matrix>"
             "<matrix name=\"level\" size=\"0,0,100,100\"/></template>"));
    UView* first = build("M");
    ASSERT_EQ(first->countChildren(), 2) << "one slider, one matrix, none for a matrix without a matrix value";
    EXPECT_TRUE(first->getChild(0)->isKindOf("URibbonSlider"));
    EXPECT_EQ(first->getChild(0)->getFrame(), URect(0, 0, 20, 20)) << "the strip's frame";
    // The table value outlives a single view, so adding columns on every build would leave four
    // here.
    build("M");
    EXPECT_EQ(table->getTableDefinition()->countColumns(), 2) << "built twice, the columns are added once";
    EXPECT_STREQ(table->getTableDefinition()->getColumn(1)->name.str(), "b");
}

// Of the five texts on the first switch only "blend" leads to a handler. An unknown name, an empty
// script, an inline script and a missing script leave their events empty without stopping the
// build.
TEST_F(UIWizardBuilderTest, SwitchEventTextsBindAnimationsAndNothingForScriptsOrUnknownNames) {
    wizard.getDescription().addBitmap("face", new UDIBitmap(UPoint(20, 20), 32));
    add(skin("<template name=\"E\" size=\"0,0,100,100\">"
             "<switch name=\"s\" bitmap=\"face\" size=\"0,0,20,20\" onMouseover=\"blend\" onMouseout=\"nosuch\" "
             "onMousedown=\"script:\" onMouseup=\"inline:go()\" onSwitchon=\"script:missing\"/>"
             "<switch name=\"t\" title=\"T\" bitmap=\"face\" size=\"0,0,20,20\" onMouseover=\"blend\"/>"
             "<switch name=\"u\" bitmap=\"face\" size=\"0,0,20,20\"/></template>"));
    UView* view = build("E");
    ASSERT_EQ(view->countChildren(), 3);
    // Entries are looked up by view in one shared collection, so each check passes the view it is
    // about.
    UIEventCollection& events = UIEventCollection::getInstance();
    UView* animated = view->getChild(0);
    ASSERT_TRUE(events.hasEntry(animated));
    EXPECT_TRUE(events.getHandler(animated, UIEventCollection::kMouseOver)->isKindOf("UAnimationExecutor"));
    // Covers the remaining events, those given an unusable text and those given no text.
    for (int32 index = 1; index < 6; ++index)
        EXPECT_EQ(events.getHandler(animated, index), nullptr) << index;
    EXPECT_FALSE(events.hasEntry(view->getChild(1))) << "a switch with a title gets no animated bitmap";
    EXPECT_FALSE(events.hasEntry(view->getChild(2))) << "no texts, no entry";
}

// Each element asks for something called "none" or for a value "v" that this test does not bind.
// Some still build a usable control, such as a knob without its bitmaps; others, such as a
// bitmapscale, are left out while the template's view is still made.
TEST_F(UIWizardBuilderTest, MissingResourcesControllersAndValuesGiveTheFallbacks) {
    const struct {
        const char* element;
        // The class the child must be a kind of, or empty when the element must add no child.
        const char* made;
    } rows[] = {
        {"<checkbox name=\"v\" bitmap=\"none\" title=\"c\"/>", "UCheckBox"},
        {"<checkbox name=\"v\" style=\"cross\" title=\"c\"/>", "UCrossBox"},
        {"<slider name=\"v\" bitmap=\"none\" size=\"0,0,80,20\"/>", "USlider"},
        {"<slider name=\"v\" handle=\"none\" size=\"0,0,80,20\"/>", "UBitmapSlider"},
        {"<knob name=\"v\" bitmap=\"none\" background=\"none\" size=\"0,0,30,30\"/>", "UKnob"},
        {"<scrollbar name=\"v\" bitmaps=\"none\"/>", "UScrollBar"},
        {"<bitmaptext name=\"v\" bitmapfont=\"none\"/>", "UTextDisplay"},
        {"<scrolldisplay name=\"v\" bitmapfont=\"none\" rate=\"0\" size=\"0,0,80,20\"/>", "UScrollDisplay"},
        {"<switch name=\"v\" bitmap=\"none\" size=\"0,0,20,20\"/>", "UTransparentButton"},
        {"<radiogroup name=\"v\" size=\"0,0,80,20\"/>", "URadioGroup"},
        {"<bitmapscale name=\"v\" bitmap=\"none\" background=\"none\"/>", ""},
        {"<bitmapdisplay name=\"v\" bitmap=\"none\"/>", ""},
        {"<graphics script=\"none\"/>", ""},
        {"<customview name=\"none\" size=\"0,0,80,20\"/>", ""},
        {"<extensible name=\"v\" base=\"none\" extension=\"none\" style=\"left\"/>", ""},
        {"<matrix name=\"v\" size=\"0,0,80,20\"/>", ""},
        {"<control class=\"none\" size=\"0,0,80,20\"/>", ""},
    };
    for (const auto& row : rows) {
        UIWizard fresh(false);
        ASSERT_TRUE(fresh.addDescriptionText(
            skin(std::string("<template name=\"F\" size=\"0,0,100,100\">") + row.element + "</template>").c_str()))
            << row.element;
        UView* view = fresh.createView("F", &controller);
        ASSERT_NE(view, nullptr) << row.element;
        if (*row.made) {
            ASSERT_EQ(view->countChildren(), 1) << row.element;
            EXPECT_TRUE(view->getChild(0)->isKindOf(row.made))
                << row.element << " gave " << view->getChild(0)->getClassName();
            // With nothing bound under the name, a control must still end up with a value object,
            // so that code reading it finds one.
            if (auto* control = dynamic_cast<UControl*>(view->getChild(0))) {
                EXPECT_NE(control->getValue(), nullptr) << "a value of its own for " << row.element;
            }
        } else {
            EXPECT_EQ(view->countChildren(), 0) << row.element;
        }
        view->release();
    }
}

} // namespace
