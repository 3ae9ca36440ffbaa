/*
 * Runs the browser page that finds, auditions and imports samples, programs and folders. One
 * visible tree widget is shared by several stored trees: index 0 holds opened disc nodes, 1 to 3
 * browse files and 4 to 6 are their auto-browse partners; switchTree saves the rows of the tree
 * being left before it puts back those of the next. Button, slider and menu values report to
 * update, while commands, menu choices and volume changes arrive in notify. The selected sample is
 * held by one reference in currentSample, which ends together with its audition. The bulk commands
 * at the end rewrite program files on disk, collect the rows they touched in changedRows and have
 * those read again once their loop is over.
 */
#include "sampler/editor/browser/ImportController.h"

#include "sampler/editor/KorvelEditor.h"
#include "platform/PlatFolders.h"

#include "sampler/editor/browser/ArchiveRoot.h"
#include "sampler/editor/browser/AutoBrowseController.h"
#include "sampler/editor/browser/BrowseTree.h"
#include "sampler/editor/browser/BrowserInformer.h"
#include "sampler/editor/browser/FolderNode.h"
#include "sampler/editor/browser/ICategoryNode.h"
#include "sampler/editor/browser/ISampleNode.h"
#include "sampler/editor/browser/ImportItems.h"
#include "sampler/editor/browser/ImportNodeFilter.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/browser/RootNode.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/editor/browser/VstPathFromFNPath.h"
#include "sampler/files/UDialogHook.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/model/VsPatchCategoryNames.h"
#include "sampler/model/VstProgramFile.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VstSampler.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GSelection.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeViewerBase.h"
#include "framework/edit/GViewer.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UWaitCursor.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UValue.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

// The page activated last: notify sets it on "On Activate" and the destructor clears it if it
// still points to the dying page, so it can be null.
ImportController* ImportController::currentImport = nullptr;

namespace {

// Entries under this group are shared by every page; the switches, volume and file types of one
// page are stored under its page name instead.
constexpr const char* kImportGroup = "import";
constexpr const char* kBrowserCategory = "Browser";
// The position in this table is the command's number: notify compares against 0 for favorites, 1
// for import and 2 for repair and treats the last as conversion. Reordering the names without
// changing notify would run the wrong command.
constexpr const char* kCommandNames[] = {"Add to Favorites", "Import", "Repair FXP Files",
                                         "Convert XML Files to FXP Files"};

// The group "import" carries the two paths that file dialogs of the page start from.
void afterDefaultsLoaded() {
    // Runs after the defaults have been read and fills in what the page later expects to find
    // there.
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    // The page's audition volume is a real number: it is stored as one, so that the page reads
    // back what it stored (an integer entry, as earlier files hold, reads as 0).
    int32 whole = 0;
    double real = 0;
    // No entry at all gives 800. An integer entry of 650 gives whole 650 and real 0.0 and is
    // rewritten as 650.0; if whole is 0 as well, the volume really is zero and stays.
    if (!pool->getInt(kImportGroup, "volume", whole))
        pool->setFloat(kImportGroup, "volume", 800.0);
    else if (pool->getFloat(kImportGroup, "volume", real) && real == 0.0 && whole != 0)
        pool->setFloat(kImportGroup, "volume", double(whole));
    for (const char* key : {"targetFolder", "sourcePath"}) {
        // The group keeps its own object; a new one is handed over to it.
        if (pool->getObject(kImportGroup, key, "FNPath", 0)) continue;
        // If the pool refuses the new path, nothing else holds it, so the creation reference is
        // dropped here.
        auto* path = new FNPath(FPath::kFolder);
        if (!pool->setObject(kImportGroup, key, path, 0)) path->release();
    }
}

void beforeDefaultsSaved() {
    FavoritesController::saveFavorites();
}

// The one static object below registers both hooks during static initialization, so they are in
// place without any page having been created.
struct DefaultsHooks {
    DefaultsHooks() {
        FDefaultPool::addAfterLoadHook(&afterDefaultsLoaded);
        FDefaultPool::addBeforeSaveHook(&beforeDefaultsSaved);
    }
} defaultsHooks;

// A non-null result carries a reference that the caller has to release or keep; nodeSelected does
// one or the other on each of its ways out.
ISampleNode* sampleNodeOf(BrowserNode* node) {
    ISampleNode* sample = nullptr;
    if (!node || node->queryInterface(ISampleNode::iid.getData(), reinterpret_cast<void**>(&sample)) != kResultOk)
        return nullptr;
    return sample;
}

// Only asks whether the node has a category: the reference gained by the query is given back at
// once.
bool answersCategory(BrowserNode* node) {
    ICategoryNode* category = nullptr;
    if (!node || node->queryInterface(ICategoryNode::iid.getData(), reinterpret_cast<void**>(&category)) != kResultOk ||
        !category)
        return false;
    category->release();
    return true;
}

// Null for a null row and for a row whose data object is no BrowserNode, so callers test the
// result before using it.
BrowserNode* nodeOf(GTreeEntry* row) {
    return row ? dynamic_cast<BrowserNode*>(row->dataObject) : nullptr;
}

// Two null paths do not count as equal, so rows without a path never match one another.
bool samePath(FPath* a, FPath* b) {
    return a && b && a->isEqual(b);
}

// "All" (-1), then every patch category by its number.
UMenu* categoryMenu() {
    // The command number is the category number itself, with -1 for no restriction. The loop stops
    // at the first number without a name, so the named categories have to run from 0 without a
    // gap.
    auto* menu = new UMenu;
    menu->addCommand("All", -1);
    for (int16 main = 0;; ++main) {
        VsPatchCategory category{main, 0};
        const char* name = getMainCategoryName(category, false);
        if (!name) break;
        menu->addCommand(name, main);
    }
    return menu;
}

} // namespace

// --- construction ---

