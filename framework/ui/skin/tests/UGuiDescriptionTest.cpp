/*
 * Drives a skin component the way a host would: the class factory makes it, it loads skins from
 * files in a temporary folder, hands out views, plug-in views and windows, and is released at the
 * end. The fixture gives each test its own folder, empty alert records and registered classes, and
 * puts the global skin options back afterwards. References are counted by hand, so the release
 * calls and their order are as much part of the tests as the expectations.
 */
#include "framework/ui/skin/UGuiDescription.h"

#include "framework/ui/skin/tests/SkinBuildTestSupport.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/views/UWindow.h"
#include "framework/ui/windows/UHostPlugView.h"
#include "platform/PlatAlerts.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// Notes the change messages of what it watches.
class Watcher : public CmObject {
public:
    void update(CmObject* sender, int32 message) override {
        messages.push_back(message);
        // A dependent leaves a destroyed object's list itself.
        if (message == kDestroyed) sender->removeDependent(this);
    }
    // In order of arrival. The test compares the whole list, so an extra message before or after
    // the destruction would fail it too.
    std::vector<int32> messages;
};

class UGuiDescriptionTest : public ControlFixture {
protected:
    UGuiDescriptionTest() {
        std::string pattern = (std::filesystem::temp_directory_path() / "gui-test-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in the string's own buffer, so root may be
        // taken from pattern only after this call.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // Both alert records outlive a single test. The tests count entries from zero, which holds
        // only because they are emptied here.
        plat::clearShownAlerts();
        UAlert::clearShownMessages();
        FHostClasses::runRegistrationHooks();
    }
    ~UGuiDescriptionTest() override {
        UIWizard::skinOptions = savedOptions;
        std::error_code ignored;
        // The overload with an error code does not throw, which matters in a destructor.
        std::filesystem::remove_all(root, ignored);
    }
    // The caller owns the returned path and must release it. The temporary stream closes at the
    // end of its statement, so the whole text is on disk before the path is handed out.
    FNPath* write(const char* name, const std::string& text) {
        std::ofstream(root / name) << text;
        return new FNPath((root / name).c_str(), FPath::kFile);
    }
    static UGuiDescription* make(const FUID& iid) {
        FUnknown* made = FHostClasses::createInstance(iid.getData());
        // Whichever identifier was asked for, the pointer is taken as the object's
        // IGuiDescription2 base. A factory that returned the address of another base would make
        // this cast wrong.
        return made ? static_cast<UGuiDescription*>(static_cast<IGuiDescription2*>(made)) : nullptr;
    }

    std::filesystem::path root;
    // Initialised before the constructor body and before the test runs, so it holds the options as
    // the test found them.
    int32 savedOptions = UIWizard::skinOptions;
};

TEST_F(UGuiDescriptionTest, TheFactoryMakesItUnderEitherIdentifierAndTheZeroIdentifierGivesItsBuilder) {
    for (const FUID& iid : {IGuiDescription::iid, IGuiDescription2::iid}) {
        UGuiDescription* gui = make(iid);
        ASSERT_NE(gui, nullptr);
        void* answer = nullptr;
        ASSERT_EQ(gui->queryInterface(FUID().getData(), &answer), kResultOk);
        EXPECT_EQ(static_cast<CmObject*>(answer), gui->getWizard()) << "the private builder, not counted";
        ASSERT_EQ(gui->queryInterface(IGuiDescription::iid.getData(), &answer), kResultOk);
        EXPECT_EQ(answer, static_cast<IGuiDescription*>(gui));
        ASSERT_EQ(gui->queryInterface(IGuiDescription2::iid.getData(), &answer), kResultOk);
        // One reference from the factory and two from the interface queries make three, so this
        // release answers 2 and the two below bring the count to zero. A counted answer for the
        // zero identifier would show here as 3.
        EXPECT_EQ(gui->release(), 2u) << "each interface asked added a reference";
        gui->release();
        gui->release();
    }
}

TEST_F(UGuiDescriptionTest, LoadsFolderSkinsAnswersBadSkinsWithTheAlertAndKeepsTheResetOption) {
    UGuiDescription* gui = make(IGuiDescription::iid);
    ASSERT_NE(gui, nullptr);
    UIWizard::skinOptions |= UIWizard::kResetScheme;
    FNPath* good =
        write("skin.xml", "<skin><templates><template name=\"Panel\" size=\"0,0,80,40\"/></templates></skin>");
    EXPECT_EQ(gui->loadFromPath(good), 0);
    EXPECT_NE(UIWizard::skinOptions & UIWizard::kResetScheme, 0) << "the option is put back";
    EXPECT_NE(gui->getWizard()->getDescription().findTemplate("Panel"), nullptr);
    good->release();

    FNPath* bad = write("bad.xml", "<skin><button/></skin>");
    EXPECT_EQ(gui->loadFromPath(bad), 1);
    ASSERT_EQ(UAlert::getShownMessages().size(), 1u);
    EXPECT_EQ(UAlert::getShownMessages()[0].rfind("Skin validation failed: ", 0), 0u);
    bad->release();
    write("text.xml", "<skin><templates><template name=\"Text\"/></templates></skin>")->release();
    EXPECT_EQ(gui->loadFromResourceText(root.c_str(), "text.xml"), 0) << "a data resource of the bundle folder";
    EXPECT_NE(gui->getWizard()->getDescription().findTemplate("Text"), nullptr);
    // The same file that just loaded as text fails as an archive, and adds the second alert.
    EXPECT_EQ(gui->loadFromResourceArchive(root.c_str(), "text.xml"), 1) << "a text is no resource container";
    EXPECT_EQ(UAlert::getShownMessages().size(), 2u);
    // Stands for an object of the wrong class: result 2 tells it, like null, from a path whose
    // skin is bad, which gives 1.
    auto* notAPath = new UView(URect(0, 0, 1, 1));
    EXPECT_EQ(gui->loadFromPath(notAPath), 2);
    EXPECT_EQ(gui->loadFromPath(nullptr), 2);
    EXPECT_EQ(UAlert::getShownMessages().size(), 2u) << "no alert for what is no native path";
    notAPath->release();
    gui->release();
}

TEST_F(UGuiDescriptionTest, ViewsNeedAnOutPointerAndPanelsLeaveTheListWhenClosedOrWithTheComponent) {
    UGuiDescription* gui = make(IGuiDescription2::iid);
    ASSERT_NE(gui, nullptr);
    EXPECT_EQ(gui->addDescriptionText("<skin><templates><template name=\"Tool\" size=\"0,0,80,40\">"
                                      "<button name=\"b\" title=\"B\"/></template></templates></skin>"),
              0);
    UView* view = nullptr;
    EXPECT_EQ(gui->createView("Tool", nullptr, &view), 0);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->countChildren(), 1);
    view->release();
    EXPECT_EQ(gui->createView("Tool", nullptr, nullptr), 1) << "built, but there is nowhere to hand it";
    // view still holds the address of the view released above, so the null expected next shows
    // that a failed call clears the out pointer.
    EXPECT_EQ(gui->createView("Missing", nullptr, &view), 1);
    EXPECT_EQ(view, nullptr);
    EXPECT_EQ(UIWizard::getCurrent(), UIWizard::peekInstance())
        << "the private builder is current only while it builds";

