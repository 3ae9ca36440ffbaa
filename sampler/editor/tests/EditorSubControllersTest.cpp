// The editor's small sub-controllers and the key value: "topEditor" and the focus commands,
// "tipDisplay" and its texts, "panels" with the editor's floating windows.

#include "EditorTestSupport.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringValue.h"
#include "platform/PlatMenus.h"
#include "sampler/editor/VsGlobalEditorController.h"
#include "sampler/editor/VsKeyValue.h"
#include "sampler/editor/VsToolTipDisplay.h"
#include "sampler/editor/VsTopEditor.h"
#include "sampler/editor/views/KeyboardView.h"
#include "sampler/editor/vstgui/VstPanelController.h"
#include "sampler/files/AFileStreamer.h"

#include <string>
#include <vector>

namespace {

std::string textOf(const UValue* value) {
    FTypes::String text;
    value->toString(text);
    return text.str();
}

// Records what a value tells its controller.
class Listener : public CmObject {
public:
    // The sender is dropped and the code kept as text, so message 1 is recorded as "update 1".
    // Named messages go through notify and are recorded by name, which keeps the two channels
    // apart in one ordered list.
    void update(CmObject*, int32 message) override { events.push_back("update " + std::to_string(message)); }
    int32 notify(FMessage* message) override {
        events.push_back(message->getName().str());
        return 1;
    }
    std::vector<std::string> events;
};

// --- key value

TEST(VsKeyValueTest, AKeyShowsItsNoteNameOrItsNumberAndTheStoredNumberStays) {
    VsKeyValue key(60);
    key.setValue(60);
    // Octaves start at -2, so key 60 is 60 / 12 - 2 = 3. The second space stands where a sharp
    // sign would go; key 61 reads "C# 3".
    EXPECT_EQ(textOf(&key), "C  3");
    key.showAsNumber = true;
    EXPECT_EQ(textOf(&key), "60");
    EXPECT_EQ(key.getValue(), 60);
    key.setValue(0);
    EXPECT_EQ(textOf(&key), "0");
    key.showAsNumber = false;
    EXPECT_EQ(textOf(&key), "C -2");
    // Above the key range, the value is held at the top key, 127, instead of being refused.
    key.setValue(200);
    EXPECT_EQ(key.getValue(), 127);
    int32 fallback = -1;
    ASSERT_TRUE(key.getDefault(fallback));
    EXPECT_EQ(fallback, 60);

    // The copy keeps the flag; the class is its own and an integer value.
    key.showAsNumber = true;
    // The clone comes with a reference of its own, which the release at the end gives back.
    CmObject* copy = key.clone();
    EXPECT_STREQ(copy->getClassName(), "VsKeyValue");
    EXPECT_TRUE(copy->isTypeOf("VsKeyValue"));
    // isTypeOf matches the exact class, while isKindOf also accepts base classes, so the two kinds
    // of check give different answers for a base name.
    EXPECT_FALSE(copy->isTypeOf("UIntDefValue"));
    EXPECT_TRUE(copy->isKindOf("VsKeyValue"));
    EXPECT_TRUE(copy->isKindOf("UIntValue"));
    // The number proves that the flag was copied: without it, key 127 would show as a G in octave
    // 8.
    EXPECT_EQ(textOf(static_cast<VsKeyValue*>(copy)), "127");
    copy->release();
}

TEST(VsKeyValueTest, TypedNamesAndNumbersStoreTheKeyAndTellTheController) {
    // Names are read without regard to case, with sharps or flats and an optional space: "A-1" is
    // (-1 + 2) * 12 + 9 = 21. Text that gives no key from 0 to 127, a null pointer included,
    // stores 0.
    const struct {
        const char* text;
        int32 key;
    } rows[] = {{"C3", 60},   {"c#3", 61}, {"Db 3", 61}, {"A-1", 21}, {"G8", 127}, {"60", 60},
                {"127", 127}, {"128", 0},  {"6x", 0},    {"", 0},     {nullptr, 0}};
    auto* listener = new Listener;
    VsKeyValue key(64);
    key.setController(listener, 7, false);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text ? row.text : "(null)");
        // 99 is no row's result, so a call that left the value alone would show. Clearing the
        // events afterwards drops whatever this assignment reported.
        key.setValue(99);
        listener->events.clear();
        key.fromString(row.text);
        EXPECT_EQ(key.getValue(), row.key);
        // One update per call, also for unreadable text, since that changes the key to 0.
        EXPECT_EQ(listener->events, std::vector<std::string>{"update 1"});
    }
    // A drag on a key is bracketed for the page.
    listener->events.clear();
    key.beginEdit();
    key.endEdit();
    EXPECT_EQ(listener->events, (std::vector<std::string>{"BeginEdit", "EndEdit"}));
    // The value lives until the end of the test, longer than the listener, so it is detached
    // before the listener is released.
    key.setController(nullptr, 0, false);
    listener->release();
}