ImportController::ImportController(VstSampler* owner, const char* pageName)
    : BrowserController(new ImportNodeFilter, pageName), sampler(owner), trees(0, 10) {
    // The page owns this reference, like those of the two menus below, until the destructor
    // releases them.
    favorites = new FavoritesController(this);
    // The commands are registered with empty key codes: they become known by category and name,
    // with no default shortcut.
    GKeyCommandEntry keys[4];
    for (int32 i = 0; i < 4; ++i)
        keys[i] = {kBrowserCategory, kCommandNames[i], UKeyCode()};
    GCommandManager::global().addKeyCommandTable(keys, 4);
    setTypeEnabled(&ArchiveRoot::contentFileType(), true);

    // The list owns its trees, so removing them in the destructor also lets go of each one.
    trees.setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < kTreeCount; ++i)
        trees.add(new BrowseTree(i, getPageName().str()));
    setRoot(new RootImportNode(this));

    // These values come before the first switchTree call, which looks up the sort switch and the
    // four tree buttons and skips any it does not find.
    addBoolValue(this, kBrowseDiscTag, "browseDisc");
    addBoolValue(this, kBrowseFiles1Tag, "browseFiles1");
    addBoolValue(this, kBrowseFiles2Tag, "browseFiles2");
    addBoolValue(this, kBrowseFiles3Tag, "browseFiles3");
    addBoolValue(this, kAutoBrowseTag, "autoBrowse");
    addBoolValue(this, kSortedTag, "browseSorted");
    getInformer();
    switchTree(1, false, false);

    addBoolValue(this, kAutoBrowseScanTag, "autoBrowseScan");
    addBoolValue(this, kPlayTag, "play");
    addBoolValue(this, kAutoPlayTag, "autoPlay");
    addBoolValue(this, kLoopPlayTag, "loopPlay");
    // Volume and position run from 0 to 1000 and are divided by 1000 for the sampler, so the 800
    // set here is an audition volume of 0.8.
    if (UValue* volume = addFloatDefValue(0.0f, 1000.0f, 800.0f, nullptr, kVolumeTag, "volume"))
        volume->setFloatValue(800.0f, false);
    addFloatDefValue(0.0f, 1000.0f, 0.0f, nullptr, kPositionTag, "position");
    addBoolValue(this, kImportTag, "import");
    // Inside the class the plain name means the member, so the global qualifier is needed to reach
    // the function that builds the menu.
    categoryMenu = ::categoryMenu();
    subCategoryMenu = new UMenu;
    auto* categoryValue = new UMenuValue(categoryMenu, true);
    categoryValue->updateRange();
    addValue(categoryValue, this, kCategoryTag, "progCategory");
    addValue(new UMenuValue(subCategoryMenu, true), this, kSubCategoryTag, "progSubCategory");
    // Chosen after both menus have their values, since a change of category refills the
    // sub-category menu and looks up its value.
    categoryValue->setValue(0);

    if (RootNode* rootNode = getRootImportNode())
        if (GTree* tree = getTree()) rootNode->setObject("GTree", tree, 0);

    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        // A page that has no stored group keeps the values set above.
        FDefaults* group = pool->getDefaults(getPageName().str(), 0, false);
        if (group) {
            restoreValue("autoPlay", group, nullptr);
            restoreValue("loopPlay", group, nullptr);
            restoreValue("volume", group, nullptr);
        }
        // A non-zero "dropLastLocations" leaves the trees at their initial places. The loop starts
        // at 1 because the disc tree is neither stored nor loaded.
        int32 dropLast = 0;
        if (!pool->getInt(kImportGroup, "dropLastLocations", dropLast) || dropLast == 0)
            for (int32 i = 1; i < kTreeCount; ++i)
                getBrowseTree(i)->load();
        // With no stored list, or an empty one, every type keeps its present state; otherwise a
        // type absent from the list is switched off.
        const char* stored = pool->getString(getPageName().str(), "fileTypes");
        if (stored && *stored)
            for (FFileType* type : getFileTypes()) {
                // The parentheses keep one extension from being found inside another: "(aif)" does
                // not occur in "(aiff)(wav)", while a bare "aif" would.
                const std::string marker = std::string("(").append(type->getExtension().str()).append(")");
                if (!std::strstr(stored, marker.c_str())) setTypeEnabled(type, false);
            }
    }
    addFileTypeGroup({&VstFileTypes::aiff(), &VstFileTypes::aifc()});
    addFileTypeGroup({&VstFileTypes::rex(), &VstFileTypes::rex2()});
    // Volumes mounted and unmounted arrive as "VolMount" and "VolUnmount"; without them the page
    // still works.
    try {
        FNFileSystem::getNative().addListener(this);
    } catch (...) {
    }
}

ImportController::~ImportController() {
    // Listening stops first, so that no volume message arrives while the page is being taken
    // apart.
    FNFileSystem::getNative().removeListener(this);
    if (currentImport == this) currentImport = nullptr;
    // A "restoreFocusEntry" posted by treeViewCreated may still be waiting and would reach a
    // destroyed page. The cast is the same as at posting, so both calls name the same object
    // address.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(static_cast<CmObject*>(this), nullptr);
    // The sample goes while the sampler and the rows are still there, as stopping its preview
    // needs them.
    releaseCurrentSample();
    if (FDefaultPool* pool = FDefaultPool::getGlobal()) {
        FDefaults* group = pool->getDefaults(getPageName().str(), 0, true);
        storeValue("autoPlay", group, nullptr);
        storeValue("loopPlay", group, nullptr);
        storeValue("volume", group, nullptr);
        // The trees write their places before removeAll below gives them up.
        for (int32 i = 1; i < kTreeCount; ++i)
            getBrowseTree(i)->store();
        // Writes the enabled types in the form the constructor searches, for example
        // "(wav)(aiff)".
        std::string text;
        for (FFileType* type : getFileTypes())
            if (getFilter() && getFilter()->isTypeEnabled(type))
                text.append("(").append(type->getExtension().str()).append(")");
        pool->setString(getPageName().str(), "fileTypes", text.c_str());
    }
    trees.removeAll();
    releaseObject(favorites);
    releaseObject(categoryMenu);
    releaseObject(subCategoryMenu);
}

// Finds the page a node belongs to through the object registered under "ImportController" at its
// root. The kind is tested before the static cast; a node without a root, or a root without that
// object, gives null.
ImportController* ImportController::find(BrowserNode* node) {
    RootNode* root = node ? node->getRoot() : nullptr;
    CmObject* object = root ? root->getObject("ImportController") : nullptr;
    return object && object->isKindOf("ImportController") ? static_cast<ImportController*>(object) : nullptr;
}

// An index outside the list gives null rather than an error, which callers use as their test for
// an existing tree.
BrowseTree* ImportController::getBrowseTree(int32 index) const {
    return index >= 0 && index < trees.getCount() ? static_cast<BrowseTree*>(trees.at(index)) : nullptr;
}

RootImportNode* ImportController::getRootImportNode() const {
    return dynamic_cast<RootImportNode*>(getRoot());
}

// The page answers for its two sub-controllers first and passes every other name, null included,
// to the base class.
IController* ImportController::getController(const char* name) {
    if (name && std::strcmp(name, "sampleInfo") == 0) return &sampleInfo;
    if (name && std::strcmp(name, "favorites") == 0) return favorites;
    return BrowserController::getController(name);
}

// The caller receives the creation reference and releases the controller after use; both callers
// also accept null.
AutoBrowseController* ImportController::newAutoBrowseController(BrowserController* page) {
    return new AutoBrowseController(page ? page->getTree() : nullptr);
}

// --- audition and selection ---

// The audition ends with its row's selection.
void ImportController::releaseCurrentSample() {
    // The order matters: the sampler stops playing, then the node gives up its preview data, and
    // the reference is released last because releasePreview still needs the object.
    if (!currentSample) return;
    if (sampler) sampler->stopPreview();
    currentSample->releasePreview(sampler);
    currentSample->release();
    currentSample = nullptr;
}

void ImportController::startAudition() {
    // The former audition stops even when there is nothing new to play, so a call without a
    // selected sample leaves silence.
    if (sampler) sampler->stopPreview();
    if (!currentSample || !sampler) return;
    // A position of 250 starts a quarter of the way into the sample; without a position value it
    // starts at the beginning.
    const float start = value(kPositionTag) ? value(kPositionTag)->getFloatValue() / 1000.0f : 0.0f;
    const float volume = value(kVolumeTag) ? value(kVolumeTag)->getFloatValue() / 1000.0f : 0.8f;
    const bool loop = value(kLoopPlayTag) && value(kLoopPlayTag)->getValue() != 0;
    currentSample->preview(sampler, start, volume, loop);
}

