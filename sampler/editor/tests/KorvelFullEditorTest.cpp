/*
 * Runs the full edition of the plug-in inside a test process and checks its editor from outside:
 * which controllers it registers, what its menus and panels offer, and what its pages do. The
 * fixture makes a fresh plug-in for each test and takes the editor from it, so the tests reach
 * pages by name through the editor's registry instead of building them. Tests that build views
 * load the skin first, and those that need a window then open the editor on the fixture's host
 * window. Changes travel partly as deferred messages, so several tests deliver these by hand
 * before they look at the result.
 */
#include "sampler/editor/KorvelFullEditor.h"
#include "sampler/editor/MemoryStatistics.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDependencies.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/UIWizard.h"
#include "sampler/editor/VsEffectsController.h"
#include "sampler/editor/VsQuickControlsEditor.h"
#include "sampler/editor/VsSoundEditorController.h"
#include "sampler/editor/VsWaveLoopEditorController.h"
#include "sampler/editor/browser/AudioFileNode.h"
#include "sampler/editor/browser/ImportController.h"
#include "sampler/editor/views/KeyZonesView.h"
#include "sampler/editor/views/KeyboardView.h"
#include "sampler/editor/views/VsKeyZonesController.h"
#include "sampler/editor/views/VsNavigation.h"
#include "sampler/editor/views/VsWaveLoopView.h"
#include "sampler/engine/VsEffect.h"
#include "sampler/engine/VsEffectRegistry.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/editor/tests/EditorPageTestSupport.h"
#include "sampler/editor/vstgui/VstPanelController.h"
#include "sampler/model/VstSampleLoop.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>

namespace {

// The plug-in object of the development bundle: the full editor attached.
class KorvelFullEditorTest : public EditorPageFixture {
protected:
    // The editor pointer is read from the plug-in, so it is cleared before the plug-in is replaced
    // and fetched again once the new one is open. A failed assertion here makes the test framework
    // skip the test body, so the tests may use editor without checking it.
    void SetUp() override {
        EditorPageFixture::SetUp();
        editor = nullptr;
        plugin = std::make_unique<VstSamplerEdit>(hostCallback, VstSamplerEdit::Edition::kFull);
        plugin->setSampleRate(44100.0f);
        plugin->open();
        editor = plugin->getKorvelEditor();
        ASSERT_NE(editor, nullptr);
    }
    // Reads the registry by index, so the names come back in registration order and a test can
    // compare the order as well as the contents.
    std::vector<std::string> registryNames() {
        std::vector<std::string> names;
        FControllerList& list = editor->getControllers();
        for (int32 i = 0; i < list.countControllers(); i++)
            names.push_back(list.getNameAt(i));
        return names;
    }
};

// Forwards a skin build to a controller and notes every value or sub-controller it does not
// answer; sub-controllers are forwarded the same way.
class MissingNames : public IController {
public:
    // The target and the list of misses are borrowed and must outlive this object. The scope is
    // the path of controller names down to here, each followed by a dot, and is empty for the
    // root.
    MissingNames(IController* target, std::vector<std::string>& misses, std::string scope)
        : target(target), misses(misses), scope(std::move(scope)) {}
    CmObject* getObject() override { return target->getObject(); }
    int32 notify(FMessage* message) override { return target->notify(message); }
    // The null goes back to the skin as it is, so the build carries on and one pass collects all
    // the misses instead of stopping at the first.
    CmObject* getValue(const char* name) override {
        CmObject* value = target->getValue(name);
        if (!value) misses.push_back(scope + "value " + name);
        return value;
    }
    bool checkCondition(const char* name) override { return target->checkCondition(name); }
    // A sub-controller that exists is wrapped in turn with its name added to the scope. A value
    // "volume" missing below "sampleInfo" is therefore noted as "sampleInfo.value volume", in the
    // same list the root writes to.
    IController* getController(const char* name) override {
        IController* sub = target->getController(name);
        if (!sub) {
            misses.push_back(scope + "controller " + name);
            return nullptr;
        }
        // The caller gets a plain pointer, so the wrapper has to stay where it is. The vector may
        // move its unique_ptrs as it grows, but the wrappers themselves keep their addresses until
        // this object is destroyed.
        children.push_back(std::make_unique<MissingNames>(sub, misses, scope + name + "."));
        return children.back().get();
    }
    UView* createView(FViewNode* description, UIDescription* skin) override {
        return target->createView(description, skin);
    }
    UView* viewCreated(UView* view, FViewNode* description) override { return target->viewCreated(view, description); }
    void templateCreated(UView* root, FViewNode* description) override { target->templateCreated(root, description); }

private:
    IController* target;
    std::vector<std::string>& misses;
    std::string scope;
    std::vector<std::unique_ptr<MissingNames>> children;
};

} // namespace

