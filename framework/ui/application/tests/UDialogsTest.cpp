/*
 * Runs the ready-made questions and the template dialogs inside a scripted modal loop and checks
 * what they hand back. Each test first installs an action with onDialog and then makes the
 * blocking call; the loop runs the action on the dialog in front, which reads controls, types, and
 * presses a button or key to end it. What the dialog showed is copied out by the action, because
 * the dialog is no longer there to ask once the call returns. An action stays installed until the
 * next one replaces it, so several calls in a row can share it.
 */
#include "framework/ui/application/UCommonDialog.h"

#include "ControllerTestSupport.h"

#include "framework/object/CmArray.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDialog.h"
#include "framework/ui/application/UDialogController.h"
#include "framework/ui/application/UHelpButton.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/windows/UComboBox.h"
#include "platform/PlatWindows.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

// What a text edit shows: the field's text while it edits.
std::string textOf(const UTextDisplay* display) {
    FString text;
    display->getText(text);
    // The text pointer can be null, and a std::string must not be built from null.
    return text.str() ? text.str() : "";
}

UWindow* runningDialog() {
    return UDesktop::getDesktop()->getFrontModalWindow();
}

std::vector<UControl*> controlsOf(UView* root) {
    CmArray found;
    // Collects through all levels below the root. The casts below rely on the class name given
    // here, so the two must agree.
    root->collectViews("UControl", &found, true);
    std::vector<UControl*> controls;
    for (int32 i = 0; i < found.getCount(); ++i)
        controls.push_back(static_cast<UControl*>(found.at(i)));
    return controls;
}

// Skips text edits and value boxes, so that a field with the same tag is not mistaken for the
// button. Answers null when nothing fits.
UControl* controlWithTag(UView* root, int32 tag) {
    for (UControl* control : controlsOf(root))
        if (control->getTag() == tag && !control->isKindOf("UTextEdit") && !control->isKindOf("UValueBox"))
            return control;
    return nullptr;
}

// Gives the first control of the asked type in collection order. Asked for UControl, that is
// simply the dialog's first control, which the number tests use as their entry box.
template <class Field> Field* fieldOf(UView* root) {
    for (UControl* control : controlsOf(root))
        if (auto* field = dynamic_cast<Field*>(control)) return field;
    return nullptr;
}

class UDialogsTest : public ControllerFixture {
protected:
    UDialogsTest() {
        // Queued answers and recorded questions are static, so each test starts from none; one
        // test counts the questions exactly.
        UCommonDialog::clearScript();
        UCommonDialog::clearQuestions();
    }
    ~UDialogsTest() override { plat::setModalLoopHook(nullptr); }

    // Each modal pass runs the action on the dialog in front; the first pass that finds none
    // fails the test and quits the loop.
    void onDialog(std::function<void(UWindow*)> action) {
        // The action is copied into the hook, but the variables it refers to are the test's own
        // and must live until the modal call returns.
        plat::setModalLoopHook([action](plat::WindowRef native) {
            UWindow* dialog = runningDialog();
            if (!dialog) {
                ADD_FAILURE() << "no dialog";
                // Without this the loop would wait for ever for a dialog that nobody can close.
                plat::quitAppModalLoop(native);
                return;
            }
            action(dialog);
        });
    }
    static void press(UWindow* dialog, int32 tag) {
        UControl* button = controlWithTag(dialog, tag);
        ASSERT_NE(button, nullptr) << tag;
        // The notification is what the dialog reacts to; setting the value silently would leave it
        // open.
        button->getValue()->setAndNotify(1);
    }

    const int32 margin = UScheme::getSystemScheme()->getMetric(0);
    const int32 buttonWidth = UScheme::getSystemScheme()->getMetric(2);
};