// A selection in the tree view only updates the tip; one in the folder view also changes the
// current sample, the information page and, with auto-play on, the audition.
void ImportController::nodeSelected(BrowserNode* node, GViewer* viewer, bool inFolderView) {
    showTip(node, viewer);
    if (!inFolderView) return;
    // The node's row holds the node; the sample keeps a reference of its own through its one
    // count, so a row dropped meanwhile cannot leave it dangling.
    ISampleNode* sample = sampleNodeOf(node);
    // The same sample was selected again: the reference just gained is surplus, and the running
    // audition goes on undisturbed.
    if (sample && sample == currentSample) {
        sample->release();
        return;
    }
    if (!sample && !currentSample) {
        sampleInfo.show(nullptr, nullptr);
        return;
    }
    // The old sample is let go before the new one takes its place; the reference gained by
    // sampleNodeOf passes to currentSample without being counted again.
    releaseCurrentSample();
    currentSample = sample;
    if (!sample) {
        sampleInfo.show(nullptr, nullptr);
        return;
    }
    // Values shown for whatever the node leaves unset: one channel, 16 bits, 44100 Hz and pitch
    // 36. The result of getSampleInfo is not tested, so these also appear when it fails.
    SampleInfo info;
    info.channels = 1;
    info.sampleSize = 16;
    info.sampleRate = 44100.0f;
    info.pitch = 36;
    sample->getSampleInfo(info);
    sampleInfo.show(&info, node->getName().str());
    if (value(kAutoPlayTag) && value(kAutoPlayTag)->getValue() != 0) startAudition();
}

void ImportController::showTip(BrowserNode* node, GViewer* viewer) {
    // Only the view with the focus may write to the tip, so a selection changing in another view
    // does not replace it.
    if (!node || !viewer || !viewer->hasFocus()) return;
    FTypes::String text;
    if (!node->getInfo(text)) return;
    IVsEditor* shown = sampler ? sampler->getSamplerEditor() : nullptr;
    // The editor is reached as a controller by a cross-cast. A null editor casts to null, and each
    // later step tests the one before, so a page without an open editor ends quietly at the tip
    // test.
    auto* editor = dynamic_cast<IController*>(shown);
    IController* tips = editor ? editor->getController("tipDisplay") : nullptr;
    auto* tip = tips ? dynamic_cast<UStringValue*>(tips->getValue("tipValue")) : nullptr;
    if (!tip) return;
    // The display stops following the view under the mouse and shows the row's information.
    FMessage release("releaseView");
    tips->notify(&release);
    tip->setTextNotify(text.str() ? text.str() : "", false);
}

void ImportController::refreshSampleInfo() {
    if (!currentSample) return;
    SampleInfo info;
    info.channels = 1;
    info.sampleSize = 16;
    info.sampleRate = 44100.0f;
    info.pitch = 36;
    currentSample->getSampleInfo(info);
    // ISampleNode offers no name, so the name already on display is read back and shown again with
    // the fresh values.
    FTypes::String name;
    if (UValue* shown = sampleInfo.getValue("name")) shown->getString(name);
    sampleInfo.show(&info, name.str() ? name.str() : "");
}

void ImportController::treeViewCreated() {
    // Posted rather than done here: notify restores the selection and the place of the view when
    // the message is delivered.
    if (FMessenger::instance)
        FMessenger::instance->post(static_cast<CmObject*>(this), new FMessage("restoreFocusEntry"));
}

void ImportController::importSelection() {
    GViewer* viewer = getFocusViewer();
    GSelection* selection = viewer ? viewer->getSelection() : nullptr;
    if (!getInformer() || !selection || selection->isEmpty()) return;
    // The items are built from the selection as it is now. The page gives up its reference after
    // posting, and the options live on the stack for this call alone.
    auto* items = new ImportItems(selection);
    ImportOptions options(sampler);
    ImportItems::postImport(items, &options);
    items->release();
}

// --- values ---

void ImportController::refillSubCategories(int32 category) {
    // Rebuilds the menu for one main category. For -1 the loop does not start and "All" remains
    // the only choice; otherwise it runs to the first sub-category without a name.
    subCategoryMenu->removeAll();
    subCategoryMenu->addCommand("All", -1);
    for (int16 sub = 0; category >= 0; ++sub) {
        VsPatchCategory pair{int16(category), sub};
        const char* name = getSubCategoryName(pair, false);
        if (!name) break;
        subCategoryMenu->addCommand(name, sub);
    }
    if (auto* sub = dynamic_cast<UMenuValue*>(value(kSubCategoryTag))) {
        // The range has to follow the new commands before "All" is chosen, because the former
        // range belonged to the former menu.
        sub->updateRange();
        sub->setValue(-1);
    }
}

// Takes the changes of the page's values and the closing of the tree viewer; anything it does not
// handle goes to the base class.
void ImportController::update(CmObject* sender, int32 message) {
    auto* changedValue = dynamic_cast<UValue*>(sender);
    if (!changedValue) {
        // The tree's rows and the view's place are kept while the viewer can still be read.
        if (sender && sender == getTreeViewer() && message == GTreeViewerBase::kClosing) {
            GTree* tree = getTree();
            if (BrowseTree* current = getBrowseTree(currentTree); current && tree && tree->root) {
                current->saveRows(tree->root);
                current->saveView(tree, getTreeViewer(), getFolderViewer());
            }
        }
        return BrowserController::update(sender, message);
    }
    // Text in the filter field that begins like a path is used up here and does not reach the base
    // class as a name filter.
    if (changedValue->getTag() == kFilterTag && showTypedPath(changedValue)) return;
    const int32 state = changedValue->getValue();
    auto* nodeFilter = dynamic_cast<ImportNodeFilter*>(getFilter());
    switch (changedValue->getTag()) {
    case kPlayTag:
        if (state) {
            // Play acts while it is held. Letting go stops the sound only if this press was seen
            // and auto-play is off; with auto-play on the sample plays to its end or until
            // something else stops it.
            playPressed = true;
            startAudition();
        } else {
            if (value(kAutoPlayTag)->getValue() == 0 && playPressed && sampler) sampler->stopPreview();
            playPressed = false;
        }
        return;
    case kAutoPlayTag:
        // Set before startAudition reads it, so that the audition begins at the start of the
        // sample.
        value(kPositionTag)->setFloatValue(0.0f, false);
        if (state)
            startAudition();
        else if (sampler)
            sampler->stopPreview();
        return;
    case kLoopPlayTag:
        // The loop flag is read when an audition starts, so the running one is stopped and the new
        // setting takes effect with the next.
        value(kPositionTag)->setFloatValue(0.0f, false);
        if (sampler) sampler->stopPreview();
        return;
    case kImportTag:
        if (state) importSelection();
        return;
    case kBrowseDiscTag:
        if (currentTree != 0) switchTree(0, false, false);
        return;
    case kBrowseFiles1Tag:
    case kBrowseFiles2Tag:
    case kBrowseFiles3Tag:
        // The tag difference is the tree number, which requires the four browse tags to be
        // consecutive, with the disc first. A button going off is ignored, because switchTree
        // turns off the buttons of the other trees.
        if (state) selectTree(changedValue->getTag() - kBrowseDiscTag, value(kAutoBrowseTag)->getValue() != 0);
        return;
    case kAutoBrowseTag: {
        // Reduces the current tree to its button number and then picks the partner with or without
        // auto-browse. From tree 5, n becomes 2, so switching auto-browse off leads to tree 2;
        // switching it on from tree 2 leads to 5. The disc tree counts as 1.
        int32 n = currentTree;
        if (n < 1)
            n = 1;
        else if (n > 6)
            n = 6;
        else if (n >= 4)
            n -= 3;
        selectTree(n, state != 0);
        return;
    }
    case kAutoBrowseScanTag:
        if (state && nodeFilter) {
            AutoBrowseController* scan = newAutoBrowseController(this);
            if (!scan) return;
            // The filter is kept quiet during the scan and reports one change afterwards. Its
            // former state is put back instead of false, since it may have been quiet already.
            const bool quiet = nodeFilter->isQuiet();
            nodeFilter->setQuiet(true);
            scan->run();
            nodeFilter->setQuiet(quiet);
            nodeFilter->changed(kChanged);
            scan->release();
        }
        return;
    case kCategoryTag:
        // The sub-categories are rebuilt first and return to "All", which matches the -1 handed to
        // the filter.
        refillSubCategories(state);
        if (nodeFilter) nodeFilter->setCategory(int16(state), -1);
        return;
    case kSubCategoryTag:
        if (nodeFilter) nodeFilter->setSubCategory(int16(state));
        return;
    case kSortedTag:
        if (BrowseTree* current = getBrowseTree(currentTree)) {
            // Sorting is a property of each tree. The switch to the same index has to be forced,
            // as it would otherwise only refresh the rows without passing the new sorting flag to
            // the root.
            current->isSorted = state > 0;
            switchTree(currentTree, true, true);
        }
        return;
    default:
        BrowserController::update(sender, message);
    }
}

