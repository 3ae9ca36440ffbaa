/*
 * Runs short scripts through a test engine and checks what they can see and change: views, ports,
 * rectangles, bitmaps, the scheme, timers and application commands. Script output and errors land
 * in one shared log, which run clears before a script and take empties afterwards, so the order of
 * these calls decides what a check compares. Scripting is off until a test turns it on, and the
 * fixture ends it again. The last test needs no engine and goes through the class records
 * directly.
 */
#include "framework/ui/skin/UIScriptContext.h"

#include "framework/ui/skin/tests/ScriptEngineTestSupport.h"
#include "framework/ui/skin/tests/SkinBuildTestSupport.h"

#include "framework/edit/GCommandManager.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UApplication.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FStructuralNodes.h"
#include "framework/ui/skin/UGraphicsView.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIEventCollection.h"
#include "framework/ui/skin/UIScript.h"
#include "framework/ui/skin/USAlert.h"
#include "framework/ui/skin/USApplication.h"
#include "framework/ui/skin/USBitmap.h"
#include "framework/ui/skin/USConsole.h"
#include "framework/ui/skin/USDrawDevice.h"
#include "framework/ui/skin/USRect.h"
#include "framework/ui/skin/USScheme.h"
#include "framework/ui/skin/USSkin.h"
#include "framework/ui/skin/USTimer.h"
#include "framework/ui/skin/USView.h"
#include "platform/PlatEvents.h"

#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Logs "child" when drawn: the children of a graphics view draw after its script.
class ChildProbe : public UView {
public:
    // The title is fixed and does not come from the skin, as only the entry in the log matters.
    explicit ChildProbe(const URect& frame) : UView(frame, "child") {}
    // Logs before drawing, then leaves the real work to the base class so that the view behaves
    // like any other.
    bool draw(const URect& rect) override {
        scripttest::log().push_back("child");
        return UView::draw(rect);
    }
};

// Takes only the frame from the node; the controller is not needed. The signature is the one
// registerViewClass expects.
UView* makeChildProbe(FViewNode* node, IController*) {
    return new ChildProbe(node->getRect());
}

// Sizes are left, top, width, height, so pad spans 80 by 30 at 10,5. The second graphics node and
// the switch-off handler name a script that does not exist. A handler starting with script: names
// a script, while one starting with inline: carries the source itself. The last line of onLoad
// uses a port when none is bound, and is there to fail.
const char* const kSkin =
    "<skin><scripts>"
    "<script name=\"onLoad\">log(\"loaded\")\nport.lineTo(1, 1)</script>"
    "<script name=\"draw\">port.setPen(255)\nport.moveTo(0, 10)\nport.lineTo(80, 10)\nlog(view.title, view.width)"
    "</script>"
    "<script name=\"click\">log(\"click\", view.width)</script>"
    "</scripts><templates><template name=\"Main\" size=\"0,0,200,60\">"
    "<graphics name=\"pad\" title=\"pad\" script=\"draw\" size=\"10,5,80,30\">"
    "<view name=\"ChildProbe\" size=\"60,0,10,10\"/></graphics>"
    "<graphics name=\"none\" script=\"missing\" size=\"100,5,20,20\"/>"
    "<switch name=\"power\" size=\"130,5,20,20\" onMousedown=\"script:click\" "
    "onSwitchon=\"inline:log(&quot;on&quot;, view.height)\" onSwitchoff=\"script:missing\"/>"
    "</template></templates></skin>";

