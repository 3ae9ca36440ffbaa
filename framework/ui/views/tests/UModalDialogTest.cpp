/*
 * Runs modal dialogs against a scripted modal loop and checks how keys, clicks, messages and
 * templates decide the answer. The loop calls a hook on each pass; the hook presses a key or acts
 * on the dialog, and stops the loop if the dialog stays open. The run calls block until the loop
 * ends, so the hook has to be installed before them. One fixture resets the input and scripts
 * keys, and a second one derived from it adds parsed templates and a hook that hands over the
 * dialog in front. The last test reads template attributes without showing a dialog.
 */
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UTextButton.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/tests/ViewTestSupport.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"
#include "platform/PlatInput.h"
#include "platform/PlatWindows.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Answers "modal apply" as scripted.
class ApplyController : public IController {
public:
    CmObject* getValue(const char*) override { return nullptr; }
    // The count goes up before the comparison, so with refusals set to 1 the first "modal apply"
    // gets -1 and the second gets 1. Other messages get 0 and are not counted.
    int32 notify(FMessage* message) override {
        if (!message->hasName("modal apply")) return 0;
        applies++;
        return applies <= refusals ? -1 : 1;
    }
    int32 refusals = 0;
    int32 applies = 0;
};

// Falls back to the system scheme when no scheme is current, so the expected sizes can be worked
// out before a dialog exists.
UScheme* scheme() {
    UScheme* s = UScheme::getCurrentScheme();
    return s ? s : UScheme::getSystemScheme();
}

class UModalDialogTest : public ::testing::Test {
protected:
    UModalDialogTest() {
        // The queue and the input state are shared by the whole process; emptying them keeps
        // events from an earlier test out of this one's loop.
        plat::mainQueue().flush();
        plat::resetInput();
    }
    // The hooks capture the fixture, so they must be gone before it is destroyed.
    ~UModalDialogTest() override { plat::setModalLoopHook(nullptr); }
    // Each pass of the modal loop presses the next key; the loop is stopped after the script.
    void script(std::vector<UKeyCode> keys) {
        // The pass counter lives in the lambda and starts at zero with each script() call. With
        // one key, pass 0 presses it and pass 1, reached only if the dialog is still open, quits
        // the loop. That keeps a dialog that ignores its key from blocking the test.
        plat::setModalLoopHook([this, keys, pass = size_t(0)](plat::WindowRef window) mutable {
            if (pass < keys.size())
                controller.dispatchKeyDown(keys[pass]);
            else
                plat::quitAppModalLoop(window);
            pass++;
            passes = int32(pass);
        });
    }
    plat::ScopedFakeClock clock{100000};
    UController controller;
    int32 passes = 0;
};

const UKeyCode kEsc(0, 6, 0), kReturn(0, 4, 0);

} // namespace

TEST_F(UModalDialogTest, StylesAreNormalised) {
    // Style 0 becomes 0x400F2, and 0x1 keeps its bit on top of that and gains the size grip.
    // 0x10000000 keeps its bit but receives only 0x40002, and -2 is replaced as a whole by
    // 0x40040.
    const struct {
        int32 style, expected;
    } rows[] = {{0, 0x400F2}, {0x1, 0x400F3 | UWindow::kSizeGrip}, {0x10000000, 0x10040002}, {-2, 0x40040}};
    for (const auto& row : rows) {
        auto* dialog = new UModalDialog(URect(0, 0, 100, 100), row.style, "d");
        EXPECT_EQ(dialog->getStyle(), row.expected) << row.style;
        EXPECT_TRUE(dialog->createNativeWindow());
        dialog->release();
    }
}

TEST_F(UModalDialogTest, TheDialogSchemeIsCurrentWhileTheDialogLives) {
    auto* dialogScheme = new UScheme;
    UScheme::setDialogScheme(dialogScheme);
    UScheme* before = UScheme::getCurrentScheme();
    {
        // The inner scope matters: the dialog makes its scheme current while it lives, and its
        // destructor has to run before the check that the earlier scheme is back.
        UModalDialog dialog(URect(0, 0, 100, 100), 0, "d");
        EXPECT_EQ(UScheme::getCurrentScheme(), dialogScheme);
        EXPECT_EQ(dialog.getScheme(), dialogScheme);
    }
    EXPECT_EQ(UScheme::getCurrentScheme(), before);
    UScheme::setDialogScheme(nullptr);
    dialogScheme->release();
}