// --- trees ---

void ImportController::switchTree(int32 index, bool reload, bool force) {
    // Shows another stored tree in the shared widget. Without force, a call for the tree already
    // shown either lists its rows again, when reload is set, or only sets the buttons.
    GTree* tree = getTree();
    BrowseTree* next = getBrowseTree(index);
    RootImportNode* rootNode = getRootImportNode();
    if (tree && next && (index != currentTree || force)) {
        BrowseTree* old = getBrowseTree(currentTree);
        if (UValue* sorted = value(kSortedTag)) sorted->setValue(next->isSorted ? 1 : 0);
        if (GTreeEntry* root = tree->root) {
            if (next->isSorted)
                root->flags |= GTreeEntry::kEntrySorted;
            else
                root->flags &= ~GTreeEntry::kEntrySorted;
            if (old) {
                // The old rows and view are saved before the root is cleared, as they are read
                // from the widget itself. currentTree still names the old tree at this point and
                // changes only after the new one is in place.
                old->saveRows(root);
                old->saveView(tree, getTreeViewer(), getFolderViewer());
            }
            root->clearSubEntries();
            // The root node has to know the new tree before any row is restored or listed, because
            // it lists the content of its currentTree.
            if (rootNode) rootNode->currentTree = next;
            next->restoreRows(tree);
            // Rows put back from the stored list count as the root's content; a tree that kept
            // none does not get the mark here.
            if (!next->entries.isEmpty()) root->flags |= GTreeEntry::kEntryFilled;
            next->restoreView(tree, getTreeViewer(), getFolderViewer());
            if (UValue* title = getValue("treeTitle")) title->fromString(next->title.str());
            currentTree = index;
            if (reload) tree->refresh(root);
            tree->setExpanded(root, true);
            tree->changed(kChanged);
        }
    } else if (tree && next && reload) {
        if (UValue* sorted = value(kSortedTag)) sorted->setValue(next->isSorted ? 1 : 0);
        if (GTreeEntry* root = tree->root) {
            tree->refresh(root);
            tree->setExpanded(root, true);
            tree->changed(kChanged);
        }
    }
    // An auto-browse tree lights the button of its partner: index 5 gives n = 2, so the second
    // files button is on and the other three are off.
    const int32 n = index > 3 ? index - 3 : index;
    for (int32 i = 0; i < 4; ++i)
        if (UValue* button = value(kBrowseDiscTag + i)) button->setValue(i == n ? 1 : 0);
}

void ImportController::selectTree(int32 number, bool autoBrowse) {
    // Number 2 means tree 2, or tree 5 with auto-browse.
    const int32 index = autoBrowse ? number + 3 : number;
    if (index == currentTree) return;
    switchTree(index, false, false);
    BrowseTree* tree = getBrowseTree(index);
    // An auto-browse tree without rows has not been filled yet. Its top level is listed now and
    // the row at its stored browse path, if there is one, is selected; later visits find the rows
    // in place.
    if (!autoBrowse || !tree || !tree->entries.isEmpty()) return;
    if (AutoBrowseController* scan = newAutoBrowseController(this)) {
        scan->fillRoot();
        scan->release();
        if (GTree* model = getTree())
            if (GTreeEntry* row =
                    model->findEntryByPath(tree->browsePath.str(), BrowseTree::kPathSeparator, nullptr, false))
                if (auto* viewer = dynamic_cast<GTreeViewerBase*>(getTreeViewer())) {
                    CmLinkedList rows;
                    rows.add(row);
                    viewer->selectEntries(&rows, true);
                }
    }
}

GTreeEntry* ImportController::findRow(FPath* path, bool create) {
    // Climbs to a row that exists and then comes down again. For "/data/kits/snares" with a
    // top-level row "/", the calls go up through "/data/kits" and "/data" to "/", and each
    // returning call then finds the next name below its parent. Folders on the way are expanded,
    // since their rows may not have been listed before.
    GTree* tree = getTree();
    if (!tree || !tree->root || !path) return nullptr;
    // The top level also holds folders that are no volume root (the home folder).
    tree->setExpanded(tree->root, true);
    for (GTreeEntry* row = tree->root->firstSubEntry(); row; row = row->nextSibling())
        if (BrowserNode* node = nodeOf(row); node && samePath(node->getPath(), path)) return row;
    if (isVolumeRootPath(path)) {
        tree->setExpanded(tree->root, true);
        for (GTreeEntry* row = tree->root->firstSubEntry(); row; row = row->nextSibling())
            if (BrowserNode* node = nodeOf(row); node && samePath(node->getPath(), path)) return row;
        return nullptr;
    }
    // The climb ends with null when there is no parent text or when a path is its own parent,
    // which would otherwise recurse without end.
    FTypes::String parentText;
    path->getFolderText(parentText);
    if (!parentText.str() || !*parentText.str()) return nullptr;
    FNPath parentPath(parentText.str(), FPath::kFolder);
    if (samePath(&parentPath, path)) return nullptr;
    GTreeEntry* parent = findRow(&parentPath, create);
    if (!parent) return nullptr;
    tree->setExpanded(parent, true);
    // Below a known parent the name alone identifies the row, as all its rows share that folder.
    const char* name = path->getName().str() ? path->getName().str() : "";
    for (GTreeEntry* row = parent->firstSubEntry(); row; row = row->nextSibling())
        if (BrowserNode* node = nodeOf(row); node && node->getPath() && node->getPath()->getName() == name) return row;
    BrowserNode* parentNode = nodeOf(parent);
    // Without create, only rows that the tree already lists can be found.
    if (!create || !parentNode) return nullptr;
    // A missing folder becomes a folder row, which can list what appears in it later.
    BrowserNode* node = path->isFile() ? FileNode::createNode(parentNode, path)
                                       : new FolderNode(parentNode, static_cast<FPath*>(path->clone()));
    // createNode can give no node for a file, and then there is no row either.
    if (!node) return nullptr;
    // The tree takes over the reference.
    insertNode(parentNode, node, false);
    return tree->findEntry(node);
}

