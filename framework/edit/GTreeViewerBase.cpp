/*
 * Keeps a selection, an anchor row and one in-place edit over the rows that a subclass lists from
 * an informer's tree, and turns mouse, keyboard, Edit actions and drops into changes of that tree.
 * Rows are not stored: a row number or entry is resolved by walking a fresh iterator, so numbers
 * hold only until the tree changes. Changes come back through update(), which drops pointers to
 * vanished entries before it resizes and redraws. Entry points that use remembered entries
 * therefore call dropStaleEntries() first. The drop target sits in the informer and the edit cell
 * in one static rectangle, so viewers share both.
 */
#include "framework/edit/GTreeViewerBase.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeCommand.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeInformer.h"
#include "framework/edit/GTreeIterator.h"
#include "framework/edit/GTreeSelection.h"
#include "framework/foundation/FDependencies.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FMessenger.h"
#include "framework/ui/application/UClipboard.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UIconDict.h"
#include "framework/ui/drawing/UOffscreen.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UPolygon.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UKeySelector.h"
#include "framework/ui/menus/UScrollValue.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/values/UIntValue.h"
#include "framework/ui/views/UPopupWindow.h"
#include "framework/ui/views/URubberBand.h"
#include "framework/ui/views/UScrollView.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>
#include <vector>

CM_IMPLEMENT_ABSTRACT_CLASS(GTreeViewerBase, GViewer, 0)

bool gTreeTrackingStop = false;

namespace {
UTranslatableString newFolderText{"New Folder", false};
UTranslatableString createFolderText{"Create Folder", false};
UTranslatableString insertText{"Insert", false};
UTranslatableString moveText{"Move", false};
UTranslatableString removeText{"Remove", false};

// The cell given to the last beginEdit; one in-place edit runs at a time.
URect& sharedEditRect() {
    // Built on first use and returned by reference. Both constructors point editRect at it, so a
    // cell written through one viewer is read back through any other.
    static URect rect;
    return rect;
}
// Set while setEditControl runs. The flag is common to all viewers, so a nested call from any of
// them returns at once instead of closing or opening a control halfway through.
bool settingEditControl = false;
// Counts downwards; nextEditTag hands out -1000 to -9999 and then starts over.
int32 editTagCounter = -1000;

// Virtual key codes that commonKeyDown and the edit control compare against.
enum : uint8 {
    kReturnKey = 4,
    kEscapeKey = 6,
    kEndKey = 9,
    kHomeKey = 10,
    kLeftKey = 11,
    kUpKey = 12,
    kRightKey = 13,
    kDownKey = 14,
    kPageUpKey = 15,
    kPageDownKey = 16
};

// Null stands for "no text" when the tree or the entry is missing, so callers can pass getTree()
// and an entry without checking them first.
const char* textOf(GTree* tree, GTreeEntry* entry) {
    return tree && entry ? tree->getText(entry) : nullptr;
}

// The in-place edit control: the keys that move between rows and cells go to the viewer first,
// which closes this control and may open the next one.
class GCellEdit : public UTextEdit {
public:
    GCellEdit(const URect& frame, const char* text) : UTextEdit(frame, 3, text, nullptr) {}
    bool keyDown(const UKeyCode& key) override {
        // Left, Right, Home and End are not in this set, so they stay with the text field. A key
        // that carries a character does not count as a move either.
        const bool moves =
            key.character == 0 && (key.virtualKey == 2 || key.virtualKey == kUpKey || key.virtualKey == kDownKey ||
                                   key.virtualKey == kPageUpKey || key.virtualKey == kPageDownKey);
        auto* viewer = dynamic_cast<GTreeViewerBase*>(getParent());
        if (!moves || !viewer) return UTextEdit::keyDown(key);
        // The viewer may close this control: both stay alive until the key is done.
        addRef();
        viewer->addRef();
        const bool taken = viewer->keyDown(key);
        viewer->release();
        // When the viewer did not take the key, the field gets it only if it still has a parent. A
        // control that was removed during the call must not go on editing.
        const bool result = taken || (getParent() && UTextEdit::keyDown(key));
        release();
        return result;
    }
};

// With an action the macro is performed as part of it, without one it stands alone. The caller
// keeps its reference to the macro in both cases and releases it afterwards.
void performMacro(GTreeMacroCommand* macro, GAction* action, const char* title) {
    if (action)
        macro->performIn(action, title, nullptr);
    else
        macro->perform(title, nullptr);
}
} // namespace

// Gives each edit its own number. The posted ResetEditControl message carries it, so a message
// left from an earlier edit does not match the control that is open now.
int32 GTreeViewerBase::nextEditTag() {
    const int32 tag = editTagCounter--;
    // After -9999 is handed out the counter stands at -10000 and goes back to -1000, which is then
    // the next tag.
    if (editTagCounter <= -10000) editTagCounter = -1000;
    return tag;
}

void GTreeViewerBase::resetEditTag() {
    editTagCounter = -1000;
}

// --- lifetime ---

GTreeViewerBase::GTreeViewerBase(const URect& frame, GTreeInformer* shownInformer, bool keepFirstColumnFlag)
    : GViewer(frame, nullptr), informer(shownInformer), editRect(&sharedEditRect()) {
    // The viewer holds a reference to the informer and registers twice, as a viewer of the
    // informer and as a dependent of its tree. The destructor has to undo both.
    if (informer) {
        informer->addRef();
        informer->addViewer(this);
        if (GTree* tree = informer->getTree()) tree->addDependent(this);
    }
    setWantsFocus(true);
    selection = new GTreeSelection(this);
    // The new list's first reference becomes the viewer's own when setupColumns accepts it, so no
    // addRef follows. Otherwise that reference is released and the viewer works without columns.
    auto* list = new UColumnList(UColumnList::kMove | UColumnList::kSize);
    if (informer && informer->setupColumns(nullptr, list, keepFirstColumnFlag)) {
        columns = list;
        columns->addDependent(this);
        // Unless the caller asked to keep the first column's flag, that column loses kMovable and
        // stays in front.
        if (!keepFirstColumnFlag)
            if (UColumn* first = columns->getColumn(0)) first->flags &= ~UColumn::kMovable;
    } else {
        list->release();
    }
}

GTreeViewerBase::GTreeViewerBase(const GTreeViewerBase& other)
    : GViewer(other), informer(other.informer), treeFlags(other.treeFlags & ~kTreeMovingCellEditor),
      editRect(&sharedEditRect()), leftMargin(other.leftMargin), topMargin(other.topMargin) {
    // A copy shares the informer and the column list but starts with an empty selection, no anchor
    // taken over from the other viewer and no open edit. The flag for a moving cell editor is
    // masked out above because it describes an edit under way in the other viewer.
    if (informer) {
        informer->addRef();
        informer->addViewer(this);
        if (GTree* tree = informer->getTree()) tree->addDependent(this);
    }
    selection = new GTreeSelection(this);
    setColumns(other.columns);
    // The type-ahead flag came over with treeFlags, but the key selector did not. This call
    // creates one that is bound to the copy.
    if (treeFlags & kTreeTypeAhead) setTypeAhead(true);
}

GTreeViewerBase::~GTreeViewerBase() {
    // Dependents hear of the closing first, while the viewer is still whole. The edit is closed
    // next, because setEditControl may still commit a name through the informer and the tree,
    // which are let go further down.
    changed(kClosing);
    setEditControl(nullptr);
    // Only this viewer's own messages go: others wait for their ordinary delivery.
    if (FMessenger* messenger = FMessenger::instance) messenger->cancelMessages(this, nullptr);
    if (informer) {
        // The tree is reached through the informer, so the dependency on it must end before the
        // informer is released.
        if (GTree* tree = informer->getTree()) tree->removeDependent(this);
        informer->removeViewer(this);
        informer->release();
        informer = nullptr;
    }
    setColumns(nullptr);
    releaseObject(keySelector);
    keySelector = nullptr;
    delete keyIterator;
    keyIterator = nullptr;
}

GSelection* GTreeViewerBase::createSelection() {
    return new GTreeSelection(this);
}

GTree* GTreeViewerBase::getTree() const {
    return informer ? informer->getTree() : nullptr;
}

GTreeSelection* GTreeViewerBase::getTreeSelection() {
    return dynamic_cast<GTreeSelection*>(getSelection());
}

// --- options ---

void GTreeViewerBase::parseStyleKeywords(const char* text, int32& options) {
    // Words are found with strstr: case matters, and a word also counts inside a longer one. Bits
    // are only added, so what the caller set before stays. For example "hideRoot multiSelect" on
    // options 0 gives 2 | 0x10 = 0x12.
    if (!text) return;
    static const struct {
        const char* word;
        int32 bit;
    } kWords[] = {
        {"transparent", 0x4000}, {"hideLeaves", 1}, {"hideRoot", 2}, {"multiSelect", 0x10}, {"rubberSelect", 0x200}};
    for (const auto& each : kWords)
        if (std::strstr(text, each.word)) options |= each.bit;
}

// The selector exists exactly while type-ahead is on. Turning it on twice keeps the present
// selector, turning it off drops it. It works through getFirstItem, getNextItem and selectItem
// below.
void GTreeViewerBase::setTypeAhead(bool on) {
    setTreeFlag(kTreeTypeAhead, on);
    if (on && !keySelector) keySelector = new UKeySelector(this);
    if (!on) {
        releaseObject(keySelector);
        keySelector = nullptr;
    }
}

// The setting is stored in the informer and inverted, as a "no rename" bit. Changing it in one
// viewer changes it for every viewer of that informer; without an informer renaming is off.
bool GTreeViewerBase::isRenameEnabled() const {
    return informer && !(informer->flags & GTreeInformer::kInformerNoRename);
}

void GTreeViewerBase::setRenameEnabled(bool state) {
    if (!informer) return;
    informer->flags = state ? (informer->flags & ~GTreeInformer::kInformerNoRename)
                            : (informer->flags | GTreeInformer::kInformerNoRename);
}

// Stored like the rename setting: an inverted bit in the informer, shared by its viewers.
bool GTreeViewerBase::isDragEnabled() const {
    return informer && !(informer->flags & GTreeInformer::kInformerNoMove);
}

void GTreeViewerBase::setDragEnabled(bool state) {
    if (!informer) return;
    informer->flags = state ? (informer->flags & ~GTreeInformer::kInformerNoMove)
                            : (informer->flags | GTreeInformer::kInformerNoMove);
}

