/*
 * Adapts the sampler editor to the player: it installs a key command table of its own, replaces
 * the global and options pages, and builds a separate main menu. Construction runs through setUp,
 * which stores the defaults the pages read before it lets the base class build them. Commands
 * arrive at performCommand, which tries the "Player" table first and leaves the rest to the base
 * editor; skin buttons arrive at update and open dialogs. The content pop-up, browseContent, works
 * without an editor and returns the chosen node with a reference.
 */
#include "sampler/editor/KorvelPlayerEditor.h"

#include "sampler/editor/support/VsFillView.h"

#include "sampler/editor/VsQuickControlsEditor.h"

#include "framework/files/FFileType.h"
#include "framework/files/FPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FInitializer.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UPanel.h"
#include "sampler/editor/KorvelPlayerGlobalEditor.h"
#include "sampler/editor/KorvelPlayerOptionsEditor.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewerBase.h"
#include "framework/ui/application/UWaitCursor.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/skin/FViewNode.h"
#include "sampler/editor/browser/ArchiveListNode.h"
#include "sampler/editor/browser/AutoBrowseController.h"
#include "sampler/editor/browser/BrowserController.h"
#include "sampler/editor/browser/BrowserInformer.h"
#include "sampler/editor/browser/ContentNodeFilter.h"
#include "sampler/editor/browser/ContentRootNode.h"
#include "sampler/editor/browser/MyTreeViewPopupSelector.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/files/ArchiveInfo.h"
#include "sampler/files/ArchiveInfoCache.h"
#include "sampler/files/ArchiveInfoController.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/files/VstPath.h"
#include "sampler/plugin/KorvelPlayer.h"
#include "sampler/plugin/VSTPluginInfo.h"

#include <cstring>
#include <memory>
#include <string>

namespace {

UTranslatableString loadProgramText{"Load Program...", false};
UTranslatableString loadBankText{"Load Bank...", false};

constexpr uint8 kCommand = 4;

// Looks the key up by its name, counting from 1. An unknown name gives 0, the value for no virtual
// key, so a misspelt name costs the command its shortcut without any error.
uint8 namedKey(const char* name) {
    for (int32 key = 1; key <= UKeyCode::kNamedKeys; ++key)
        if (const char* text = UKeyCode::getKeyName(key); text && std::strcmp(text, name) == 0) return uint8(key);
    return 0;
}

// Category and name select the command, the title is what the user reads. buildMainMenu finds the
// reload item by its title, so that text must stay the same in both places.
struct MenuRow {
    const char* category;
    const char* name;
    const char* title;
};

// The main menu before and after the web sub-menus; a null category is a separator.
constexpr MenuRow kMenuHead[] = {{"Global", "Clear All", "Clear All..."},
                                 {"Global", "Clear Current Program", "Clear Current Program..."},
                                 {"Player", "Load Bank", "Load Bank..."},
                                 {"Global", "Save Bank", "Save Bank..."},
                                 {"Global", "Save as Default Bank", "Save as Default Bank"},
                                 {"Player", "Load Program", "Load Program..."},
                                 {"Program", "Save Folder", "Save Program..."},
                                 {"Program", "Reload Samples (from RAMSave)", "Reload Samples (from RAMSave)"},
                                 {nullptr, nullptr, nullptr},
                                 {"Global", "Upgrade", "Upgrade to Korvel"}};
constexpr MenuRow kWebMenu[] = {{"Global", "HomePage Morvantic", "Morvantic Home Page"},
                                {"Player", "Website", "KorvelPlayer Website"},
                                {"Global", "HomePage Product", "Korvel Website"},
                                {"Global", "Product Update", "Product Updates"},
                                {"Global", "Users Forum", "Users Forum"}};
// The "About" item is not in this table because its title contains the application name, which is
// put together at run time.
constexpr MenuRow kMenuTail[] = {{nullptr, nullptr, nullptr},
                                 {"Global", "Help", "Help..."},
                                 {"Global", "History", "Version History..."},
                                 {"Global", "HomePage IMSTA", KorvelPlayerEditor::kAssociationAddress},
                                 {"Player", "About Content", "About Content..."}};

// For a separator row only the category is read, so its name and title may be null too.
void addRows(UMenu* menu, const MenuRow* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!rows[i].category)
            menu->addCommand(UMenuItem::kSeparatorTitle);
        else
            menu->addCommandItem(rows[i].category, rows[i].name, rows[i].title, -1);
    }
}