TEST_F(UModalDialogTest, KeysAnswerTheStandardDialog) {
    // Command with '.' or 'w' cancels just like Esc. In the fifth row there is no Cancel button,
    // so Esc accepts and the answer is true. Key code 19 accepts like Return.
    const struct {
        std::vector<UKeyCode> keys;
        bool withCancel, expected;
    } rows[] = {
        {{kEsc}, true, false},
        {{kReturn}, true, true},
        {{UKeyCode('.', 0, UKeyCode::kCommand)}, true, false},
        {{UKeyCode('w', 0, UKeyCode::kCommand)}, true, false},
        {{kEsc}, false, true},
        {{UKeyCode(0, 19, 0)}, true, true},
    };
    for (const auto& row : rows) {
        script(row.keys);
        EXPECT_EQ(runStandardDialog(new UView(URect(0, 0, 200, 100), "content"), 0, row.withCancel, "T"), row.expected);
    }
}

TEST_F(UModalDialogTest, AClickOnOkAcceptsAndARefusedApplyKeepsTheDialogOpen) {
    ApplyController apply;
    apply.refusals = 1;
    auto* dialog = new UStandardDialog(new UView(URect(0, 0, 200, 100), "content"), 0, true, nullptr, nullptr, &apply);
    // No title was passed, so the dialog takes the name of its content view.
    EXPECT_STREQ(dialog->getName().str(), "content");
    // The buttons are found by tag: 1 is OK and -1 is Cancel.
    auto* ok = static_cast<UControl*>(findControlByTag(dialog, 1));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok, dialog->getDefaultButton());
    EXPECT_TRUE(ok->isDefault());
    ASSERT_NE(findControlByTag(dialog, -1), nullptr);
    EXPECT_EQ(findControlByTag(dialog, 99), nullptr);

    bool stillRunning = false;
    // Pass 1 presses Return, which the controller refuses, so the loop goes on. Pass 2 clicks OK
    // and the second apply is accepted. The quit after pass 3 is only reached if the dialog failed
    // to close.
    plat::setModalLoopHook([&, pass = 0](plat::WindowRef window) mutable {
        pass++;
        if (pass == 1) controller.dispatchKeyDown(kReturn);
        if (pass == 2) {
            // A dialog counts as cancelled until an apply succeeds, so true here shows that Return
            // did not accept it.
            stillRunning = dialog->isCancelled();
            ok->mouseDown(UPoint(1, 1));
        }
        if (pass > 3) plat::quitAppModalLoop(window);
    });
    // The runner's reference; closing drops only the window's own.
    dialog->addRef();
    dialog->runModal();
    EXPECT_TRUE(stillRunning) << "refused by the controller";
    EXPECT_EQ(apply.applies, 2);
    EXPECT_FALSE(dialog->isCancelled());
    EXPECT_EQ(dialog->getRefCount(), 1) << "closing released the dialog once";
    dialog->release();
}

TEST_F(UModalDialogTest, ButtonRectsNarrowContentAndMinimumSize) {
    UScheme* s = scheme();
    // As used below, m is the margin, h the height of a button and w its width.
    const int32 m = s->getMetric(0), h = s->getMetric(1), w = s->getMetric(2);
    auto* dialog = new UStandardDialog(new UView(URect(0, 0, 10, 40), "narrow"), 0, true, "T", nullptr, nullptr);
    const int32 W = dialog->getWidth(), H = dialog->getHeight();
    // The content is only 10 wide, so the two buttons and three margins set the width. With a
    // margin of 10 and buttons 80 wide that is 160 + 30 = 190.
    EXPECT_EQ(W, 2 * w + 3 * m) << "widened for the button row";
    EXPECT_EQ(H, m + 40 + h + 2 * m);
    // Buttons are laid out from the right edge. For a width of 190, margin 10 and button width 80,
    // OK spans 100 to 180 and Cancel 10 to 90.
    EXPECT_EQ(findControlByTag(dialog, 1)->getFrame(), URect(W - m - w, H - m - h, W - m, H - m));
    EXPECT_EQ(findControlByTag(dialog, -1)->getFrame(), URect(W - 2 * m - 2 * w, H - m - h, W - 2 * m - w, H - m));
    // The first size is also the smallest one allowed, which keeps the buttons from being pushed
    // together.
    EXPECT_EQ(dialog->getSizeLimits().left, W);
    EXPECT_EQ(dialog->getSizeLimits().top, H);
    EXPECT_EQ(dialog->getFirstChild()->getFrame().left, m);
    // Without a given storage name the class name of the content view is used, not its own name
    // "narrow".
    EXPECT_EQ(dialog->getStorageName(), "UView");
    FMessage cancel("modal cancel"), accept("modal ok");
    // The messages are sent straight to the dialog, outside any loop. Each is handled, and the
    // later one decides the cancelled state.
    EXPECT_EQ(dialog->notify(&cancel), 1);
    EXPECT_TRUE(dialog->isCancelled());
    EXPECT_EQ(dialog->notify(&accept), 1);
    EXPECT_FALSE(dialog->isCancelled());
    dialog->release();

    // Skin-style dialogs have no margins, and the buttons sit one margin further in.
    auto* skin = new UStandardDialog(new UView(URect(0, 0, 300, 60), "skin"), 0x10008200, false, "S", nullptr, nullptr);
    const int32 SW = skin->getWidth(), SH = skin->getHeight();
    EXPECT_EQ(skin->getFirstChild()->getFrame().left, 0);
    EXPECT_EQ(findControlByTag(skin, 1)->getFrame(), URect(SW - 2 * m - w, SH - 2 * m - h, SW - 2 * m, SH - 2 * m));
    EXPECT_EQ(findControlByTag(skin, -1), nullptr);
    skin->release();
}