    // The same view as a plug-in view for a host.
    FUnknown* plugView = nullptr;
    EXPECT_EQ(gui->createPlugView("Tool", nullptr, &plugView), 0);
    ASSERT_NE(plugView, nullptr);
    auto* hosted = static_cast<UHostPlugView*>(CmObject::fromUnknown(plugView));
    ASSERT_TRUE(hosted && hosted->isKindOf("UHostPlugView"));
    EXPECT_EQ(hosted->getView()->countChildren(), 1);
    plugView->release();
    EXPECT_EQ(gui->createPlugView("Missing", nullptr, &plugView), 1);
    EXPECT_EQ(plugView, nullptr);
    EXPECT_EQ(gui->createPlugView("Tool", nullptr, nullptr), 1);

    IWindow* panel = nullptr;
    EXPECT_EQ(gui->openPanelWindow("Tool", nullptr, &panel), 0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(gui->countWindows(), 1);
    // The cast adds no reference. After the release below, window is usable only because the panel
    // is still open, and it must not be touched once closed.
    auto* window = static_cast<UWindow*>(panel);
    EXPECT_TRUE(window->isKindOf("UPanel"));
    panel->release();
    window->close();
    EXPECT_EQ(gui->countWindows(), 0) << "a closed panel leaves the list";

    IWindow* document = nullptr;
    EXPECT_EQ(gui->openDocumentWindow("Tool", nullptr, &document), 0);
    ASSERT_NE(document, nullptr);
    Watcher watcher;
    static_cast<UWindow*>(document)->addDependent(&watcher);
    // The test gives up its own reference first, so that nothing but the component is left to hold
    // the window when it goes.
    document->release();
    gui->release();
    EXPECT_EQ(watcher.messages, std::vector<int32>{kDestroyed}) << "the component closes the windows it opened";
}

} // namespace