// Pins the registry's exact order as well as its contents, and the class identity that code asking
// by class name relies on.
TEST_F(KorvelFullEditorTest, TheFullEditorRegistersEveryPageInItsOrder) {
    EXPECT_STREQ(editor->getClassName(), "KorvelFullEditor");
    EXPECT_TRUE(editor->isTypeOf("KorvelFullEditor"));
    // isTypeOf accepts only the exact class while isKindOf accepts base classes too, so the full
    // editor is a KorvelEditor by kind but not by type.
    EXPECT_FALSE(editor->isTypeOf("KorvelEditor"));
    EXPECT_TRUE(editor->isKindOf("KorvelEditor"));
    EXPECT_EQ(editor->clone(), nullptr);

    std::vector<std::string> names = registryNames();
    // The editor's own controllers come first; the pages follow them.
    const auto firstPage = std::find(names.begin(), names.end(), "options");
    ASSERT_NE(firstPage, names.end());
    // Cutting the list at "options" gives seven names of the editor's own and eleven pages. Both
    // parts are compared whole, so a missing, extra or reordered controller fails the test.
    const std::vector<std::string> own(names.begin(), firstPage);
    EXPECT_EQ(own, (std::vector<std::string>{"keyzones", "insertFx", "programFx", "sendFx", "quickControls",
                                             "topEditor", "tipDisplay"}));
    std::vector<std::string> expected = {"options",    "global",    "import",    "sound", "list",  "waveLoop",
                                         "modulation", "megatrigg", "alternate", "macro", "panels"};
    EXPECT_EQ(std::vector<std::string>(firstPage, names.end()), expected);
    IController* import = editor->getController("import");
    ASSERT_NE(import, nullptr);
    EXPECT_TRUE(import->getObject()->isKindOf("ImportController"));
    // The registry and the getter must hand out the same object; two separate ones could show
    // different states.
    EXPECT_EQ(editor->getController("quickControls")->getObject(), editor->getQuickControls());
    EXPECT_FALSE(editor->getQuickControls()->getPlayerFlag()) << "only the player's slots follow the locks";
}

TEST_F(KorvelFullEditorTest, TheFullEditionIsNamedKorvelThePlayerKeepsItsName) {
    char name[64] = {};
    char product[64] = {};
    ASSERT_TRUE(plugin->getEffectName(name));
    ASSERT_TRUE(plugin->getProductString(product));
    EXPECT_STREQ(name, "Korvel");
    EXPECT_STREQ(product, "Korvel");
    // Built without an edition argument, the plug-in is the player, which is how one class carries
    // both product names.
    VstSamplerEdit player(hostCallback);
    ASSERT_TRUE(player.getProductString(product));
    EXPECT_STREQ(product, "KorvelPlayer");
}