// --- tooltip display

TEST(VsToolTipDisplayTest, TheTipShowsTheControlsValueButForSwitchesAndMenus) {
    auto* menu = new UMenu;
    menu->addCommand("Low", 0, nullptr);
    menu->addCommand("High", 1, nullptr);
    auto* menuValue = new UMenuValue(menu, true);
    // The menu value keeps the menu in use; this gives up the test's own reference.
    menu->release();
    menuValue->updateRange();
    menuValue->setValue(1);
    auto* number = new UIntValue(0, 127);
    number->setValue(64);
    auto* empty = new UStringValue;
    auto* named = new UStringValue;
    named->fromString("Piano");
    // Only the number and the filled string add a bracketed value. A plain UValue, a menu value
    // and an empty string leave the tooltip alone, and without a tooltip the separating space
    // still leads the text.
    const struct {
        const char* name;
        UValue* value;
        const char* tip;
        const char* shown;
    } rows[] = {
        {"knob", number, "Cutoff", "Cutoff [64]"},  {"switch", new UValue, "Mute", "Mute"},
        {"option menu", menuValue, "Mode", "Mode"}, {"empty text", empty, "Name", "Name"},
        {"no tooltip", named, "", " [Piano]"},
    };
    VsToolTipDisplay display;
    // The class reports its base's name, so getClassName cannot tell the two apart; a dynamic_cast
    // can.
    EXPECT_STREQ(display.getClassName(), "UToolTipDisplay");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto* control = new UControl(URect(0, 0, 40, 20), row.value);
        // The control holds the value from here on, and the test's reference goes. Each row's
        // value therefore ends with its control and cannot be used in a second row.
        row.value->release();
        control->setToolTip(row.tip);
        display.viewHovered(nullptr, UPoint(5, 5), control);
        EXPECT_EQ(textOf(display.getTipValue()), row.shown);
        // The display lets go of the control before the control is released.
        display.clearView();
        control->release();
    }
    // A plain view keeps the base's rule: its tooltip.
    auto* view = new UView(URect(0, 0, 40, 20), "plain");
    view->setToolTip("Keyboard");
    display.viewHovered(nullptr, UPoint(5, 5), view);
    EXPECT_EQ(textOf(display.getTipValue()), "Keyboard");
    display.clearView();

    // A page's own text (the program's description) comes back over a view without a tooltip,
    // such as a key of the on-screen keyboard played with a click.
    FMessage release("releaseView");
    display.notify(&release);
    display.getTipValue()->fromString("Contains 1 Samples");
    auto* keys = new UView(URect(0, 0, 40, 20), "keys");
    // This view has no tooltip, so the text written through the tip value is what remains to be
    // shown.
    display.viewHovered(nullptr, UPoint(5, 5), keys);
    EXPECT_EQ(textOf(display.getTipValue()), "Contains 1 Samples");
    display.viewHovered(nullptr, UPoint(5, 5), view);
    EXPECT_EQ(textOf(display.getTipValue()), "Keyboard") << "a tooltip still shows";
    // The page's text has to survive a tooltip shown in between, not just the first hover.
    display.viewHovered(nullptr, UPoint(5, 5), keys);
    EXPECT_EQ(textOf(display.getTipValue()), "Contains 1 Samples");
    display.clearView();
    keys->release();
    view->release();
}

// --- the editor's registry

class EditorSubControllersTest : public KorvelEditorFixture {
protected:
    // Yields null both when the name is not registered and when it belongs to another type, so
    // callers assert on the pointer before using it.
    VsTopEditor* topEditor() { return dynamic_cast<VsTopEditor*>(editor->getController("topEditor")); }
    VstPanelController* panels() { return dynamic_cast<VstPanelController*>(editor->getController("panels")); }
    // Only its address matters: it is handed to open() as the host's window handle.
    int hostWindow = 0;
};