class UIScriptContextTest : public SkinBuildFixture {
protected:
    // The static makes the registration happen once per process, while the fixture is built anew
    // for each test. The log is cleared because it outlives the single test.
    UIScriptContextTest() {
        static const bool registered = UIWizard::registerViewClass("ChildProbe", &makeChildProbe);
        EXPECT_TRUE(registered);
        scripttest::registerEngine();
        scripttest::log().clear();
        previous = UIWizard::getCurrent();
        // Scripts and views ask for the current wizard, so the fixture's own has to take its place
        // for the length of the test.
        UIWizard::setCurrent(&wizard);
    }
    // Puts the former wizard back so that the fixture's is no longer current when it goes away,
    // and ends scripting even for a test that never turned it on.
    ~UIScriptContextTest() override {
        UIWizard::setCurrent(previous);
        UIScriptContext::exitScripting();
    }
    // Has to be called before a skin is added if its onLoad script is to run.
    void on() { ASSERT_TRUE(UIScriptContext::initScripting()); }
    // Runs the text as a script (with the view when given); the log of the run.
    static Log run(const char* text, UView* view = nullptr) {
        // Anything logged earlier, for instance by onLoad, is dropped here, so the result belongs
        // to this run alone.
        scripttest::log().clear();
        // Needs scripting to be on, since it works on the global context. A handle of zero means
        // the text did not compile; that is reported as an entry of its own, to tell it from a
        // script that ran and logged nothing.
        const int32 handle = UIScriptContext::getGlobal()->compile(text, -1, nullptr);
        if (!handle) return {"no compile"};
        auto* script = new UIScript(handle);
        script->run(view);
        script->release();
        // Returns a copy and leaves the shared log filled. A test that checks take later has to
        // empty the log first.
        return scripttest::log();
    }
    // Swapping with an empty log returns the entries and clears the shared log in one step.
    static Log take() {
        Log out;
        out.swap(scripttest::log());
        return out;
    }

    UIWizard* previous = nullptr;
};

TEST_F(UIScriptContextTest, WhileScriptingIsOffNoScriptRunsAndNoGraphicsViewIsMade) {
    add(kSkin);
    UView* view = build("Main");
    ASSERT_NE(view, nullptr);
    // Of the three nodes in the template only the switch becomes a view; both graphics nodes are
    // left out.
    ASSERT_EQ(view->countChildren(), 1) << "no graphics view without scripting";
    EXPECT_FALSE(view->getChild(0)->isKindOf("UGraphicsView"));
    UIEventCollection::getInstance().fireEvent(view->getChild(0), UIEventCollection::kMouseDown);
    UIEventCollection::getInstance().fireEvent(view->getChild(0), UIEventCollection::kSwitchOn);
    // The log has not been emptied since the fixture was built, so this one check covers adding
    // the skin, building it and both events.
    EXPECT_EQ(take(), Log{}) << "no onLoad, no handlers";
    EXPECT_EQ(wizard.getDescription().getScript("onLoad"), nullptr);
}

TEST_F(UIScriptContextTest, InitPublishesTheGlobalsAndTheCreatableClassesOnce) {
    on();
    // One call to log writes an entry per argument. DebugPrint adds none, so its text must not
    // appear here.
    EXPECT_EQ(run("log(port, scheme, skin, alert, console, view, theApp)\nlog(Rect(1, 2), Bitmap(), Timer())\n"
                  "DebugPrint(\"ignored\")"),
              (Log{"<Port>", "<Scheme>", "<Skin>", "<Alert>", "<Console>", "<View>", "<Application>", "<Rect>",
                   "<Bitmap>", "<Timer>"}));
    EXPECT_EQ(run("Skin()"), Log{"error: no function Skin"}) << "only Bitmap, Rect and Timer are creatable";
    UIScriptContext* global = UIScriptContext::getGlobal();
    // Initialising a second time succeeds without replacing anything, which the comparison with
    // the saved pointer confirms.
    EXPECT_TRUE(UIScriptContext::initScripting());
    auto* second = new UIScriptContext(nullptr);
    EXPECT_EQ(UIScriptContext::getGlobal(), global) << "a second context does not replace the global one";
    // Releasing an additional context must not tear down or clear the global one, hence the
    // repeated comparison.
    second->release();
    EXPECT_EQ(UIScriptContext::getGlobal(), global);
}