void GTreeViewerBase::setColumns(UColumnList* list) {
    // Setting the same list again must return here; the code below would take a second dependency
    // and redo the layout. Null is allowed and just lets the present list go.
    if (list == columns) return;
    if (list) list->addRef();
    if (columns) {
        columns->removeDependent(this);
        columns->release();
    }
    columns = list;
    if (!columns) return;
    columns->addDependent(this);
    // In the hierarchical viewer the first column holds the tree itself, and beginEdit takes the
    // width of visible column 0 as the edge of the edit field, so that column must not be moved
    // away.
    if (isKindOf("GTreeViewer"))
        if (UColumn* first = columns->getColumn(0)) first->flags &= ~UColumn::kMovable;
    // Layout and drawing wait until the view can receive attach events; before that, attached()
    // does the sizing.
    if (canReceiveAttachEvents()) {
        updateSize(true, false);
        redrawVisible();
    }
}

// --- the tree now ---

bool GTreeViewerBase::isInTree(const GTreeEntry* entry) const {
    // Only compares addresses during the walk and never looks into the given entry, so a pointer
    // to a freed entry may be passed. The cost grows with the size of the tree.
    GTree* tree = getTree();
    if (!entry || !tree || !tree->root) return false;
    for (GTreeIterator it(tree, GTreeIterator::kWalkAll); !it.isDone();)
        if (it.next() == entry) return true;
    return false;
}

void GTreeViewerBase::dropStaleEntries() {
    GTree* tree = getTree();
    // Addresses only: what left the tree is freed and must not even be cast.
    std::unordered_set<const void*> present;
    // Entries are stored under their CmObject address because the selection's list holds CmObject
    // pointers; both sides of the lookup must use the same base. Without a tree or root the set
    // stays empty and everything remembered counts as gone.
    if (tree && tree->root)
        for (GTreeIterator it(tree, GTreeIterator::kWalkAll); !it.isDone();)
            present.insert(static_cast<CmObject*>(it.next()));
    auto gone = [&](const void* entry) { return entry && !present.count(entry); };
    if (gone(static_cast<CmObject*>(anchor))) anchor = nullptr;
    if (gone(static_cast<CmObject*>(editEntry))) {
        editEntry = nullptr;
        if (editControl) {
            // The entry went with a refill: the edit has nothing to commit to.
            editState = -1;
            setEditControl(nullptr);
        }
    }
    if (informer && gone(static_cast<CmObject*>(informer->dropTarget))) informer->dropTarget = nullptr;
    if (auto* held = dynamic_cast<GTreeSelection*>(selection)) {
        // Stale elements are gathered first and removed afterwards, since removing one while
        // walking would pull the list node from under the loop.
        std::vector<CmObject*> stale;
        for (CmLinkedListNode* node = held->getEntries().getHead(); node; node = node->next)
            if (gone(node->element)) stale.push_back(node->element);
        for (CmObject* entry : stale)
            held->remove(entry);
    }
}

// --- rows ---

int32 GTreeViewerBase::countRows(GTreeIterator* it) {
    // Takes over the iterator and deletes it; callers must not use it again. A null iterator
    // counts as no rows.
    int32 count = 0;
    while (it && !it->isDone()) {
        it->next();
        ++count;
    }
    delete it;
    return count;
}

// Used by Paste and by drops from elsewhere. For a filled folder the tree is changed directly and
// the notice is deferred; for others the macro gets one insert command per object, so that undoing
// takes back the whole insertion together.
void GTreeViewerBase::insertConverted(GTreeEntry* folder, CmLinkedList& converted) {
    GTree* tree = getTree();
    // Informer-filled folders take the objects as they are; others through one undoable macro.
    if (folder->flags & GTreeEntry::kEntryFilled) {
        tree->insertObjects(folder, &converted);
        tree->deferChanged(kChanged);
        return;
    }
    auto* macro = new GTreeMacroCommand(tree);
    for (CmLinkedListNode* node = converted.getHead(); node; node = node->next)
        macro->commands.add(new GTreeInsertCommand(tree, folder, node->element, nullptr, false));
    performMacro(macro, nullptr, insertText.getText());
    macro->release();
}

// The caller owns the result and must delete it; it may be null. A hidden root is stepped over
// here, so row 0 is then the first entry below it. Row numbers throughout this code follow this
// iterator, and a walk started any other way would be off by one.
GTreeIterator* GTreeViewerBase::firstRowIterator() {
    GTreeIterator* it = newRowIterator();
    if (it && (treeFlags & kTreeHideRoot) && !it->isDone() && it->current() == getTree()->root) it->next();
    return it;
}

bool GTreeViewerBase::locateRow(GTreeRow& row) {
    // Completes a half-filled row. With an entry set it searches for that entry and ignores the
    // number; otherwise it searches by number. With a hidden root and A, B, C listed, number 2
    // yields C. An unlisted entry or a negative or too large number leaves the row untouched and
    // returns false.
    GTreeIterator* it = firstRowIterator();
    if (!it) return false;
    bool found = false;
    for (int32 index = 0; !it->isDone(); ++index) {
        // The depth belongs to the entry the iterator stands on, so it must be read before next()
        // moves on.
        const int32 depth = it->getDepth();
        GTreeEntry* entry = it->next();
        if (row.entry ? entry == row.entry : index == row.row) {
            row.row = index;
            row.entry = entry;
            row.depth = depth;
            found = true;
            break;
        }
    }
    delete it;
    return found;
}

bool GTreeViewerBase::getEntryRectOf(GTreeRow& row, URect& out) {
    return locateRow(row) && getEntryRect(row, out);
}

bool GTreeViewerBase::getRowAtPoint(const UPoint& where, GTreeRow& out) {
    // The reset clears the entry, which makes locateRow search by the number computed from the y
    // position.
    out = GTreeRow();
    out.row = getRowAt(where.y);
    if (out.row < 0) return false;
    return locateRow(out);
}

bool GTreeViewerBase::getEntryAtPoint(const UPoint& where, GTreeEntry** entry, int32* row) {
    GTreeRow found;
    if (!getRowAtPoint(where, found)) return false;
    if (entry) *entry = found.entry;
    if (row) *row = found.row;
    return true;
}

int32 GTreeViewerBase::indexOfEntry(GTreeEntry* entry) {
    GTreeRow row;
    row.entry = entry;
    // The answer is -1 for null and for entries that are not listed, such as those under a
    // collapsed folder in the hierarchical viewer.
    return entry && locateRow(row) ? row.row : -1;
}

// The horizontal room kept for the icon; text, highlight, focus frame and edit field all start
// behind it. A change here therefore moves all four.
int32 GTreeViewerBase::getIconWidth(GTreeEntry* entry) {
    if ((treeFlags & kTreeNoIcons) || !entry || !informer) return 0;
    UBitmap* bitmap = nullptr;
    if (entry->dataObject) {
        // An answer of 1 reserves the icon cell and any other non-zero answer reserves none. On 0
        // the entry's own icon decides, and after that whether the entry is a folder or has
        // sub-entries.
        const int32 answer = informer->getIcon(entry->dataObject, false, &bitmap);
        if (answer == 1) return kIconWidth;
        if (answer != 0) return 0;
    }
    if (informer->getEntryIcon(entry, false, &bitmap)) return kIconWidth;
    return entry->hasSubEntries() || (entry->flags & GTreeEntry::kEntryFolder) ? kIconWidth : 0;
}

// Brings one row into view and moves nothing when it is already fully visible. A scroll position
// still waiting to be delivered is applied first, as the visible rectangle would otherwise be out
// of date.
bool GTreeViewerBase::scrollRowIntoView(int32 row) {
    auto* scroller = dynamic_cast<UScrollView*>(findScrollView());
    if (scroller && scroller->getVerticalValue())
        FDependencies::instance->deliverDeferredChanges(scroller->getVerticalValue());
    URect visible;
    getVisibleRect(visible);
    const int32 top = getRowTop(row);
    // The requested rectangle is one pixel wide and starts at the visible left edge, so the view
    // scrolls vertically and keeps its horizontal position.
    if (top < visible.top || top + kRowHeight > visible.bottom)
        scrollIntoView(URect(visible.left, top, visible.left + 1, top + kRowHeight));
    return true;
}

void GTreeViewerBase::revealEntry(GTreeEntry* entry, bool withChildren) {
    if (!entry) return;
    GTreeRow row;
    row.entry = entry;
    if (!locateRow(row)) return;
    if (withChildren && isKindOf("GTreeViewer")) {
        URect rect;
        if (!getEntryRect(row, rect)) return;
        // The rectangle is extended over the rows below the entry: a rowCount of 3 adds three row
        // heights. A negative count adds nothing.
        rect.bottom += kRowHeight * std::max(0, entry->rowCount);
        URect visible;
        getVisibleRect(visible);
        if (!visible.contains(rect)) scrollIntoView(rect);
        return;
    }
    scrollRowIntoView(row.row);
}

void GTreeViewerBase::selectRow(GTreeRow& row, bool scroll) {
    // Scrolling comes first, so the selection is drawn where the row ends up.
    if (scroll && canReceiveAttachEvents()) scrollRowIntoView(row.row);
    URect rect;
    getEntryRect(row, rect);
    selectEntry(row, rect, true);
    if (viewerFlags & kViewerNotifyEntrySelected) sendEntrySelected(row.entry);
}

bool GTreeViewerBase::selectRowAt(int32 index, bool select) {
    GTreeRow row;
    row.row = index;
    URect rect;
    if (!locateRow(row)) return false;
    getEntryRect(row, rect);
    // In a multi-select viewer the row joins the present selection, otherwise it replaces it.
    // Unlike selectRow, this sends no "Entry Selected" message and does not scroll.
    if (select)
        selectEntry(row, rect, !(treeFlags & kTreeMultiSelect));
    else
        deselectEntry(row, rect);
    return true;
}

void GTreeViewerBase::showEntry(GTreeEntry* entry, bool collapsePrevious, bool scroll) {
    // An entry that is not listed is ignored and the old selection stays. A null entry clears the
    // anchor instead; focusLost runs before that so that the old anchor row can still be found and
    // redrawn without its frame.
    if (entry) {
        GTreeRow row;
        row.entry = entry;
        if (locateRow(row)) selectRow(row, scroll);
        return;
    }
    if (canReceiveAttachEvents() && collapsePrevious) focusLost();
    anchor = nullptr;
}

void GTreeViewerBase::redrawEntry(GTreeEntry* entry, int32 index, bool eraseRow, bool noHighlight) {
    // Either the entry or a row number is enough. When both are given the entry wins, because
    // locateRow looks at it first.
    if (!entry && index < 0) return;
    GTreeRow row;
    row.entry = entry;
    row.row = index;
    if (!locateRow(row)) return;
    redrawRow(row, eraseRow, noHighlight);
}