TEST_F(UDialogsTest, AskStringCopiesOnOkAndKeepsTheResultOnCancel) {
    FTypes::String result("kept");
    // Cancel must leave the caller's string alone, although the field was filled with the
    // suggested text.
    onDialog([](UWindow* dialog) { press(dialog, UCommonDialog::kCancelTag); });
    EXPECT_FALSE(UCommonDialog::askString("Name", "Preset", "Lead", result));
    EXPECT_STREQ(result.str(), "kept");

    URect limits;
    bool password = true;
    onDialog([&](UWindow* dialog) {
        limits = dialog->getSizeLimits();
        UTextEdit* field = fieldOf<UTextEdit>(dialog);
        ASSERT_NE(field, nullptr);
        password = field->isKindOf("UPasswordDisplay");
        // The field has the focus from the start, so the user can type at once.
        EXPECT_EQ(dialog->getFocusView(), field);
        EXPECT_EQ(textOf(field), "Lead");
        field->setText("Bass");
        press(dialog, UCommonDialog::kOkTag);
    });
    EXPECT_TRUE(UCommonDialog::askString("Name", "Preset", "Lead", result));
    EXPECT_STREQ(result.str(), "Bass");
    EXPECT_FALSE(password);
    // The smallest and the largest height are both 90, while the width may go from 350 to 1000.
    EXPECT_EQ(limits, URect(350, 90, 1000, 90)) << "only the width can change";

    onDialog([&](UWindow* dialog) {
        password = fieldOf<UTextEdit>(dialog)->isKindOf("UPasswordDisplay");
        // Key 6 is Escape.
        dialog->keyDown(UKeyCode(0, 6, 0));
    });
    EXPECT_FALSE(UCommonDialog::askPassword("Log in", "Password", nullptr, result)) << "Escape is Cancel";
    EXPECT_TRUE(password);
    EXPECT_STREQ(result.str(), "Bass");
    // Cancelled questions are recorded as well as accepted ones.
    EXPECT_EQ(UCommonDialog::getQuestions().size(), 3u);
}

TEST_F(UDialogsTest, AQueuedAnswerStandsForTheUserOnlyInAHeadlessRun) {
    UCommonDialog::scriptAnswer(std::string("Queued"));
    FTypes::String result("kept");
    const char* before = std::getenv("SAMPLER_HEADLESS");
    // Copied at once, because changing the variable may overwrite the text that getenv pointed to.
    // Afterwards the pointer only tells whether the variable was set at all.
    const std::string headless = before ? before : "";
    setenv("SAMPLER_HEADLESS", "0", 1);
    onDialog([](UWindow* dialog) { press(dialog, UCommonDialog::kCancelTag); });
    // Kept in a variable so that the environment is put back before the outcome is judged.
    const bool shownOk = UCommonDialog::askString("Name", "Preset", "Lead", result);
    if (before)
        setenv("SAMPLER_HEADLESS", headless.c_str(), 1);
    else
        unsetenv("SAMPLER_HEADLESS");
    EXPECT_FALSE(shownOk) << "the dialog itself answered, not the queue";
    EXPECT_STREQ(result.str(), "kept");

    plat::setModalLoopHook([](plat::WindowRef native) {
        ADD_FAILURE() << "the queued answer stands for the dialog";
        plat::quitAppModalLoop(native);
    });
    // The shown dialog did not use up the queued answer, so it is still there for this call.
    EXPECT_TRUE(UCommonDialog::askString("Name", "Preset", "Lead", result));
    EXPECT_STREQ(result.str(), "Queued");
}