// The global menu names the edition that runs and offers no upgrade to itself.
TEST_F(KorvelFullEditorTest, TheGlobalMenuNamesTheFullEditionAndOffersNoUpgradeToIt) {
    UMenu menu;
    editor->buildGlobalMenu(&menu);
    // A title can be null, and a std::string must not be built from null, so such items are kept
    // as empty strings. That also keeps the positions in the list equal to those in the menu.
    std::vector<std::string> titles;
    for (int32 i = 0; i < menu.countItems(); i++)
        titles.push_back(menu.getItem(i)->getTitle() ? menu.getItem(i)->getTitle() : "");
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.back(), "About Korvel...");
    EXPECT_EQ(std::count(titles.begin(), titles.end(), "Upgrade to Korvel"), 0);
    // The web links' sub-menu stays apart from the documents.
    const auto web = std::find(titles.begin(), titles.end(), "Morvantic on the Web");
    ASSERT_NE(web, titles.end());
    // Walks back from the sub-menu: the entry just before it must be a separator, and the one
    // before that the last of the documents.
    EXPECT_EQ(*std::prev(web), UMenuItem::kSeparatorTitle);
    EXPECT_EQ(*std::prev(web, 2), "Version History...");
}

// Opens each floating panel and checks that it runs on the right controller. A panel for a page
// must share the page's registered controller, so that both show one state.
TEST_F(KorvelFullEditorTest, ThePanelsOpenOnTheirPagesWithTheirStyles) {
    loadSkin();
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    // The window has the editor's key commands, not the player's that the module's start-up left.
    EXPECT_NE(GCommandManager::global().findCommand("Loop", "Zoom Full"), nullptr);
    auto* panels = dynamic_cast<VstPanelController*>(editor->getController("panels"));
    ASSERT_NE(panels, nullptr);
    const struct {
        const char* panel;
        const char* page; // null: a controller of the panel's own
        int32 style;
    } rows[] = {{"modulationPanel", "modulation", 8402},
                {"megatrigPanel", "megatrigg", 8402},
                {"alternatePanel", "alternate", 8402},
                {"quickControlsPanel", "quickControls", 8402},
                {"importBrowserWindow", nullptr, 12499}};
    // Equals the number of rows above, so a panel added to the skin without a row here fails
    // instead of going untested.
    EXPECT_EQ(panels->countPanels(), 5);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.panel);
        PanelItem* item = panels->findItem(row.panel);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->getWindowStyle(), row.style);
        IController* page = row.page ? editor->getController(row.page) : nullptr;
        if (row.page && !page) continue; // a page the editor does not make yet has no panel controller
        ASSERT_TRUE(panels->openPanel(row.panel));
        // Read only after openPanel, because a panel with a controller of its own need not have
        // one before it is opened.
        ASSERT_NE(item->getController(), nullptr);
        if (page)
            EXPECT_EQ(item->getController(), page);
        else
            EXPECT_TRUE(item->getController()->getObject()->isKindOf("ImportController"));
    }
    editor->close();
}

