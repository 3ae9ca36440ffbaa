// The editor's floating windows: toggles found by name open and close them, a close box leaves
// them closed, and a missing template opens nothing.

#include "sampler/editor/vstgui/VstPanelController.h"

#include "VstGuiTestSupport.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UBaseView.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatEvents.h"

#include <gtest/gtest.h>

namespace {

// A controller of a panel's views, counting the references the panel takes.
class PanelModel : public FController {
public:
    // The panel asks its controller for values by name; this one has none to offer, so the tests
    // see just the window and its reference counts.
    CmObject* getValue(const char*) override { return nullptr; }
};

// Each test starts with one panel, modPanel, already added, and with its toggle at hand. The
// member initializers run before the constructor body, so model exists when addPanel receives it.
class VstPanelControllerTest : public VstGuiFixture {
protected:
    // UIWizard is a shared instance, so the skin description is dropped before this one is added
    // and again in the destructor. Without that, templates from one test would be found by the
    // next.
    VstPanelControllerTest() {
        UIWizard::getInstance()->setDescription(nullptr);
        EXPECT_TRUE(UIWizard::getInstance()->addDescriptionText(
            "<skin><template name=\"modPanel\" size=\"0,0,120,60\" title=\"Modulation\">"
            "<label title=\"Depth\" size=\"4,4,60,16\"/></template>"
            "<template name=\"modPanel2\" size=\"0,0,80,40\"/></skin>"));
        panels = new VstPanelController;
        // Style 0 asks for the default panel style; the first test checks this against
        // kDefaultPanelStyle.
        item = panels->addPanel("modPanel", model, 0);
        toggle = static_cast<UValue*>(panels->getValue("modPanel"));
    }
    ~VstPanelControllerTest() override {
        // panels is null when a test has already released the controller itself.
        if (panels) panels->release();
        model->release();
        UIWizard::getInstance()->setDescription(nullptr);
    }
    // Null while the panel is closed, because the item has a view only as long as its window is
    // open.
    UWindow* panelWindow() const { return item->getView() ? item->getView()->getWindow() : nullptr; }

    PanelModel* model = new PanelModel;
    VstPanelController* panels = nullptr;
    PanelItem* item = nullptr;
    UValue* toggle = nullptr;
};

TEST_F(VstPanelControllerTest, PanelsKeepTheirStylesAndAnswerTheirTogglesByName) {
    EXPECT_EQ(item->getWindowStyle(), VstPanelController::kDefaultPanelStyle);
    // A style other than 0 is kept as given.
    EXPECT_EQ(panels->addPanel("browser", nullptr, 12499)->getWindowStyle(), 12499);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(panels->getValue("modPanel"), toggle);
    EXPECT_EQ(toggle->getController(), static_cast<CmObject*>(panels));
    // Unknown and null names both answer null, so a caller can probe for a toggle without knowing
    // the panels.
    EXPECT_EQ(panels->getValue("nothing"), nullptr);
    EXPECT_EQ(panels->getValue(nullptr), nullptr);
    EXPECT_EQ(panels->findItem(static_cast<CmObject*>(toggle)), item);
    // The item holds the controller it builds the window with.
    model->addRef();
    // One reference belongs to the fixture and one to the item. The addRef above makes three, and
    // release returns the two that remain.
    EXPECT_EQ(model->release(), 2u);
}

TEST_F(VstPanelControllerTest, EachPressOfTheToggleOpensOrClosesTheWindow) {
    // Setting 0 is the button coming back up, not a press, so nothing opens.
    toggle->setAndNotify(0);
    EXPECT_EQ(item->getView(), nullptr);

    toggle->setAndNotify(1);
    UWindow* window = panelWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isShown());
    EXPECT_EQ(window->getController(), model);
    EXPECT_NE(window->getState() & UWindow::kDialog, 0u);
    // The panel window may add bits of its kind.
    EXPECT_EQ(window->getStyle() & VstPanelController::kDefaultPanelStyle, VstPanelController::kDefaultPanelStyle);
    EXPECT_EQ(panels->findItem(static_cast<CmObject*>(item->getView())), item);
    // The button goes back to 0, so that the next press toggles again.
    EXPECT_EQ(toggle->getValue(), 0);
    // The same release of the button with the window open must not close it either.
    toggle->setAndNotify(0);
    EXPECT_EQ(panelWindow(), window);

