/*
 * Runs templates in real windows: a modal dialog, a document window, the templates that built-in
 * controls bring along, and combo boxes declared in a skin. The fixture prepares one template with
 * two buttons and two schemes. The current and dialog schemes and the modal loop hook are global
 * state, so the destructor resets them. The dialog test works through the hook: it runs inside the
 * modal loop, reads the front dialog, sends it a key and ends the loop.
 */
#include "framework/ui/skin/UIWizard.h"

#include "framework/ui/skin/tests/SkinBuildTestSupport.h"

#include "framework/ui/application/UDesktop.h"
#include "framework/ui/controls/UColumnsController.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UTextFindConroller.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/windows/UComboBox.h"

#include <string>

namespace {

const UKeyCode kEsc(0, 6, 0), kReturn(0, 4, 0);

// Marks the button titled "Go" as the default one, as a controller may.
class DefaultMarking : public SkinRecorder {
public:
    // Compares with the title "Go", since a control's name here is its title and not the
    // lower-case name in the skin. The view is then passed on to SkinRecorder, whose recording and
    // returned view stay in effect.
    UView* viewCreated(UView* view, FViewNode* node) override {
        if (auto* control = dynamic_cast<UControl*>(view); control && control->getName().compare("Go") == 0)
            control->setDefault(true);
        return SkinRecorder::viewCreated(view, node);
    }
};

// Both schemes are of the same class and are told apart by pointer. Making otherScheme the current
// one lets a test see the change to dialogScheme and back.
class UIWizardDialogTest : public SkinBuildFixture {
protected:
    UIWizardDialogTest() {
        add("<skin><templates><template name=\"Ask\" title=\"Asked\" size=\"0,0,120,60\">"
            "<button name=\"other\" title=\"Other\" size=\"0,0,50,20\"/>"
            "<button name=\"go\" title=\"Go\" size=\"60,0,50,20\"/></template></templates></skin>");
        marking.bind(go, 5, "go");
        // The binding in marking keeps the value alive, so the tests can go on using go.
        go->release();
        dialogScheme->loadThemeColors();
        UScheme::setDialogScheme(dialogScheme);
        UScheme::setCurrentScheme(otherScheme);
    }
    ~UIWizardDialogTest() override {
        // The hook captures locals of a test by reference and must not outlast it. The schemes are
        // likewise unset before their references are given up.
        plat::setModalLoopHook(nullptr);
        UScheme::setCurrentScheme(nullptr);
        UScheme::setDialogScheme(nullptr);
        dialogScheme->release();
        otherScheme->release();
    }

    DefaultMarking marking;
    UIntValue* go = new UIntValue(0, 1);
    UScheme* dialogScheme = new UGrayScheme;
    UScheme* otherScheme = new UGrayScheme;
};

// Return pushes the default button, so go changes from 0 to 1; Escape leaves it at 0. Both runs
// return true, so the result tells that the dialog ran, not how it ended.
TEST_F(UIWizardDialogTest, ATemplateDialogRunsWithItsDefaultButtonUnderTheDialogSchemeAndPutsTheSchemeBack) {
    const struct {
        UKeyCode key;
        int32 pushed;
    } rows[] = {{kReturn, 1}, {kEsc, 0}};
    for (const auto& row : rows) {
        go->setValue(0);
        std::string title, defaultButton;
        bool underDialogScheme = false;
        // Title, default button and scheme are read in here, while the dialog is up. The done flag
        // lives in the lambda and lets the key through on the first call only; a dialog still open
        // after that is ended by the quit call, so a failing test does not hang.
        plat::setModalLoopHook([&, done = false](plat::WindowRef loop) mutable {
            auto* dialog = static_cast<UModalDialog*>(UDesktop::getDesktop()->getFrontModalWindow());
            if (!done && dialog) {
                title = dialog->getName().str();
                if (UView* button = dialog->getDefaultButton()) defaultButton = button->getName().str();
                underDialogScheme = UScheme::peekCurrentScheme() == dialogScheme;
                dialog->keyDown(row.key);
            }
            done = true;
            // A dialog the key closed has ended its loop.
            if (!dialog || !dialog->isClosed()) plat::quitAppModalLoop(loop);
        });
        EXPECT_TRUE(wizard.runTemplateDialog("Ask", &marking, UModalDialog::kDialogStyle));
        EXPECT_EQ(title, "Asked") << "the template view's name";
        EXPECT_EQ(defaultButton, "Go");
        EXPECT_TRUE(underDialogScheme);
        EXPECT_EQ(go->getValue(), row.pushed);
        EXPECT_EQ(UScheme::peekCurrentScheme(), otherScheme);
    }
    // A missing template must report false and leave the current scheme as it was.
    EXPECT_FALSE(wizard.runTemplateDialog("Missing", &marking, UModalDialog::kDialogStyle));
    EXPECT_EQ(UScheme::peekCurrentScheme(), otherScheme);
}

// The client area is the 120 by 60 view plus the margin of 7, added once per direction: 127 by 67.
// The lower width limit equals that width, and the template's name serves as the storage name.
TEST_F(UIWizardDialogTest, ATemplateWindowStaysOpenFittedAroundItsView) {
    ASSERT_TRUE(wizard.openTemplateWindow("Ask", &marking, 0, "Window", 7));
    UWindow* window = UDesktop::getDesktop()->getFrontDocumentWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->countChildren(), 1);
    const URect& client = window->getClientRect();
    EXPECT_EQ(client.getWidth(), 120 + 7) << "the view and the margin";
    EXPECT_EQ(client.getHeight(), 60 + 7);
    EXPECT_EQ(window->getSizeLimits().left, client.getWidth());
    EXPECT_EQ(window->getStorageName(), "Ask");
    EXPECT_TRUE(window->isShown());
    window->close();
}