// Every sub-controller the default skin's pages and panels name is registered in the full
// editor, and the pages, the quick controls' panel and the browser window find every value they
// name.
TEST_F(KorvelFullEditorTest, ThePagesOfTheDefaultSkinFindTheirControllers) {
    loadSkin();
    UIWizard* wizard = UIWizard::getInstance();
    // A titled switch also asks for a text value under its title, which it does without.
    std::set<std::string> titles;
    // The skin is read as plain text beside the wizard's own parsing, only to collect what stands
    // between the quotes of each title attribute.
    std::ifstream skin(SAMPLER_DEFAULT_SKIN);
    const std::string text((std::istreambuf_iterator<char>(skin)), std::istreambuf_iterator<char>());
    const std::regex title("title=\"([^\"]*)\"");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), title); it != std::sregex_iterator(); ++it)
        titles.insert((*it)[1]);
    // An empty set would mean that the skin file was not read or the pattern no longer fits it;
    // the filter below would then report titled switches as misses.
    ASSERT_FALSE(titles.empty());
    // The pages build on the editor; a floating panel on its own controller, as it opens.
    auto* panels = dynamic_cast<VstPanelController*>(editor->getController("panels"));
    ASSERT_NE(panels, nullptr);
    // With allValues false only missing sub-controllers count and missing values are passed over.
    // With panel true the view is built on the panel's controller instead of on the editor.
    const struct {
        const char* name;
        bool allValues;
        bool panel;
    } pages[] = {{"globalEditor", true, false},       {"keyzonesEditor", true, false},
                 {"loopEditor", true, false},         {"soundEditor", true, false},
                 {"importEditor", true, false},       {"optionsEditor", true, false},
                 {"macroEditor", true, false},        {"quickControlsPanel", true, true},
                 {"megatrigPanel", false, true},      {"alternatePanel", false, true},
                 {"modulationPanel", false, true},    {"importBrowserWindow", true, true}};
    for (const auto& page : pages) {
        SCOPED_TRACE(page.name);
        IController* root = editor;
        if (page.panel) {
            ASSERT_TRUE(panels->openPanel(page.name));
            root = panels->findItem(page.name)->getController();
            ASSERT_NE(root, nullptr);
        }
        std::vector<std::string> misses;
        // Declared before the view and destroyed after the view's release at the end of the round,
        // so controllers the view was given through the recorder stay valid for as long as it
        // lives.
        MissingNames recorder(root, misses, "");
        UView* view = wizard->createView(page.name, &recorder);
        ASSERT_NE(view, nullptr);
        std::vector<std::string> named;
        for (const std::string& miss : misses) {
            // Searches from the end because a scope may stand in front. In "sampleInfo.value
            // volume" the match is at 11, so the name starts at 17 and reads "volume". A note such
            // as "controller panels" has no match and counts as a missing controller.
            const size_t value = miss.rfind("value ");
            const bool isValue = value != std::string::npos;
            if (isValue && (!page.allValues || titles.count(miss.substr(value + 6)))) continue;
            named.push_back(miss);
        }
        // Compared with an empty list rather than by size, so a failure prints the names that were
        // not found.
        EXPECT_EQ(named, std::vector<std::string>{});
        view->release();
    }
}