TEST_F(EditorSubControllersTest, TheFocusCommandsReachTheRememberedKeyFieldsUntilTheyGo) {
    UIWizard::getInstance()->setDescription(nullptr);
    // "param:Note Lowest" merely begins like a known name and "Note High" lacks the prefix;
    // neither may be taken for a key field. There is no low velocity box at all, so that lookup
    // must give null too. The empty macro template gives the later page change something to build.
    ASSERT_TRUE(UIWizard::getInstance()->addDescriptionText(
        "<skin><template name=\"editor\" size=\"0,0,800,580\"><controller name=\"topEditor\">"
        "<valuebox name=\"param:Note Low\" size=\"8,8,60,16\"/>"
        "<valuebox name=\"param:Note Lowest\" size=\"8,28,60,16\"/>"
        "<valuebox name=\"param:Velocity High\" size=\"8,48,60,16\"/>"
        "<valuebox name=\"param:Root Key\" size=\"8,68,60,16\"/>"
        "<valuebox name=\"Note High\" size=\"8,88,60,16\"/></controller></template>"
        "<template name=\"macroEditor\" size=\"0,0,800,400\"/></skin>"));
    skinLoaded = true;
    VsTopEditor* top = topEditor();
    ASSERT_NE(top, nullptr);
    // The top editor passes the name on to the editor and gets the very same value object, even
    // before a window is open.
    EXPECT_EQ(top->getValue("param:Note Low"), editor->getValue("param:Note Low"));
    EXPECT_NE(top->getValue("param:Note Low"), nullptr);

    editor->setEditorPage(KorvelEditor::kKeyZonesPage);
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    UView* low = top->getView(VsTopEditor::kNoteLow);
    ASSERT_NE(low, nullptr);
    // Bound through the top editor to the editor's parameter value.
    EXPECT_EQ(static_cast<CmObject*>(static_cast<UControl*>(low)->getValue()), editor->getValue("param:Note Low"));
    EXPECT_EQ(top->getView(VsTopEditor::kNoteHigh), nullptr);
    EXPECT_EQ(top->getView(VsTopEditor::kVelocityLow), nullptr);
    ASSERT_NE(top->getView(VsTopEditor::kVelocityHigh), nullptr);
    ASSERT_NE(top->getView(VsTopEditor::kRootKey), nullptr);

    UController* application = UController::getController();
    ASSERT_NE(application, nullptr);
    // The rows run in order on one window. The last two name no available field and therefore
    // expect the focus that the third row left on the root key.
    const struct {
        const char* command;
        UView* focused;
    } rows[] = {{"Focus LoKey", low},
                {"Focus HiVel", top->getView(VsTopEditor::kVelocityHigh)},
                {"Focus RootKey", top->getView(VsTopEditor::kRootKey)},
                {"Focus HiKey", top->getView(VsTopEditor::kRootKey)}, // no view: the focus stays
                {"Focus Nothing", top->getView(VsTopEditor::kRootKey)}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.command);
        // The command counts as performed even when no focus moves.
        EXPECT_TRUE(editor->performCommand("Navigate", row.command));
        EXPECT_EQ(application->getFocus(), row.focused);
    }
    FMessage other("Idle");
    EXPECT_EQ(top->notify(&other), 0);

    // The macro page's window has none of them: every one is forgotten with its view.
    editor->setEditorPage(KorvelEditor::kMacroPage);
    for (int32 field = 0; field < VsTopEditor::kFieldCount; field++)
        EXPECT_EQ(top->getView(field), nullptr) << field;
    FMessage focus("Focus");
    focus.setString("name", "Focus RootKey");
    // The message is claimed by its name, not by its success: the root key field is gone, yet the
    // answer is 1, whereas "Idle" above gave 0.
    EXPECT_EQ(top->notify(&focus), 1);

    // A clone watches the same views.
    editor->setEditorPage(KorvelEditor::kKeyZonesPage);
    // The copy must watch the views itself. If it only copied the pointers, closing the editor
    // would leave it pointing at views that no longer exist.
    auto* copy = static_cast<VsTopEditor*>(top->clone());
    EXPECT_EQ(copy->getView(VsTopEditor::kNoteLow), top->getView(VsTopEditor::kNoteLow));
    editor->close();
    EXPECT_EQ(copy->getView(VsTopEditor::kNoteLow), nullptr);
    copy->release();
}