// True means the text was a path, even if nothing exists there, so a half-typed path does not hide
// rows as a name filter would.
bool ImportController::showTypedPath(UValue* filterValue) {
    FTypes::String typed;
    filterValue->getString(typed);
    std::string text = typed.str() ? typed.str() : "";
    if (text.empty() || (text[0] != '/' && text[0] != '~')) return false;
    // A path names a place, not a part of names: no row is hidden by it.
    if (BrowserInformer* informer = getInformer()) informer->setNameFilter("");
    // "~/kits" becomes the home folder followed by "/kits", because the slash stays in the text.
    // Text such as "~kits" is not expanded.
    if (text[0] == '~' && (text.size() == 1 || text[1] == '/')) text = plat::homeFolder() + text.substr(1);
    text = plat::withoutTrailingSlashes(text);
    FNPath folder(text.c_str(), FPath::kFolder);
    if (!FNFileSystem::getNative().folderExists(&folder)) {
        // The text names no folder, so it may name a file, whose folder is shown instead:
        // "/data/kits/a.fxp" leads to "/data/kits", and "/a.fxp", with its slash at 0, leads to
        // "/".
        const size_t slash = text.rfind('/');
        if (slash == std::string::npos) return true;
        FNPath parent(slash == 0 ? "/" : text.substr(0, slash).c_str(), FPath::kFolder);
        FNPath file(text.c_str(), FPath::kFile);
        if (!FNFileSystem::getNative().exists(&file) || !FNFileSystem::getNative().folderExists(&parent)) return true;
        revealPath(&parent);
        return true;
    }
    revealPath(&folder);
    return true;
}

void ImportController::revealPath(FPath* path) {
    if (!path || !getTreeViewer()) return;
    // The disc tree holds no general file system, so the first files tree takes its place.
    if (currentTree < 1 || currentTree > 6) switchTree(1, false, false);
    // Only trees 1 to 3 may gain rows for a path they do not list; an auto-browse tree shows a
    // path if its scan already found it.
    GTreeEntry* row = findRow(path, currentTree < 4);
    if (!row) return;
    if (auto* viewer = dynamic_cast<GTreeViewerBase*>(getTreeViewer())) {
        CmLinkedList rows;
        rows.add(row);
        viewer->selectEntries(&rows, true);
        viewer->showEntry(row, false, true);
    }
    if (GTree* tree = getTree()) {
        tree->setExpanded(row, true);
        tree->changed(kChanged);
    }
}

// Keeps the three files trees in step with the mounted volumes. The visible tree is changed
// through its live rows, the other two through the rows they have stored. The auto-browse and disc
// trees are left alone.
void ImportController::followVolume(bool mount, FPath* volume) {
    GTree* tree = getTree();
    for (int32 index = 1; index <= 3; ++index) {
        BrowseTree* browseTree = getBrowseTree(index);
        if (index == currentTree) {
            if (!tree || !tree->root) continue;
            GTreeEntry* match = nullptr;
            for (GTreeEntry* row = tree->root->firstSubEntry(); row && volume; row = row->nextSibling())
                if (BrowserNode* node = nodeOf(row); node && samePath(node->getPath(), volume)) match = row;
            if (match) {
                if (mount)
                    updateNode(nodeOf(match));
                else
                    removeNode(nodeOf(match), false);
            } else if (mount && volume) {
                // The tree takes over the reference.
                insertNode(getRoot(), new DriveNode(getRoot(), static_cast<FPath*>(volume->clone())), false);
            } else if (!mount) {
                // The unmounted volume has no matching row or came without a path, so the first
                // folder row whose folder no longer exists is taken for it. The loop ends there,
                // because the row it would continue from has just been removed.
                for (GTreeEntry* row = tree->root->firstSubEntry(); row; row = row->nextSibling()) {
                    BrowserNode* node = nodeOf(row);
                    auto* native = node && node->isKindOf("FolderNode") ? BrowserNode::getNativePath(node) : nullptr;
                    if (native && !FNFileSystem::getNative().folderExists(native)) {
                        removeNode(node, false);
                        break;
                    }
                }
            }
            continue;
        }
        // A tree that shows no drives, or has not been built yet, has no stored volume rows to
        // correct.
        if (!browseTree || !browseTree->showDrives || !browseTree->built) continue;
        CmLinkedListNode* match = nullptr;
        for (CmLinkedListNode* each = browseTree->entries.getHead(); each && volume; each = each->next)
            if (BrowserNode* node = nodeOf(static_cast<GTreeEntry*>(each->element));
                node && samePath(node->getPath(), volume))
                match = each;
        if (match) {
            auto* row = static_cast<GTreeEntry*>(match->element);
            if (mount)
                row->clearSubEntries();
            else
                browseTree->entries.remove(row);
        } else if (mount && volume && tree) {
            auto* drive = new DriveNode(getRoot(), static_cast<FPath*>(volume->clone()));
            auto* row = new GTreeEntry(tree, nullptr, tree->root, drive);
            // With this flag the tree's rows hold references of their own, so the creation
            // reference is surplus; without it, that reference is the one the row lives on.
            if (tree->flags & GTree::kTreeRetainObjects) drive->release();
            browseTree->entries.add(row);
            // The stored list keeps the row from here on, and the creation reference is given
            // back.
            row->release();
        } else if (!mount) {
            for (CmLinkedListNode* each = browseTree->entries.getHead(); each; each = each->next) {
                BrowserNode* node = nodeOf(static_cast<GTreeEntry*>(each->element));
                auto* native = node && node->isKindOf("FolderNode") ? BrowserNode::getNativePath(node) : nullptr;
                if (native && !FNFileSystem::getNative().folderExists(native)) {
                    browseTree->entries.remove(each->element);
                    break;
                }
            }
        }
    }
}

// --- messages ---

void ImportController::addSelectedFolders(bool folderNodesOnly) {
    // The menu command passes true and takes only folder rows of the file system; the
    // "addToFavorites" message passes false and takes any row that can have children. In both
    // cases a row without a native path is passed over.
    GViewer* viewer = getFocusViewer();
    GSelection* selection = viewer ? viewer->getSelection() : nullptr;
    if (!selection) return;
    for (int32 i = 0; i < selection->getCount(); ++i) {
        auto* node = dynamic_cast<BrowserNode*>(selection->at(i));
        FNPath* path = node ? BrowserNode::getNativePath(node) : nullptr;
        if (!path) continue;
        const bool fits = folderNodesOnly ? node->isKindOf("FileNode") && !path->isFile() : node->canHaveChildren();
        if (fits) FavoritesController::addFavorite(favorites, path);
    }
}