TEST_F(UDialogsTest, NumbersAnswerZeroOnCancelAndStayInTheirRange) {
    onDialog([](UWindow* dialog) { press(dialog, UCommonDialog::kCancelTag); });
    // Cancel gives 0 even though the range starts at 1, not the starting value and not the nearest
    // limit.
    EXPECT_EQ(UCommonDialog::askInteger("Voices", "Count", 8, 1, 64), 0);
    EXPECT_EQ(UCommonDialog::askFloat("Tune", "Cents", 5.f, -50.f, 50.f), 0.f);

    struct Case {
        int32 value, minimum, maximum, typed, expected;
    } cases[] = {{8, 1, 64, 12, 12}, {8, 1, 64, 100, 64}, {8, 64, 1, 30, 30}, {8, 64, 1, 0, 1}};
    // Limits in the wrong order are swapped: with 64 and 1, typing 30 stays 30 and typing 0
    // becomes 1, just as 100 becomes 64 with the limits in order.
    for (const Case& c : cases) {
        onDialog([&](UWindow* dialog) {
            UControl* box = fieldOf<UControl>(dialog);
            box->getValue()->setValue(c.typed);
            // Key 4 is Return, which accepts the dialog like OK.
            dialog->keyDown(UKeyCode(0, 4, 0));
        });
        EXPECT_EQ(UCommonDialog::askInteger("Voices", "Count", c.value, c.minimum, c.maximum), c.expected)
            << c.minimum << ".." << c.maximum << " typed " << c.typed;
    }

    float shown = -1.f;
    onDialog([&](UWindow* dialog) {
        shown = fieldOf<UControl>(dialog)->getValue()->getFloatValue();
        press(dialog, UCommonDialog::kOkTag);
    });
    EXPECT_EQ(UCommonDialog::askFloat("Tune", "Cents", std::nanf(""), -50.f, 50.f), -50.f);
    EXPECT_EQ(shown, -50.f) << "a value that is no number starts at the minimum";
    // The limits are swapped to -50 and 50 before 80 is held to them. The action from above is
    // still installed and presses OK.
    EXPECT_EQ(UCommonDialog::askFloat("Tune", "Cents", 80.f, 50.f, -50.f), 50.f);
}

TEST_F(UDialogsTest, ChoiceAndLoginCopyTheirAnswersOnOk) {
    auto* choices = new UStringListValue;
    FTypes::String chosen("none");
    bool offered = false;
    onDialog([&](UWindow* dialog) {
        auto* combo = fieldOf<UComboBox>(dialog);
        ASSERT_NE(combo, nullptr);
        auto* edit = dynamic_cast<UTextEdit*>(combo->getEditView());
        ASSERT_NE(edit, nullptr);
        // The combo box must use the caller's own list object, and its edit part must already be
        // editing when the dialog appears.
        offered = combo->getListValue() == choices && edit->isEditing();
        edit->setText("Second");
        press(dialog, UCommonDialog::kOkTag);
    });
    EXPECT_TRUE(UCommonDialog::askChoice("Pick", "Bank", "First", chosen, choices));
    EXPECT_TRUE(offered);
    EXPECT_STREQ(chosen.str(), "Second");
    // The dialog leaves the list to the caller, who still has a reference to give up.
    choices->release();

    FTypes::String user("u"), password("p");
    onDialog([&](UWindow* dialog) {
        const int32 m = margin, f = UScheme::getSystemScheme()->getMetric(3),
                    h = UScheme::getSystemScheme()->getMetric(1);
        // Three rows of field height, one row of button height and seven margins.
        EXPECT_EQ(dialog->getHeight(), 3 * f + 7 * m + h);
        // The focus starts on the user name, so this cast finds the name and not the password.
        auto* name = static_cast<UTextEdit*>(dialog->getFocusView());
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(textOf(name), "me");
        name->setText("you");
        fieldOf<UPasswordDisplay>(dialog)->setText("secret");
        press(dialog, UCommonDialog::kOkTag);
    });
    EXPECT_TRUE(UCommonDialog::askLogin("Server", nullptr, "me", nullptr, user, password));
    EXPECT_STREQ(user.str(), "you");
    EXPECT_STREQ(password.str(), "secret");
    onDialog([](UWindow* dialog) { press(dialog, UCommonDialog::kCancelTag); });
    EXPECT_FALSE(UCommonDialog::askLogin("Server", "Sign in", "me", "x", user, password));
    // The cancelled login had other suggestions, and they must not reach the caller's strings.
    EXPECT_STREQ(user.str(), "you");
}