void GTreeViewerBase::selectAll(bool select) {
    GTreeSelection* held = getTreeSelection();
    if (!held) return;
    // Notices are held off while the selection is rebuilt, so that the work in update() does not
    // run for every single row. Each setNotifying(false) needs its matching true, also when this
    // code is changed to return early.
    held->setNotifying(false);
    held->removeAll();
    if (select)
        if (GTreeIterator* it = firstRowIterator()) {
            while (!it->isDone())
                held->add(it->next());
            delete it;
        }
    held->setNotifying(true);
    redrawVisible();
}

void GTreeViewerBase::selectEntries(CmContainer* list, bool reveal) {
    GTreeSelection* held = getTreeSelection();
    if (!list || !held) return;
    // A single entry goes through showEntry, which handles scrolling and the entry-selected
    // message. The path below is for several entries and sends no such message.
    if (list->getCount() == 1) {
        showEntry(static_cast<GTreeEntry*>(list->at(0)), false, reveal);
        return;
    }
    anchor = static_cast<GTreeEntry*>(list->at(0));
    held->setNotifying(false);
    held->removeAll();
    URect bounds;
    CmIterator* it = list->newIterator();
    while (CmObject* each = it->next()) {
        auto* entry = static_cast<GTreeEntry*>(each);
        held->add(entry);
        GTreeRow row;
        row.entry = entry;
        URect rect;
        // An entry that is not listed is selected all the same but adds nothing to the rectangle
        // that is scrolled to.
        if (reveal && getEntryRectOf(row, rect)) {
            if (bounds.isEmpty())
                bounds = rect;
            else
                bounds.join(rect);
        }
    }
    delete it;
    held->setNotifying(true);
    if (reveal && !bounds.isEmpty()) {
        URect visible;
        getVisibleRect(visible);
        // The sides are cut to the visible range, so that revealing long or deeply indented rows
        // scrolls up or down but not sideways.
        bounds.left = std::max(bounds.left, visible.left);
        bounds.right = std::min(bounds.right, visible.right);
        scrollIntoView(bounds);
    }
    redrawVisible();
}

bool GTreeViewerBase::selectMatching(GTreeEntryMatcher& matcher) {
    GTree* tree = getTree();
    GTreeSelection* held = getTreeSelection();
    if (!tree || !held) return false;
    CmLinkedList found;
    // Without a match the method ends here, before anything is collapsed or deselected, and the
    // viewer stays as it was.
    if (!tree->collectEntries(&matcher, &found) || found.isEmpty()) return false;
    tree->expandAll(false);
    held->setNotifying(false);
    held->removeAll();
    for (CmLinkedListNode* node = found.getHead(); node; node = node->next) {
        auto* entry = static_cast<GTreeEntry*>(node->element);
        held->add(entry);
        // The ancestors are gathered from the entry upwards and then opened in reverse, root
        // first, so a folder is expanded only after those above it are open.
        std::vector<GTreeEntry*> up;
        for (GTreeEntry* parent = entry->getParentEntry(); parent; parent = parent->getParentEntry())
            up.push_back(parent);
        for (auto it = up.rbegin(); it != up.rend(); ++it)
            if (!((*it)->flags & GTreeEntry::kEntryExpanded)) tree->setExpanded(*it, true);
    }
    held->setNotifying(true);
    // Expanding changed the number of rows. The frame must have its new height before the first
    // match can be scrolled to.
    updateSize(true, true);
    anchor = static_cast<GTreeEntry*>(found.getHead()->element);
    redrawVisible();
    const int32 index = indexOfEntry(anchor);
    if (index >= 0) scrollRowIntoView(index);
    return true;
}

bool GTreeViewerBase::scrollToColumn(int32 index) {
    if (!columns) return false;
    UColumn* column = columns->getVisibleColumn(index);
    if (!column) return false;
    int32 left = 0;
    // The left edge is the sum of the visible columns before it. With widths 100, 60 and 80, index
    // 2 spans 160 to 240.
    for (int32 i = 0; i < index; ++i)
        left += columns->getVisibleColumn(i)->width;
    const int32 right = left + column->width;
    URect visible;
    getVisibleRect(visible);
    if (left < visible.left || right > visible.right)
        if (auto* scroller = dynamic_cast<UScrollView*>(findScrollView()))
            if (UScrollValue* value = scroller->getHorizontalValue()) {
                value->setValueNotify(left, true);
                // Delivers the new scroll position now instead of at the next idle, so the caller
                // finds the column in place.
                FDependencies::instance->deliverDeferredChanges(nullptr);
            }
    // Tells whether the whole column fits into the visible width, not whether scrolling took
    // place. The rectangle was read before the scroll, which does not matter as only its width is
    // used.
    return visible.getWidth() >= column->width;
}

void GTreeViewerBase::updateSize(bool recompute, bool fitHeight) {
    URect content;
    // A full recompute asks the subclass for the content size, and fitHeight then has no effect.
    // Otherwise the width comes from the columns alone, and the height is kept unless fitHeight
    // asks for it to follow the row count.
    if (!columns || recompute) {
        getContentSize(content);
    } else {
        getClientBounds(content);
        content.right = content.left + columns->getTotalWidth();
        if (fitHeight) content.bottom = content.top + getRowCount() * kRowHeight + 2 * topMargin;
    }
    int32 width = content.getWidth(), height = content.getHeight();
    UView* holder = getParent();
    // The frame is at least as large as the parent, so clicks and drops below the last row still
    // reach this viewer.
    if (holder) {
        width = std::max(width, holder->getWidth());
        height = std::max(height, holder->getHeight());
    }
    const URect frameNow = getFrame();
    const URect wanted(frameNow.left, frameNow.top, frameNow.left + width, frameNow.top + height);
    // An unchanged frame ends here; update() calls this on many notices and most need not touch
    // the layout.
    if (wanted == frameNow) return;
    if (holder)
        holder->setChildFrame(this, wanted, true);
    else
        setFrame(wanted, false);
}

void GTreeViewerBase::reportToWindow(int32 tag) {
    UWindow* window = getWindow();
    if (!window) return;
    // A temporary value object carries the tag to the window, which receives it like a change
    // notice from a control with that tag. It is released here again, after the synchronous call.
    auto* value = new UIntValue(0, 1);
    value->setTag(tag);
    value->setValue(1);
    window->update(value, 1);
    value->release();
}

void GTreeViewerBase::sendEntrySelected(GTreeEntry* entry) {
    UWindow* window = getWindow();
    if (!entry || !window) return;
    FMessage message("Entry Selected");
    message.setObject("Viewer", this, 0);
    message.setObject("Entry", entry, 0);
    window->notify(&message);
}

// --- drawing ---

const UBrush& GTreeViewerBase::rowBackground() const {
    // The informer's brush takes precedence over the view's own background. Rows erased one by one
    // must use this too, or they would stand out from the rest.
    if (informer)
        if (const UBrush* own = informer->appearance.getBrush()) return *own;
    return getBackground();
}

void GTreeViewerBase::drawGridLines(UDrawPort* port, const URect& rect) {
    if (!informer || !(treeFlags & (kTreeColumnLines | kTreeRowLines))) return;
    port->setPen(UPen(informer->appearance.columnLineColor));
    // Column lines need at least two visible columns. A line takes the last pixel of its column:
    // widths 100 and 60 give lines at x = 99 and, only with kTreeLastColumnEnds, at x = 159.
    if ((treeFlags & kTreeColumnLines) && columns && columns->countVisibleColumns() >= 2) {
        const int32 count = columns->countVisibleColumns();
        int32 x = 0;
        for (int32 i = 0; i < count; ++i) {
            x += columns->getVisibleColumn(i)->width;
            if (i == count - 1 && !(treeFlags & kTreeLastColumnEnds)) break;
            if (x >= rect.left) {
                port->moveTo(UPoint(x - 1, rect.top));
                port->lineTo(UPoint(x - 1, rect.bottom));
            }
            if (x > rect.right) break;
        }
    }
    // Starts with row 1, so the first row has no line above it. The loop has no row limit and ends
    // only because getRowTop grows with the row number; an override must keep that.
    if (treeFlags & kTreeRowLines)
        for (int32 i = 1;; ++i) {
            const int32 y = getRowTop(i);
            if (y > rect.bottom) break;
            if (y >= rect.top) {
                port->moveTo(UPoint(rect.right, y));
                port->lineTo(UPoint(rect.left, y));
            }
        }
}

namespace {
// A bitmap in the 20 x 16 icon cell at (x, y): one that fits is centred at its own size, any
// other is scaled into 16 x 16 at the cell's origin.
void drawInIconCell(UDrawPort* port, UBitmap* bitmap, int32 x, int32 y) {
    const int32 width = bitmap->getWidth(), height = bitmap->getHeight();
    const URect source(0, 0, width, height);
    // A 16 x 12 bitmap in the cell at (0, 0) lands at (2, 2) to (18, 14). One of 32 x 32 is scaled
    // to 16 x 16 and is not centred.
    if (width <= 20 && height <= 16)
        port->drawBitmapRect(bitmap, source,
                             URect(x + (20 - width) / 2, y + (16 - height) / 2, x + (20 - width) / 2 + width,
                                   y + (16 - height) / 2 + height),
                             0);
    else
        port->drawBitmapRect(bitmap, source, URect(x, y, x + 16, y + 16), 0);
}

// The icon dictionary's folder bitmap in the 20 x 16 cell; false when it has none.
bool drawDictionaryFolder(UDrawPort* port, int32 x, int32 y, bool open) {
    UIconDict* icons = UIconDict::getInstance();
    UBitmap* bitmap = icons ? (open ? icons->getOpenFolderIcon() : icons->getFolderIcon()) : nullptr;
    if (!bitmap) return false;
    drawInIconCell(port, bitmap, x, y);
    return true;
}

// The icon dictionary's bitmap is preferred; the shape below is only drawn when there is none. All
// coordinates in it are relative to the cell's corner and are shifted by the two helpers.
void drawFolderGlyph(UDrawPort* port, int32 x, int32 y, bool open, const UColor& fill) {
    if (drawDictionaryFolder(port, x, y, open)) return;
    auto poly = [&](std::initializer_list<FTypes::Point> points) {
        UPolygon polygon;
        bool first = true;
        for (const FTypes::Point& p : points) {
            const FTypes::Point at(x + p.x, y + p.y);
            if (first)
                polygon.moveTo(at);
            else
                polygon.addPoint(at);
            first = false;
        }
        return polygon;
    };
    auto line = [&](std::initializer_list<FTypes::Point> points, int standard) {
        port->setPen(UPen(standard));
        bool first = true;
        for (const FTypes::Point& p : points) {
            const FTypes::Point at(x + p.x, y + p.y);
            if (first)
                port->moveTo(at);
            else
                port->lineTo(at);
            first = false;
        }
    };
    UPolygon body = poly({{3, 14}, {17, 14}, {17, 5}, {8, 5}, {8, 2}, {3, 2}, {3, 14}});
    port->setBrush(UBrush(fill));
    port->fillPolygon(body);
    port->setPen(UPen(10));
    port->framePolygon(body);
    if (!open) line({{17, 6}, {4, 6}, {4, 12}}, 1);
    line({{3, 13}, {16, 13}, {16, 6}}, 0);
    // The open folder's front flap is painted last so that it covers the body. It uses the brush
    // set for the body, which must still be selected here.
    if (open) {
        UPolygon flap = poly({{3, 14}, {0, 8}, {14, 8}, {17, 14}});
        port->fillPolygon(flap);
        port->setPen(UPen(10));
        port->framePolygon(flap);
    }
}
} // namespace