namespace {

// The two templates differ on purpose: AskDialog has both buttons, a title and size limits, while
// InfoDialog has only OK and a style that remembers the position.
constexpr const char* kTemplates =
    "<skin><templates>"
    "<template name=\"AskDialog\" size=\"0,0,200,80\" buttons=\"ok|cancel\" title=\"Ask\" sizelimit=\"250,100,*,*\">"
    "<textview rect=\"10,10,190,30\" title=\"Question\"/></template>"
    "<template name=\"InfoDialog\" size=\"0,0,200,80\" buttons=\"ok\" style=\"dialogstyle|rememberpos\"/>"
    "</templates></skin>";

class RunModalDialogTest : public UModalDialogTest {
protected:
    RunModalDialogTest() {
        // The wizard is a single shared object, so the destructor takes this description away
        // again and later tests do not see these templates.
        UIWizard::getInstance()->setDescription(new UIDescription);
        EXPECT_TRUE(UIWizard::getInstance()->addDescriptionText(kTemplates));
    }
    ~RunModalDialogTest() override { UIWizard::getInstance()->setDescription(nullptr); }
    // Each pass runs the action on the dialog in front, then the loop is stopped.
    void onDialog(std::function<void(UWindow*)> action) {
        // The action runs at most once, because done is set on the first pass even if no dialog
        // was in front. The dialog is read again after the action, which relies on the runner
        // still holding it. If the action closed the dialog, the loop ends without being told to
        // quit.
        plat::setModalLoopHook([this, action, done = false](plat::WindowRef window) mutable {
            passes++;
            UWindow* dialog = UDesktop::getDesktop()->getFrontModalWindow();
            if (!done && dialog) action(dialog);
            done = true;
            if (!dialog || !dialog->isClosed()) plat::quitAppModalLoop(window);
        });
    }
};

} // namespace

TEST_F(RunModalDialogTest, ScriptedKeysAndClicksAnswerTheTemplateDialog) {
    const struct {
        const char* templateName;
        std::vector<UKeyCode> keys;
        bool expected;
    } rows[] = {
        {"AskDialog", {kEsc}, false},
        {"AskDialog", {kReturn}, true},
        {"InfoDialog", {kEsc}, true},
    };
    for (const auto& row : rows) {
        script(row.keys);
        EXPECT_EQ(runModalDialog(row.templateName, nullptr), row.expected) << row.templateName;
    }
    onDialog([](UWindow* dialog) { findControlByTag(dialog, 1)->mouseDown(UPoint(1, 1)); });
    EXPECT_TRUE(runModalDialog("AskDialog", nullptr));
}

TEST_F(RunModalDialogTest, TheTemplateGivesTitleLimitsStyleAndStorage) {
    UScheme* before = UScheme::peekCurrentScheme();
    std::string title, storage;
    URect limits;
    bool centred = false, isDefault = false;
    // The values are copied out while the loop runs, because the dialog belongs to the runner and
    // is gone once runModalDialog() returns.
    onDialog([&](UWindow* dialog) {
        title = dialog->getName().str();
        storage = dialog->getStorageName();
        limits = dialog->getSizeLimits();
        URect expected = dialog->getFrame();
        // The call moves the rectangle it is given, so the copy equals the frame only if the
        // dialog was already centred.
        UDesktop::getDesktop()->centerOnMainScreen(expected);
        centred = expected == dialog->getFrame();
        isDefault = static_cast<UModalDialog*>(dialog)->getDefaultButton() == findControlByTag(dialog, 1);
    });
    EXPECT_FALSE(runModalDialog("AskDialog", nullptr));
    EXPECT_EQ(title, "Ask");
    EXPECT_EQ(storage, "AskDialog");
    // A "*" in the template's size limits becomes 0x7FFFFFFF, the largest int32, which leaves that
    // side unlimited.
    EXPECT_EQ(limits, URect(250, 100, 0x7FFFFFFF, 0x7FFFFFFF));
    EXPECT_TRUE(centred);
    EXPECT_TRUE(isDefault);
    EXPECT_EQ(UScheme::peekCurrentScheme(), before);

    onDialog([&](UWindow* dialog) {
        title = dialog->getName().str();
        storage = dialog->getStorageName();
    });
    // A title and a storage name passed by the caller win over those of the template.
    EXPECT_FALSE(runModalDialog("AskDialog", nullptr, 0, "Given", nullptr, "Mine")) << "not accepted";
    EXPECT_EQ(title, "Given");
    EXPECT_EQ(storage, "Mine");
}

