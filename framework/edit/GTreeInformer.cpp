/*
 * Answers a tree's questions about its rows, such as text, icon, order, font and colours, and
 * passes changes of rows on to the attached viewers. updateEntry is the centre: it finds the row,
 * refills it or moves it to its sorted place, then tells the viewers. The informer holds a
 * reference on its tree, and the tree points back to at most one informer. Viewers may detach
 * while they are told, so rows, tree and viewers are referenced during the calls.
 */
#include "framework/edit/GTreeInformer.h"

#include "framework/edit/GModel.h"
#include "framework/edit/GSelection.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GViewer.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UWindow.h"
#include "platform/PlatModuleEnd.h"

#include <atomic>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

CM_IMPLEMENT_CLASS(GTreeInformer, CmObject, 0)

bool GTreeInformer::selectedRowDrawing = false;

namespace {

// The scheme colours and standard colours the rows use.
enum : int32 {
    // The kScheme values are looked up in the scheme and the others are passed to UColor, so equal
    // numbers in the two groups, such as 24 and 24, have nothing to do with each other.
    kSchemeFocus = 24,
    kSchemeSelectBack = 30,
    kSchemeSelectText = 31,
    kSchemeListBrush = 28,
    kSchemeRowFont = 9,
    kRed = 12,
    kWhite = 1,
    kGray70 = 9,
    kYellow = 24,
    kGray50 = 7
};

// Byte by byte, ASCII letters without case, as POSIX strcasecmp in the C locale; a host may have
// set another locale for the process, so the C library's is not used.
int32 compareIgnoringCase(const char* a, const char* b) {
    for (;; a++, b++) {
        // Through unsigned char, so that bytes above 127 sort after ASCII whether or not plain
        // char is signed.
        int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z') cb += 'a' - 'A';
        if (ca != cb) return ca - cb;
        // The bytes are equal here, so a zero ends both texts. A shorter text ends earlier and
        // comes first: "File" against "file2" gives 0 - 50 = -50.
        if (!ca) return 0;
    }
}

} // namespace

// --- appearance ---

GTreeAppearance::GTreeAppearance() : scheme(UScheme::getCurrentScheme()) {
    // Reads the scheme, which the initializer has set by now.
    reset();
}

// Brush and font are duplicated because each appearance releases its own; the icons and the scheme
// are shared pointers that the destructor leaves alone.
GTreeAppearance::GTreeAppearance(const GTreeAppearance& other)
    : focusColor(other.focusColor), selectBackColor(other.selectBackColor), expanderBoxColor(other.expanderBoxColor),
      dropColor(other.dropColor), folderGlyphColor(other.folderGlyphColor), lineColor(other.lineColor),
      lineHighColor(other.lineHighColor), columnLineColor(other.columnLineColor),
      selectTextColor(other.selectTextColor), folderIcon(other.folderIcon), openFolderIcon(other.openFolderIcon),
      brush(other.brush ? new UBrush(*other.brush) : nullptr), font(other.font ? new UFont(*other.font) : nullptr),
      scheme(other.scheme) {}

GTreeAppearance::~GTreeAppearance() {
    releaseObject(brush);
    releaseObject(font);
}

const UBrush* GTreeAppearance::getBrush() const {
    if (brush) return brush;
    // A brush set here wins over the scheme's. The result is null when there is neither.
    return scheme ? &scheme->getBrush(kSchemeListBrush) : nullptr;
}

void GTreeAppearance::setBrush(const UBrush& value) {
    // Copied before the release, since the value may be the very brush held here, as getBrush
    // returns it.
    auto* copy = new UBrush(value);
    releaseObject(brush);
    brush = copy;
}

void GTreeAppearance::setBrush(int standardColor) {
    setBrush(UBrush(standardColor));
}

void GTreeAppearance::setFont(const UFont& value) {
    // Copied first for the same reason as in setBrush.
    auto* copy = new UFont(value);
    releaseObject(font);
    font = copy;
}

void GTreeAppearance::setIcons(UBitmap* folder, UBitmap* openFolder) {
    // No reference is taken, so the bitmaps must live as long as they are set here.
    folderIcon = folder;
    openFolderIcon = openFolder;
}

