/*
 * Keeps one favourites tree, with its informer and menu, for the whole module, and lets each
 * controller edit it and report picks to its own page. The first controller loads the tree from
 * the XML file or starts it with two folders; later ones share it. Menu items carry row IDs as
 * tags, so a pick comes back through update and handle, is looked up as a row and goes to the
 * owner as a message. Deleting or creating rows changes the tree alone; the menu follows when
 * rebuildMenu runs.
 */
#include "sampler/editor/browser/FavoritesController.h"

#include "sampler/editor/browser/FolderNode.h"
#include "sampler/editor/plugin-ui/KorvelScheme.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlFile.h"
#include "framework/edit/GEditController.h"
#include "framework/edit/GEditUnitController.h"
#include "framework/edit/GSelection.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewerBase.h"
#include "framework/edit/GViewer.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/foundation/FTerminator.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UPanel.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UWindow.h"

#include <string>
#include <vector>

CM_IMPLEMENT_CLASS(Favorite, CmObject, 1)

namespace {

// The module-wide favourites: made by the first controller, let go at the module's end.
struct Favorites {
    // Null means not loaded; loadFavorites tests this pointer alone.
    GTree* tree = nullptr;
    FavoritesInformer* informer = nullptr;
    UMenu* menu = nullptr;
};
Favorites favorites;

// The defaults (and with them the favourites file) are saved before the shut-down hooks run.
bool releaseAtShutDown() {
    FavoritesController::releaseFavorites();
    return true;
}

FTerminator favoritesTerminator(releaseAtShutDown, "Favorites");

// Null for a missing row, for a folder row without data object and for an object of another class,
// so callers can pass a lookup's result straight in.
Favorite* favoriteOf(GTreeEntry* row) {
    return row ? dynamic_cast<Favorite*>(row->dataObject) : nullptr;
}

bool hasWord(const std::string& text, const char* word) {
    return text.find(word) != std::string::npos;
}

} // namespace

// --- Favorite ---

Favorite::Favorite(FPath* ownPath, const char* ownName) : path(ownPath), name(ownName ? ownName : "") {
    // Only a missing or empty name is derived from the path. The path itself is adopted: no
    // reference is added here, yet the destructor releases one.
    if (name.isEmpty() && path) name = defaultName(path);
}

Favorite::Favorite(const Favorite& other) : CmObject(other), path(other.path), name(other.name) {
    // The path is shared, not cloned, so the copy needs a reference of its own for its destructor
    // to release.
    if (path) path->incRef();
}

Favorite::~Favorite() {
    releaseObject(path);
}

FString Favorite::defaultName(FPath* path) {
    if (!path) return FString();
    if (isVolumeRootPath(path)) return path->getFolderText();
    return path->getName();
}

bool Favorite::storeAttributes(FAttributes& attributes) {
    attributes.setString("name", name, true);
    // Without a path only the name is stored, and loadFavorites drops such a row when it is read
    // back.
    if (path) attributes.setObject("path", path, 2);
    return true;
}

bool Favorite::loadAttributes(FAttributes& attributes) {
    attributes.getString("name", name);
    // The object comes with a reference that must be used up: it either becomes the path in place
    // of the old one, or is released when it is no FPath, and then the old path stays.
    if (CmObject* stored = attributes.getObject("path", "FPath")) {
        if (auto* newPath = dynamic_cast<FPath*>(stored)) {
            releaseObject(path);
            path = newPath;
        } else {
            stored->release();
        }
    }
    return true;
}

// --- FavoritesInformer ---

FavoritesInformer::FavoritesInformer(GTree* tree) : GTreeInformer(tree, 0) {
    if (UBitmap* folder = KorvelSkinBitmaps::folderIcon(); folder && folder->isValid())
        appearance.setIcons(folder, folder);
}

const char* FavoritesInformer::getText(CmObject* object) {
    auto* favorite = dynamic_cast<Favorite*>(object);
    return favorite ? favorite->getName().str() : nullptr;
}

// Changes the shown name and leaves the path alone. False for folder rows, which hold no
// favourite.
bool FavoritesInformer::rename(GTreeEntry* entry, const char* newName) {
    Favorite* favorite = favoriteOf(entry);
    if (!favorite) return false;
    favorite->setName(newName);
    return true;
}