// A chosen file of the type, or null.
std::unique_ptr<VstPath> chooseFile(const char* title, const FFileType& type) {
    UFileSelector selector(UFileSelector::kOpen, title, type, nullptr);
    // A result below 1 means that no file was chosen; callers then get null and do nothing.
    if (selector.run() < 1) return nullptr;
    FPath* chosen = selector.getResult(0);
    FTypes::String text;
    if (!chosen || !chosen->getFullPath(text) || !text.str()) return nullptr;
    return std::make_unique<VstPath>(text.str());
}

// The first view below root of the class, depth first.
UView* findViewOfKind(UView* root, const char* kind) {
    // The loop condition also covers a null root, so the result of a failed view creation can be
    // passed in. The root itself is not compared with the class.
    for (int32 i = 0; root && i < root->countChildren(); ++i) {
        UView* child = root->getChild(i);
        // A child is tested before its own children, and its whole branch before the next sibling.
        if (child->isKindOf(kind)) return child;
        if (UView* found = findViewOfKind(child, kind)) return found;
    }
    return nullptr;
}

// The skin's content pop-up reaches the browser controller as its "import" (or "browser")
// sub-controller.
class ContentPopupController : public IController {
public:
    // Takes no reference. browseContent releases the browser only after the views built through
    // this object are gone.
    explicit ContentPopupController(BrowserController* browser) : browser(browser) {}
    CmObject* getValue(const char* name) override { return browser->getValue(name); }
    IController* getController(const char* name) override {
        // Both names lead to the same browser, so the skin may use either; other names are looked
        // up in the browser itself.
        if (name && (std::strcmp(name, "import") == 0 || std::strcmp(name, "browser") == 0)) return browser;
        return browser->getController(name);
    }
    UView* createView(FViewNode* description, UIDescription* skin) override {
        return browser->createView(description, skin);
    }

private:
    BrowserController* browser;
};

// The category row the pop-up opens on: the program's category (category << 16 | sub-category),
// else the first one shown.
GTreeEntry* categoryEntryFor(GTree* model, int32 code) {
    GTreeEntry* first = nullptr;
    if (!model || !model->root) return nullptr;
    // The root is filled first, because the loop reads only entries that are already in the tree.
    model->fill(model->root);
    for (GTreeEntry* entry = model->root->firstSubEntry(); entry; entry = entry->nextSibling()) {
        auto* node = dynamic_cast<ArchiveCategoryNode*>(entry->dataObject);
        // Rows that are not categories are passed over, also when choosing the first one.
        if (!node) continue;
        if (!first) first = entry;
        // Code 0 stands for no category and matches nothing, so the first category is returned.
        if (code != 0 && node->getCode() == code) return entry;
    }
    return first;
}

} // namespace