void GTreeViewerBase::drawIcon(UDrawPort* port, const UPoint& at, GTreeEntry* entry) {
    if ((treeFlags & kTreeNoIcons) || !entry || !informer) return;
    // The open form is shown for the current folder, except in a viewer that selects full rows.
    const bool open = (entry->flags & GTreeEntry::kEntryCurrentFolder) && !(viewerFlags & kViewerFullRowSelect);
    UBitmap* bitmap = nullptr;
    int32 answer = 0;
    // For an entry with a data object the informer's icon for that object comes first and the
    // entry's own icon second. Without a data object the entry's icon comes first, then the
    // appearance's folder icons, where the closed one stands in for a missing open one.
    if (entry->dataObject) {
        answer = informer->getIcon(entry->dataObject, open, &bitmap);
        if (answer != 1) {
            bitmap = nullptr;
            if (!informer->getEntryIcon(entry, open, &bitmap)) bitmap = nullptr;
        }
    } else if (!informer->getEntryIcon(entry, open, &bitmap)) {
        bitmap = open && informer->appearance.openFolderIcon ? informer->appearance.openFolderIcon
                                                             : informer->appearance.folderIcon;
    }
    if (bitmap) {
        drawInIconCell(port, bitmap, at.x, at.y);
        return;
    }
    // Last resort for folders without a bitmap. An answer of -1 from getIcon suppresses the drawn
    // folder as well.
    if (entry->isFolder() && answer != -1)
        drawFolderGlyph(port, at.x, at.y, open, informer->appearance.folderGlyphColor);
}

int32 GTreeViewerBase::drawEntryContent(UDrawPort* port, const URect& rect, GTreeEntry* entry, bool noHighlight,
                                        bool drawFocus) {
    // Draws icon, highlight, text and focus frame of one entry and returns the width used, 0 when
    // there is nothing to draw. It does not erase the background; that is up to the caller.
    if (!port || !entry || !informer) return 0;
    const char* text = textOf(getTree(), entry);
    // An empty text is treated like none: no highlight is drawn and the width is that of the icon
    // alone.
    if (text && !*text) text = nullptr;
    const int32 iconWidth = getIconWidth(entry);
    int32 width = iconWidth;
    if (text) {
        UFont* font = informer->getFont();
        const int32 textWidth = font ? measureStringWidth(*font, text) : 0;
        auto* held = dynamic_cast<GTreeSelection*>(selection);
        const bool highlighted = !noHighlight && ((held && held->holdsEntry(entry)) || entry == informer->dropTarget);
        // The drop target is highlighted even when it is not selected, and its colour wins when it
        // is both. The coloured area begins behind the icon.
        if (highlighted) {
            port->setBrush(UBrush(entry == informer->dropTarget ? informer->appearance.dropColor
                                                                : informer->appearance.selectBackColor));
            port->fillRect(
                URect(rect.left + iconWidth, rect.top, rect.left + iconWidth + textWidth + 5, rect.top + kRowHeight));
            // The flag is static and thus common to all informers. It must be back at false before
            // this method returns, or the next row would be treated as selected too.
            GTreeInformer::selectedRowDrawing = true;
        }
        if (iconWidth > 0) drawIcon(port, UPoint(rect.left, rect.top), entry);
        // The font is asked for again, now with selectedRowDrawing set for a highlighted row; the
        // first answer served only to measure the text.
        font = informer->getFont();
        if (font) port->setFont(*font);
        port->drawStringInRect(text, URect(rect.left + iconWidth, rect.top, rect.right, rect.top + kRowHeight), 1, 3);
        GTreeInformer::selectedRowDrawing = false;
        // With an icon width of 20 and a text 50 pixels wide this is 74. The focus frame below
        // ends at width + 1 = 75, the same edge as the highlight at 20 + 50 + 5.
        width = textWidth + 4 + iconWidth;
    } else if (iconWidth > 0) {
        drawIcon(port, UPoint(rect.left, rect.top), entry);
    }
    // The frame depends on the anchor, not on the selection. focusLost relies on this test when it
    // wants the row drawn without a frame.
    if (drawFocus && entry == anchor && width > 0 && hasFocus()) {
        port->setPen(UPen(informer->appearance.focusColor));
        port->frameRect(URect(rect.left + iconWidth, rect.top, rect.left + width + 1, rect.top + kRowHeight));
    }
    return width;
}

bool GTreeViewerBase::drawEntry(UDrawPort* port, GTreeEntry* entry, bool eraseRow, bool noHighlight) {
    GTreeRow row;
    row.entry = entry;
    URect rect;
    if (!getEntryRectOf(row, rect)) return false;
    // A transparent viewer cannot paint a single row, since what lies behind must be painted
    // first; the area is invalidated and the window updated at once. While drawing is suspended
    // the area is only marked.
    if (isDrawingSuspended() || (treeFlags & kTreeTransparent)) {
        URect grown(rect);
        // A negative inset enlarges the rectangle by one pixel on every side, so that lines on the
        // row's border are repainted too.
        grown.inset(-1);
        invalidate(grown);
        if (!isDrawingSuspended())
            if (UWindow* window = getWindow()) window->update(true);
        return true;
    }
    if (eraseRow) {
        port->setBrush(rowBackground());
        port->fillRect(URect(rect.left, rect.top, rect.right + 1, rect.bottom));
        drawGridLines(port, rect);
    }
    drawEntryContent(port, rect, entry, noHighlight, true);
    return true;
}

bool GTreeViewerBase::redraw(const URect& rect) {
    // Returns false when there is nothing on screen to draw on. The rest follows the same rule as
    // drawEntry for transparent and suspended viewers.
    if (!isShown() || !canReceiveAttachEvents()) return false;
    if (isDrawingSuspended() || (treeFlags & kTreeTransparent)) {
        invalidate(rect);
        if (!isDrawingSuspended())
            if (UWindow* window = getWindow()) window->update(true);
        return true;
    }
    return GViewer::redraw(rect);
}

// --- focus, mouse over ---

void GTreeViewerBase::focusGained() {
    // While a cell editor moves from one cell to the next, focus goes back and forth; the flag
    // keeps the anchor row from flickering during that.
    if (anchor && !isDrawingSuspended() && !(treeFlags & kTreeMovingCellEditor)) redrawEntry(anchor, -1, true, false);
    GViewer::focusGained();
}

void GTreeViewerBase::focusLost() {
    if (anchor && !isDrawingSuspended() && !(treeFlags & kTreeMovingCellEditor)) {
        // The anchor is taken away just for this redraw, so that drawEntryContent leaves out the
        // focus frame, and is then put back. The viewer thus still knows its row when focus
        // returns.
        GTreeEntry* kept = anchor;
        anchor = nullptr;
        redrawEntry(kept, -1, true, false);
        anchor = kept;
    }
    GViewer::focusLost();
}

bool GTreeViewerBase::mouseMoved(const UPoint& where) {
    if ((treeFlags & kTreeRollover) && informer) {
        // Outside the rows the informer hears a null entry and row -1, though the column may still
        // be valid. Without columns the column is -1.
        GTreeRow row;
        const bool found = getRowAtPoint(where, row);
        const int32 column = columns ? columns->getColumnNumberAt(where.x) : -1;
        informer->rollover(found ? row.entry : nullptr, found ? row.row : -1, column);
    }
    return GViewer::mouseMoved(where);
}

bool GTreeViewerBase::mouseEntered(const UPoint& where) {
    // While an in-place edit is open the viewer does not react to the mouse coming in, which
    // leaves the edit control undisturbed.
    if (editControl) return false;
    return GViewer::mouseEntered(where);
}

bool GTreeViewerBase::mouseExited(const UPoint& where) {
    if ((treeFlags & kTreeRollover) && informer) informer->rollover(nullptr, -1, -1);
    return GViewer::mouseExited(where);
}

bool GTreeViewerBase::attached(UView* newParent) {
    const bool result = GViewer::attached(newParent);
    // The parent's size is the lower limit in updateSize, so the frame must be worked out anew for
    // each parent.
    updateSize(true, true);
    return result;
}

// --- click tracking ---