void ImportController::openDiscNodes(CmContainer* nodes, const char* treeTitle) {
    BrowseTree* disc = getBrowseTree(0);
    if (!disc) return;
    disc->reset();
    for (int32 i = 0; nodes && i < nodes->getCount(); ++i)
        if (auto* node = dynamic_cast<BrowserNode*>(nodes->at(i))) {
            // The nodes were made elsewhere, so they are hung below this page's root, and the disc
            // tree takes a reference of its own to each.
            node->setParent(getRoot());
            node->incRef();
            disc->rootNodes.add(node);
        }
    switchTree(0, true, currentTree == 0);
    // Written after switchTree, which sets the title from the stored tree and would replace this
    // one.
    if (UValue* title = getValue("treeTitle")) title->fromString(treeTitle ? treeTitle : "");
    GTree* tree = getTree();
    if (!tree || !tree->root || !nodes || nodes->isEmpty()) return;
    GTreeEntry* first = tree->root->firstSubEntry();
    // A single node is opened straight away; with several, only the first is selected.
    if (first && nodes->getCount() == 1) tree->setExpanded(first, true);
    if (auto* viewer = dynamic_cast<GTreeViewerBase*>(getTreeViewer()); viewer && first) {
        CmLinkedList rows;
        rows.add(first);
        viewer->selectEntries(&rows, true);
    }
    tree->changed(kChanged);
}

int32 ImportController::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("On Activate")) {
        currentImport = this;
        return BrowserController::notify(message);
    }
    if (message->hasName("favoriteSelected")) {
        revealPath(dynamic_cast<FPath*>(message->getObject("path")));
        return 1;
    }
    if (message->hasName("addToFavorites")) {
        addSelectedFolders(false);
        return 1;
    }
    if (message->hasName("openDiscNodes")) {
        openDiscNodes(dynamic_cast<CmContainer*>(message->getObject("nodes")), message->getString("treeTitle"));
        return 1;
    }
    if (message->hasName("MenuSelect")) {
        GViewer* viewer = getFocusViewer();
        GSelection* selection = viewer ? viewer->getSelection() : nullptr;
        // The message counts as handled even when nothing is selected.
        if (!selection || selection->isEmpty()) return 1;
        const int64 tag = message->getInt("Tag");
        // Undoes the packing of buildContextMenu: 196612 gives 196612 >> 16 = 3 as main and the
        // low 16 bits, 4, as sub-category.
        const short pair[2] = {short(tag >> 16), short(tag & 0xFFFF)};
        assignCategory(selection, pair);
        return 1;
    }
    if (message->hasName("restoreFocusEntry")) {
        UWaitCursor wait;
        if (BrowseTree* current = getBrowseTree(currentTree))
            current->restoreView(getTree(), getTreeViewer(), getFolderViewer());
        return 1;
    }
    if (message->hasName(FNFileSystem::kVolumeMountMessage) || message->hasName(FNFileSystem::kVolumeUnmountMessage)) {
        followVolume(message->hasName(FNFileSystem::kVolumeMountMessage),
                     dynamic_cast<FPath*>(message->getObject(FNFileSystem::kRootPathKey)));
        return 1;
    }
    // A command arrives in two forms: one asks whether the page knows it and is answered without
    // doing anything, the other carries it out.
    const bool interpret = message->hasName(GCommandManager::kInterpret);
    if (interpret || message->hasName(GCommandManager::kCanInterpret)) {
        auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
        if (action && action->getCategory() == kBrowserCategory) {
            int32 which = -1;
            for (int32 i = 0; i < 4; ++i)
                if (action->getName() == kCommandNames[i]) which = i;
            if (which >= 0) {
                if (!interpret) return 1;
                GViewer* viewer = getFocusViewer();
                GSelection* selection = viewer ? viewer->getSelection() : nullptr;
                const bool selected = selection && !selection->isEmpty();
                // Import needs just a focused view, as importSelection itself ignores an empty
                // selection. The other commands need selected rows; without them the message goes
                // on to the base class.
                if (which == 1 && viewer) {
                    importSelection();
                    return 1;
                }
                if (which != 1 && selected) {
                    if (which == 0)
                        addSelectedFolders(true);
                    else if (which == 2)
                        repairFxpFiles(selection);
                    else
                        convertXmlFiles();
                    return 1;
                }
            }
        }
    }
    return BrowserController::notify(message);
}

void ImportController::buildContextMenu(UContextMenu* menu, UView* baseView, GSelection* selection, BrowserNode* node) {
    BrowserController::buildContextMenu(menu, baseView, selection, node);
    if (!menu || !selection) return;
    // What the page's "Import" button does, where the rows are chosen.
    if (!selection->isEmpty()) {
        menu->addCommand("~-~", 0, nullptr);
        menu->addCommandItem(kBrowserCategory, "Import", "Import", 0, nullptr);
    }
    // What the selected rows are decides which items appear below.
    bool hasNativePath = false, categorizable = false, nativeFolder = false;
    for (int32 i = 0; i < selection->getCount(); ++i) {
        auto* row = dynamic_cast<BrowserNode*>(selection->at(i));
        if (!row) continue;
        FPath* path = row->getPath();
        // A folder row ends the scan. Only a folder on the native file system adds favorites,
        // conversion and categories; flags set by rows before it remain.
        if (row->isKindOf("FileNode") && path && !path->isFile()) {
            if (path->isTypeOf("FNPath")) {
                nativeFolder = true;
                categorizable = true;
            }
            break;
        }
        if (!hasNativePath) hasNativePath = BrowserNode::getNativePath(row) != nullptr;
        if (answersCategory(row)) categorizable = true;
    }
    if (!nativeFolder && !categorizable) return;
    menu->addCommand("~-~", 0, nullptr);
    if (nativeFolder) {
        menu->addCommandItem(kBrowserCategory, "Add to Favorites", "Add to Favorites", 0, nullptr);
        menu->addCommandItem(kBrowserCategory, "Convert XML Files to FXP Files",
                             "Convert Korvel XML Files to FXP Files", 0, nullptr);
    }
    if (!categorizable) return;
    if (hasNativePath) menu->addCommandItem(kBrowserCategory, "Repair FXP Files", "Repair FXP Files", 0, nullptr);
    auto* assign = new UMenu("Assign to Category");
    for (int16 main = 0;; ++main) {
        VsPatchCategory category{main, 0};
        const char* name = getMainCategoryName(category, false);
        if (!name) break;
        if (main == 2) assign->addCommand("~-~");
        auto* sub = new UMenu(name);
        for (int16 s = 0;; ++s) {
            VsPatchCategory pair{main, s};
            const char* subName = getSubCategoryName(pair, false);
            if (!subName) break;
            // Both numbers travel in one command tag, the main category in the upper 16 bits: main
            // 3 and sub 4 give 196608 + 4 = 196612. The page is the target, so the choice returns
            // to notify as "MenuSelect".
            sub->addCommand(subName, (int32(main) << 16) + s, this);
        }
        assign->addItem(sub);
    }
    menu->addItem(assign);
}