// The returned node carries a reference that the caller has to release. Null means that the user
// chose nothing or that the pop-up could not be built.
BrowserNode* browseContent(const UPoint& where, bool restrict, int16 mainCategory, int16 subCategory,
                           VstSamplerPatch* program) {
    UWaitCursor wait;
    // Newly mounted archives are in the content database before their categories are listed.
    AutoBrowseController::scanNewArchives();
    auto* filter = new ContentNodeFilter;
    // The filter is emptied first, so only the two types named below are shown, and of those only
    // the ones that are registered.
    filter->removeAllTypes();
    for (const char* type : {"KorvelPlayer Content File", "Effect Program"})
        if (FFileType* found = FFileType::findType(type)) filter->setTypeEnabled(found, true);
    if (restrict) filter->setCategory(mainCategory, subCategory);
    auto* controller = new BrowserController(filter, "browser");
    controller->setRoot(new ContentRootNode(controller));
    BrowserNode* chosen = nullptr;
    ContentPopupController popupController(controller);
    UView* built = UIWizard::getInstance()
                       ? UIWizard::getInstance()->createView("ContentPopupSelector", &popupController)
                       : nullptr;
    // If the view was not created, the search gets a null root and the tree is null, which skips
    // the whole selection.
    auto* tree = static_cast<GTreeView*>(findViewOfKind(built, "GTreeView"));
    if (tree && tree->getParent()) {
        tree->addRef();
        // Detached so that releasing the built view below does not take the tree with it; the
        // selector goes on using the tree.
        tree->getParent()->removeView(tree);
        tree->release();
    }
    if (built) built->release();
    if (tree) {
        // The content shows at once under its root, the program's category open.
        if (GTree* model = controller->getInformer() ? controller->getInformer()->getTree() : nullptr) {
            if (model->root) model->setExpanded(model->root, true);
            // The casts to uint16 keep a negative sub-category from filling the upper half with
            // ones: main 1 with sub -1 gives 0x0001FFFF. Main 1 with sub 3 gives 0x00010003.
            const int32 code =
                program ? int32(uint32(uint16(program->getMainCategory())) << 16 | uint16(program->getSubCategory()))
                        : 0;
            if (GTreeEntry* category = categoryEntryFor(model, code)) model->setExpanded(category, true);
        }
        MyTreeViewPopupSelector selector(tree);
        int32 item = -1, column = -1;
        // Centres the pop-up under the point: for x = 300 and a tree 200 wide it starts at 200.
        const UPoint at(where.x - tree->getWidth() / 2, where.y);
        // The selector reports a row number, not an entry, so the viewer has to translate it
        // below. The -1 set above stands for no row.
        if (selector.popup(at, &item, &column, 0) && item >= 0)
            if (GTreeViewerBase* viewer = tree->getViewer()) {
                GTreeRow row;
                row.row = item;
                // Every link is tested before the cast, down to the class of the data object,
                // since a row need not hold a browser node.
                if (viewer->locateRow(row) && row.entry && row.entry->dataObject &&
                    row.entry->dataObject->isKindOf("BrowserNode")) {
                    chosen = static_cast<BrowserNode*>(row.entry->dataObject);
                    // The controller is released below, so the node needs a reference of its own
                    // to outlive it.
                    chosen->addRef();
                }
            }
        // The tree view goes before the controller, whose model it shows.
        tree->release();
    }
    controller->release();
    return chosen;
}

// "Clear Current Program" is listed twice to have two keys. Del and Backspace therefore clear the
// program here, where the full editor binds them to "Edit / Delete". The table is static and is
// filled on the first call, when the key names are looked up.
const GKeyCommandEntry* getPlayerKeyCommands(int32& count) {
    static const GKeyCommandEntry table[] = {
        {"Global", "Clear All", UKeyCode()},
        {"Global", "Clear Current Program", UKeyCode(0, namedKey("Del"), 0)},
        {"Global", "Clear Current Program", UKeyCode(0, namedKey("Backspace"), 0)},
        {"Global", "Save Bank", UKeyCode()},
        {"Global", "HomePage Morvantic", UKeyCode()},
        {"Global", "HomePage Product", UKeyCode()},
        {"Global", "Product Update", UKeyCode()},
        {"Global", "Users Forum", UKeyCode()},
        {"Global", "Upgrade", UKeyCode()},
        {"Global", "Help", UKeyCode()},
        {"Global", "History", UKeyCode()},
        {"Global", "HomePage IMSTA", UKeyCode()},
        {"Global", "About", UKeyCode()},
        {"Program", "Save Folder", UKeyCode()},
        {"Global", "Save as Default Bank", UKeyCode()},
        {"Navigate", "Select Left", UKeyCode(0, namedKey("Up Arrow"), 0)},
        {"Navigate", "Select Right", UKeyCode(0, namedKey("Down Arrow"), 0)},
        {"Player", "Load Program", UKeyCode()},
        {"Player", "Load Bank", UKeyCode()},
        {"Player", "About Content", UKeyCode()},
        {"Player", "Website", UKeyCode()},
        {"Edit", "Undo", UKeyCode('Z', 0, kCommand)},
        {"Edit", "Copy", UKeyCode('C', 0, kCommand)},
        {"Edit", "Cut", UKeyCode('X', 0, kCommand)},
        {"Edit", "Paste", UKeyCode('V', 0, kCommand)},
        {"Edit", "Select All", UKeyCode('A', 0, kCommand)},
        {"Program", "Reload Samples (from RAMSave)", UKeyCode()},
        {"Player", "Learn", UKeyCode()},
    };
    count = int32(sizeof table / sizeof table[0]);
    return table;
}