bool GTreeViewerBase::trackClick(const UPoint& where) {
    // Runs the whole press, up to the release of the button, and selects along the way. The result
    // is false when tracking ended on the pressed row, which means a plain click; it is true when
    // it ended on another row or when the press was handled without tracking.
    dropStaleEntries();
    GTreeRow pressed;
    URect entryRect;
    if (!getRowAtPoint(where, pressed)) return true;
    getEntryRect(pressed, entryRect);
    if (columns) editColumn = columns->getColumnNumberAt(where.x);
    UController* controller = UController::getController();
    const int32 modifiers = UController::getCurrentModifiers();
    GTreeSelection* held = getTreeSelection();
    const bool multi = (treeFlags & kTreeMultiSelect) != 0;
    // With Control or Command the pressed row is switched on or off without touching the others,
    // and there is no dragging of a range.
    if (multi && (modifiers & (UKeyCode::kControl | UKeyCode::kCommand))) {
        if (held && held->holdsEntry(pressed.entry)) {
            deselectEntry(pressed, entryRect);
        } else {
            selectEntry(pressed, entryRect, false);
            if (viewerFlags & kViewerNotifyEntrySelected) sendEntrySelected(pressed.entry);
        }
        return true;
    }
    if (!held) return true;
    URubberBand* band = nullptr;
    if (treeFlags & kTreeRubberBand) band = new URubberBand(this, URect(where, where), where, 0x8028);
    const int32 startDepth = pressed.depth;
    GTreeEntry* startParent = pressed.entry->getParentEntry();
    const bool crossParents = informer && (informer->flags & GTreeInformer::kInformerCrossSelect);
    // No row has the number -1, so the first pass always counts as a change of row and makes the
    // initial selection.
    int32 lastRow = -1, lastColumn = editColumn, rangeAnchor = pressed.row;
    bool firstPass = true;
    UPoint mouse(where);
    for (;;) {
        GTreeRow current;
        // A mouse above or below the rows counts as the first or last one: with 5 rows, position 9
        // becomes row 4. The inner max keeps the upper limit from falling below 0, which
        // std::clamp does not allow.
        current.row = std::clamp(getRowAt(mouse.y), 0, std::max(0, getRowCount() - 1));
        const bool located = locateRow(current);
        if (located && current.row != lastRow) {
            if (band) band->hide();
            if (multi) {
                if (firstPass) {
                    // With Shift the range grows from the first selected entry if that is still
                    // listed. Otherwise the pressed row becomes the only selected one and the
                    // fixed end of the range.
                    const int32 first = (modifiers & UKeyCode::kShift) ? indexOfEntry(held->firstEntry()) : -1;
                    if (first >= 0) {
                        rangeAnchor = first;
                    } else {
                        selectEntry(pressed, entryRect, true);
                        if (viewerFlags & kViewerNotifyEntrySelected) sendEntrySelected(pressed.entry);
                    }
                }
                // The range between the anchor row and the row under the mouse, on one level
                // unless rows of other parents may join.
                const int32 low = std::min(rangeAnchor, current.row), high = std::max(rangeAnchor, current.row);
                // The rows are copied before any is selected or deselected, so the iterator is
                // already gone when the virtual select methods run.
                GTreeIterator* it = firstRowIterator();
                std::vector<GTreeRow> rows;
                for (int32 r = 0; it && !it->isDone(); ++r) {
                    GTreeRow each;
                    each.row = r;
                    each.depth = it->getDepth();
                    each.entry = it->next();
                    rows.push_back(each);
                }
                delete it;
                for (GTreeRow& each : rows) {
                    const bool sameLevel =
                        crossParents || (each.depth == startDepth && each.entry->getParentEntry() == startParent);
                    // Only the rows whose state differs are changed. With the fixed end at row 2
                    // and the mouse going from row 5 back to row 3, rows 4 and 5 are deselected
                    // and rows 2 and 3 are left alone.
                    const bool inside = each.row >= low && each.row <= high && sameLevel;
                    const bool holds = held->holdsEntry(each.entry);
                    URect rect;
                    if (inside != holds) getEntryRect(each, rect);
                    if (inside && !holds)
                        selectEntry(each, rect, false);
                    else if (!inside && holds)
                        deselectEntry(each, rect);
                }
            } else {
                URect rect;
                getEntryRect(current, rect);
                selectEntry(current, rect, true);
                if (viewerFlags & kViewerNotifyEntrySelected) sendEntrySelected(current.entry);
            }
            lastRow = current.row;
        } else if (located && columns && current.entry == anchor) {
            // Within the anchor row, moving into another column changes no selection but redraws
            // the row once per column entered.
            const int32 column = columns->getColumnNumberAt(mouse.x);
            if (column != lastColumn) {
                lastColumn = column;
                redrawRow(current, true, false);
            }
        }
        firstPass = false;
        // The preference editor ends a tracking from outside.
        if ((treeFlags & kTreeSinglePass) || gTreeTrackingStop) break;
        if (!controller || !controller->idleWhileTracking()) break;
        // Ends the tracking as soon as the first mouse button is up. The selection then stays as
        // the last pass left it.
        if (!(UView::getMouseButtons() & 1)) break;
        getMousePosition(mouse);
        URect visible;
        getVisibleRect(visible);
        // Dragging past the visible part scrolls towards the mouse. The rubber band is hidden
        // first and drawn again at the new place afterwards.
        if (!visible.pointInside(mouse)) {
            if (band) band->hide();
            scrollPointIntoView(mouse);
        }
        if (band) band->trackTo(mouse);
    }
    // Reset on the way out, so that a stop asked for during this tracking does not end the next
    // one after its first pass.
    gTreeTrackingStop = false;
    if (band) {
        band->hide();
        band->release();
    }
    return lastRow != pressed.row;
}

// --- keys ---

bool GTreeViewerBase::keyDown(const UKeyCode& key) {
    dropStaleEntries();
    return commonKeyDown(key) || GViewer::keyDown(key);
}

bool GTreeViewerBase::commonKeyDown(const UKeyCode& key) {
    // Type-ahead sees each key first and may consume it before it acts as a command.
    if (keySelector && keySelector->keyDown(key)) return true;
    // Zero when the key carries a character. The cases for moving keys turn such a key down by
    // testing for 0, while Return and Escape do not look at this and act either way.
    const uint8 vk = key.character ? 0 : key.virtualKey;
    const uint8 mods = key.modifiers;
    // Goes to a row by number and does nothing when it is already the anchor or when there is no
    // such row. End in an empty viewer asks for row -1 and ends here as well.
    auto selectIndex = [&](int32 index) {
        GTreeRow row;
        row.row = index;
        if (locateRow(row) && row.entry != anchor) selectRow(row, true);
    };
    switch (key.virtualKey) {
    case kLeftKey:
    case kRightKey:
        if (mods || vk == 0) return false;
        if (anchor)
            arrowKey(vk == kLeftKey);
        else
            selectIndex(0);
        return true;
    case kHomeKey:
    case kEndKey:
        if (mods || vk == 0) return false;
        selectIndex(vk == kHomeKey ? 0 : getRowCount() - 1);
        return true;
    case kReturnKey:
        // In a dialog list, Return is reported to the window with tag 1 and still counts as not
        // handled, so that the key travels on.
        if (treeFlags & kTreeDialogList) {
            reportToWindow(1);
            return false;
        }
        if (!anchor) return false;
        openAnchor();
        return true;
    case kEscapeKey:
        // Escape closes the window only if it is a popup; elsewhere the key is left to others.
        if (UWindow* window = getWindow())
            if (window->isKindOf("UPopupWindow")) {
                window->close();
                return true;
            }
        return false;
    case kUpKey:
    case kDownKey:
    case kPageUpKey:
    case kPageDownKey: {
        // Shift is accepted only in a multi-select viewer. Any other modifier, or a combination
        // with Shift, leaves the key unhandled.
        const bool shift = mods == UKeyCode::kShift && (treeFlags & kTreeMultiSelect);
        if (vk == 0 || (mods && !shift)) return false;
        // Moving to another row ends an open edit first, and an uncancelled text is committed by
        // that. Keys passed on by the edit control arrive here too, which is why that control
        // holds a reference to itself during the call.
        setEditControl(nullptr);
        const int32 count = getRowCount();
        if (count <= 0) return true;
        if (!anchor) {
            selectIndex(0);
            return true;
        }
        if (shift) {
            GTreeSelection* held = getTreeSelection();
            // Shift with Page Up or Page Down is consumed without effect.
            if (vk == kPageUpKey || vk == kPageDownKey || !held) return true;
            // The first entry in the selection is the fixed end, the last one the moving end.
            const int32 first = indexOfEntry(held->firstEntry());
            const int32 last = indexOfEntry(held->lastEntry());
            if (first < 0 || last < 0) return true;
            const bool up = vk == kUpKey;
            GTreeRow row;
            URect rect;
            // Moving away from the fixed end adds the next row, moving towards it drops the last
            // one. With first 3 and last 5, Up deselects row 5; with first and last both 3, Up
            // adds row 2.
            if (up ? last <= first : last >= first) {
                row.row = last + (up ? -1 : 1);
                // At the top or bottom there is no further row; the key is consumed and nothing
                // changes.
                if (row.row < 0 || row.row >= count || !locateRow(row)) return true;
                getEntryRect(row, rect);
                selectEntry(row, rect, false);
            } else {
                row.row = last;
                if (!locateRow(row)) return true;
                getEntryRect(row, rect);
                deselectEntry(row, rect);
            }
            scrollRowIntoView(row.row);
            return true;
        }
        // An anchor that is not listed at the moment counts as row 0.
        const int32 at = std::max(0, indexOfEntry(anchor));
        URect visible;
        getVisibleRect(visible);
        // As many rows as fit fully into the visible height, but at least one, so that the page
        // keys still move in a very low view.
        const int32 page = std::max(1, visible.getHeight() / kRowHeight);
        int32 to = at;
        if (vk == kUpKey) to = at - 1;
        if (vk == kDownKey) to = at + 1;
        if (vk == kPageUpKey) to = at - page;
        if (vk == kPageDownKey) to = at + page;
        // Stops at the ends instead of wrapping: from row 3 with a page of 10, Page Up gives -7
        // and thus row 0.
        to = std::clamp(to, 0, count - 1);
        GTreeRow row;
        row.row = to;
        if (locateRow(row)) selectRow(row, true);
        return true;
    }
    default:
        return false;
    }
}

// --- type-ahead ---

const char* GTreeViewerBase::getFirstItem(int32& index, void* context) {
    // The iterator is kept between the type-ahead calls and is owned by the viewer. A walk that
    // never reached selectItem is dropped here. The search starts at the anchor, so that repeated
    // typing can go on from the present row.
    delete keyIterator;
    keyIterator = firstRowIterator();
    index = 0;
    if (!keyIterator || keyIterator->isDone()) return nullptr;
    if (anchor) {
        GTreeIterator* it = keyIterator;
        int32 at = 0;
        while (!it->isDone() && it->current() != anchor) {
            it->next();
            ++at;
        }
        if (it->isDone()) {
            // An unlisted anchor: the walk stands on the last row, so that the first row is the
            // first one offered.
            delete keyIterator;
            keyIterator = firstRowIterator();
            keyIterator->toLast();
            at = getRowCount() - 1;
        }
        index = at;
    }
    return textOf(getTree(), keyIterator->current());
}

const char* GTreeViewerBase::getNextItem(int32& index, void* context) {
    if (!keyIterator) return nullptr;
    // Steps on and, past the last row, begins again with row 0. The walk has no end of its own;
    // the caller has to notice when it is back at the start.
    keyIterator->next();
    ++index;
    if (keyIterator->isDone()) {
        delete keyIterator;
        keyIterator = firstRowIterator();
        index = 0;
        if (!keyIterator || keyIterator->isDone()) return nullptr;
    }
    return textOf(getTree(), keyIterator->current());
}