TEST_F(UIScriptContextTest, OnLoadRunsWithNothingBoundAndNamedScriptsCompileOnceWithTheirSourceName) {
    on();
    add(kSkin);
    // No view or port is bound while onLoad runs, so its log call works and the drawing call after
    // it fails.
    EXPECT_EQ(take(), (Log{"loaded", "error: Port.lineTo failed"}));
    UIDescription& description = wizard.getDescription();
    UIScript* click = description.getScript("click");
    ASSERT_NE(click, nullptr);
    EXPECT_TRUE(scripttest::lastCompile().hadOptions);
    EXPECT_EQ(scripttest::lastCompile().size, uint32(sizeof(FScriptCompileOptions))) << "the record's real size";
    // The engine can only judge which fields the options hold by this size, so it must match the
    // structure exactly.
    EXPECT_EQ(scripttest::lastCompile().sourceName, "@click");
    click->run(nullptr);
    // The script's arguments are evaluated before log is called. Without a view the width fails
    // first, so the word click is never logged.
    EXPECT_EQ(take(), Log{"error: View.width failed"});
    EXPECT_EQ(description.getScript("click"), click) << "compiled once";
    // Changing the text discards the compiled script, so the pointer kept in click is not used
    // after this line.
    description.findScriptNode("click")->setText("log(2)");
    ASSERT_NE(description.getScript("click"), nullptr);
    description.getScript("click")->run(nullptr);
    EXPECT_EQ(take(), Log{"2"}) << "a new text compiles again";
    EXPECT_EQ(description.getScript("missing"), nullptr);
    description.findScriptNode("click")->setText("log(");
    // The script compiled from the previous text must not be returned in place of the broken one.
    EXPECT_EQ(description.getScript("click"), nullptr) << "a text that does not compile gives no script";
}

TEST_F(UIScriptContextTest, AGraphicsViewsScriptDrawsUnderItsChildrenWithTheViewBoundWhileItRuns) {
    on();
    add(kSkin);
    UView* view = build("Main");
    ASSERT_NE(view, nullptr);
    // The two are pad and the switch, which is why the switch is child 1 here and in the handler
    // test.
    ASSERT_EQ(view->countChildren(), 2) << "a graphics node naming no script makes no view";
    ASSERT_TRUE(view->getChild(0)->isKindOf("UGraphicsView"));
    EXPECT_FALSE(view->getChild(1)->isKindOf("UGraphicsView"));
    UDocWindow* window = showInWindow(view);
    // Removes the entries of onLoad and of any drawing done while the window was shown, so the
    // next ones come from the snapshot.
    take();
    Pixels pixels = snapshot(window);
    const Log drawn = take();
    ASSERT_GE(drawn.size(), 3u);
    // Only the first three entries are compared, as further drawing may add more. The script's
    // title and width have to come before the child's entry.
    EXPECT_EQ(Log(drawn.begin(), drawn.begin() + 3), (Log{"pad", "80", "child"}));
    // The line runs along y 10 of the view (15 in the window), red over the grey background.
    int32 red = 0;
    // A few rows around 15 are searched, so the test does not depend on the exact row or thickness
    // of the line. Column 50 lies inside pad, whose line runs from 10 to 90, and left of the child
    // at 70.
    for (int32 y = 13; y <= 17; ++y) {
        const uint32 pixel = pixels.at(50, y);
        // The pixel holds red, green and blue from the high byte down. The pen value 255 in the
        // script means red, because scripts keep red in the lowest byte.
        if ((pixel >> 16) > 0xA0 && ((pixel >> 8) & 0xFF) < 0x80 && (pixel & 0xFF) < 0x80) ++red;
    }
    EXPECT_GT(red, 0) << "no line found";
    // Ten rows below the line but still inside pad, red may not stand out against blue, so the
    // background is shown to be unpainted.
    EXPECT_LT(pixels.at(50, 25) >> 16, (pixels.at(50, 25) & 0xFF) + 0x40u) << "no red away from the line";
    EXPECT_EQ(run("log(view.width)"), Log{"error: View.width failed"}) << "detached after the draw";
}