// Both the keys and the commands are emptied first, so nothing of the editor's larger catalogue
// stays active beside the player's table.
bool installPlayerKeyCommands(GCommandManager& manager) {
    manager.clearKeyCommands();
    manager.removeAllCommands();
    int32 count = 0;
    const GKeyCommandEntry* table = getPlayerKeyCommands(count);
    manager.addKeyCommandTable(table, count);
    return true;
}

namespace {

bool installPlayerCommandsAtStartUp() {
    return installPlayerKeyCommands(GCommandManager::global());
}

// After the editor's own tables, which it replaces whatever order the units registered in.
FInitializer playerCommandsInitializer(installPlayerCommandsAtStartUp, "KorvelPlayerCommands", "KorvelInitKeyCommands");

} // namespace

// The base class is told to put off its initialization, and setUp does it instead. While a base
// constructor runs, virtual calls do not reach this class, so the player's pages could not be made
// there.
KorvelPlayerEditor::KorvelPlayerEditor(VstSampler* plugIn) : KorvelEditor(plugIn, DeferredInitialize{}) {
    setUp();
}

KorvelPlayerEditor::~KorvelPlayerEditor() {
    // Gives back the reference that setUp received with the cache.
    if (archiveInfo) archiveInfo->release();
}

// Only these two pages differ; every other name, and null, is left to the base class.
VsEditorController* KorvelPlayerEditor::makePage(const char* name) {
    if (name && std::strcmp(name, "global") == 0) return new KorvelPlayerGlobalEditor(this);
    if (name && std::strcmp(name, "options") == 0) return new KorvelPlayerOptionsEditor(this);
    return KorvelEditor::makePage(name);
}

bool KorvelPlayerEditor::setUp() {
    if (setUpDone) return true;
    // Set before the work starts, so a call that comes back here during initialize returns at
    // once.
    setUpDone = true;
    if (!archiveInfo) {
        // The cache comes with the caller's reference.
        archiveInfo = ArchiveInfoCache::getInstance(true);
    }
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
        int32 shown = 0;
        // The setting is written only when none is stored, so the user's own choice survives the
        // next start.
        if (!defaults->getInt(kPlayerGroup, kShowCategoriesKey, shown)) {
            // 1 is the fallback when there is no skin or when the skin does not define the value.
            int32 byCategory = 1;
            if (UIWizard* wizard = UIWizard::getInstance())
                if (!wizard->getDescription().getDefine("ShowContentByCategory", byCategory)) byCategory = 1;
            defaults->setInt(kPlayerGroup, kShowCategoriesKey, byCategory);
        }
    }
    // The editor with the player's pages, which read the setting above.
    initialize();
    // Stored archives are mounted after the pages exist.
    if (PluginModule::fileSystem) PluginModule::fileSystem->mountStoredArchives();
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->setInt("import", "DontAskForSearch", 1);
    // The player's page is the global page of its parts.
    if (playerPageOnly) setPage(kGlobalPage);
    return true;
}

void KorvelPlayerEditor::pagesMadeForEdition() {
    // The player's quick controls follow the zones' lock flags.
    if (VsQuickControlsEditor* quick = getQuickControls()) quick->setPlayerFlag(true);
    // update() recognises these three by their tags and by this object being their controller, so
    // both must stay as they are given here.
    UValueContainer& own = getEditorValues();
    own.addBoolValue(this, kShowOptionsTag, "showOptions");
    own.addBoolValue(this, kAboutContentTag, "aboutContent");
    own.addBoolValue(this, kOutputsEditTag, "outputsEdit");
}