TEST_F(EditorSubControllersTest, TheTipDisplayAndThePanelsAreRegistered) {
    IController* tips = editor->getController("tipDisplay");
    ASSERT_NE(tips, nullptr);
    ASSERT_NE(tips->getValue("tipValue"), nullptr);
    EXPECT_TRUE(tips->getObject()->isKindOf("UToolTipDisplay"));
    EXPECT_NE(dynamic_cast<VsToolTipDisplay*>(tips), nullptr);

    VstPanelController* floating = panels();
    ASSERT_NE(floating, nullptr);
    const struct {
        const char* name;
        int32 style;
    } rows[] = {{"modulationPanel", 8402},
                {"megatrigPanel", 8402},
                {"alternatePanel", 8402},
                {"quickControlsPanel", 8402},
                {"importBrowserWindow", 12499}};
    // Together with the five rows below, the count shows that no further panel is registered.
    EXPECT_EQ(floating->countPanels(), 5);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PanelItem* item = floating->findItem(row.name);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getWindowStyle(), row.style);
        // Dotted names of the skin reach the toggles.
        EXPECT_EQ(editor->getController("panels")->getValue(row.name), item->getToggle());
    }
}

TEST_F(EditorSubControllersTest, ClosingTheEditorClosesItsFloatingWindows) {
    loadSkin();
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    VstPanelController* floating = panels();
    ASSERT_TRUE(floating->openPanel("megatrigPanel"));
    UWindow* window = floating->findItem("megatrigPanel")->getView()->getWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isShown());
    // An extra reference keeps the window object alive through the closing, so that isClosed can
    // still be asked; it is given back at the end.
    window->addRef();
    editor->close();
    EXPECT_TRUE(window->isClosed());
    // The item forgets its view along with the window and so holds no pointer to a closed panel.
    EXPECT_EQ(floating->findItem("megatrigPanel")->getView(), nullptr);
    window->release();
}

TEST_F(EditorSubControllersTest, CommandOnTheBrowserButtonTogglesTheFloatingBrowser) {
    loadSkin();
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    UController* application = UController::getController();
    ASSERT_NE(application, nullptr);
    PanelItem* browser = panels()->findItem("importBrowserWindow");
    // The modifier state belongs to the application, not to the message, so one and the same
    // message opens the browser, closes it and, once the modifiers are back at 0, selects the
    // page.
    application->setModifiers(4);
    FMessage select("setEditor");
    select.setInt("select", KorvelEditor::kImportPage);
    EXPECT_EQ(editor->notify(&select), 1);
    // With the modifier held, the editor's own page must not change; the browser opens beside it.
    EXPECT_NE(editor->getPage(), KorvelEditor::kImportPage);
    ASSERT_NE(browser->getView(), nullptr);
    // Its own import page, under its own name.
    ASSERT_NE(browser->getController(), nullptr);
    EXPECT_TRUE(browser->getController()->getObject()->isKindOf("ImportController"));
    EXPECT_EQ(editor->notify(&select), 1);
    EXPECT_EQ(browser->getView(), nullptr);
    application->setModifiers(0);
    EXPECT_EQ(editor->notify(&select), 1);
    EXPECT_EQ(editor->getPage(), KorvelEditor::kImportPage);
}

} // namespace