// --- the bulk commands ---

namespace {

constexpr const char* kRepairTitle = "Repair FXP Files";
constexpr const char* kRepairWarning =
    "Repair will overwrite the selected FXP files and encode them to the current format of Korvel!\nThis means "
    "that they will not be loadable in previous version of Korvel (<3.1)\nDo you want to make a copy of them or "
    "continue?";
constexpr const char* kBackupPrefix = "old";

// The progress dialog of one bulk command, with its Cancel button.
class BulkProgress {
public:
    explicit BulkProgress(const char* title) : hook(title, title, 4) {
        // The dialog is open for exactly as long as this object lives, so every way out of a
        // command closes it. Copying is ruled out because the hook is given the address of this
        // object's flag and a copy would end the progress a second time.
        hook.setCancelFlag(&cancelled);
        hook.beginProgress();
    }
    ~BulkProgress() { hook.endProgress(); }
    BulkProgress(const BulkProgress&) = delete;
    BulkProgress& operator=(const BulkProgress&) = delete;

    void show(const char* text) { hook.setText(text); }
    void show(FPath* path) {
        FTypes::String text;
        path->getFullPath(text);
        hook.setText(text.str());
    }
    bool isCancelled() const { return cancelled || hook.wasCancelled(); }

private:
    UDialogHook hook;
    bool cancelled = false;
};

bool isProgramFilePath(FPath* path) {
    return path && path->isFile() && path->getFileType().matches(VstFileTypes::program());
}

std::string fullPathOf(const FPath* path) {
    FTypes::String text;
    path->getFullPath(text);
    // A path without text gives an empty string, as a std::string cannot be built from null.
    return text.str() ? text.str() : "";
}

// The program files below a native folder, breadth first (a folder's files in name order, then
// its sub-folders in name order). Linked folders and linked files are not followed, so a link
// cannot lead the walk out of the folder or round in a cycle.
template <class Progress, class Visit> void walkProgramFiles(FNPath* folder, Progress& progress, Visit visit) {
    namespace fs = std::filesystem;
    // New folders join at the back of the queue and the next is taken from the front, which gives
    // the breadth-first order: with a and b at the top and c inside a, the walk takes a, b, then
    // c.
    std::deque<fs::path> pending{fs::path(fullPathOf(folder))};
    while (!pending.empty() && !progress.isCancelled()) {
        const fs::path current = pending.front();
        pending.pop_front();
        FNPath shown(current.c_str(), FPath::kFolder);
        progress.show(&shown);
        std::vector<fs::path> files, folders;
        // Errors are collected in codes instead of thrown, so a folder that cannot be read ends
        // its own listing and the walk goes on with the next.
        std::error_code error;
        for (fs::directory_iterator it(current, error), end; !error && it != end; it.increment(error)) {
            std::error_code kindError;
            // symlink_status describes the link itself; the plain status call would describe its
            // target and hide that it is a link.
            const fs::file_status status = it->symlink_status(kindError);
            if (kindError || fs::is_symlink(status)) continue;
            if (fs::is_directory(status))
                folders.push_back(it->path());
            else if (fs::is_regular_file(status))
                files.push_back(it->path());
        }
        // The file system lists entries in no fixed order, so both lists are sorted to make every
        // walk give the same sequence.
        std::sort(files.begin(), files.end());
        std::sort(folders.begin(), folders.end());
        for (const fs::path& file : files) {
            if (progress.isCancelled()) return;
            FNPath path(file.c_str(), FPath::kFile);
            if (isProgramFilePath(&path)) visit(path);
        }
        for (const fs::path& sub : folders)
            pending.push_back(sub);
    }
}

// A file marked read-only stays as it is, also for a user whom the system would let write it.
bool isWritableFile(const std::string& file) {
    struct stat status {};
    // Both tests are needed. Mode 0444 fails the bit test even for a superuser, whom access would
    // let through, while a file only its owner may write passes the bit test and fails access for
    // another user. A file that does not exist fails stat.
    return ::stat(file.c_str(), &status) == 0 && (status.st_mode & 0222) != 0 && ::access(file.c_str(), W_OK) == 0;
}

bool isFolderPath(FNPath* path) {
    // The disk is asked as well, because a path not marked as a file may still name nothing that
    // exists.
    return path && !path->isFile() && FNPath::getDiskQueries().folderExists(*path);
}

} // namespace

void ImportController::listProgramFiles(FNPath* folder, std::vector<std::string>& out) {
    // The walk without a dialog: nothing cancels it.
    struct Silent {
        void show(FPath*) {}
        bool isCancelled() const { return false; }
    } silent;
    // Uses the same walk as the repair, so the order, the treatment of links and the choice of
    // files are the same.
    if (folder) walkProgramFiles(folder, silent, [&out](FNPath& file) { out.push_back(fullPathOf(&file)); });
}

FPath* ImportController::backupPathFor(FPath* file) {
    // "kick.fxp" becomes "oldkick.fxp", while "OldKick.fxp" keeps its name because the prefix is
    // compared without case. That second path equals the file itself until makeUnique changes it,
    // so the call is needed before copying. The caller releases the result.
    if (!file) return nullptr;
    auto* backup = static_cast<FPath*>(file->clone());
    const char* name = file->getName().str() ? file->getName().str() : "";
    if (strncasecmp(name, kBackupPrefix, std::strlen(kBackupPrefix)) != 0)
        backup->setName((std::string(kBackupPrefix) + name).c_str());
    backup->makeUnique();
    return backup;
}

bool ImportController::resaveProgramFile(VstSampler* sampler, const VstPath* file) {
    if (!sampler || !file || !sampler->isReadableFile(file, false)) return false;
    // One repair for the page and the editor: with an editor its own, which also looks for the
    // program's missing samples.
    if (auto* editor = dynamic_cast<KorvelEditor*>(sampler->getSamplerEditor())) return editor->repairProgramFile(file);
    auto* program = new VstSamplerPatch(sampler, nullptr, nullptr);
    // Saving goes to the path just read and happens only after a successful read, so a file that
    // could not be understood is not overwritten.
    bool ok = sampler->readProgramFile(file, program, false);
    if (ok) program->tidyNames();
    ok = ok && sampler->saveProgramFile(file, program);
    program->release();
    return ok;
}

void ImportController::rereadChangedRows() {
    // Called after the loops of the bulk commands, so that no row is rebuilt while the selection
    // is still being walked; the filter is applied once for all rows.
    if (changedRows.empty()) return;
    for (BrowserNode* row : changedRows)
        updateNode(row);
    filterChanged(true);
}