// A run nested in another (an alert's modal loop redrawing a graphics view) gives the outer run
// its view and port back.
UIScript* nestedScript = nullptr;
// The native function has no state of its own, so the script and the view reach it through these
// two globals. Both must be set before a script calls nested.
UView* nestedView = nullptr;
int32 runNested(const FScriptArgs&, FTaggedValue&) {
    nestedScript->run(nestedView);
    return 0;
}

TEST_F(UIScriptContextTest, ANestedRunRestoresTheOuterRunsBinding) {
    on();
    auto* holder = new UView(URect(0, 0, 100, 50), "holder");
    auto* outer = new UView(URect(0, 0, 50, 50), "outer");
    auto* inner = new UView(URect(50, 0, 100, 50), "inner");
    holder->addView(outer);
    holder->addView(inner);
    showInWindow(holder);
    UIScriptContext* context = UIScriptContext::getGlobal();
    // Makes the function callable from scripts under the name nested; this has to precede the run
    // that uses it.
    context->getEngineContext()->registerFunction("nested", runNested, 0, 0);
    nestedScript = new UIScript(context->compile("log(view.title)", -1, nullptr));
    nestedView = inner;
    // The third entry shows that the outer view is back. The final moveTo proves the same for the
    // port: it would add an error to the log if no port were bound.
    EXPECT_EQ(run("log(view.title)\nnested()\nlog(view.title)\nport.moveTo(1, 1)", outer),
              (Log{"outer", "inner", "outer"}));
    nestedScript->release();
    // When the outermost run is over, nothing may stay bound, so a script without a view fails
    // again.
    EXPECT_EQ(run("log(view.title)"), Log{"error: View.title failed"});
}

TEST_F(UIScriptContextTest, SwitchHandlersRunWithTheSwitchAsView) {
    on();
    add(kSkin);
    UView* view = build("Main");
    ASSERT_NE(view, nullptr);
    UView* power = view->getChild(1);
    // Drops the entries of onLoad and of building the skin before the events are fired.
    take();
    UIEventCollection& events = UIEventCollection::getInstance();
    events.fireEvent(power, UIEventCollection::kMouseDown);
    events.fireEvent(power, UIEventCollection::kSwitchOn);
    events.fireEvent(power, UIEventCollection::kSwitchOff);
    // Both handlers see the switch itself, 20 wide and 20 high. The switch-off event adds no entry
    // and no error.
    EXPECT_EQ(take(), (Log{"click", "20", "on", "20"})) << "a script name that names no script binds nothing";
}

TEST_F(UIScriptContextTest, TimersTickOnTheClockWhileOnTimerAnswersANonZeroInteger) {
    on();
    // k is started twice and must still tick once per period. The four functions differ in what
    // they return: only a non-zero integer keeps a timer going, so 0, a string and no value each
    // end it after the first tick.
    EXPECT_EQ(run("fn keep { log(\"keep\")\nreturn 1 }\nfn stop { log(\"stop\")\nreturn 0 }\n"
                  "fn text { log(\"text\")\nreturn \"x\" }\nfn nothing { log(\"nothing\") }\n"
                  "k = Timer(100, keep)\nk.start()\nk.start()\n"
                  "a = Timer(100, stop)\na.start()\nb = Timer(100, text)\nb.start()\n"
                  "c = Timer(100, nothing)\nc.start()"),
              Log{});
    plat::runLoop(350, false);
    Log ticks = take();
    // Within 350 a period of 100 passes three times. A second timer from the repeated start would
    // have doubled the count.
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), "keep"), 3);
    for (const char* once : {"stop", "text", "nothing"})
        EXPECT_EQ(std::count(ticks.begin(), ticks.end(), once), 1) << once;
    // Uses the variable set by the earlier run, so globals of the scripts have to last from one
    // run to the next.
    EXPECT_EQ(run("log(k.kill())"), Log{"1"});
    take();
    plat::runLoop(300, false);
    EXPECT_EQ(take(), Log{}) << "killed";
    // A new timer has a period of 100 and shows a function as its handler, yet start refuses it
    // with an error and answers 0 until one is assigned.
    EXPECT_EQ(run("t = Timer()\nlog(t.period, t.onTimer)\nlog(t.start())"),
              (Log{"100", "fn", "error: Timer::onTimer not assigned!", "0"}));
    // Periods below 1 are ignored, so -5 gives the default 100, and 0 and -1 leave it. 1.0e300 is
    // clamped to the largest unsigned 32-bit value, 250.9 is cut to 250, and a string changes
    // nothing.
    EXPECT_EQ(
        run("t = Timer(-5)\nlog(t.period)\nt.period = 0\nt.period = -1\nlog(t.period)\n"
            "t.period = 1.0e300\nlog(t.period)\nt.period = 250.9\nlog(t.period)\nt.period = \"x\"\nlog(t.period)"),
        (Log{"100", "100", "4294967295", "250", "250"}));
}