namespace {

TEST_F(EditorSubControllersTest, TheKeyInfoIsAOneLinePopUp) {
    // The list of shown menus is shared between tests, so it is emptied before and after use.
    plat::clearShownMenus();
    editor->showKeyInfo(UPoint(10, 5), 61, 100);
    // The size is asserted first, because indexing an empty vector is undefined and would bring
    // down the whole run.
    ASSERT_EQ(plat::shownMenus().size(), 1u);
    ASSERT_EQ(plat::shownMenus()[0].menu.rows.size(), 1u);
    EXPECT_EQ(plat::shownMenus()[0].menu.rows[0].text, "Key: C# 3 (61), Vel.:100");
    plat::clearShownMenus();
}

TEST_F(EditorSubControllersTest, ARightClickOnTheBackgroundShowsTheGlobalMenuAndOtherViewsAreLeft) {
    plat::clearShownMenus();
    auto* background = new UView(URect(0, 0, 10, 10), "background");
    // A control is a view as well, so the editor has to tell the two apart; on a control it
    // answers 0 and leaves the click to others.
    auto* control = new UControl(URect(0, 0, 10, 10), nullptr);
    FMessage click("RightMouseClick");
    click.setObject("MouseView", background, 0);
    EXPECT_EQ(editor->notify(&click), 1);
    ASSERT_EQ(plat::shownMenus().size(), 1u);
    EXPECT_NE(plat::shownMenus()[0].menu.find("Clear All..."), nullptr);
    FMessage onControl("RightMouseClick");
    onControl.setObject("MouseView", control, 0);
    EXPECT_EQ(editor->notify(&onControl), 0);
    FMessage none("RightMouseClick");
    EXPECT_EQ(editor->notify(&none), 0);
    // Still the one menu from the background click: neither the control nor the message without a
    // view added another.
    EXPECT_EQ(plat::shownMenus().size(), 1u);
    control->release();
    background->release();
    plat::clearShownMenus();
}

} // namespace

namespace {

TEST_F(EditorSubControllersTest, TheDiskStatusShowsReadsAndKeepsADropoutWarningUntilReset) {
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    AFileStreamer* streamer = sampler->getSamplesPool()->getStreamer();
    ASSERT_NE(streamer, nullptr);
    auto* status = static_cast<UValue*>(editor->getValue("diskStatus"));
    FMessage idle("Idle");
    // One step of the status takes 32 idle messages here, so each call stands for one refresh in
    // the sequences expected below.
    auto refresh = [&] {
        for (int step = 0; step < 32; step++)
            editor->notify(&idle);
    };
    refresh();
    // A read on every refresh keeps it at 2; a dropout among them adds 2.
    for (int i = 0; i < 3; i++) {
        streamer->markDiskActivity();
        refresh();
        EXPECT_EQ(status->getValue(), 2);
    }
    streamer->markDiskActivity();
    streamer->markDropout();
    refresh();
    // 2 for the reading plus 2 for the dropout.
    EXPECT_EQ(status->getValue(), 4);
    // Without reading: the reading countdown's last step, then the warning alone.
    std::vector<int32> shown;
    // The first refresh still shows 4, as both marks last for two refreshes. The six that follow
    // stay at 1, which shows that the warning does not run out by itself.
    for (int i = 0; i < 7; i++) {
        refresh();
        shown.push_back(status->getValue());
    }
    EXPECT_EQ(shown, (std::vector<int32>{4, 1, 1, 1, 1, 1, 1}));
    streamer->markDropout();
    std::vector<int32> again;
    for (int i = 0; i < 5; i++) {
        refresh();
        again.push_back(status->getValue());
    }
    // A dropout without reading gives 2 for two refreshes and then falls back to the lasting 1.
    EXPECT_EQ(again, (std::vector<int32>{2, 2, 1, 1, 1}));
    // setAndNotify is needed, not setValue: the editor has to hear of the change to act on it.
    static_cast<UValue*>(editor->getValue("diskStatusReset"))->setAndNotify(1);
    refresh();
    EXPECT_EQ(status->getValue(), 0);
    // The reset value returns to 0 by itself, so that setting it to 1 again is a change once more.
    EXPECT_EQ(static_cast<UValue*>(editor->getValue("diskStatusReset"))->getValue(), 0);
}

} // namespace