void GTreeAppearance::reset() {
    releaseObject(std::exchange(brush, nullptr));
    releaseObject(std::exchange(font, nullptr));
    // Without a scheme, the focus and selection colours keep their present values.
    if (scheme) {
        focusColor = scheme->getColor(kSchemeFocus);
        selectBackColor = scheme->getColor(kSchemeSelectBack);
        selectTextColor = scheme->getColor(kSchemeSelectText);
        // A focus frame in the colour of the selection would not show.
        if (focusColor == selectBackColor) focusColor = UColor(kRed);
    }
    expanderBoxColor = UColor(kWhite);
    dropColor = UColor(kGray70);
    folderGlyphColor = UColor(kYellow);
    lineColor = UColor(kGray50);
    lineHighColor = UColor(kWhite);
    columnLineColor = UColor(kGray50);
    folderIcon = openFolderIcon = nullptr;
}

// --- informer ---

GTreeInformer::GTreeInformer(GTree* adapted, int32 informerFlags) : tree(adapted), flags(informerFlags) {
    if (!tree) return;
    // An informer the tree already has stays linked; this one then works on the tree without being
    // its informer.
    if (!tree->informer) tree->setInformer(this);
    tree->addRef();
}

// The copy refers to the same tree but does not become its informer, and it starts without
// viewers.
GTreeInformer::GTreeInformer(const GTreeInformer& other)
    : CmObject(other), tree(other.tree), dropTarget(other.dropTarget), flags(other.flags),
      appearance(other.appearance) {
    if (tree) tree->addRef();
}

GTreeInformer::~GTreeInformer() {
    if (!tree) return;
    // Another informer that is linked stays linked.
    if (tree->informer == this) tree->setInformer(nullptr);
    // Comes after the unlinking, as it may end the tree.
    tree->release();
}

const char* GTreeInformer::getText(CmObject* object) {
    if (auto* model = dynamic_cast<GModel*>(object)) return model->getName().str();
    return nullptr;
}

int32 GTreeInformer::getIcon(CmObject* object, bool open, UBitmap** out) {
    UBitmap* icon = nullptr;
    if (auto* model = dynamic_cast<GModel*>(object)) icon = model->getIcon();
    // Written even when there is no icon, so the caller's pointer is not left unset.
    if (out) *out = icon;
    return icon ? 1 : 0;
}

bool GTreeInformer::getEntryIcon(GTreeEntry* entry, bool open, UBitmap** out) {
    if (out) *out = nullptr;
    return false;
}

bool GTreeInformer::convertDropped(CmContainer* dropped, CmContainer* out) {
    if (!dropped || !out) return false;
    CmIterator* it = dropped->newIterator();
    while (CmObject* object = it->next())
        out->add(object);
    delete it;
    return true;
}

int32 GTreeInformer::compareEntries(GTreeEntry* a, GTreeEntry* b) {
    const bool folderA = a->isFolder(), folderB = b->isFolder();
    // Folders come first whatever their text: folder z stands before plain row a. Text decides
    // only between rows of the same kind, and a missing text counts as empty.
    if (folderA != folderB) return folderA ? -1 : 1;
    const char* textA = getText(a->dataObject);
    const char* textB = getText(b->dataObject);
    return compareIgnoringCase(textA ? textA : "", textB ? textB : "");
}

bool GTreeInformer::addViewer(CmObject* viewer) {
    // A viewer is listed once; adding it again returns false.
    return viewer && !viewers.containsPointer(viewer) && viewers.add(viewer);
}

bool GTreeInformer::removeViewer(CmObject* viewer) {
    return viewers.remove(viewer);
}

UFont* GTreeInformer::getFont() {
    // One font for every row of the module, freed at its end.
    static std::atomic<UFont*> slot{nullptr};
    // Each call rewrites this one font, so a pointer from an earlier call shows the later font and
    // colour. Use it before asking again.
    UFont* shared = &plat::moduleSingleton(slot, [] { return new UFont; }, [](CmObject* gone) { gone->release(); });
    if (appearance.font)
        *shared = *appearance.font;
    else if (appearance.scheme)
        *shared = appearance.scheme->getFont(kSchemeRowFont);
    if (selectedRowDrawing) shared->setColor(appearance.selectTextColor);
    return shared;
}

void GTreeInformer::tellViewers(GTreeEntry* row, int32 message) {
    // A viewer may detach itself, or another one, while it is told.
    std::vector<CmObject*> told;
    for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next) {
        node->element->addRef();
        told.push_back(node->element);
    }
    for (CmObject* viewer : told) {
        // One that was detached by a viewer told before it is skipped, though its reference is
        // still given back. Viewers added meanwhile are not told this time.
        if (viewers.containsPointer(viewer)) viewer->update(row, message);
        viewer->release();
    }
}