TEST_F(UIScriptContextTest, RectsBitmapsAndTheSchemeFollowTheirMemberTables) {
    on();
    // Two numbers are a size at the origin, so Rect(10, 20) ends at 10, 20. Three numbers give an
    // empty rectangle. Setting width moves the right edge: left 2 and width 5 give right 7. The
    // method set needs four numbers and otherwise leaves the rectangle alone, while a string
    // assigned to an edge counts as 0.
    EXPECT_EQ(run("r = Rect(10, 20)\nlog(r.left, r.top, r.right, r.bottom)\nr = Rect(1, 2, 3)\nlog(r.right, r.width)\n"
                  "r = Rect(2, 2, 4, 4)\nr.width = 5\nlog(r.right, r.width, r.height)\nr.set(1, 2)\nlog(r.left)\n"
                  "r.set(5, 6, 7, 9)\nlog(r.left, r.bottom, r.height)\nr.left = \"x\"\nlog(r.left)"),
              (Log{"0", "0", "10", "20", "0", "0", "7", "5", "2", "2", "5", "9", "3", "0"}));
    // The section spans 5 to 15 by 5 to 25, which makes 10 by 20. One with equal left and right
    // edges is empty and fails.
    EXPECT_EQ(run("b = Bitmap(40, 30)\nlog(b.width, b.height)\ns = b.getSection(Rect(5, 5, 15, 25))\nlog(s, s.width, "
                  "s.height)\nb.getSection(Rect(5, 5, 5, 25))"),
              (Log{"40", "30", "<Bitmap>", "10", "20", "error: Bitmap.getSection failed"}));
    EXPECT_EQ(run("b = Bitmap(40, 30)\nb.getSection(b)"), Log{"error: Bitmap.getSection failed"}) << "not a Rect";
    // Sizes a script asks for are bounded: at least 1, at most the script limit.
    EXPECT_EQ(run("b = Bitmap(0, -1)\nlog(b.width, b.height)\nb = Bitmap(65536, 2147483647, 32)\nlog(b.width, "
                  "b.height)\nb = Bitmap(\"x\", 1.0e300)\nlog(b.width, b.height)"),
              (Log{"1", "1", "4096", "4096", "1", "4096"}));

    UScheme* scheme = UScheme::getSystemScheme();
    ASSERT_NE(scheme, nullptr);
    // The system scheme is shared with the other tests, so its first colour is remembered here and
    // restored below.
    const UColor saved = scheme->getColor(0);
    scheme->setColor(0, UColor(uint16(0xFF00), uint16(0x8000), uint16(0)));
    scheme->setNamedColor("probe", UColor(uint16(0xFF00), uint16(0x8000), uint16(0)));
    // Red FF sits in the low byte and green 80 in the next one: 255 plus 128 times 256 is 33023.
    // The scheme's 16-bit channels are reduced to 8 bits on the way.
    EXPECT_EQ(run("log(scheme.buttonface, scheme.getColor(\"probe\"), scheme.getColor(\"unknown\"))"),
              (Log{"33023", "33023", "0"}))
        << "0x0080FF; a name the scheme lacks gives standard colour 0";
    scheme->setColor(0, saved);
    // Scheme colours can be read by scripts but not assigned, and the attempt is reported as an
    // error.
    EXPECT_EQ(run("scheme.buttonface = 1"), Log{"error: Scheme.buttonface not set"});
    EXPECT_EQ(run("scheme.getColor(\"\")"), Log{"error: Scheme.getColor failed"});
}