void KorvelPlayerEditor::setPlayerPageOnly(bool state) {
    // An unchanged state must not switch the page under the user.
    if (state == playerPageOnly) return;
    playerPageOnly = state;
    // Turning the mode off leads to the macro page, whatever page was shown before.
    setPage(state ? kGlobalPage : kMacroPage);
}

UView* KorvelPlayerEditor::createView(FViewNode* description, UIDescription* skin) {
    // Only this one view is made here; a missing description also goes to the base class.
    if (!description || description->getName() != "playerBackground")
        return KorvelEditor::createView(description, skin);
    // This colour stays in use when there is no application scheme.
    UColor back(0xE8E8E8u);
    if (UScheme* scheme = UScheme::getApplicationScheme()) scheme->findColor("playerBack", back);
    return new VsFillView(description->getRect(), "playerBackground", back);
}

const char* KorvelPlayerEditor::getWindowTemplate() const {
    // The choice depends on the flag alone, so the flag has to be set before the window is opened
    // for it to take effect.
    return playerPageOnly ? kWindowTemplate : KorvelEditor::getWindowTemplate();
}

// Builds a new menu on each call, so the reload item reflects the current program. The caller has
// to release it.
UMenu* KorvelPlayerEditor::buildMainMenu() {
    auto* menu = new UMenu;
    addRows(menu, kMenuHead, std::size(kMenuHead));
    // Reload Samples is offered once RAMSave released samples of the current program.
    VstSamplerPatch* program = getSampler() ? getSampler()->getCurrentProgram() : nullptr;
    // The item is found by the title given in kMenuHead. It is enabled only when countZones
    // reports more than 0, and disabled without a program.
    if (UMenuItem* reload = menu->findItemByTitle("Reload Samples (from RAMSave)"))
        reload->setEnabled(program && program->countZones(true, false) > 0);
    auto* web = new UMenu("Morvantic on the Web");
    addRows(web, kWebMenu, std::size(kWebMenu));
    // A sub-menu that the menu does not take still belongs to this function and is released here.
    if (!menu->addItem(web)) web->release();
    VSTPluginInfo& info = VSTPluginInfo::getGlobal();
    // Without links there is no sub-menu, rather than an empty one.
    if (info.links.getCount() > 0) {
        auto* links = new UMenu(info.menuTitle.str() ? info.menuTitle.str() : "");
        // Each link item gets the same tag and this editor as its target; menuItemSelected then
        // tells the links apart by title.
        for (CmLinkedListNode* node = info.links.getHead(); node; node = node->next)
            if (auto* link = static_cast<VSTPluginInfo::WebLink*>(node->element))
                links->addCommand(link->title.str() ? link->title.str() : "", kLinkItemTag, this);
        if (!menu->addItem(links)) links->release();
    }
    addRows(menu, kMenuTail, std::size(kMenuTail));
    // The string has to live until the item has been added, as only its characters are passed on.
    const std::string about = std::string("About ") + KorvelPlayer::getApplicationName() + "...";
    menu->addCommandItem("Global", "About", about.c_str(), -1);
    return menu;
}

void KorvelPlayerEditor::showMainMenu() {
    UController* controller = UController::getController();
    if (!controller) return;
    UPoint where;
    controller->getMousePosition(where);
    if (UMenu* menu = buildMainMenu()) {
        int32 tag = 0;
        // The tag that comes back is not read: the link items report to menuItemSelected, and the
        // others carry their commands.
        menu->popup(where.x, where.y, -1, &tag, UMenu::kNoTag, nullptr);
        menu->release();
    }
}