// Offers a default-button tag and records the dialog it ran.
// Offers the skin's button "five" a value tagged 5.
class TemplateDialog : public UDialogController {
public:
    TemplateDialog(const char* name, int32 defaultTag) : UDialogController(name), defaultTag(defaultTag) {
        // The default member initialiser has already created the value when this body runs. Tag 5
        // is what the default-button test asks for.
        five->setController(this, 5, false);
    }
    ~TemplateDialog() override { five->release(); }
    CmObject* findValue(const char* name, int32) override {
        // Hands out the value without an extra reference; the one from creation is given up in the
        // destructor. Other names get null.
        return name && std::string(name) == "five" ? five : nullptr;
    }
    int32 getDefaultButtonTag() override { return defaultTag; }
    int32 defaultTag;
    UValue* five = new UValue;
};

class UDialogControllerTest : public UDialogsTest {
protected:
    UDialogControllerTest() {
        // One template has all three kinds of button and a control of its own, one has a word that
        // names no button, and one asks for Cancel alone.
        UIWizard::getInstance()->addDescriptionText(
            "<skin><templates>"
            "<template name=\"Both\" size=\"0,0,120,60\" buttons=\"ok cancel\" help=\"Dialogs\">"
            "<button name=\"five\" rect=\"10,10,60,30\" title=\"Five\"/></template>"
            "<template name=\"Odd\" size=\"0,0,120,60\" buttons=\"ok maybe\"/>"
            "<template name=\"CancelOnly\" size=\"0,0,120,60\" buttons=\"cancel\"/>"
            "</templates></skin>");
    }
    // The skin description is shared by the process, so these templates must go with the test.
    ~UDialogControllerTest() override { UIWizard::deleteInstance(); }

    // Plain copies, since the controls they describe are gone when runModal returns.
    struct Seen {
        int32 width = 0, height = 0;
        std::vector<std::string> buttons;
        std::string defaultButton;
    };
    // Runs the template and closes the dialog with Escape.
    Seen run(const char* name, int32 defaultTag) {
        Seen seen;
        onDialog([&](UWindow* dialog) {
            seen.width = dialog->getWidth();
            seen.height = dialog->getHeight();
            for (UControl* control : controlsOf(dialog))
                seen.buttons.push_back(control->getName().str());
            if (UView* button = static_cast<UModalDialog*>(dialog)->getDefaultButton())
                seen.defaultButton = button->getName().str();
            // Escape works even in a dialog without buttons, so the same action can end each
            // template.
            dialog->keyDown(UKeyCode(0, 6, 0));
        });
        TemplateDialog controller(name, defaultTag);
        controller.runModal(0, nullptr);
        // The controller must forget the dialog when it closes; a pointer kept here would point to
        // nothing.
        EXPECT_EQ(controller.getRunningDialog(), nullptr);
        return seen;
    }
};

TEST_F(UDialogControllerTest, OkCancelAndHelpGiveThreeButtonsWideEnough) {
    const Seen seen = run("Both", 1);
    // The template's own control comes first and the added buttons follow it.
    EXPECT_EQ(seen.buttons, (std::vector<std::string>{"Five", "OK", "Cancel", "Help"}));
    EXPECT_GE(seen.width, 3 * buttonWidth + 4 * margin);
    EXPECT_EQ(seen.defaultButton, "OK");
    EXPECT_EQ(run("Both", 5).defaultButton, "Five") << "tag 5 wins over the OK button";
    // No control has tag -1, so the choice falls back to OK.
    EXPECT_EQ(run("Both", -1).defaultButton, "OK");
}