    // The extra reference keeps the window object alive past its closing, so that isClosed can
    // still be read.
    window->addRef();
    toggle->setAndNotify(1);
    EXPECT_EQ(item->getView(), nullptr);
    EXPECT_TRUE(window->isClosed());
    window->release();

    // Opening an open panel opens nothing new; unknown names open nothing.
    EXPECT_TRUE(panels->openPanel("modPanel"));
    UWindow* opened = panelWindow();
    ASSERT_NE(opened, nullptr);
    EXPECT_TRUE(panels->openPanel("modPanel"));
    // The same pointer shows that the second call reused the open window and still reported
    // success.
    EXPECT_EQ(panelWindow(), opened);
    EXPECT_FALSE(panels->openPanel("nothing"));
    panels->closeAll(false);
    EXPECT_EQ(item->getView(), nullptr);
}

TEST_F(VstPanelControllerTest, APanelClosedByItsCloseBoxReopensOnTheNextPress) {
    toggle->setAndNotify(1);
    UWindow* first = panelWindow();
    ASSERT_NE(first, nullptr);
    // Closes the window directly, as its close box would, without going through the toggle or the
    // controller.
    first->close();
    // Runs the work queued on the main queue before the item is checked. The test holds no
    // reference to first, so the pointer is not used after this.
    plat::mainQueue().flush();
    EXPECT_EQ(item->getView(), nullptr);
    toggle->setAndNotify(1);
    ASSERT_NE(panelWindow(), nullptr);
    EXPECT_TRUE(panelWindow()->isShown());
    EXPECT_FALSE(panelWindow()->isClosed());
}

// A panel can be registered without a template for its name: the toggle exists, but neither a
// press nor openPanel yields a view.
TEST_F(VstPanelControllerTest, AMissingTemplateStaysClosedAndShowPanelOpensByName) {
    PanelItem* missing = panels->addPanel("missingPanel", nullptr, 0);
    auto* missingToggle = static_cast<UValue*>(panels->getValue("missingPanel"));
    missingToggle->setAndNotify(1);
    EXPECT_EQ(missing->getView(), nullptr);
    EXPECT_FALSE(panels->openPanel("missingPanel"));

    // The message carries the panel's name under "name". notify answers 1 when it opened the panel
    // and 0 for an unknown name or another message.
    FMessage show("showPanel");
    show.setString("name", "modPanel");
    EXPECT_EQ(panels->notify(&show), 1);
    EXPECT_NE(panelWindow(), nullptr);
    FMessage unknown("showPanel");
    unknown.setString("name", "nothing");
    EXPECT_EQ(panels->notify(&unknown), 0);
    FMessage other("Idle");
    EXPECT_EQ(panels->notify(&other), 0);
}

TEST_F(VstPanelControllerTest, AControllerMadeOnTheFirstOpenIsKeptForTheNextOnes) {
    int made = 0;
    PanelItem* lazy = panels->addPanel("modPanel2", nullptr, 0);
    // The maker is used because addPanel got a null controller. It counts its calls through the
    // captured reference, so made must outlive the last open.
    lazy->setControllerMaker([&made]() -> IController* {
        made++;
        return new PanelModel;
    });
    EXPECT_TRUE(panels->openPanel("modPanel2"));
    ASSERT_NE(lazy->getController(), nullptr);
    EXPECT_EQ(lazy->getView()->getWindow()->getController(), lazy->getController());
    panels->closeAll(true);
    EXPECT_TRUE(panels->openPanel("modPanel2"));
    // Two opens with a close between them still give one call, so the item kept its controller
    // while its window was gone.
    EXPECT_EQ(made, 1);
}

// Dropping the last reference to the panel controller must take its open windows along.
TEST_F(VstPanelControllerTest, ReleasingTheControllerClosesItsOpenWindows) {
    toggle->setAndNotify(1);
    UWindow* window = panelWindow();
    ASSERT_NE(window, nullptr);
    window->addRef();
    panels->release();
    // Keeps the fixture's destructor from releasing the controller a second time.
    panels = nullptr;
    EXPECT_TRUE(window->isClosed());
    window->release();
}

} // namespace