TEST_F(UIWizardDialogTest, TheControlsBuiltInTemplatesBuildFromTheirTexts) {
    auto* text = new UStringValue;
    controller.bind(text, 1, "findText");
    text->release();
    add(UColumnsController::kTemplateText);
    // This text holds bare templates and needs the skin element around it; the columns text above
    // is added as it is.
    add(std::string("<skin><templates>") + UTextFindConroller::kTemplateText + "</templates></skin>");
    UView* columns = build("chooseColumnsDlg");
    ASSERT_NE(columns, nullptr);
    CmArray buttons;
    columns->collectViews("UTextButton", &buttons, true);
    EXPECT_EQ(buttons.getCount(), 6) << "four to move and show columns, OK and Cancel";
    UView* find = build("FindTextDialog");
    ASSERT_NE(find, nullptr);
    EXPECT_EQ(find->getFrame(), URect(50, 50, 370, 140));
    ASSERT_GE(find->countChildren(), 1);
    auto* combo = dynamic_cast<UComboBox*>(find->getChild(0));
    ASSERT_NE(combo, nullptr) << "the registered combo-box class";
    EXPECT_EQ(combo->getValue(), text);
    // The leading space comes from the combo box, the first child, whose name is empty.
    EXPECT_EQ(names(find), " Match case Match whole word Find Next Close");
}

// An empty size takes metrics 4 and 3 as width and height. In the skin a size is left, top, width
// and height, while URect takes edges, so "0,30,100,20" becomes bottom 30 + 20 = 50. Both boxes
// share one text value and one list.
TEST_F(UIWizardDialogTest, AComboBoxFromTheSkinTakesItsValuesAndDefaultSizeAndMayLeaveItsTargetUntold) {
    auto* text = new UStringValue;
    controller.bind(text, 1, "word");
    text->release();
    auto* list = new UStringListValue;
    controller.bind(list, 2, "words");
    list->release();
    add("<skin><templates><template name=\"Combos\" size=\"0,0,200,60\">"
        "<control class=\"combobox\" name=\"word\" menu=\"words\" size=\"0,0,0,0\" "
        "style=\"border noTargetUpdateOnSelect\"/>"
        "<control class=\"combobox\" name=\"word\" menu=\"words\" size=\"0,30,100,20\"/>"
        "</template></templates></skin>");
    UView* view = build("Combos");
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->countChildren(), 2);
    UScheme* scheme = schemeOrStandard(nullptr);
    const struct {
        URect frame;
        // Telling the text controller is the default; noTargetUpdateOnSelect removes it. The
        // border style does not show up in these flags, so the first box has 0.
        uint32 flags;
    } rows[] = {{URect(0, 0, scheme->getMetric(4), scheme->getMetric(3)), 0},
                {URect(0, 30, 100, 50), UComboBox::kTellTextController}};
    for (int32 i = 0; i < 2; ++i) {
        auto* combo = dynamic_cast<UComboBox*>(view->getChild(i));
        ASSERT_NE(combo, nullptr);
        EXPECT_EQ(combo->getFrame(), rows[i].frame);
        EXPECT_EQ(combo->getValue(), text);
        EXPECT_EQ(combo->getListValue(), list);
        EXPECT_EQ(combo->getFlags(), rows[i].flags);
    }
}

} // namespace