TEST_F(UIScriptContextTest, TheSkinsBitmapsAreCachedUntilTheSkinChanges) {
    on();
    add("<skin><templates><template name=\"Main\" size=\"0,0,10,10\"/></templates></skin>");
    auto* made = new UDIBitmap(UPoint(8, 6), 32);
    wizard.getDescription().addBitmap("face", made);
    // Asking twice must give the same script object, not just two wrappers of equal size.
    EXPECT_EQ(run("a = skin.getBitmap(\"face\")\nb = skin.getBitmap(\"face\")\nsame(a, b)\nlog(a.width)"),
              (Log{"same", "8"}));
    // Empties the cache of script bitmaps. The script still holds the old object in a, so
    // comparing it with the new one is meaningful.
    UIWizard::getInstance()->notifySkinChanged();
    EXPECT_EQ(run("c = skin.getBitmap(\"face\")\nsame(a, c)\nskin.getBitmap(\"gone\")"),
              (Log{"different", "error: Skin.getBitmap failed"}));
    // A bitmap added by a script can be fetched again under its name at once; a second argument
    // that is no bitmap is refused.
    EXPECT_EQ(
        run("skin.addBitmap(\"made\", Bitmap(3, 4))\nlog(skin.getBitmap(\"made\").height)\nskin.addBitmap(\"x\", 1)"),
        (Log{"4", "error: Skin.addBitmap failed"}));
    EXPECT_NE(wizard.getDescription().getBitmap("made", true), nullptr) << "views built later find it";
}

// Notes the command messages it is offered and handles them.
class CommandProbe : public CmObject {
public:
    // Answering 1 marks the message as handled. The logged name is what tells a question from a
    // command that is carried out.
    int32 notify(FMessage* message) override {
        if (message) scripttest::log().push_back(message->getName().str());
        return 1;
    }
};

TEST_F(UIScriptContextTest, ACommandWithAnInt64ZeroOnlyAsksAndOtherwiseIsPerformed) {
    on();
    EXPECT_EQ(run("theApp.command(\"Edit\", \"Copy\")"), Log{"error: Application.command failed"}) << "no application";
    // From here on theApp has an application to work on; the same call failed just before for want
    // of one.
    auto* application = new UApplication(0, "Probe", false);
    CommandProbe probe;
    GCommandManager::global().addHandler(&probe);
    // The integer zero as third argument only asks whether the command could run, so CanInterpret
    // is the one message sent.
    EXPECT_EQ(run("log(theApp.name)\nlog(theApp.command(\"Edit\", \"Copy\", 0))"), (Log{"Probe", "CanInterpret", "1"}));
    // A zero written as 0.0 is not an integer, so the command is performed just as it is with no
    // third argument.
    EXPECT_EQ(run("log(theApp.command(\"Edit\", \"Copy\", 0.0))"), (Log{"Interpret", "1"}));
    EXPECT_EQ(run("log(theApp.command(\"Edit\", \"Copy\"))"), (Log{"Interpret", "1"}));
    EXPECT_EQ(run("theApp.command(\"Edit\", \"\")"), Log{"error: Application.command failed"});
    // The probe is a local object, so it must be taken off the global manager before the test
    // ends.
    GCommandManager::global().removeHandler(&probe);
    application->release();
}