// What the controls of the default skin's pages do through the names they bind, each value
// looked up the way the skin looks it up.
TEST_F(KorvelFullEditorTest, TheValuesThePagesControlsBindActOnTheirPages) {
    loadSkin();
    VstSamplerPatch* program = plugin->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    VstSample* zone = addZone(program);
    plugin->setCurrentSample(zone);
    // Delivers the messages that choosing the zone may have queued, so they do not arrive in the
    // middle of the checks below.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    // The wave page refreshes its channel buttons once its views exist.
    UView* loopPage = UIWizard::getInstance()->createView("loopEditor", editor);
    ASSERT_NE(loopPage, nullptr);
    // Gives null when the page, the sub-controller or the value is missing, or when the value is
    // not a UValue, so callers need only one check. A null sub means the value sits on the page
    // itself.
    auto lookUp = [this](const char* page, const char* sub, const char* name) -> UValue* {
        IController* controller = editor->getController(page);
        if (controller && sub) controller = controller->getController(sub);
        return controller ? dynamic_cast<UValue*>(controller->getValue(name)) : nullptr;
    };
    auto* waveLoop = dynamic_cast<VsWaveLoopEditorController*>(editor->getController("waveLoop")->getObject());
    auto* sound = dynamic_cast<VsSoundEditorController*>(editor->getController("sound")->getObject());
    ASSERT_NE(waveLoop, nullptr);
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(waveLoop->getWaveView(), nullptr);
    // Starts at -1, so if getInt leaves the number alone the result cannot pass for the 0 that one
    // of the rows expects.
    auto stored = [](const char* key) {
        int32 value = -1;
        FDefaultPool::getGlobal()->getInt("General", key, value);
        return value;
    };
    // Each row sets one value and then asks the object behind it whether the change arrived. The
    // order matters: the two switches go on and then off again, which leaves them off for the
    // checks that follow, and selecting envelope 1 after envelope 0 proves a real change.
    const struct {
        const char* page;
        const char* name;
        int32 set;
        std::function<bool()> did;
    } rows[] = {
        {"options", "physVirtMemory", 1, [&] { return stored("displayVirtualMemory") == 1; }},
        {"options", "physVirtMemory", 0, [&] { return stored("displayVirtualMemory") == 0; }},
        {"macro", "options", 1, [&] { return plugin->getRenderRateFactor() == 0.5; }},
        {"macro", "options", 0, [&] { return plugin->getRenderRateFactor() == 1.0; }},
        {"sound", "vcfSelect", 1, [&] { return sound->getSelectedEnvelope() == 0; }},
        {"sound", "vcaSelect", 1, [&] { return sound->getSelectedEnvelope() == 1; }},
        {"waveLoop", "showAllChannel", 1, [&] { return waveLoop->getWaveView()->shownChannel == -1; }},
        {"waveLoop", "showChannel0", 1, [&] { return waveLoop->getWaveView()->shownChannel == 0; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.page) + " " + row.name + " " + std::to_string(row.set));
        UValue* value = lookUp(row.page, nullptr, row.name);
        ASSERT_NE(value, nullptr);
        EXPECT_TRUE(value->isEnabled());
        // Sets the value and tells its listeners, as a control does when it is used. The check
        // follows at once with no delivery of deferred messages, so the effect has to be
        // immediate.
        value->setAndNotify(row.set);
        EXPECT_TRUE(row.did());
    }
    // Released only now, because the channel rows above read the wave view.
    loopPage->release();

    // Each rack's on/off switch of a slot switches that slot's effect.
    int32 delay = -1;
    // The menu takes an effect's index in the registry, so the index is looked up by name instead
    // of being fixed here. It stays at -1 when no entry matches, which the next assertion catches.
    for (int32 i = 0; i < effectRegistry.entryCount; i++)
        if (std::strcmp(effectRegistry.getName(i), "Delay") == 0) delay = i;
    ASSERT_GE(delay, 0);
    for (const char* rack : {"insertFx", "programFx", "sendFx"}) {
        SCOPED_TRACE(rack);
        auto* page = dynamic_cast<VsEffectsController*>(editor->getController(rack)->getObject());
        ASSERT_NE(page, nullptr);
        // The value names count from 1 and the slots from 0, so "fxMenu1" fills slot 0. A newly
        // chosen effect must start switched on, which is why the switch is expected to read 1
        // before it is touched.
        lookUp(rack, nullptr, "fxMenu1")->setAndNotify(delay);
        ASSERT_NE(page->getSlots(), nullptr);
        VsEffect* effect = page->getSlots()->getEffect(0);
        ASSERT_NE(effect, nullptr);
        UValue* active = lookUp(rack, nullptr, "fxActive1");
        ASSERT_NE(active, nullptr);
        EXPECT_EQ(active->getValue(), 1);
        active->setAndNotify(0);
        EXPECT_FALSE(effect->isActive());
        active->setAndNotify(1);
        EXPECT_TRUE(effect->isActive());
    }

    // A sample chosen in the browser's folder view shows in the page's sample information.
    auto* import = dynamic_cast<ImportController*>(editor->getController("import")->getObject());
    ASSERT_NE(import, nullptr);
    // The node hangs below the browser's root but is made by the test, which drops its own
    // reference as soon as the selection has been reported, before the texts are read.
    auto* node = new AudioFileNode(import->getRoot(), new FNPath(at("zone0.wav").c_str(), FPath::kFile));
    import->nodeSelected(node, nullptr, true);
    node->release();
    // A missing value and a null string both come back as empty text, so a lost binding shows up
    // as a failed comparison instead of a crash.
    auto text = [&](const char* name) {
        FTypes::String out;
        if (UValue* value = lookUp("import", "sampleInfo", name)) value->toString(out);
        return std::string(out.str() ? out.str() : "");
    };
    EXPECT_EQ(text("name"), "zone0.wav");
    EXPECT_EQ(text("channels"), "Mono");
    EXPECT_EQ(text("sampleRate"), "44100");
    EXPECT_EQ(text("loopTitle"), "----No Loop----");
    EXPECT_NE(lookUp("import", nullptr, "folderTitle"), nullptr);
    // The audition volume's slider shows where the volume is.
    UValue* volume = lookUp("import", nullptr, "volume");
    ASSERT_NE(volume, nullptr);
    EXPECT_FLOAT_EQ(volume->getNormalized(), 0.8f);
    EXPECT_TRUE(volume->isEnabled());
}