namespace {

// The "Player" commands, one row each.
struct PlayerCommand {
    const char* name;
    // Returns nothing, so a "Player" command counts as handled even when the user cancels its file
    // dialog.
    void (*perform)(KorvelPlayerEditor& editor);
};

void loadProgram(KorvelPlayerEditor& editor) {
    if (std::unique_ptr<VstPath> file = chooseFile(loadProgramText.getText(), VstFileTypes::program())) {
        // The path is only lent for the call; it is freed at the end of this block.
        editor.loadPresetFile(file.get(), true, false);
        // The crescendo controller's view follows the program's.
        if (IController* options = editor.getController("options"))
            if (auto* crescendo = dynamic_cast<UValue*>(options->getValue("crescendoCC")))
                crescendo->notifyController();
    }
}

// Cancelling leaves the loaded bank untouched.
void loadBank(KorvelPlayerEditor& editor) {
    if (std::unique_ptr<VstPath> file = chooseFile(loadBankText.getText(), VstFileTypes::bank()))
        editor.loadPresetFile(file.get(), true, false);
}

// Any value other than 0 counts as on and is switched to 0. Without such a value the command does
// nothing.
void toggleLearn(KorvelPlayerEditor& editor) {
    if (auto* learn = dynamic_cast<UValue*>(editor.getValue("Learn"))) learn->setAndNotify(learn->getValue() ? 0 : 1);
}

// The names must match the "Player" rows of the menu and key tables, since they are compared as
// text. The lambdas capture nothing, which is what lets them stand as plain function pointers.
constexpr PlayerCommand kPlayerCommands[] = {
    {"Load Program", loadProgram},
    {"Load Bank", loadBank},
    {"About Content", [](KorvelPlayerEditor& editor) { editor.showContentInformation(); }},
    {"Website", [](KorvelPlayerEditor&) { openURL(KorvelPlayerEditor::kWebsiteAddress); }},
    {"Learn", toggleLearn},
};

} // namespace

bool KorvelPlayerEditor::performCommand(const char* category, const char* name) {
    if (!category || !name) return false;
    // The editor's own commands stay the editor's.
    if (std::strcmp(category, kCategory) == 0)
        for (const PlayerCommand& command : kPlayerCommands)
            if (std::strcmp(name, command.name) == 0) {
                command.perform(*this);
                return true;
            }
    // Takes all other categories, and also a "Player" name that the table does not hold.
    return KorvelEditor::performCommand(category, name);
}

void KorvelPlayerEditor::showContentInformation() {
    showAboutContent();
}

void KorvelPlayerEditor::update(CmObject* sender, int32 message) {
    auto* value = sender && sender->isKindOf(UValue::kClassName) ? static_cast<UValue*>(sender) : nullptr;
    // -1 stands for a sender that is not a value.
    const int32 tag = value ? value->getTag() : -1;
    // Only a button switched on counts, and only one of this editor's own. Going back to 0 falls
    // through to the base class.
    if (value && value->getValue() != 0 && value->getController() == this) {
        if (tag == kAboutContentTag) {
            performCommand(kCategory, "About Content");
            // Returns the button to 0 after the command, so it does not stay pressed like the two
            // below.
            value->setValue(0);
            return;
        }
        // Their buttons stay set, as the skin shows them.
        if (tag == kShowOptionsTag) {
            runModalDialog("PlayerOptionsDialog", this);
            return;
        }
        if (tag == kOutputsEditTag) {
            // The dialog's OK applies the counts it shows; Cancel shows the current ones again.
            const bool accepted = runModalDialog("PlayerOutputsDialog", this);
            if (IController* options = getController("options"))
                if (auto* button =
                        dynamic_cast<UValue*>(options->getValue(accepted ? "outputsApply" : "outputsCancel"))) {
                    // Works the options page's button as a click would: 1 with a notice to its
                    // controller, then 0 without one, so the action runs once.
                    button->setAndNotify(1);
                    button->setValue(0);
                }
            return;
        }
    }
    // The three buttons above have returned by now; every other change belongs to the base class.
    KorvelEditor::update(sender, message);
}

int32 KorvelPlayerEditor::menuItemSelected(UMenuItem* item) {
    // A null item is left to the base class as well.
    if (!item || item->getTag() != kLinkItemTag) return KorvelEditor::menuItemSelected(item);
    if (VSTPluginInfo::WebLink* link = VSTPluginInfo::getGlobal().findLink(item->getTitle()))
        if (link->url.str()) openURL(link->url.str());
    // The item counts as handled even when no link has its title or the link has no address.
    return 1;
}