// Every member of the globals called with no arguments or arguments of the wrong types: it fails
// with the member's error, or takes what it cannot read as zero and goes on; either way the next
// script runs as before.
TEST_F(UIScriptContextTest, WrongTypesAndCountsFailOrCountAsZeroWithoutHarm) {
    on();
    struct Case {
        const char* call;
        Log log;
    };
    // An empty log means the call was accepted without an error. In the Rect row both arguments
    // are unreadable and count as zero, and set with a single argument changes nothing.
    const Case cases[] = {
        {"port.lineTo()", {"error: Port.lineTo failed"}},
        {"port.moveTo(\"a\", port)", {"error: Port.moveTo failed"}},
        {"port.setPen(\"red\")", {"error: Port.setPen failed"}},
        {"port.drawString(1, 2)", {"error: Port.drawString failed"}},
        {"port.drawBitmap(1, 2, 3)", {"error: Port.drawBitmap failed"}},
        {"alert.warn(5)", {}},
        {"console.print(port)", {}},
        {"theApp.command(1, 2)", {"error: Application.command failed"}},
        {"skin.getBitmap(3)", {"error: Skin.getBitmap failed"}},
        {"skin.addBitmap()", {"error: Skin.addBitmap failed"}},
        {"scheme.getColor(1)", {"error: Scheme.getColor failed"}},
        {"r = Rect(port, \"x\")\nlog(r.left, r.top)\nr.set(port)\nlog(r.left, r.top)", {"0", "0", "0", "0"}},
        {"Timer(\"x\", 5).kill()", {}},
        {"Bitmap(port).getSection()", {"error: Bitmap.getSection failed"}},
        {"view.title = 1", {"error: View.title not set"}},
        {"log(theApp.name)", {"error: Application.name failed"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.call), c.log) << c.call;
        // Repeated after each case to show that a failed call leaves neither an error nor a
        // damaged engine for the next script.
        EXPECT_EQ(run("r = Rect(10, 20)\nlog(r.right, r.bottom)"), (Log{"10", "20"})) << "after " << c.call;
    }
}

TEST(UScriptClassesTest, EveryRecordNamesItsMembersAndNoClassAnswersId128) {
    // The order must match the names below, because both arrays are walked with one index. The
    // class of the drawing device is known to scripts as Port.
    FScriptObject* objects[] = {new USApplication, new USConsole, new USAlert,  new USTimer, new USRect,
                                new USBitmap,      new USSkin,    new USScheme, new USView,  new USDrawDevice};
    const char* const names[] = {"Application", "Console", "Alert",  "Timer", "Rect",
                                 "Bitmap",      "Skin",    "Scheme", "View",  "Port"};
    for (size_t i = 0; i < std::size(objects); ++i) {
        FScriptObject* object = objects[i];
        const FScriptClass* record = object->getScriptClass();
        ASSERT_NE(record, nullptr);
        EXPECT_STREQ(record->name, names[i]);
        // Each class has a create function in its record, including those such as Skin that
        // scripts cannot create by name.
        EXPECT_NE(record->create, nullptr);
        ASSERT_GE(record->propertyCount, 1) << names[i] << ": a placeholder at least";
        ASSERT_GE(record->methodCount, 1) << names[i];
        for (int32 p = 0; p < record->propertyCount; ++p) {
            // A class without real members still has one entry; it carries the placeholder id and
            // must not have a name.
            if (record->properties[p].id == FScriptClass::kPlaceholderId) {
                EXPECT_STREQ(record->properties[p].name, "") << names[i];
            }
        }
        for (int32 m = 0; m < record->methodCount; ++m) {
            if (record->methods[m].id == FScriptClass::kPlaceholderId) {
                EXPECT_STREQ(record->methods[m].name, "") << names[i];
            }
        }
        FTaggedValue out;
        // The id is a signed byte, so 128 arrives as -128. An answer of 1 means the object does
        // not know the method.
        EXPECT_EQ(object->invokeMethod(int8(0x80), FScriptArgs{}, out), 1) << names[i];
        object->getProperty(int8(0x80), out);
        object->setProperty(int8(0x80), FTaggedValue(int64(1)));
        // The same value went through the method call and the property read, so finding it still
        // empty shows that neither wrote an answer.
        EXPECT_EQ(out.getType(), FTaggedValue::kEmpty) << names[i] << " answered id 128";
        // Drops the reference from the new above, at the end of each pass, once the object's
        // record is no longer read.
        object->release();
    }
}

} // namespace