TEST_F(UDialogControllerTest, TemplatesWithoutButtonsOrWithoutATemplate) {
    const int32 h = UScheme::getSystemScheme()->getMetric(1);
    EXPECT_EQ(run("Odd", 1).buttons, std::vector<std::string>{"OK"}) << "unknown words add nothing";
    const Seen cancelOnly = run("CancelOnly", 1);
    EXPECT_TRUE(cancelOnly.buttons.empty());
    // Cancel without OK makes no button, yet the height still grows from 60 by one button and
    // three margins.
    EXPECT_EQ(cancelOnly.height, 60 + margin + h + 2 * margin) << "the room for one button is added";
    const Seen missing = run("Missing", 1);
    EXPECT_TRUE(missing.buttons.empty()) << "an empty dialog, closed with Escape";

    bool ran = false;
    onDialog([&](UWindow*) { ran = true; });
    TemplateDialog nameless(nullptr, 1);
    nameless.runModal(0, nullptr);
    // Nothing is running, so closing has nothing to do and must not fail.
    nameless.closeDialog();
    EXPECT_FALSE(ran);
}

TEST_F(UDialogControllerTest, OkClosesTheDialogAndIsRemembered) {
    onDialog([](UWindow* dialog) { press(dialog, UDialogController::kOkTag); });
    TemplateDialog controller("Both", 1);
    controller.runModal(0, "Settings");
    EXPECT_TRUE(controller.wasAccepted());
    onDialog([](UWindow* dialog) { press(dialog, UDialogController::kCancelTag); });
    // The same controller runs again, and the cancelled run must replace the remembered OK.
    controller.runModal(0, "Settings");
    EXPECT_FALSE(controller.wasAccepted());
}

TEST_F(UDialogsTest, ADialogLeavesTheDialogSchemeCurrent) {
    auto* scheme = new UScheme;
    UScheme::setDialogScheme(scheme);
    // Creating the dialog changes the current scheme and closing it does not change it back, so
    // the test has to.
    UScheme* before = UScheme::getCurrentScheme();
    auto* dialog = new UDialog(URect(100, 100, 300, 200), 0, "Dialog");
    EXPECT_EQ(UScheme::getCurrentScheme(), scheme);
    EXPECT_EQ(dialog->getScheme(), scheme);
    EXPECT_TRUE(dialog->getStyle() & UDialog::kDialogBackground);
    dialog->close();
    UScheme::setCurrentScheme(before);
    // The static setting must stop pointing to the scheme before the last reference goes.
    UScheme::setDialogScheme(nullptr);
    scheme->release();
}

// Notes the messages the owner window's controller is offered.
class NoteController : public IController {
public:
    CmObject* getValue(const char*) override { return nullptr; }
    int32 notify(FMessage* message) override {
        names.push_back(message->getName().str());
        // Claims every message, so a message that is not in the list was never offered.
        return 1;
    }
    std::vector<std::string> names;
};

TEST_F(UDialogsTest, WhatADialogLeavesUnhandledGoesToItsOwnerWindow) {
    NoteController owned;
    auto* owner = new UWindow(URect(0, 0, 300, 300), 0, "Owner");
    owner->setController(&owned);
    auto* dialog = new UDialog(URect(100, 100, 300, 200), 0, "Dialog");
    FMessage custom("Custom"), menu("ContextMenu");
    EXPECT_EQ(dialog->notify(&custom), 0) << "no owner yet";
    ASSERT_TRUE(owner->addOwnedWindow(dialog));
    EXPECT_EQ(dialog->notify(&custom), 1);
    // A context menu request stays with the dialog: the owner's controller would have answered 1.
    EXPECT_EQ(dialog->notify(&menu), 0);
    EXPECT_EQ(owned.names, std::vector<std::string>{"Custom"});

    // The dialog's own controller answers first.
    NoteController own;
    dialog->setController(&own);
    EXPECT_EQ(dialog->notify(&custom), 1);
    EXPECT_EQ(own.names, std::vector<std::string>{"Custom"});
    // The owner is not asked once the dialog's controller has handled the message.
    EXPECT_EQ(owned.names.size(), 1u);
    // Both controllers are local variables, so each window lets go of its own before it closes.
    dialog->setController(nullptr);
    dialog->close();
    owner->setController(nullptr);
    owner->close();
}

} // namespace