void GTreeViewerBase::selectItem(int32 index, void* context) {
    // The row comes from where the iterator stands, and the index only tells whether something was
    // found. A negative index selects nothing but still ends the walk.
    if (index >= 0 && keyIterator && !keyIterator->isDone()) {
        GTreeRow row;
        row.entry = keyIterator->current();
        if (locateRow(row)) selectRow(row, true);
    }
    // Dropped at once, because a change of the tree would leave it pointing at old entries.
    delete keyIterator;
    keyIterator = nullptr;
}

// --- changes ---

void GTreeViewerBase::update(CmObject* sender, int32 message) {
    // Tells the senders apart one after the other: the tree, the columns, the edit control or its
    // value, the selection, and last a single entry. The first match returns, so the order matters
    // when one is added.
    GTree* tree = getTree();
    if (!sender) return;
    if (sender == tree) {
        auto* held = dynamic_cast<GTreeSelection*>(selection);
        const int32 before = held ? held->getCount() : 0;
        dropStaleEntries();
        // If even one selected entry vanished, the rest of the selection is emptied as well
        // instead of going on with a part of what the user had chosen. The removal sends no
        // notices.
        if (held && held->getCount() != before) {
            held->setNotifying(false);
            held->removeAll();
            held->setNotifying(true);
        }
        updateSize(true, true);
        redrawVisible();
        return;
    }
    if (sender == columns) {
        if (columns->getFlags() & UColumnList::kSortColumnChanged) {
            if (tree && tree->root) {
                const int32 index = columns->getVisibleIndex(columns->getSortingColumn());
                // The key holds both column and direction: visible index 2 becomes 3 for ascending
                // and ~2 = -3 for descending. Counting from 1 keeps column 0 distinguishable in
                // both directions.
                tree->root->setSortKey(int16((columns->getFlags() & UColumnList::kDescending) ? ~index : index + 1));
                tree->sortAll();
            }
        } else {
            // Only widths can have changed here, so the rows are not counted again.
            updateSize(false, false);
        }
        redrawVisible();
        return;
    }
    if (editControl && (sender == editControl || sender == editControl->getValue())) {
        if (sender == editControl) {
            if (!(treeFlags & kTreeMovingCellEditor) && FMessenger::instance) {
                // The control is not closed within its own notice, as that could release it while
                // it is still running. The request is posted with the edit's tag and carried out
                // in notify. A disabled value marks a cancelled edit.
                auto* reset = new FMessage("ResetEditControl");
                reset->setInt("Tag", editControl->getTag());
                if (editControl->getValue() && !editControl->getValue()->isEnabled()) reset->setInt("Canceled", 1);
                FMessenger::instance->post(this, reset);
            }
        } else if (message != 2) {
            // The field has delivered its text, so the name is committed while the control stays
            // open; closing it later finds the rename already done.
            commitRename(editControl->getValue());
        }
        return;
    }
    if (sender == selection) {
        // The informer hears of the selection first, then the viewer's own dependents.
        if (informer) informer->selectionChanged(this);
        changed(kChanged);
        return;
    }
    if (auto* entry = dynamic_cast<GTreeEntry*>(sender)) {
        if (entry->flags & GTreeEntry::kEntryRefilling) {
            // The entries below this one are about to be replaced. The edit, the anchor and the
            // selected entries inside it are given up now, while contains() can still follow them.
            // Size and drawing wait for the later notice without this flag.
            setEditControl(nullptr);
            if (anchor && entry->contains(anchor, true)) anchor = nullptr;
            if (auto* held = dynamic_cast<GTreeSelection*>(selection)) {
                std::vector<CmObject*> inside;
                for (CmLinkedListNode* node = held->getEntries().getHead(); node; node = node->next)
                    if (entry->contains(static_cast<GTreeEntry*>(node->element), true)) inside.push_back(node->element);
                for (CmObject* each : inside)
                    held->remove(each);
            }
            return;
        }
        dropStaleEntries();
        updateSize(true, true);
        if (message & GTreeInformer::kUpdateRedraw) redrawVisible();
    }
}

// --- in-place renaming ---

bool GTreeViewerBase::beginEditEntry(GTreeEntry* entry) {
    GTreeRow row;
    row.entry = entry;
    URect rect;
    return getEntryRectOf(row, rect) && beginEdit(entry, rect);
}

bool GTreeViewerBase::beginEdit(GTreeEntry* entry, const URect& cell) {
    *editRect = cell;
    // Refused unless the entry is movable and, when it has a data object, the informer allows
    // renaming that object. The shared cell rectangle has already been overwritten at this point.
    if (!entry || !informer || !(entry->flags & GTreeEntry::kEntryMovable)) return false;
    if (entry->dataObject && !informer->canRename(entry->dataObject)) return false;
    const char* text = textOf(getTree(), entry);
    if (!text) return false;
    editEntry = entry;
    editColumn = informer->getNameColumn();
    editState = -1;
    const int32 iconWidth = getIconWidth(entry);
    // The field begins 2 pixels before the text and extends 2 pixels above and below the row,
    // making room for its border.
    URect rect(cell.left + iconWidth - 2, cell.top - 2, cell.right, cell.bottom + 2);
    if (isKindOf("GTreeViewer")) {
        URect visible;
        getVisibleRect(visible);
        int32 edge = visible.right;
        if (columns && columns->countVisibleColumns() >= 2) edge = columns->getVisibleColumn(0)->width;
        // The field reaches to the visible right edge or, with two or more columns, to the end of
        // the first. For a cell from 20 to 90 with an icon width of 20, the field starts at 38;
        // with a first column of 80 it ends at 95, and the minimum width of 60 moves that to 98.
        rect.right = std::max(cell.right + 5, edge);
        rect.right = std::max(rect.right, rect.left + 60);
    }
    auto* edit = new GCellEdit(rect, text);
    setEditControl(nullptr);
    // The value -1000 marks a rename that is still open. commitRename accepts no other state and
    // sets it back to -1, so one edit changes the name at most once.
    editState = -1000;
    setEditControl(edit);
    // setEditControl took its own reference, so the one from creation is given back.
    edit->release();
    return true;
}

void GTreeViewerBase::setEditControl(UTextEdit* edit) {
    // Replaces the open edit control, with null just closing it. The order for closing is: commit,
    // cut all connections, remove the view, give the focus back. Removing the view and moving the
    // focus can lead back here, and such a nested call must do nothing.
    if (settingEditControl) return;
    settingEditControl = true;
    if (UTextEdit* closing = editControl) {
        // Cleared before anything else happens, so notices caused by the closing are no longer
        // taken in update() for those of an open edit.
        editControl = nullptr;
        UValue* value = closing->getValue();
        // The extra reference keeps the value usable until the end, whatever the control does with
        // its own.
        if (value) value->addRef();
        // A disabled value stands for a cancelled edit, and then nothing is committed.
        if (value && value->isEnabled()) {
            // Asks the field to bring its value up to date with what has been typed, before the
            // value is read.
            FMessage sync("SyncValue");
            closing->notify(&sync);
            if (editEntry && informer && isInTree(editEntry))
                informer->cellEdited(editEntry, editColumn, value, editRect);
            if (editState == -1000 && editEntry && isInTree(editEntry)) {
                // A text typed but not yet delivered by the field.
                editControl = closing;
                commitRename(value);
                editControl = nullptr;
            }
        }
        closing->removeDependent(this);
        if (value) {
            value->removeDependent(this);
            // Changes of the value that still wait for delivery are dropped; they belong to an
            // edit that is over.
            FDependencies::instance->removeDeferredChanges(value);
            if (value->getController() == this) value->setController(nullptr, value->getTag(), false);
            value->release();
        }
        // Repaints the whole strip from the left edge, because the field was larger than the cell
        // and covered parts of its surroundings.
        URect row = closing->getFrame();
        row.left = 0;
        removeView(closing);
        invalidate(row);
        setWantsFocus(true);
        // Also removes a ResetEditControl message still waiting for this viewer, since the closing
        // it asks for has just been done.
        if (FMessenger* messenger = FMessenger::instance) messenger->cancelMessages(this, nullptr);
        closing->release();
        editState = -1;
        if (UController* controller = UController::getController())
            if (canReceiveAttachEvents()) controller->setFocus(this);
    }
    if (edit) {
        edit->addRef();
        editControl = edit;
        const int32 tag = nextEditTag();
        edit->setTag(tag);
        if (UValue* value = edit->getValue()) {
            // Notices from setting up the text are discarded before the viewer becomes a
            // dependent, so the initial text is not taken for one the user typed.
            FDependencies::instance->removeDeferredChanges(value);
            value->setController(this, tag, false);
            value->addDependent(this);
        }
        if (informer) {
            if (const UBrush* brush = informer->appearance.getBrush()) edit->setBrush(*brush);
            if (UFont* font = informer->getFont()) edit->setFont(*font);
        }
        addView(edit);
        edit->addDependent(this);
        if (UController* controller = UController::getController())
            if (canReceiveAttachEvents()) controller->setFocus(edit);
        // As long as the edit is open the viewer itself does not ask for focus, which stays with
        // the field. Closing turns this on again.
        setWantsFocus(false);
    }
    settingEditControl = false;
}

void GTreeViewerBase::commitRename(UValue* value) {
    // Called from update() when the field delivers its text and from setEditControl on closing.
    // Whichever comes first does the work, and only an edit of the name column counts.
    if (editState != -1000 || !informer || editColumn != informer->getNameColumn() || !value) return;
    // Set before the informer and the tree are called, so a notice they cause cannot commit the
    // same text again.
    editState = -1;
    GTree* tree = getTree();
    GTreeEntry* entry = editEntry;
    if (!tree || !entry || !isInTree(entry)) return;
    FTypes::String typed;
    value->toString(typed);
    const char* old = textOf(tree, entry);
    // An empty or unchanged name ends the edit quietly and leaves the entry as it was.
    if (typed.isEmpty() || (old && typed == old)) return;
    // For an entry with a data object the informer renames first and may refuse; the entry then
    // keeps its old name.
    if (entry->dataObject && !informer->rename(entry, typed.str())) return;
    entry->setName(typed.str());
    bool resorted = false;
    GTreeEntry* parent = entry->getParentEntry();
    if ((tree->flags & GTree::kTreeSortEntries) && parent) {
        // The neighbours are compared before and after sorting. If both are the same the entry did
        // not move, and redrawing its row is enough.
        GTreeEntry* before = entry->previousSibling();
        GTreeEntry* after = entry->nextSibling();
        parent->resortSubEntry(tree, entry);
        resorted = entry->previousSibling() != before || entry->nextSibling() != after;
    }
    updateSize(true, true);
    const bool filled = (entry->flags & GTreeEntry::kEntryFilled) != 0;
    // A row that kept its place is repainted as a strip over the full width, using the cell
    // remembered in editRect. After a move, or for a filled entry, the loop below redraws this
    // viewer completely; the informer's other viewers are redrawn in any case.
    if (!filled && !resorted) invalidate(URect(0, editRect->top, getWidth(), editRect->bottom));
    for (int32 i = 0; CmObject* each = informer->getViewer(i); ++i)
        if (auto* viewer = dynamic_cast<UView*>(each))
            if (viewer != this || resorted || filled) viewer->redrawVisible();
}