TEST_F(RunModalDialogTest, AStoredPositionWinsOverCentring) {
    UPoint first, second;
    onDialog([&](UWindow* dialog) {
        EXPECT_TRUE(dialog->getStyle() & UWindow::kRememberPosition) << "the template's style";
        dialog->setPosition(UPoint(300, 200));
        dialog->getPosition(first);
        // InfoDialog has no Cancel button, so closing it counts as accepting and the run answers
        // true. The second run must then open where this one was left, not in the centre.
        dialog->requestClose();
    });
    EXPECT_TRUE(runModalDialog("InfoDialog", nullptr));
    onDialog([&](UWindow* dialog) { dialog->getPosition(second); });
    EXPECT_TRUE(runModalDialog("InfoDialog", nullptr));
    EXPECT_EQ(second, first);
}

TEST_F(RunModalDialogTest, TheRunnerOwnsTheDialogItBuilt) {
    // Closing inside the loop takes no reference the window layer was never given, and a
    // message posted to the dialog is dropped with it.
    int32 whileOpen = 0, afterClose = 0;
    onDialog([&](UWindow* dialog) {
        whileOpen = dialog->getRefCount();
        // Posted before the click, so the message is still waiting when the dialog goes away. The
        // dispatch() at the end would then reach a deleted object if the message had not been
        // dropped.
        FMessenger::instance->post(static_cast<CmObject*>(dialog), new FMessage("closeWindow"));
        findControlByTag(dialog, 1)->mouseDown(UPoint(1, 1));
        afterClose = dialog->getRefCount();
    });
    EXPECT_TRUE(runModalDialog("AskDialog", nullptr));
    EXPECT_EQ(afterClose, whileOpen);
    // Under the sanitizers a message left for the gone dialog would be caught here.
    FMessenger::instance->dispatch();
}

TEST_F(RunModalDialogTest, AMissingTemplateShowsNothingAndAnswersFalse) {
    UScheme* before = UScheme::peekCurrentScheme();
    // The empty action still installs the hook, so a dialog shown by mistake would be counted in
    // passes and stopped.
    onDialog([](UWindow*) {});
    for (const char* name : {"NoSuchDialog", "", static_cast<const char*>(nullptr)})
        EXPECT_FALSE(runModalDialog(name, nullptr));
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(UScheme::peekCurrentScheme(), before);
}

TEST(FTemplateNode, StyleWordsAndSizeLimits) {
    // Builds a node from a single attribute. The array owns its entries and is destroyed when the
    // lambda returns, so the node can only be asked for what it has already read.
    auto node = [](const char* attribute, const char* value) {
        CmArray attributes;
        attributes.setOwnership(CmContainer::kOwning);
        FTagNode::setAttribute(attributes, attribute, value);
        auto read = std::make_unique<FTemplateNode>();
        read->readAttributes(attributes);
        return read;
    };
    // Both a bar and a space separate words. They match as a whole: "subtitle" gives 0 because the
    // "title" inside it does not count.
    const struct {
        const char* style;
        int32 expected;
    } styles[] = {{"dialogstyle", 0x400F2},
                  {"panelstyle|skinstyle", 0xD2},
                  {"sizable|clientmovable", 0x8001},
                  {"noframe title", 0x10000040},
                  {"subtitle", 0},
                  {"", 0}};
    for (const auto& row : styles)
        EXPECT_EQ(node("style", row.style)->getWindowStyle(), row.expected) << row.style;
    EXPECT_EQ(node("buttons", "ok|cancel")->getButtons(), FTemplateNode::kButtonOk | FTemplateNode::kButtonCancel);
    // A limit needs exactly four entries, and blanks around them are allowed. One bad entry, such
    // as a letter, a gap or 99999999999, which does not fit an int32, empties the whole rectangle
    // and does not leave a partly filled one.
    const struct {
        const char* text;
        URect expected;
    } limits[] = {{"200,100,*,*", URect(200, 100, 0x7FFFFFFF, 0x7FFFFFFF)},
                  {" 1, 2 ,3,4", URect(1, 2, 3, 4)},
                  {"1,2,3", URect()},
                  {"1,2,3,4,5", URect()},
                  {"1,x,3,4", URect()},
                  {"1,,3,4", URect()},
                  {"99999999999,1,1,1", URect()},
                  {"", URect()}};
    for (const auto& row : limits)
        EXPECT_EQ(node("sizelimit", row.text)->getSizeLimit(), row.expected) << row.text;
}