// The browser's commands, fired from its context menus and keys, reach the browser page through
// the editor the command manager asks.
TEST_F(KorvelFullEditorTest, TheBrowsersCommandsReachTheBrowserPage) {
    loadSkin();
    ASSERT_NE(editor->getController("import"), nullptr);
    for (const char* name : {"Import", "Add to Favorites", "Repair FXP Files", "Refresh"}) {
        // canInterpret only asks whether someone would take the command; nothing is carried out,
        // so no import or repair starts here.
        GAction action("Browser", name);
        EXPECT_TRUE(GCommandManager::global().canInterpret(&action)) << name;
    }
    // The category alone must not be enough: an unknown name under "Browser" has to be refused.
    GAction other("Browser", "No Such Command");
    EXPECT_FALSE(GCommandManager::global().canInterpret(&other));
}

// Commands are matched by category and name together. "Zoom Full" is taken under "Edit" but
// refused under "Program" and without a category, and no window has to be open for this.
TEST_F(KorvelFullEditorTest, TheLoopCommandsWorkOnTheWavePage) {
    VstSamplerPatch* program = plugin->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    VstSample* zone = addZone(program);
    plugin->setCurrentSample(zone);
    const struct {
        const char* category;
        const char* name;
        bool handled;
    } rows[] = {{"Edit", "Zoom Full", true},  {"Program", "Zoom Full", false}, {"Loop", "Zoom to Loop", true},
                {"Navigate", "Left", true},   {"Loop", "Select Loop", true},   {"Loop", "Unknown", false},
                {nullptr, "Zoom Full", false}};
    for (const auto& row : rows)
        EXPECT_EQ(editor->performLoopCommand(zone, row.category, row.name), row.handled)
            << (row.category ? row.category : "none") << " " << row.name;
    EXPECT_FALSE(editor->performLoopCommand(nullptr, "Edit", "Zoom Full")) << "no zone";
}

// With Command held, the copy goes to every selected zone of the folder, sub-folders included;
// without it, only to the zone passed in. The three zones cover selected, not selected, and
// selected one level down.
TEST_F(KorvelFullEditorTest, CopyLoopToReleaseLoopWithCommandTakesTheFoldersSelectedZones) {
    VstSamplerPatch* program = plugin->getCurrentProgram();
    ASSERT_NE(program, nullptr);
    VstSample* first = addZone(program);
    VstSample* second = addZone(program);
    VstSamplerPatch* folder = program->addFolder();
    ASSERT_NE(folder, nullptr);
    VstSample* third = addZone(folder);
    first->flags |= VstSample::kFlagSelected;
    // Cleared outright, so the result does not depend on whether addZone leaves a new zone
    // selected.
    second->flags &= ~uint32(VstSample::kFlagSelected);
    third->flags |= VstSample::kFlagSelected;
    // Each zone gets the same loop at index 0, from 8 to 40. A start of 8 in the release loop at
    // index 1 then shows that the copy reached that zone.
    for (VstSample* zone : {first, second, third}) {
        zone->setLoopStart(0, 8);
        zone->setLoopEnd(0, 40);
    }
    // Counts only messages numbered 1000: the comparison adds 1 for these and 0 for others.
    struct Counter : CmObject {
        int32 zoneChanges = 0;
        void update(CmObject*, int32 message) override { zoneChanges += message == 1000; }
    } counter;
    // The pages are made first (as by an open window): making them tells the current zone too.
    editor->getControllers();
    editor->addDependent(&counter);
    UController* application = UController::getController();
    ASSERT_NE(application, nullptr);
    // Stands in for holding Command. The application object is shared, so the modifiers go back to
    // 0 right after the command; otherwise the later call without Command would act on the whole
    // selection.
    application->setModifiers(4);
    EXPECT_TRUE(editor->performLoopCommand(first, "Loop", "Copy Loop to Release Loop"));
    application->setModifiers(0);
    FDependencies::instance->deliverDeferredChanges(nullptr);
    // Two zones were changed, yet listeners must hear of it once and not once for each zone.
    EXPECT_EQ(counter.zoneChanges, 1);
    // Gives -1 for a zone with no release loop, which can never be mistaken for the copied start
    // of 8.
    auto releaseStart = [](VstSample* zone) {
        VstSampleLoop* loop = zone->getActiveLoop(1);
        return loop ? loop->start : -1.0;
    };
    EXPECT_EQ(releaseStart(first), 8.0);
    EXPECT_NE(releaseStart(second), 8.0) << "not selected";
    EXPECT_EQ(releaseStart(third), 8.0) << "in a sub-folder";

    // Without Command only the zone itself.
    EXPECT_TRUE(editor->performLoopCommand(second, "Loop", "Copy Loop to Release Loop"));
    // The second zone is still not selected, so the zone passed in is used whatever its selection.
    EXPECT_EQ(releaseStart(second), 8.0);
    // The counter lives on the stack and the editor outlives it, so it has to be taken off the
    // list before the test returns.
    editor->removeDependent(&counter);
}