namespace {

TEST_F(EditorSubControllersTest, AReceivedNoteEntersTheFocusedKeyFieldOnTheNextIdleStep) {
    VstSamplerPatch* program = sampler->getCurrentProgram();
    VstSample* zone = addZone(program);
    // The parameter values used further down write into the current sample, so this zone must be
    // chosen first.
    sampler->setCurrentSample(zone);
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    UController* application = UController::getController();
    ASSERT_NE(application, nullptr);
    const int32 part = sampler->getCurrentPart();
    FMessage idle("Idle");

    // A page's key value takes the key and tells its page.
    auto* listener = new Listener;
    auto* key = new VsKeyValue(0);
    key->setController(listener, 1, false);
    auto* keyField = new UControl(URect(0, 0, 40, 16), key);
    key->release();
    // The field is in no window; giving it the application's text focus is enough for the editor
    // to find it.
    application->setTextEditFocus(keyField);
    // keyPlayed only stores the note. The field changes in the idle step that follows.
    editor->keyPlayed(part, 62, 90, true);
    editor->notify(&idle);
    EXPECT_EQ(key->getValue(), 62);
    EXPECT_EQ(listener->events, std::vector<std::string>{"update 1"});
    // The note is used once.
    key->setValue(0);
    editor->notify(&idle);
    EXPECT_EQ(key->getValue(), 0);
    // Another part's note is not the editor's.
    editor->keyPlayed((part + 1) % VstSampler::kPartCount, 70, 90, true);
    editor->notify(&idle);
    EXPECT_EQ(key->getValue(), 0);

    // The zone's root key and velocity window through their parameter values.
    const struct {
        int32 index;
        int32 VstSampleParameters::*field;
        int32 expected;
    } rows[] = {{147, &VstSampleParameters::rootKey, 64},
                {205, &VstSampleParameters::keyHigh, 64},
                {202, &VstSampleParameters::velocityLow, 100}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        auto* field = new UControl(URect(0, 0, 40, 16), static_cast<UValue*>(editor->getParameterValue(row.index)));
        application->setTextEditFocus(field);
        editor->keyPlayed(part, 64, 100, true);
        editor->notify(&idle);
        EXPECT_EQ(zone->*row.field, row.expected);
        // The focus is taken away before the field is released, or the application would be left
        // with a field that is gone.
        application->setTextEditFocus(nullptr);
        field->release();
    }
    // Without a key field the note only goes.
    application->setTextEditFocus(nullptr);
    editor->keyPlayed(part, 30, 100, true);
    editor->notify(&idle);
    // 64 comes from the first row above; the stray key 30 reached neither the zone nor a field.
    EXPECT_EQ(zone->rootKey, 64);
    keyField->release();
    listener->release();
}

} // namespace

namespace {

TEST_F(EditorSubControllersTest, TheMacroPagesViewSettingsAreFoundAfterTheRegistry) {
    UIWizard::getInstance()->setDescription(nullptr);
    ASSERT_TRUE(UIWizard::getInstance()->addDescriptionText(
        "<skin><customsettings name=\"macroEditorViewSettings\" title=\"Macro\">"
        "<customitem name=\"keys\" title=\"Keys\"/></customsettings>"
        "<template name=\"editor\" size=\"0,0,800,580\"/><template name=\"macroEditor\" size=\"0,0,800,400\"/>"
        "</skin>"));
    skinLoaded = true;
    // The settings come from the skin when the editor opens, so before that the name finds
    // nothing.
    EXPECT_EQ(editor->getController("macroEditorViewSettings"), nullptr);
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    IController* settings = editor->getController("macroEditorViewSettings");
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->getObject()->isKindOf("UCustomViewSettings"));
    // Opened again, the editor keeps the settings it has.
    editor->close();
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    // The same object, not an equal one: pointers taken during the first opening stay valid in the
    // second.
    EXPECT_EQ(editor->getController("macroEditorViewSettings"), settings);
    EXPECT_NE(editor->getController("global"), nullptr);
}

} // namespace