// --- Edit actions ---

int32 GTreeViewerBase::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("ResetEditControl")) {
        // The tag must be that of the open control. A message left over from an earlier edit
        // changes nothing, though it still counts as handled.
        if (editControl && editControl->getTag() == message->getInt("Tag")) {
            // Disabling the value makes setEditControl skip the commit.
            if (message->getInt("Canceled") > 0)
                if (UValue* value = editControl->getValue()) value->setEnabled(false);
            setEditControl(nullptr);
            if (!(UView::getMouseButtons() & 1)) editRow = -1;
        }
        return 1;
    }
    if (message->hasName("ContextMenu")) {
        UController* controller = UController::getController();
        if (controller && (controller->getClickButtons() & UController::kRightButton) && controller)
            controller->setFocus(this);
        if (auto* where = dynamic_cast<UPoint*>(message->getObject("Where"))) {
            // A context click on an unselected row selects it first through trackClick and ends
            // there. On a row already selected the whole selection is kept and the message goes on
            // to the base class.
            GTreeRow row;
            auto* held = dynamic_cast<GTreeSelection*>(selection);
            if (getRowAtPoint(*where, row) && held && !held->holdsEntry(row.entry)) {
                trackClick(*where);
                return 0;
            }
        }
        return GViewer::notify(message);
    }
    // The question whether an action is possible and the order to carry it out go through the same
    // code, so both depend on the same conditions.
    const bool asks = message->hasName("CanInterpret");
    if (asks || message->hasName("Interpret"))
        if (auto* action = dynamic_cast<GAction*>(message->getObject(GAction::kActionArgument)))
            if (action->getCategory() == "Edit") {
                if (!asks) dropStaleEntries();
                // The answer -2 means the action is not known here and is offered to the base
                // class; any other answer is final.
                const int32 answer = interpretEdit(action, asks);
                if (answer != -2) return answer;
            }
    return GViewer::notify(message);
}

int32 GTreeViewerBase::interpretEdit(GAction* action, bool canInterpret) {
    // When canInterpret is set, this must not change anything: a positive answer only means the
    // action is possible. Copy and Paste answer -1 when the informer does not use the clipboard.
    const FString& name = action->getName();
    GTree* tree = getTree();
    auto* held = dynamic_cast<GTreeSelection*>(selection);
    const bool clipboard = informer && (informer->flags & GTreeInformer::kInformerClipboard);
    if (name == "Delete") return deleteSelection(action, canInterpret);
    if (name == "Select All") {
        if (!(treeFlags & kTreeMultiSelect)) return 0;
        if (canInterpret) return 1;
        selectAll(true);
        return 2;
    }
    if (name == "Select None") {
        if (canInterpret) return held && held->getCount() > 0 ? 1 : 0;
        selectAll(false);
        return 1;
    }
    if (name == "Copy") {
        if (!held || !clipboard) return -1;
        if (held->getCount() == 0) return 0;
        UClipboard* board = UClipboard::instance;
        // The clipboard is emptied only when the copy is really made, not when the question is
        // asked.
        if (!canInterpret && board) board->removeAll();
        CmIterator* it = held->newIterator();
        int32 answer = canInterpret ? 0 : 1;
        while (CmObject* object = it->next()) {
            if (canInterpret) {
                answer = 1;
                break;
            }
            if (board) board->add(object);
        }
        delete it;
        return answer;
    }
    if (name == "Paste") {
        if (!held || !clipboard || !anchor || !tree) return -1;
        UClipboard* board = UClipboard::instance;
        CmLinkedList items;
        // Goes through the clipboard from the last item to the first. Without a clipboard the
        // index starts at -1 and nothing is collected.
        for (int32 i = board ? board->getCount() - 1 : -1; i >= 0; --i) {
            CmObject* item = board->getItem(i, "CmObject");
            // The item must suit the anchor, which is the folder pasted into. The informer is
            // asked about the anchor's data object if there is one, otherwise about the entry
            // itself.
            if (!item || !(anchor->flags & GTreeEntry::kEntryAcceptsEntries) ||
                !informer->canDrop(item, anchor->dataObject ? anchor->dataObject : anchor))
                continue;
            // One suitable item is enough to answer the question.
            if (canInterpret) return 1;
            items.add(item);
        }
        if (canInterpret) return 0;
        CmLinkedList converted;
        const bool convertedAll = informer->convertDropped(&items, &converted);
        if (converted.isEmpty()) return convertedAll ? 1 : 0;
        insertConverted(anchor, converted);
        return 1;
    }
    if (name == "Open") {
        if (!anchor || !informer || (informer->flags & GTreeInformer::kInformerNoCellClick)) return 0;
        if (canInterpret) return 1;
        GTreeRow row;
        row.entry = anchor;
        URect rect;
        getEntryRectOf(row, rect);
        const int32 column = informer->getNameColumn();
        if (columns) {
            int32 left = 0, right = 0;
            if (columns->getColumnRangeByNumber(column, left, right)) {
                // Narrows the row to the name column but keeps the indentation: a row starting at
                // 40 in a column from 0 to 120 gives 40 to 120.
                rect.left = std::max(rect.left, left);
                rect.right = right;
            }
        }
        editEntry = anchor;
        editColumn = column;
        editState = -1;
        informer->cellClicked(anchor, &rect, column, this, 4);
        return 1;
    }
    if (canInterpret) return 0;
    return -2;
}

int32 GTreeViewerBase::deleteSelection(GAction* action, bool canInterpret) {
    auto* held = dynamic_cast<GTreeSelection*>(selection);
    GTree* tree = getTree();
    if (!held || held->getCount() == 0 || !tree) return 0;
    if (canInterpret) return 1;
    // Closes the edit while its entry still exists; afterwards that entry may be among the deleted
    // ones.
    setEditControl(nullptr);
    // The first selected row in row order.
    int32 remembered = 0;
    if (GTreeIterator* it = firstRowIterator()) {
        for (int32 r = 0; !it->isDone(); ++r)
            if (held->holdsEntry(it->next())) {
                remembered = r;
                break;
            }
        delete it;
    }
    CmLinkedList entries;
    GTreeEntry* commonParent = nullptr;
    bool oneParent = true, anyFilledParent = false;
    for (CmLinkedListNode* node = held->getEntries().getHead(); node; node = node->next) {
        auto* entry = static_cast<GTreeEntry*>(node->element);
        // The root is left out without a message, so a selection of only the root deletes nothing
        // and still counts as handled.
        if (entry == tree->root) continue;
        GTreeEntry* parent = entry->getParentEntry();
        if (entries.isEmpty())
            commonParent = parent;
        else if (parent != commonParent)
            oneParent = false;
        if (parent && (parent->flags & GTreeEntry::kEntryFilled)) anyFilledParent = true;
        entries.add(entry);
    }
    if (entries.isEmpty()) return 1;
    // Entries of different parents may be deleted together only if none of these parents is filled
    // by the informer.
    const bool uniform = oneParent || !anyFilledParent;
    // The informer is asked first. With 0 it leaves the deletion to the code below, with 1 it has
    // done it and only the new selection remains to be made, and any other answer ends the action
    // here.
    const int32 informerAnswer = informer ? informer->deleteEntries(&entries) : 0;
    if (informerAnswer != 0 && informerAnswer != 1) return 1;
    if (informerAnswer == 0) {
        // Entries the tree does not let go are taken out of the list; the others are still
        // deleted.
        std::vector<CmObject*> fixed;
        for (CmLinkedListNode* node = entries.getHead(); node; node = node->next)
            if (!tree->canRemove(static_cast<GTreeEntry*>(node->element), false)) fixed.push_back(node->element);
        for (CmObject* each : fixed)
            entries.remove(each);
        if (!uniform || entries.isEmpty()) return 1;
        // Below a filled folder the tree removes the entries directly and the notice is deferred.
        // Elsewhere a macro holds one remove command per entry, so they form a single step.
        if (oneParent && commonParent && (commonParent->flags & GTreeEntry::kEntryFilled)) {
            if (!tree->removeEntries(&entries)) return 1;
            tree->deferChanged(kChanged);
        } else {
            // The selection is emptied first: the commands free entries it still points at.
            held->setNotifying(false);
            held->removeAll();
            held->setNotifying(true);
            anchor = nullptr;
            auto* macro = new GTreeMacroCommand(tree);
            for (CmLinkedListNode* node = entries.getHead(); node; node = node->next)
                macro->commands.add(new GTreeRemoveCommand(tree, static_cast<GTreeEntry*>(node->element), false));
            performMacro(macro, action, removeText.getText());
            macro->release();
        }
    }
    // The pending notices must be delivered now. Until then the row count and the frame are those
    // from before the deletion.
    FDependencies::instance->deliverDeferredChanges(nullptr);
    held->setNotifying(false);
    held->removeAll();
    anchor = nullptr;
    const int32 count = getRowCount();
    if (count > 0) {
        GTreeRow row;
        // Selects the row that moved up into the gap. With rows 2 and 3 of 5 deleted, row 2 is
        // selected, the former row 4; after deleting the last of 5 rows, min(3, 4) gives the new
        // last row.
        row.row = std::min(count - 1, remembered);
        if (locateRow(row)) selectRow(row, true);
    }
    held->setNotifying(true);
    return 1;
}