// The zone is valid and current, so the refusals cannot come from a lack of something to work on.
TEST_F(KorvelFullEditorTest, WithoutTheWavePageNoLoopCommandIsHandled) {
    VstSamplerPatch* program = plugin->getCurrentProgram();
    VstSample* zone = addZone(program);
    plugin->setCurrentSample(zone);
    editor->getControllers().removeController(editor->getController("waveLoop"));
    for (const char* name : {"Zoom Full", "Copy Loop to Release Loop", "Play Loop"})
        EXPECT_FALSE(editor->performLoopCommand(zone, "Loop", name)) << name;
}

// Each page of the full editor as the standalone program shows it with the default bank; the
// program's window on a real display is compared with these (host/app/tests/editor_capture).
TEST_F(KorvelFullEditorTest, EachPageWithTheDefaultBankMatchesItsGolden) {
    // The options page shows the machine's memory: a fixed machine, so the image is the same
    // everywhere.
    MemoryStatistics::setPageReader([](MemoryStatistics::Pages& pages) {
        // The four counts add up to 4000 pages, or 16,384,000 bytes at 4096 bytes a page. Changing
        // any of these numbers can change the golden image of the options page.
        pages.pageSize = 4096;
        pages.freePages = 1000;
        pages.activePages = 2000;
        pages.inactivePages = 500;
        pages.wiredPages = 500;
        return true;
    });
    // The page reader is a global setting. Putting it back in a destructor also covers the
    // assertions below, which leave the test early when they fail.
    struct ReaderBack {
        ~ReaderBack() { MemoryStatistics::setPageReader(nullptr); }
    } readerBack;
    // The plug-in from SetUp was opened before the bank was in place, so it is dropped and a new
    // one is opened after the files are copied. The editor pointer goes first, since it came from
    // the old plug-in.
    editor = nullptr;
    plugin.reset();
    // The bank names its sample relative to itself: the sample goes along.
    const std::string sample = "KorvelPlayer.vst/Contents/Resources/Samples/KorvelTone.wav";
    std::filesystem::copy_file(SAMPLER_DEFAULT_BANK, at("korveldef.fxb"));
    // copy_file does not create folders, so the sample's path has to exist before the copy.
    std::filesystem::create_directories(std::filesystem::path(at(sample)).parent_path());
    std::filesystem::copy_file(std::filesystem::path(SAMPLER_DEFAULT_BANK).parent_path() / sample, at(sample));
    plugin = std::make_unique<VstSamplerEdit>(hostCallback, VstSamplerEdit::Edition::kFull);
    plugin->setSampleRate(44100.0f);
    plugin->open();
    editor = plugin->getKorvelEditor();
    ASSERT_NE(editor, nullptr);
    loadSkin();
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    // Indexed by page number, so the order must follow the editor's page constants and there must
    // be a name for each page. Page 2, for example, is compared with "korvel-full-editor-loop".
    const char* const names[] = {"global", "keyzones", "loop", "sound", "import", "options", "macro"};
    for (int32 page = 0; page < KorvelEditor::kPageCount; page++) {
        SCOPED_TRACE(names[page]);
        editor->setPage(page);
        // Lets the page take in pending changes before the picture is compared, so the image shows
        // its settled state.
        FDependencies::instance->deliverDeferredChanges(nullptr);
        EXPECT_TRUE(windowMatchesGolden(std::string("korvel-full-editor-") + names[page]));
    }
}