int32 FavoritesInformer::getIcon(CmObject* object, bool open, UBitmap** out) {
    if (dynamic_cast<Favorite*>(object)) {
        if (out) *out = KorvelSkinBitmaps::get("favoriteIcon");
        return 1;
    }
    return GTreeInformer::getIcon(object, open, out);
}

// The target may come as the favourite itself or as its tree row; both are refused, so nothing can
// be dropped into a favourite. The dragged object plays no part in the answer.
bool FavoritesInformer::canDrop(CmObject* dragged, CmObject* target) {
    if (!target) return false;
    if (dynamic_cast<Favorite*>(target)) return false;
    if (auto* row = dynamic_cast<GTreeEntry*>(target); row && favoriteOf(row)) return false;
    return true;
}

// --- FavoritesController ---

FavoritesController::FavoritesController(CmObject* ownerPage) : owner(ownerPage) {
    addBoolValue(this, kCreateFolderTag, "createFolder");
    addBoolValue(this, kDeleteTag, "delete");
    addBoolValue(this, kCloseTag, "close");
    // Must come before the menu value is made, because favorites.menu is null until the first
    // load.
    loadFavorites();
    addValue(new UMenuValue(favorites.menu, true), this, kMenuTag, "favoritesMenu");
    // Comes last, since it announces the new items through the kMenuTag value added just above.
    rebuildMenu();
}

FavoritesController::~FavoritesController() {
    // Messages still waiting for this controller must not arrive after it is gone.
    if (FMessenger::instance) FMessenger::instance->cancelMessages(this, nullptr);
    releaseObject(editController);
}

GTree* FavoritesController::getTree() {
    return favorites.tree;
}

FavoritesInformer* FavoritesController::getInformer() {
    return favorites.informer;
}

UMenu* FavoritesController::getMenu() {
    return favorites.menu;
}

void FavoritesController::loadFavorites() {
    // Later controllers leave here, so edits made since the first load are kept.
    if (favorites.tree) return;
    favorites.tree = new GTree("Favorites", nullptr, GTree::kTreeAdoptObjects);
    favorites.informer = new FavoritesInformer(favorites.tree);
    favorites.tree->setInformer(favorites.informer);
    favorites.menu = new UMenu("Favorites", 1024);
    // A file that loads without giving a root counts as not read.
    const bool read = loadObjectFromXmlFile(kFileName, kRootElement, favorites.tree) && favorites.tree->root;
    if (!read) {
        // A failed load may leave rows behind, so the tree is emptied and then given a root, which
        // the steps below and addFavorite rely on.
        favorites.tree->clear();
        if (!favorites.tree->root) favorites.tree->setRootObject(nullptr);
    }
    GTreeEntry* root = favorites.tree->root;
    if (!root) return;
    // Stored rows that cannot be used are dropped with what they hold: objects of another class
    // than a favourite, favourites without a path object, and unnamed rows whose object was of a
    // class that could not be made.
    std::vector<GTreeEntry*> foreign;
    // Unusable rows are only noted here, because removing the current row would break the step to
    // the next one.
    for (GTreeEntry* row = root->firstSubEntry(); row; row = row->nextInBranch(root)) {
        auto* favorite = dynamic_cast<Favorite*>(row->dataObject);
        const bool unusable = row->dataObject ? !favorite || !favorite->getPath() : !row->getName() || !*row->getName();
        if (unusable) foreign.push_back(row);
    }
    // Goes backwards so that rows inside an unusable row are removed before the row that holds
    // them; the other way round, the list would still point to rows that went with their parent.
    for (auto it = foreign.rbegin(); it != foreign.rend(); ++it)
        favorites.tree->removeEntry(*it);
    // The starter folders appear only when nothing was read; a stored tree that the user has
    // emptied stays empty.
    if (!read) {
        favorites.tree->insertFolder(root, "Samples", -1);
        favorites.tree->insertFolder(root, "Instruments", -1);
    }
}

bool FavoritesController::saveFavorites() {
    // False when the favourites are not loaded, so a missing tree never overwrites the file.
    return favorites.tree && saveObjectToXmlFile(kFileName, kRootElement, favorites.tree, false);
}