void GTreeViewerBase::newFolder(GTreeEntry* parent) {
    GTree* tree = getTree();
    if (!tree || !parent) return;
    auto* command = new GTreeInsertCommand(tree, parent, nullptr, newFolderText.getText(), false);
    command->perform(createFolderText.getText(), nullptr);
    // The entry is fetched before the command is released, and checked against the tree before it
    // is used.
    GTreeEntry* made = command->getInserted();
    command->release();
    if (!made || !isInTree(made)) return;
    FDependencies::instance->deliverDeferredChanges(nullptr);
    GTreeRow row;
    row.entry = made;
    // Under a collapsed parent the new folder is not listed. It exists then, but is neither
    // selected nor opened for renaming.
    if (!locateRow(row)) return;
    selectRow(row, true);
    beginEditEntry(made);
}

// --- drag and drop ---

bool GTreeViewerBase::getSelectionRect(GSelection* selected, URect& out) {
    out = URect();
    auto* held = dynamic_cast<GTreeSelection*>(selected);
    // Nothing selected gives an empty rectangle and still true, so callers must look at the
    // rectangle itself.
    if (!held || held->getCount() == 0) return true;
    // The set makes one walk over the rows enough, instead of a search for each selected entry.
    // Selected entries that are not listed add nothing.
    std::unordered_set<const GTreeEntry*> wanted;
    for (CmLinkedListNode* node = held->getEntries().getHead(); node; node = node->next)
        wanted.insert(static_cast<GTreeEntry*>(node->element));
    GTreeIterator* it = firstRowIterator();
    for (int32 r = 0; it && !it->isDone(); ++r) {
        GTreeRow row;
        row.row = r;
        row.depth = it->getDepth();
        row.entry = it->next();
        URect rect;
        if (!wanted.count(row.entry) || !getEntryRect(row, rect)) continue;
        if (out.isEmpty())
            out = rect;
        else
            out.join(rect);
    }
    delete it;
    return true;
}

void GTreeViewerBase::startDrag() {
    auto* held = dynamic_cast<GTreeSelection*>(selection);
    if (!held || held->getCount() == 0) return;
    auto* pack = new UDragPack(held, this, 0);
    URect rect;
    getSelectionRect(held, rect);
    // Only what can be seen becomes the image: a whole long selection would make a huge bitmap.
    URect visible;
    getVisibleRect(visible);
    // A selection scrolled completely out of view leaves an empty rectangle, and the drag goes on
    // without an image.
    if (!rect.intersect(visible)) rect = URect();
    lastDragImageRect = rect;
    UDIBitmap* image = nullptr;
    if (!rect.isEmpty()) {
        image = new UDIBitmap(UPoint(rect.getWidth(), rect.getHeight()), 32);
        UOffscreen device(image);
        device.setClipRect(URect(0, 0, rect.getWidth(), rect.getHeight()));
        {
            // The port lives only in this inner block, so drawing into the bitmap is finished
            // before the image is handed to the pack.
            UDrawPort port(&device, UPoint(0, 0));
            std::unordered_set<const GTreeEntry*> dragged;
            for (CmLinkedListNode* node = held->getEntries().getHead(); node; node = node->next)
                dragged.insert(static_cast<GTreeEntry*>(node->element));
            GTreeIterator* it = firstRowIterator();
            for (int32 r = 0; it && !it->isDone(); ++r) {
                GTreeRow row;
                row.row = r;
                row.depth = it->getDepth();
                row.entry = it->next();
                URect entryRect;
                if (!dragged.count(row.entry) || !getEntryRect(row, entryRect) || !entryRect.overlaps(rect)) continue;
                // From view to bitmap coordinates: with the image starting at y = 100, a row at
                // 132 is drawn at 32.
                entryRect.offsetBy(-rect.left, -rect.top);
                // Drawn without highlight and focus frame, so the image shows just icons and
                // texts.
                drawEntryContent(&port, entryRect, row.entry, true, false);
            }
            delete it;
        }
        const UPoint offset(rect.left, rect.top);
        pack->setDragImage(image, &offset);
        pack->setDragRect(rect);
    }
    pack->doDrag();
    // However the drag ended, no row may stay marked as the target. The image and the pack are
    // released only now, after doDrag has returned.
    setDropHighlight(nullptr);
    releaseObject(image);
    pack->release();
}

void GTreeViewerBase::collectDragged(UDragPack* pack, CmLinkedList& out) {
    // Three sources in this order: this viewer's own selection, the first selection object in the
    // pack, or the pack's single items from last to first. Only the first that applies is used.
    if (pack->isSource(this)) {
        if (selection) {
            CmIterator* it = selection->newIterator();
            while (CmObject* object = it->next())
                out.add(object);
            delete it;
        }
        return;
    }
    for (int32 i = 0; i < pack->getCount(); ++i)
        if (auto* dragged = dynamic_cast<GSelection*>(pack->getItem(i))) {
            CmIterator* it = dragged->newIterator();
            while (CmObject* object = it->next())
                out.add(object);
            delete it;
            return;
        }
    for (int32 i = pack->getCount() - 1; i >= 0; --i)
        if (CmObject* item = pack->getItem(i, "CmObject")) out.add(item);
}

void GTreeViewerBase::setDropHighlight(GTreeEntry* target) {
    // The target is kept in the informer, so only one entry is marked across all viewers that
    // share it.
    if (!informer || informer->dropTarget == target) return;
    GTreeEntry* old = informer->dropTarget;
    // Cleared before the old row is redrawn, as drawEntryContent would otherwise paint it as the
    // target again. An entry that left the tree meanwhile is not redrawn.
    informer->dropTarget = nullptr;
    if (old && isInTree(old)) redrawEntry(old, -1, true, false);
    informer->dropTarget = target;
    if (target) redrawEntry(target, -1, true, false);
}

bool GTreeViewerBase::canAcceptDrop(const UPoint& where, UDragPack* pack) {
    GTree* tree = getTree();
    if (!pack || !tree || !informer) return false;
    dropStaleEntries();
    const int32 count = getRowCount();
    if (count <= 0) return false;
    CmLinkedList dragged;
    collectDragged(pack, dragged);
    // The target must be a folder or have a data object. The informer is first asked about the
    // target alone, with null as the object; after that one acceptable dragged object is enough.
    auto accepts = [&](GTreeEntry* entry) {
        if (!entry || !(entry->isFolder() || entry->dataObject)) return false;
        CmObject* target = entry->dataObject ? entry->dataObject : entry;
        if (!informer->canDrop(nullptr, target)) return false;
        for (CmLinkedListNode* node = dragged.getHead(); node; node = node->next)
            if (informer->canDrop(node->element, target)) return true;
        return false;
    };
    GTreeEntry* target = nullptr;
    bool result = false;
    int32 index = getRowAt(where.y);
    // Outside the rows the root may become the marked target, while the answer stays false.
    // receiveDrop goes by the marked target, not by this answer.
    if (index < 0 || index >= count) {
        if (accepts(tree->root)) target = tree->root;
    } else {
        // Climbs from the row under the mouse to the nearest one that accepts: over a leaf in row
        // 6 with its folder in row 4, row 4 is marked. With kTreeDropStays only the row under the
        // mouse is tried.
        for (; index >= 0; --index) {
            GTreeRow row;
            row.row = index;
            if (locateRow(row) && accepts(row.entry)) {
                target = row.entry;
                result = true;
                break;
            }
            if (treeFlags & kTreeDropStays) break;
        }
    }
    if (target != informer->dropTarget) {
        // The drag's own picture is taken off the screen while the rows change their highlight and
        // put back afterwards, since both draw in the same place.
        const bool hide = pack->isSource(this) && (pack->flags & UDragPack::kFeedbackShown);
        if (hide) pack->hideFeedback();
        setDropHighlight(target);
        if (hide) pack->showFeedback();
    }
    return result;
}

bool GTreeViewerBase::dragLeave(const UPoint& where, UDragPack* pack) {
    GViewer::dragLeave(where, pack);
    setDropHighlight(nullptr);
    return true;
}

int32 GTreeViewerBase::receiveDrop(const UPoint& where, UDragPack* pack) {
    GTree* tree = getTree();
    if (!pack || !tree || !informer) return 0;
    dropStaleEntries();
    // Normally the target is the one marked while hovering. If there is none it is worked out now
    // from the drop position.
    GTreeEntry* target = getDropTarget();
    if (!target) {
        canAcceptDrop(where, pack);
        target = getDropTarget();
    }
    // The mark is removed before the tree changes, while its row can still be found.
    setDropHighlight(nullptr);
    if (!target || !isInTree(target)) return 0;
    if (pack->isSource(this)) {
        auto* held = dynamic_cast<GTreeSelection*>(selection);
        if (!held) return 0;
        CmLinkedList moving;
        bool filledSeen = false;
        GTreeEntry* filledParent = nullptr;
        for (CmLinkedListNode* node = held->getEntries().getHead(); node; node = node->next) {
            auto* entry = static_cast<GTreeEntry*>(node->element);
            GTreeEntry* parent = entry->getParentEntry();
            // The root cannot be moved, and its presence in the selection refuses the whole drop.
            if (!parent) return 0;
            // Once an entry from a filled folder has been seen, every later one must have that
            // same parent, or nothing is moved.
            if (filledSeen && parent != filledParent) return 0;
            if (parent->flags & GTreeEntry::kEntryFilled) {
                if (!filledSeen) filledParent = parent;
                filledSeen = true;
            }
            // Entries that may not go to this target are skipped one by one; the rest still move.
            if (tree->canMove(entry, target)) moving.add(entry);
        }
        if (moving.isEmpty()) return 0;
        // The informer may carry out the move itself. If it does not, entries of a filled folder
        // are moved directly with a deferred notice, and others through one macro.
        if (!informer->moveEntries(&moving, target)) {
            if (filledSeen) {
                if (tree->moveEntries(&moving, target)) tree->deferChanged(kChanged);
            } else {
                auto* macro = new GTreeMacroCommand(tree);
                for (CmLinkedListNode* node = moving.getHead(); node; node = node->next)
                    macro->commands.add(
                        new GTreeMoveCommand(tree, static_cast<GTreeEntry*>(node->element), target, false));
                performMacro(macro, nullptr, moveText.getText());
                macro->release();
            }
        }
        // The result is 1 for a move within this viewer, 2 for objects inserted from elsewhere and
        // 0 when nothing was taken.
        return 1;
    }
    CmLinkedList dragged, taken, converted;
    collectDragged(pack, dragged);
    for (CmLinkedListNode* node = dragged.getHead(); node; node = node->next)
        if (tree->canAccept(target, node->element)) taken.add(node->element);
    // Only objects the target accepts are offered for conversion, and only what the informer made
    // of them is inserted.
    informer->convertDropped(&taken, &converted);
    if (converted.isEmpty()) return 0;
    insertConverted(target, converted);
    return 2;
}