namespace {

TEST_F(EditorSubControllersTest, TheKeyboardMarksKeySwitchAndLatchKeysInKeyOrder) {
    loadSkin();
    VstSamplerPatch* program = sampler->getCurrentProgram();
    VstSample* zone = addZone(program);
    // Window 0: key switches on keys 24 and 25; window 1: a latch on key 30; window 2 is not
    // tested by any condition and marks nothing.
    const struct { int32 controller, low, high; } windows[] = {{122, 24, 25}, {121, 30, 30}, {122, 60, 61}};
    // The bounds are stored as fractions of 127, so key 24 becomes about 0.189, while the
    // controller number is stored as a byte.
    for (int32 w = 0; w < 3; w++) {
        zone->triggerControllers[w] = uint8(windows[w].controller);
        zone->triggerLows[w] = float(windows[w].low) / 127.0f;
        zone->triggerHighs[w] = float(windows[w].high) / 127.0f;
    }
    zone->triggerConditions[0] = 5;
    zone->triggerConditions[1] = 6;
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    KeyboardView* keyboard = editor->getKeyboard();
    ASSERT_NE(keyboard, nullptr);
    // A leftover mark on a key outside the windows. It is missing from the expected list, so the
    // refresh must clear old marks before setting new ones.
    keyboard->setKeyMark(90, 7);
    editor->refreshZoneDisplay(true);
    std::vector<std::pair<int32, int32>> marks;
    for (int32 key = 0; key < 128; key++)
        if (keyboard->getKeyMark(key) != 0) marks.emplace_back(key, keyboard->getKeyMark(key));
    // Key switches are numbered upwards from 1 in key order, a latch key gets -1, and 0 means
    // unmarked. The loop runs from low to high, so the list is sorted by key.
    EXPECT_EQ(marks, (std::vector<std::pair<int32, int32>>{{24, 1}, {25, 2}, {30, -1}}));
}

} // namespace

namespace {

TEST_F(EditorSubControllersTest, KeysReachTheKeyZoneViewOnlyOnItsPage) {
    loadSkin();
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    // The macro page has no key-zone page view.
    EXPECT_FALSE(editor->forwardKeyToZoneView(0, 11));
    editor->setEditorPage(KorvelEditor::kKeyZonesPage);
    // The same key that was refused a moment ago is now used; only the page has changed.
    EXPECT_TRUE(editor->forwardKeyToZoneView(0, 11));
    // A key the view does not use.
    EXPECT_FALSE(editor->forwardKeyToZoneView('q', 0));
    editor->setEditorPage(KorvelEditor::kGlobalPage);
    // Leaving the page ends the forwarding, so the editor does not hold on to the earlier page's
    // view.
    EXPECT_FALSE(editor->forwardKeyToZoneView(0, 11));
}

} // namespace

namespace {

TEST_F(EditorSubControllersTest, TheGlobalPageWritesTheProgramDescriptionIntoTheTipLine) {
    addZone(sampler->getCurrentProgram());
    // No window is open here: the description is written to the shared tip value, which exists
    // without one.
    editor->getGlobalPage()->refreshDescription();
    auto* tip = static_cast<UValue*>(editor->getController("tipDisplay")->getValue("tipValue"));
    // The line breaks on both sides make this a whole line of the description, not part of a
    // longer one.
    EXPECT_NE(textOf(tip).find("\nContains 1 Samples\n"), std::string::npos) << textOf(tip);
    // The skin's description line inside the global page binds the same value.
    EXPECT_EQ(editor->getGlobalPage()->getValue("tipValue"), tip);
}

} // namespace

namespace {

TEST_F(EditorSubControllersTest, TheTipLineTakesOnlyTheEditorWindowsViews) {
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    auto* tips = dynamic_cast<VsToolTipDisplay*>(editor->getController("tipDisplay"));
    ASSERT_NE(tips, nullptr);
    // Opening the editor is what tells the display which window it belongs to.
    EXPECT_EQ(tips->getOwnerWindow(), editor->getWindow());
    auto* own = new UControl(URect(0, 0, 40, 16), nullptr);
    own->setToolTip("Own");
    editor->getWindow()->addView(own);
    auto* other = new UDocWindow(URect(100, 100, 300, 200), 0, "other");
    auto* foreign = new UControl(URect(0, 0, 40, 16), nullptr);
    foreign->setToolTip("Foreign");
    other->addView(foreign);
    tips->viewHovered(nullptr, UPoint(2, 2), own);
    // The control was made without a value, yet the display finds one that reads 0.
    EXPECT_EQ(textOf(tips->getTipValue()), "Own [0]");
    tips->viewHovered(nullptr, UPoint(2, 2), foreign);
    // A view of another window is ignored altogether: the hovered view stays as it was, as does
    // the text.
    EXPECT_EQ(tips->getView(), own);
    EXPECT_EQ(textOf(tips->getTipValue()), "Own [0]");
    other->close();
    // Without a window told, every view counts.
    FMessage none("setWindow");
    EXPECT_EQ(tips->notify(&none), 1);
    EXPECT_EQ(tips->getOwnerWindow(), nullptr);
    // The display outlives this test's control, so it drops the view here.
    tips->clearView();
}

} // namespace