// Returns the number of files rewritten. The user is asked once, before anything is touched, and
// the answer holds for every selected file and folder.
int32 ImportController::repairFxpFiles(CmContainer* selection) {
    changedRows.clear();
    if (!selection || selection->isEmpty()) return 0;
    // The answer is the number of the button: 1 makes copies, 2 continues without them, and
    // anything else leaves the files alone.
    const int32 answer = UAlert::ask(kRepairWarning, "Make Copy", "Continue", "Cancel");
    if (answer != 1 && answer != 2) return 0;
    const bool makeCopy = answer == 1;
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    std::vector<std::string> failed;
    int32 repaired = 0;

    // Backs up (when asked) and rewrites one file; a file without its backup, or one that may not
    // be written, stays as it is.
    auto repairFile = [&](FPath* file) {
        const std::string text = fullPathOf(file);
        if (!isWritableFile(text)) {
            failed.push_back(text);
            return false;
        }
        if (makeCopy) {
            // The copy has to succeed before the file is rewritten. The backup path is released
            // either way, as it served only to name the destination.
            FPath* backup = backupPathFor(file);
            int32 error = 0;
            // The answer is the destination itself.
            const bool copied = fileSystem && fileSystem->copy(file, backup, nullptr, &error) != nullptr;
            releaseObject(backup);
            if (!copied) {
                failed.push_back(text);
                return false;
            }
        }
        VstPathFromFNPath vstPath(file);
        if (!resaveProgramFile(sampler, &vstPath)) {
            failed.push_back(text);
            return false;
        }
        ++repaired;
        return true;
    };

    {
        // The block ends the progress dialog before the rows are read again and before the list of
        // failures is shown.
        BulkProgress progress(kRepairTitle);
        for (int32 i = 0; i < selection->getCount() && !progress.isCancelled(); ++i) {
            auto* row = dynamic_cast<BrowserNode*>(selection->at(i));
            FNPath* path = row ? BrowserNode::getNativePath(row) : nullptr;
            if (!path) continue;
            if (isProgramFilePath(path)) {
                progress.show(row->getName().str());
                if (repairFile(path)) changedRows.push_back(row);
            } else if (isFolderPath(path)) {
                // The files of a folder are listed completely before the first is rewritten.
                // Backups are created in the same folders, and a walk still under way could come
                // upon them and repair them too.
                CmLinkedList files;
                files.setOwnership(CmContainer::kOwning);
                walkProgramFiles(path, progress, [&files](FNPath& file) { files.add(file.clone()); });
                int32 done = 0;
                for (int32 f = 0; f < files.getCount() && !progress.isCancelled(); ++f) {
                    auto* file = static_cast<FPath*>(files.at(f));
                    progress.show(file);
                    if (repairFile(file)) ++done;
                }
                files.removeAll();
                // A folder counts as one changed row, however many of its files were rewritten.
                if (done > 0) changedRows.push_back(row);
            }
        }
    }
    rereadChangedRows();
    if (!failed.empty()) {
        std::string message = "These files were not repaired and are unchanged:";
        for (const std::string& each : failed)
            message += "\n" + each;
        UAlert::inform(message.c_str());
    }
    return repaired;
}

// Works on files chosen in a dialog, not on the selected rows, and writes a new program file for
// each one it can read. Returns how many were written.
int32 ImportController::convertXmlFiles() {
    changedRows.clear();
    FNFileSystem* fileSystem = static_cast<FNFileSystem*>(FNFileSystem::getGlobal());
    // The kind is tested before the pointer is used, because the static cast above does not check
    // it.
    if (!fileSystem || !fileSystem->isKindOf("FNFileSystem")) return 0;
    FFileType xmlType("Korvel XML File", ".XML", "xml", "xml", "", "");
    CmLinkedList types;
    types.setOwnership(CmContainer::kOwning);
    types.add(xmlType.clone());
    CmLinkedList chosen;
    if (fileSystem->selectFiles(kRepairTitle, &chosen, &types, 0, nullptr, nullptr, 0, nullptr) <= 0) return 0;
    static FFileType programType("KorvelPlayer Effect Program", "AFxP", "fxp", "fxp",
                                 "application/x-vnd.Morvantic-vst-effect-program", "");
    // One program object serves all files; clear at the top of the loop keeps the regions of one
    // file out of the next.
    auto* program = new VstSamplerPatch(sampler, nullptr, nullptr);
    int32 written = 0;
    for (int32 i = 0; i < chosen.getCount(); ++i) {
        auto* path = dynamic_cast<FPath*>(chosen.at(i));
        if (!path) continue;
        program->clear(false);
        int32 error = 0;
        FStream* stream = fileSystem->openRead(path, 0, &error);
        if (!stream) continue;
        // The size is found by moving to the end and asking for the position; a failed seek gives
        // -1, which the size test below rejects.
        const int64 size = stream->seek(0, 2) >= 0 ? stream->tell() : -1;
        stream->seek(0, 0);
        std::vector<char> text;
        bool read = false;
        if (size > 0 && size <= kMaxXmlFileSize) {
            // The ten extra zero bytes end the text for a reader that runs to a terminator; the
            // size passed to the import does not count them.
            text.assign(size_t(size) + 10, '\0');
            read = stream->read(text.data(), size) == size;
        }
        fileSystem->closeStream(stream);
        if (!read || !program->importRegionXml(text.data(), int32(size), nullptr, false)) continue;
        auto* target = static_cast<FPath*>(path->clone());
        target->setFileType(programType);
        target->appendExtension(true);
        // The new file gets a free name, so a program already stored beside the XML file is not
        // overwritten.
        target->makeUnique();
        VstPathFromFNPath vstPath(target);
        if (sampler && sampler->saveProgramFile(&vstPath, program)) ++written;
        target->release();
    }
    program->release();
    chosen.removeAll();
    return written;
}

// Sets one category on everything selected: a row with a category of its own directly, a folder
// through the program files below it. Returns how many were changed.
int32 ImportController::assignCategory(CmContainer* selection, const short pair[2]) {
    changedRows.clear();
    if (!selection || !pair) return 0;
    VsPatchCategory category;
    category.main = pair[0];
    category.sub = pair[1];
    const char* main = getMainCategoryName(category, false);
    const char* sub = getSubCategoryName(category, false);
    char title[512];
    // Null names are replaced because %s needs a string, and snprintf cuts a long title to the
    // buffer and still terminates it.
    std::snprintf(title, sizeof title, "Assigning FXP Files to Category: %s - %s", main ? main : "", sub ? sub : "");
    int32 written = 0;
    {
        BulkProgress progress(title);
        for (int32 i = 0; i < selection->getCount() && !progress.isCancelled(); ++i) {
            auto* row = dynamic_cast<BrowserNode*>(selection->at(i));
            if (!row) continue;
            ICategoryNode* categoryNode = nullptr;
            if (row->queryInterface(ICategoryNode::iid.getData(), reinterpret_cast<void**>(&categoryNode)) ==
                    kResultOk &&
                categoryNode) {
                progress.show(row->getName().str());
                if (categoryNode->setCategory(category)) ++written;
                categoryNode->release();
                // Such a row is read again even if setting its category failed, while a folder row
                // is read again only if at least one of its files changed.
                changedRows.push_back(row);
                continue;
            }
            FNPath* path = BrowserNode::getNativePath(row);
            if (!isFolderPath(path)) continue;
            int32 done = 0;
            walkProgramFiles(path, progress, [&](FNPath& file) {
                progress.show(&file);
                VstPathFromFNPath vstPath(&file);
                // Each file gets a fresh copy, so nothing the call does to it carries over to the
                // next file.
                VsPatchCategory value = category;
                if (programFileCategory(&vstPath, value, true, sampler)) ++done;
            });
            written += done;
            if (done > 0) changedRows.push_back(row);
        }
    }
    rereadChangedRows();
    return written;
}