void FavoritesController::releaseFavorites() {
    // Parts the tree from its informer before either is released.
    if (favorites.tree) favorites.tree->setInformer(nullptr);
    releaseObject(favorites.informer);
    releaseObject(favorites.tree);
    releaseObject(favorites.menu);
    // With the pointers null again, addFavorite, saveFavorites and rebuildMenu return early, and a
    // further loadFavorites would read the file anew.
    favorites = Favorites();
}

// Adds the path at the top level and appends its item to the menu without a rebuild; picks go to
// the given target. Null when there is no path, no loaded tree or no row could be made.
UMenuItem* FavoritesController::addFavorite(CmObject* target, FNPath* path) {
    if (!path || !favorites.tree || !favorites.tree->root) return nullptr;
    // A copy of its own: the caller's path may be a row's, which goes with the row.
    auto* favorite = new Favorite(static_cast<FPath*>(path->clone()), nullptr);
    GTreeEntry* row = favorites.tree->insertObject(favorites.tree->root, favorite, nullptr, -1);
    if (!row) return nullptr;
    favorites.tree->changed(1);
    // The row ID serves as the tag by which handle finds the row again, so IDs have to stay below
    // kAddTag, where the command tags begin.
    return favorites.menu->addCommand(favorite->getName().str(), row->ID, target);
}

// Fills a menu from one level of the tree and calls itself for the folders. Submenus are added at
// once, favourites are gathered and follow after them: a level with favourite A, folder F and
// favourite B gives F, "~-~", A, B.
void FavoritesController::addRows(GTreeEntry* row, UMenu* menu) {
    const int32 before = menu->getItems().getCount();
    std::vector<GTreeEntry*> collected;
    for (GTreeEntry* sub = row->firstSubEntry(); sub; sub = sub->nextSibling()) {
        if (Favorite* favorite = favoriteOf(sub)) {
            (void)favorite;
            collected.push_back(sub);
            continue;
        }
        // A row with an object that is no favourite gets no entry, and neither do the rows below
        // it.
        if (sub->dataObject) continue;
        auto* subMenu = new UMenu(sub->getName());
        menu->addItem(subMenu);
        if (sub->hasSubEntries())
            addRows(sub, subMenu);
        else if (UMenuItem* empty = subMenu->addCommand("<Empty>"))
            empty->setEnabled(false);
    }
    // Added only when this level has both kinds. At the top the menu already holds 3 entries: one
    // folder makes it 4, and 4 > 3 adds the entry; without folders it stays 3, which avoids a
    // second "~-~" right after the fixed one.
    if (!collected.empty() && menu->getItems().getCount() > before) menu->addCommand("~-~");
    for (GTreeEntry* sub : collected)
        menu->addCommand(favoriteOf(sub)->getName().str(), sub->ID, this);
}

void FavoritesController::rebuildMenu() {
    UMenu* menu = favorites.menu;
    if (!menu) return;
    // The menu is shared, so this also removes items that another controller or addFavorite put
    // in; the favourites come back from the tree with this controller as their target.
    menu->removeAll();
    menu->addCommand("Add to Favorites", kAddTag, this);
    menu->addCommand("Organize Favorites ...", kOrganizeTag, this);
    menu->addCommand("~-~");
    if (favorites.tree && favorites.tree->root) addRows(favorites.tree->root, menu);
    // Lets whatever shows the menu value learn of the new items.
    if (UValue* value = findValue(kMenuTag)) value->changed(1);
}

GViewer* FavoritesController::getViewer() {
    return favorites.informer ? dynamic_cast<GViewer*>(favorites.informer->getViewer(0)) : nullptr;
}

GTreeEntry* FavoritesController::getCurrentRow() {
    auto* viewer = dynamic_cast<GTreeViewerBase*>(getViewer());
    return viewer ? viewer->getAnchor() : nullptr;
}