// The key-zone page draws each zone over its keys on the keyboard below it: both views start at
// the same x and show the same first key at the same scale, wherever the page is scrolled.
TEST_F(KorvelFullEditorTest, TheKeyZonesLineUpWithTheKeyboardBelowThem) {
    loadSkin();
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    editor->setPage(KorvelEditor::kKeyZonesPage);
    for (double position : {0.0, 0.3, 0.8}) {
        SCOPED_TRACE(position);
        FDependencies::instance->deliverDeferredChanges(nullptr);
        auto* controller = dynamic_cast<VsKeyZonesController*>(editor->getController("keyzones"));
        ASSERT_NE(controller, nullptr);
        // Only the first number changes from round to round, so the three rounds differ in nothing
        // but how far the page is scrolled.
        controller->getNavigation()->setPosition({position, 0.5, 1.0, 0.5}, true);
        KeyZonesView* zones = controller->getView();
        auto* keyboard = dynamic_cast<KeyboardView*>(editor->getKeyboardView());
        ASSERT_NE(zones, nullptr);
        ASSERT_NE(keyboard, nullptr);
        // localToGlobal rewrites the point in place. Both origins have to be in global
        // coordinates, because x values local to two different views cannot be compared.
        UPoint zonesOrigin, keysOrigin;
        zones->localToGlobal(zonesOrigin);
        keyboard->localToGlobal(keysOrigin);
        EXPECT_EQ(zonesOrigin.x, keysOrigin.x);
        EXPECT_EQ(zones->getFirstKey(), keyboard->getFirstKey());
        // Needed beside the first key: with unequal scales the two views would agree at the left
        // edge and drift further apart with every key to the right.
        EXPECT_DOUBLE_EQ(zones->getScale(), keyboard->getScale());
    }
}

// The page walk of the page-switch benchmark, painted after every switch: from the largest page
// to each other one, then round after round through all of them. A page's views go with the page;
// nothing (the window's focus among them) may still point at them.
TEST_F(KorvelFullEditorTest, ThePagesSwitchRoundAfterRoundAsTheBenchmarkWalksThem) {
    loadSkin();
    // Chosen before the window opens, so the editor comes up on this page and the walk starts from
    // it.
    editor->setPage(KorvelEditor::kGlobalPage);
    ASSERT_TRUE(editor->open(static_cast<void*>(&hostWindow)));
    // Switches to a page and paints it in full: drawing is allowed, everything is marked as dirty,
    // and the platform and then the window update. Deferred messages come last, so they meet the
    // views of the new page after the old ones have gone.
    auto show = [&](int32 page) {
        editor->setPage(page);
        UWindow* window = editor->getWindow();
        ASSERT_NE(window, nullptr);
        window->setDrawingSuspended(false);
        window->invalidateAll();
        plat::updateWindows();
        window->update(true);
        FDependencies::instance->deliverDeferredChanges(nullptr);
        EXPECT_EQ(editor->getPage(), page);
        // No focus at all is fine. Otherwise it must be the window or a view still inside it,
        // which a view left over from the previous page would not be.
        if (UView* focus = window->getFocusView()) {
            EXPECT_TRUE(focus == window || focus->isDescendantOf(window));
        }
    };
    for (int32 page = 1; page < KorvelEditor::kPageCount; page++) {
        SCOPED_TRACE(KorvelEditor::getPageName(page));
        show(KorvelEditor::kGlobalPage);
        show(page);
    }
    // Unlike the walk above, this goes straight from each page to the next and from the last back
    // to the first. Repeating it 16 times makes every page's views come and go many times over.
    for (int32 round = 0; round < 16; round++)
        for (int32 page = 0; page < KorvelEditor::kPageCount; page++)
            show(page);
}