void GTreeInformer::updateEntry(CmObject* objectOrEntry, bool redraw, bool refill) {
    if (!objectOrEntry || !tree) return;
    auto* row = dynamic_cast<GTreeEntry*>(objectOrEntry);
    if (!row) row = tree->findEntry(objectOrEntry);
    if (!row) return;
    // The row and the tree outlive what the viewers do when they are told.
    row->addRef();
    tree->addRef();
    int32 message = 0;
    if ((row->flags & GTreeEntry::kEntryFilled) && refill) {
        row->flags |= GTreeEntry::kEntryRefilling;
        // Tells the viewers while the old sub-entries still exist, with kEntryRefilling as the
        // sign that they are about to go.
        tellViewers(row, 0);
        const bool isRoot = !viewers.isEmpty() && row == tree->root;
        row->flags &= ~GTreeEntry::kEntryRefilling;
        tree->refresh(row);
        // The refresh may leave the row collapsed, and a collapsed root would show no rows, so it
        // is opened again when there are viewers.
        if (!(row->flags & GTreeEntry::kEntryExpanded) && isRoot) tree->setExpanded(row, true);
        message = kUpdateRefilled;
    } else {
        GTreeEntry* parent = row->getParentEntry();
        if ((tree->flags & GTree::kTreeSortEntries) && parent && (parent->flags & GTreeEntry::kEntrySorted)) {
            // A changed neighbour shows that the row moved. In a, b, c with b renamed to d, the
            // neighbours a and c become c and none, and the row is marked kEntryResorted until the
            // viewers have been told.
            GTreeEntry* before = row->previousSibling();
            GTreeEntry* after = row->nextSibling();
            parent->resortSubEntry(tree, row);
            if (row->previousSibling() != before || row->nextSibling() != after)
                row->flags |= GTreeEntry::kEntryResorted;
        }
        message = refill ? kUpdateRefilled : 0;
    }
    if (redraw) message |= kUpdateRedraw;
    {
        // One paint of the window for all viewers.
        std::optional<UDrawingSuspender> suspended;
        if (redraw) {
            for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next) {
                auto* view = dynamic_cast<UView*>(node->element);
                if (UWindow* window = view ? view->getWindow() : nullptr) {
                    // The first viewer that has a window decides; the suspension lasts to the end
                    // of this block and so covers the telling.
                    suspended.emplace(window);
                    break;
                }
            }
        }
        tellViewers(row, message);
    }
    row->flags &= ~GTreeEntry::kEntryResorted;
    tree->release();
    row->release();
}

bool GTreeInformer::collectSelection(CmContainer* out, bool objects, GViewer* only) {
    if (!out) return false;
    const int32 before = out->getCount();
    auto collectFrom = [&](GViewer* viewer) {
        GSelection* selection = viewer->getSelection();
        if (!selection || selection->isEmpty()) return;
        std::unique_ptr<CmIterator> it(objects ? selection->newIterator() : selection->newItemIterator());
        while (CmObject* item = it->next()) {
            const bool isRow = dynamic_cast<GTreeEntry*>(item) != nullptr;
            // With objects set only items that are not rows pass, otherwise only rows. The pointer
            // check keeps something selected in two viewers from being added twice.
            if (isRow != objects && !out->containsPointer(item)) out->add(item);
        }
    };
    if (only) {
        collectFrom(only);
    } else {
        for (CmLinkedListNode* node = viewers.getHead(); node; node = node->next)
            if (auto* viewer = dynamic_cast<GViewer*>(node->element)) collectFrom(viewer);
    }
    // Tells whether this call added anything: if the container already held the whole selection,
    // the answer is false.
    return out->getCount() > before;
}

CmObject* GTreeInformer::findOwnerOfClass(GTreeEntry* entry, const char* className) {
    if (!entry || !className) return nullptr;
    // Starts with the entry itself, so its own data object can be the answer, and the nearest
    // match upwards wins.
    for (GTreeEntry* e = entry; e; e = e->getParentEntry())
        if (e->dataObject && e->dataObject->isKindOf(className)) return e->dataObject;
    return nullptr;
}

CmObject* GTreeInformer::findOwnerOfClass(CmObject* object, const char* className) {
    if (!tree || !object || !className) return nullptr;
    // Starts at the parent row found for the object, not at the object's own row.
    GTreeEntry* parent = tree->findParentEqual(object);
    return parent ? findOwnerOfClass(parent, className) : nullptr;
}