UView* FavoritesController::createView(FViewNode* node, UIDescription* skin) {
    // Only the skin node named "tree" is built here, and only while the favourites are loaded.
    if (!node || !favorites.informer || !(node->getName() == "tree")) return nullptr;
    // The node's data may be null, which std::string must not be built from.
    const std::string style = node->getData().str() ? node->getData().str() : "";
    // Each word found in the style adds its bit to this base: "hideLeaves hideRoot" gives 0x810 |
    // 1 | 2 = 0x813.
    int32 flags = 0x810;
    if (hasWord(style, "transparent")) flags |= 0x4000;
    if (hasWord(style, "hideLeaves")) flags |= 1;
    if (hasWord(style, "hideRoot")) flags |= 2;
    if (hasWord(style, "rubberSelect")) flags |= 0x200;
    auto* view = new GTreeView(node->getRect(), favorites.informer, flags, 19, 16);
    // The edit controller belongs to the latest view, so one made for an earlier view is let go
    // first.
    releaseObject(editController);
    editController = new GEditController;
    auto* unit = new GEditUnitController;
    editController->addUnit(unit);
    editController->setActiveUnit(unit);
    // Gives up the creator's reference once the edit controller has been handed the unit.
    unit->release();
    return view;
}

void FavoritesController::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return CmObject::update(sender, message);
    // The tag picks the action; the value counts only for kMenuTag, where it is the tag of the
    // chosen item.
    handle(value->getTag(), value->getValue());
}

void FavoritesController::handle(int32 tag, int32 value) {
    switch (tag) {
    case kMenuTag: {
        // From kAddTag upwards the chosen item is a command and is handled in a second pass under
        // its own tag; anything lower is a row ID.
        if (value > kAddTag - 1) return handle(value, 1);
        UMenuItem* item = favorites.menu ? favorites.menu->findItemByTag(value) : nullptr;
        GTreeEntry* row = item && favorites.tree ? favorites.tree->findEntryByID(value) : nullptr;
        Favorite* favorite = favoriteOf(row);
        // An item whose row is no longer in the tree, or an owner that is null, ends the pick
        // without a message.
        if (favorite && favorite->getPath() && owner) {
            // The message lives on the stack, so the owner has to take what it needs from it
            // before notify returns.
            FMessage selected("favoriteSelected");
            selected.setObject("path", favorite->getPath(), 0);
            owner->notify(&selected);
        }
        return;
    }
    case kAddTag:
        if (owner) {
            FMessage add("addToFavorites");
            owner->notify(&add);
        }
        return;
    case kOrganizeTag:
        runModalDialog("favoritesDialog", this, 8447, "Organize Favorites");
        // Runs after the dialog has closed, so that the changes made there reach the menu.
        rebuildMenu();
        return;
    case kDeleteTag: {
        if (!favorites.informer || !favorites.tree) return;
        CmLinkedList rows;
        favorites.informer->collectSelection(&rows, false, nullptr);
        for (int32 i = 0; i < rows.getCount(); ++i) {
            auto* row = dynamic_cast<GTreeEntry*>(rows.at(i));
            // The root stays even when selected. A selected row that went with its parent earlier
            // in this loop is no longer under the root and is skipped.
            if (row && row != favorites.tree->root && favorites.tree->root->contains(row, true))
                favorites.tree->removeEntry(row);
        }
        favorites.tree->changed(1);
        return;
    }
    case kCreateFolderTag: {
        if (!favorites.tree || !favorites.tree->root) return;
        GTreeEntry* folder = getCurrentRow();
        // Climbs to the nearest row without an object: a current favourite gets the new folder
        // beside it, a current folder gets it inside. With no current row the root is used.
        while (folder && folder->dataObject)
            folder = folder->getParentEntry();
        if (!folder) folder = favorites.tree->root;
        GTreeEntry* row = favorites.tree->insertFolder(folder, "New Folder", -1);
        // Opens the parent, as the new row would stay hidden in a closed folder.
        favorites.tree->setExpanded(folder, true);
        favorites.tree->changed(1);
        if (auto* viewer = dynamic_cast<GTreeViewerBase*>(getViewer()); viewer && row) {
            CmLinkedList selected;
            selected.add(row);
            viewer->selectEntries(&selected, true);
        }
        return;
    }
    case kCloseTag:
        if (GViewer* viewer = getViewer())
            if (UWindow* window = viewer->getWindow())
                if (FMessenger::instance)
                    FMessenger::instance->post(static_cast<CmObject*>(window), new FMessage("closeWindow"));
        return;
    default:
        return;
    }
}
