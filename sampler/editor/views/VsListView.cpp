/*
 * Shows the sampler's programs as a tree of rows, folders before zones, and handles selecting,
 * expanding, scrolling and dropping. The rows aren't stored: rows() flattens the expanded tree
 * anew whenever they are needed, so a Row is good only while the tree stays unchanged. Scrolling
 * is a position of 0..1 over the rows that don't fit, from which getFirstRow derives the top row.
 * During a drag the feedback's draw finds the target patch and fills in the options, which
 * receiveDrop then carries out.
 */
#include "sampler/editor/views/VsListView.h"

#include "sampler/editor/browser/IImportItem.h"
#include "sampler/editor/browser/IProgramItem.h"
#include "sampler/editor/browser/ISampleNode.h"
#include "sampler/editor/browser/ImportItems.h"
#include "sampler/editor/browser/PathImportItem.h"
#include "sampler/editor/browser/VstSamplesPack.h"
#include "sampler/editor/views/ViewDrawingSupport.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/IVsEditor.h"
#include "sampler/plugin/VsKeyQueue.h"
#include "sampler/plugin/VstSampler.h"

#include "framework/files/FPath.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/views/UTimer.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

constexpr int32 kLeft = CDrawContext::kLButton, kMiddle = CDrawContext::kMButton, kRight = CDrawContext::kRButton,
                kShift = CDrawContext::kShift, kCommand = CDrawContext::kApple, kOption = CDrawContext::kAlt,
                kControl = CDrawContext::kControl;
// Height in pixels of the strips at the top and bottom in which a drag scrolls the list.
constexpr int32 kEdgeZone = 20;
constexpr int32 kTimerInterval = 100;
constexpr CColor kBlack{0, 0, 0, 255};

// The autoscroll timer of the module's lists, and the list it runs for.
UTimer* scrollTimer = nullptr;
VsListView* scrollTimerOwner = nullptr;

// Row height and font size for zooms under the bound. The table must stay in ascending order,
// because zoomRow takes the first entry that fits.
struct ZoomRow {
    double below;
    int32 height, font;
};
constexpr ZoomRow kZoomRows[] = {{0.25, 10, 9}, {0.5, 11, 10}, {0.75, 12, 11}, {0.95, 13, 12}, {2.0, 16, 14}};

// The bounds are exclusive: a zoom of 0.25 misses the first entry and gets height 11 with font 10.
// Zooms within 0..1 find an entry in the loop; the last line catches what compares with nothing,
// such as NaN.
const ZoomRow& zoomRow(double zoom) {
    for (const ZoomRow& row : kZoomRows)
        if (zoom < row.below) return row;
    return kZoomRows[4];
}

// The patch's program: the ancestor just below the root.
VstSamplerPatch* programOf(VstSamplerPatch* patch) {
    // A patch that has no program above it answers for itself, and null stays null.
    if (!patch) return nullptr;
    VstSamplerPatch* program = patch->getProgram();
    return program ? program : patch;
}

bool hasContent(const VstSamplerPatch* patch) {
    return patch->getChildCount() > 0 || patch->getZoneCount() > 0;
}

// Whether the patch is the last entry (folders, then zones) of its parent.
bool isLastEntry(const VstSamplerPatch* patch) {
    // Zones are listed after folders, so a folder can be last only in a parent without zones. A
    // patch without a parent counts as last.
    const VstSamplerPatch* parent = patch->getParent();
    if (!parent) return true;
    return parent->getZoneCount() == 0 && parent->indexOfChild(patch) == parent->getChildCount() - 1;
}

// Only asks whether the interface is there: the reference that a successful query adds is released
// at once.
bool answers(CmObject* object, const FUID& iid) {
    FUnknown* found = nullptr;
    if (!object || object->queryInterface(iid.getData(), reinterpret_cast<void**>(&found)) != kResultOk || !found)
        return false;
    found->release();
    return true;
}

bool isProgramFile(CmObject* object) {
    // The kind test makes the static_cast below valid. The extension matches in either case and
    // with or without its dot, so ".FXP" and "fxp" both count.
    if (!object || !object->isKindOf("PathImportItem")) return false;
    FPath* path = static_cast<PathImportItem*>(object)->getPath();
    FTypes::String extension;
    if (!path || !path->getExtension(extension) || !extension.str()) return false;
    const char* text = extension.str();
    if (*text == '.') ++text;
    return strcasecmp(text, "fxp") == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Drag feedbacks

ListViewDragFeedback::ListViewDragFeedback(ImportItems* list, VsListView* view, VstSampler* sampler)
    : options(sampler), items(list), list(view) {
    brush = UBrush(UColor(int(1)));
    // One program or program file among the items is enough to set hasPrograms, which turns the
    // default in draw from merging to replacing.
    if (items) {
        std::unique_ptr<CmIterator> it(items->getItems().newIterator());
        while (it && !it->isDone()) {
            CmObject* element = it->next();
            if (answers(element, IProgramItem::iid) || isProgramFile(element)) hasPrograms = true;
        }
    }
}

ListViewDragFeedback::~ListViewDragFeedback() {
    // The constructor takes over the caller's reference without adding one, so dragEnter doesn't
    // release the items after handing them in.
    if (items) items->release();
}

void ListViewDragFeedback::draw(UDragPack* package, UView* target, const UPoint& point) {
    UController* controller = UController::getController();
    const int32 modifiers = controller ? controller->getModifiers() : 0;
    copyFlag = package && package->isCopyDrag(modifiers);
    options.copy = copyFlag;
    options.intoNewFolder = (modifiers & UKeyCode::kCommand) != 0;
    // A new folder rules out merging. Otherwise programs replace and other items merge, and Shift
    // swaps the two: an fxp file reads "(Replace)", with Shift "(Merge)".
    options.merge = options.intoNewFolder ? false : ((modifiers & UKeyCode::kShift) ? hasPrograms : !hasPrograms);
    // Must follow the options above, since the label is made from them and the samples feedback
    // overrides merge.
    updateText();
    URect rect;
    VstSamplerPatch* patch = list ? list->patchAt(point, rect) : nullptr;
    // Renewed at each draw and null off the rows. receiveDrop takes its target from here, not from
    // the drop point.
    options.targetPatch = patch;
    if (!patch || rect.isEmpty()) return;
    UDrawPort port(target);
    port.setPen(UPen(UColor(0xFFFFFFu)));
    port.frameRect(rect);
    addToArea(rect);
}

ListViewSamplesFeedback::ListViewSamplesFeedback(ImportItems* list, VstSamplesPack* samples, VsListView* view,
                                                 VstSampler* sampler)
    : ListViewDragFeedback(list, view, sampler), pack(samples) {
    // Unlike the items, whose reference is handed over, the pack gets an extra reference, returned
    // in the destructor.
    if (pack) pack->addRef();
}

ListViewSamplesFeedback::~ListViewSamplesFeedback() {
    if (pack) pack->release();
}

void ListViewSamplesFeedback::updateText() {
    // Samples are merged whatever the keys held, so the choice made in draw is overruled here.
    options.merge = true;
    const int32 count = pack ? pack->getItemCount() : 0;
    FTypes::String text;
    if (count == 1 && pack->getSample(0)) {
        // One byte longer than the longest name and zeroed, so a name of full length still ends in
        // a null.
        char name[VstSample::kNameSize + 1] = {};
        pack->getSample(0)->getName(name);
        text.format(copyFlag ? "Copy Sample %s" : "Move Sample %s", name);
    } else {
        text.format(copyFlag ? "Copy %d Samples" : "Move %d Samples", int(count));
    }
    if (options.intoNewFolder) text.append("\ninto new Folder");
    setLabel(text.str());
}

void ListViewImportFeedback::updateText() {
    const int32 count = items ? items->getItemCount() : -1;
    FTypes::String text;
    // A count of -1 stands for an unknown number, and the label then names none.
    if (!items || count == -1)
        text = "Import";
    else if (count == 1)
        text = "Import 1 item";
    else
        text.format("Import %d items", int(count));
    text.append(options.intoNewFolder ? "\ninto new Folder" : options.merge ? "\n(Merge)" : "\n(Replace)");
    setLabel(text.str());
}

// ---------------------------------------------------------------------------------------------
// The list

VsListView::VsListView(const CRect& frame, CControlListener* owner, int32 controlTag, VstSampler* engine, CBitmap* back)
    : CControl(frame, owner, controlTag, back), sampler(engine) {
    setWantsFocus(true);
    setDirty(true);
}

VsListView::~VsListView() {
    // The timer was created with this list as its target, so it mustn't outlive it. A timer
    // running for another list is left alone.
    if (scrollTimerOwner == this) stopTimer();
}

int32 VsListView::rowHeight() const {
    return zoomRow(zoom).height;
}

int32 VsListView::fontSize() const {
    return zoomRow(zoom).font;
}

int32 VsListView::visibleRows() const {
    // Rows that fit only partly don't count: a height of 100 with rows of 16 gives 6. The minimum
    // of 1 covers a view lower than one row.
    return std::max(1, getHeight() / rowHeight());
}

// Depth first, in display order; zone -1 marks the patch's own row. A collapsed patch adds that
// row alone, which hides expanded folders inside it too.
void VsListView::addRows(std::vector<Row>& out, VstSamplerPatch* patch, int32 level) {
    out.push_back({patch, -1, level});
    if (!patch->isExpanded()) return;
    for (int32 c = 0; c < patch->getChildCount(); ++c)
        if (VstSamplerPatch* child = patch->getChild(c)) addRows(out, child, level + 1);
    for (int32 z = 0; z < patch->getZoneCount(); ++z)
        out.push_back({patch, z, level + 1});
}

std::vector<VsListView::Row> VsListView::rows() {
    std::vector<Row> out;
    if (!sampler) return out;
    // Empty slots give no row, so a row's index is not its program's slot; slotOf finds that.
    for (int32 slot = 0; slot < VstSampler::kProgramCount; ++slot)
        if (VstSamplerPatch* program = sampler->getProgram(slot)) addRows(out, program, 0);
    return out;
}

int32 VsListView::countRows() {
    return int32(rows().size());
}

int32 VsListView::getFirstRow() {
    const int32 total = countRows();
    // A list that fits starts at its first row.
    const int32 spare = total - visibleRows();
    // With 50 rows and 20 visible, 30 are spare, and position 0.5 makes row 15 the first. Position
    // 1 shows the last full page. The result is also kept in firstRow, which patchAt reads after
    // calling this.
    firstRow = spare > 0 ? std::clamp(int32(spare * clamp01(position)), 0, total - 1) : 0;
    return firstRow;
}

int32 VsListView::slotOf(VstSamplerPatch* program) const {
    if (!sampler) return -1;
    for (int32 slot = 0; slot < VstSampler::kProgramCount; ++slot)
        if (sampler->getProgram(slot) == program) return slot;
    return -1;
}

bool VsListView::rowAt(int32 row, VstSamplerPatch*& patch, int32& zone) {
    const std::vector<Row> all = rows();
    if (row < 0 || row >= int32(all.size())) return false;
    patch = all[size_t(row)].patch;
    zone = all[size_t(row)].zone;
    return true;
}

VstSamplerPatch* VsListView::patchAt(const UPoint& point, URect& rect) {
    // Stays empty whenever null is returned. The point counts from the view's own top, so size.top
    // isn't subtracted as it is in mouse.
    rect = URect();
    const int32 h = rowHeight();
    if (point.y < 0) return nullptr;
    const std::vector<Row> all = rows();
    const int32 index = getFirstRow() + point.y / h;
    if (index < 0 || index >= int32(all.size())) return nullptr;
    // A zone row drops into its patch, framed on the patch's own row.
    int32 patchIndex = index;
    while (patchIndex > 0 && all[size_t(patchIndex)].zone >= 0)
        --patchIndex;
    const Row& row = all[size_t(patchIndex)];
    // Negative when the patch's row is scrolled out above the view, so the frame can begin outside
    // it.
    const int32 top = (patchIndex - firstRow) * h;
    rect = URect(kTreeUnit * (row.level + 1) + 1, top, getWidth(), top + h);
    return row.patch;
}

double VsListView::getVisibleFraction() {
    const int32 total = countRows();
    // An empty list would otherwise divide by zero. The fraction exceeds 1 when the rows don't
    // fill the view; 40 rows of 16 in a height of 320 give 0.5.
    if (total == 0) return 0.0;
    return double(getHeight()) / (double(total) * rowHeight());
}

void VsListView::setPosition(const KeyZoneZoom& record) {
    // Only the vertical half of the record matters to a list. Clamping here keeps both values
    // within 0..1 for the row arithmetic, with NaN taken as 0.
    position = clamp01(record.yPosition);
    zoom = clamp01(record.yZoom);
    setDirty(true);
}

void VsListView::update(CmObject* sender, int32 message) {
    // Only a message without a sender repaints; its number isn't looked at.
    if (!sender) setDirty(true);
}

void VsListView::tellListener() {
    if (listener) listener->valueChanged(this);
}

void VsListView::tellEditor(int32 what) {
    if (IVsEditor* editor = sampler ? sampler->getSamplerEditor() : nullptr) editor->samplerChanged(what);
}

void VsListView::showProgram(VstSamplerPatch* patch) {
    VstSamplerPatch* program = programOf(patch);
    if (!program || !sampler) return;
    const std::vector<Row> all = rows();
    int32 before = -1, count = 0;
    // Folders and zones share their program's block of rows, so the block is found by comparing
    // programs. When a collapsed parent hides the patch, the program's own row is still there.
    for (int32 i = 0; i < int32(all.size()); ++i)
        if (all[size_t(i)].patch && programOf(all[size_t(i)].patch) == program) {
            if (before < 0) before = i;
            ++count;
        }
    if (before < 0) return;
    const int32 first = getFirstRow(), shown = visibleRows();
    if (before <= first + shown && before + count - 1 >= first) return;
    const int32 spare = int32(all.size()) - shown;
    KeyZoneZoom record;
    record.yZoom = zoom;
    // The reverse of getFirstRow: with 30 spare rows, a program at row 15 gives 0.5. The minimum
    // holds programs on the last page at position 1.
    record.yPosition = spare > 0 ? double(std::min(before, spare)) / spare : 0.0;
    setPosition(record);
    tellListener();
}

bool VsListView::onWheel(CDrawContext* context, UPoint& where, float distance) {
    // One unit of distance moves by a hundredth of the scroll range, and a positive one moves
    // towards the top. At either end nothing changes and the answer is false, which spares
    // dragOver a repaint.
    const double next = clamp01(position - double(distance) * 0.01);
    if (next == position) return false;
    KeyZoneZoom record;
    record.yPosition = next;
    record.yZoom = zoom;
    setPosition(record);
    tellListener();
    return true;
}

// Focus shows only in the frame colour of the current program or zone, which drawRow picks from
// hasFocus.
void VsListView::focusGained() {
    hasFocus = true;
    setDirty(true);
}

void VsListView::focusLost() {
    hasFocus = false;
    setDirty(true);
}

// ---------------------------------------------------------------------------------------------
// Drawing

void VsListView::rowText(const Row& row, int32 slot, char* out, int32 size) {
    if (row.zone >= 0) {
        char name[VstSample::kNameSize + 1] = {};
        if (VstSample* zone = row.patch->getZone(row.zone)) zone->getName(name);
        std::snprintf(out, size_t(size), "%s", name);
    } else if (row.level == 0 && slot >= 0) {
        // Slots count from 0 but read from 1: slot 0 gives "01. " and slot 99 gives "100. " before
        // the name. Text longer than the buffer is cut.
        std::snprintf(out, size_t(size), slot + 1 < 100 ? "%.2d. %s" : "%.3d. %s", int(slot + 1),
                      row.patch->getName() ? row.patch->getName() : "");
    } else {
        std::snprintf(out, size_t(size), "%s", row.patch->getName() ? row.patch->getName() : "");
    }
}

bool VsListView::rowIsLastOfPatch(const Row& row) const {
    return row.zone == row.patch->getZoneCount() - 1;
}

void VsListView::draw(CDrawContext* context) {
    if (!context) return;
    fillBackground(context, getBackgroundBitmap(), size, kBackgroundColor);
    const std::vector<Row> all = rows();
    const int32 h = rowHeight();
    int32 index = getFirstRow();
    // Only rows that fit whole are drawn, matching the rounding down in visibleRows.
    for (int32 top = size.top; index < int32(all.size()) && top + h <= size.bottom; top += h, ++index) {
        // The tree lines come first, so that the expand box is painted over the line running
        // through it.
        drawTreeLines(context, all[size_t(index)], top);
        drawRow(context, all[size_t(index)], top);
    }
    setDirty(false);
}

void VsListView::drawTreeLines(CDrawContext* context, const Row& row, int32 top) {
    const int32 left = size.left, h = rowHeight(), bottom = top + h;
    context->setFrameColor(kTreeLineColor);
    // Lines of the outer levels whose entry has more rows of its parent below: for a zone row its
    // patch and the patch's ancestors, for a patch row its ancestors.
    int32 level = row.level - 1;
    // Going up one parent for each level keeps the entry and its column in step. Level 0 has no
    // column, so the climb ends at level 1.
    for (VstSamplerPatch* at = row.zone >= 0 ? row.patch : row.patch->getParent(); at && level >= 1;
         at = at->getParent(), --level) {
        const int32 x = left + kTreeUnit * level + 3;
        if (!isLastEntry(at)) drawLine(context, x, top, x, bottom);
    }
    // The folder's own column runs through the row while more entries follow in the parent, and
    // stops short of the row's bottom at the last one.
    if (row.zone < 0 && row.level >= 1) {
        const int32 x = left + kTreeUnit * row.level + 3;
        if (isLastEntry(row.patch))
            drawLine(context, x, top - 1, x, bottom - 4);
        else
            drawLine(context, x, top, x, bottom);
    }
}

void VsListView::drawRow(CDrawContext* context, const Row& row, int32 top) {
    const int32 left = size.left, h = rowHeight(), bottom = top + h, middle = top + h / 2;
    const int32 d = row.level;
    VstSamplerPatch* current = sampler ? sampler->getCurrentProgram() : nullptr;
    const CColor frameColour = hasFocus ? focusFrameColor : kUnfocusedFrameColor;
    char text[256];
    rowText(row, row.level == 0 ? slotOf(row.patch) : -1, text, int32(sizeof text));
    CColor textColour;
    int32 style = 0;
    int32 textX;
    CRect area;
    bool selected, framed;
    if (row.zone < 0) {
        VstSamplerPatch* patch = row.patch;
        const int32 boxLeft = left + kTreeUnit * d;
        // With a row height of 16 the 7-pixel box begins 6 pixels below the row's top. mouse tests
        // the same columns, so moving the box sideways means changing that test too.
        const int32 boxTop = bottom - (h - 6) / 2 - 5;
        const CRect box(boxLeft, boxTop, boxLeft + 7, boxTop + 7);
        if (hasContent(patch)) {
            context->setFillColor(folderTextColor);
            context->fillRect(box);
            context->setFrameColor(kTreeLineColor);
            context->drawRect(box);
            context->setFrameColor(kBlack);
            // The horizontal stroke is drawn in either state; the vertical one turns the minus
            // into a plus when the patch is collapsed.
            drawLine(context, box.left + 1, box.top + 3, box.right - 2, box.top + 3);
            if (!patch->isExpanded()) drawLine(context, box.left + 3, box.top + 1, box.left + 3, box.bottom - 2);
        } else {
            context->setFrameColor(kTreeLineColor);
            drawLine(context, box.left + 3, box.top + 3, box.right, box.top + 3);
        }
        area = CRect(left + kTreeUnit * d + 8, top + 1, size.right, bottom);
        textX = left + kTreeUnit * d + 11;
        selected = patch->isSelected();
        framed = patch == current;
        // Programs and folders have separate colour pairs for loaded and not loaded. A folder
        // without content keeps the unloaded colour even when it reports its samples as loaded.
        if (d == 0) {
            textColour = patch->isSamplesLoaded() ? folderTextColor : programTextColor;
        } else {
            textColour = patch->isSamplesLoaded() && hasContent(patch) ? loadedFolderTextColor : subFolderTextColor;
            if (patch->isHidden() || patch->anyZoneMuted()) style = UFont::kItalic;
        }
    } else {
        VstSample* zone = row.patch->getZone(row.zone);
        const int32 x = left + kTreeUnit * d + 3;
        context->setFrameColor(kTreeLineColor);
        // At the last zone the vertical line ends at the middle, forming a corner with the short
        // stroke to the name.
        drawLine(context, x, top, x, rowIsLastOfPatch(row) ? middle : bottom);
        drawLine(context, x, middle, x + 4, middle);
        area = CRect(left + kTreeUnit * d + 6, top + 1, size.right, bottom);
        textX = left + kTreeUnit * d + 9;
        // A null zone is drawn as neither selected nor current, and in the second colour.
        selected = zone && zone->isSelected();
        framed = zone && sampler && zone == sampler->getCurrentSample();
        if (zone && zone->isMuted()) style = UFont::kItalic;
        // Zones whose sample is not loaded read in the second colour.
        textColour = zone && zone->getStream() ? sampleTextColor : sampleAltTextColor;
    }
    // Fill, frame and text go in this order, because each would cover the one before it the other
    // way round.
    if (selected) {
        context->setFillColor(selectionColor);
        context->fillRect(area);
    }
    if (framed) {
        context->setFrameColor(frameColour);
        context->drawRect(area);
    }
    context->setFont(0, fontSize(), style);
    context->setFontColor(textColour);
    context->drawString(text, CRect(textX, top, size.right, bottom), 0, 1);
}

// ---------------------------------------------------------------------------------------------
// Mouse

void VsListView::deselectAllPrograms() {
    if (sampler) sampler->deselectAllPrograms();
}

void VsListView::mouse(CDrawContext* context, UPoint& where) {
    if (!context || !sampler) return;
    const std::vector<Row> all = rows();
    const int32 index = getFirstRow() + (where.y - size.top) / rowHeight();
    // Division rounds towards zero, so a point slightly above the view would come out as the first
    // row; hence the separate test of y.
    if (where.y < size.top || index >= int32(all.size())) return;
    const Row row = all[size_t(index)];
    VstSamplerPatch* patch = row.patch;
    VstSample* zone = row.zone >= 0 ? patch->getZone(row.zone) : nullptr;
    const int32 bits = context->getMouseButtons();
    const int32 x = where.x - size.left;
    // Noted before the click changes them: the zone branch compares the clicked program with the
    // old one, and Shift needs the old current zone.
    VstSamplerPatch* currentBefore = sampler->getCurrentProgram();
    VstSample* zoneBefore = sampler->getCurrentSample();

    if (context->waitDoubleClick()) {
        // A patch without zones first takes over the four values of the current program's record
        // 1.
        if (patch != currentBefore && patch->getZoneCount() == 0 && currentBefore) {
            const double* from = currentBefore->getRecord(1);
            double* to = patch->getRecord(1);
            if (from && to) std::copy(from, from + 4, to);
        }
        // A double click makes the clicked patch itself current, even a folder, whereas a single
        // click picks the program it belongs to.
        sampler->setCurrentProgram(patch);
        if (!zone) {
            if (editorCommands) editorCommands->performProgramCommand(patch, "Program", "Rename");
        } else {
            sampler->setCurrentSample(zone);
            if (editorCommands) editorCommands->performCommand("Sample", "Rename");
        }
        setDirty(true);
        return;
    }
    // The columns of the expand box as drawRow places them, counted from the row's level. A click
    // here returns before any selection changes.
    if (!zone && x >= kTreeUnit * row.level && x <= kTreeUnit * row.level + 7) {
        if (bits & kOption) {
            if (VstSamplerPatch* root = sampler->getRootPatch())
                root->setExpanded(!patch->isExpanded(), true);
            else
                for (int32 slot = 0; slot < VstSampler::kProgramCount; ++slot)
                    if (VstSamplerPatch* program = sampler->getProgram(slot))
                        program->setExpanded(!patch->isExpanded(), true);
        } else if (hasContent(patch)) {
            patch->setExpanded(!patch->isExpanded(), false);
        }
        // The number of rows may have changed, and with it getVisibleFraction, so the listener is
        // told.
        tellListener();
        setDirty(true);
        return;
    }
    // The bits must match exactly, so presses with Shift or Control go on to selection. The drag
    // carries the selected zones of this patch, whether or not the pressed one is among them; with
    // none selected the press is treated as a click.
    if (zone && (bits == kLeft || bits == (kLeft | kCommand) || bits == (kLeft | kOption)) && context->waitDrag()) {
        auto* pack = new VstSamplesPack;
        for (int32 z = 0; z < patch->getZoneCount(); ++z)
            if (VstSample* each = patch->getZone(z); each && each->isSelected()) pack->addSample(each);
        if (pack->getItemCount() > 0) {
            auto* drag = new UDragPack(pack, this, UDragPack::kCopyByModifiers);
            drag->doDrag();
            drag->release();
            pack->release();
            return;
        }
        pack->release();
    }
    // Option is missing from the excluded keys, so an Option click also clears the selection. A
    // Command click moves the anchor but keeps the selection, and Shift leaves both to the code
    // below. A click on a patch sets the anchor to -1, so the next Shift click on a zone starts a
    // new range.
    const bool plain = (bits & (kLeft | kMiddle)) && !(bits & (kShift | kCommand | kControl));
    if (plain) {
        deselectAllPrograms();
        anchorZone = row.zone;
    } else if ((bits & kCommand) && !(bits & (kShift | kControl | kOption))) {
        anchorZone = row.zone;
    }
    // Toggles this zone and returns before the program switch below, so the current program stays
    // as it was.
    if ((bits & (kOption | kMiddle)) && zone) {
        sampler->selectSample(zone, !zone->isSelected(), true);
        if (zone->isSelected()) sampler->setCurrentSample(zone);
        setDirty(true);
        return;
    }
    {
        // The braces end the guard before the listener is told; the early returns for menus end it
        // as well.
        VsEditorBusyGuard busy(sampler->getSamplerEditor());
        // Opening a menu with the right button leaves the current program alone.
        if (bits & kLeft) sampler->setCurrentProgram(programOf(patch));
        if (!zone) {
            // Comes before the toggle, so asking for the menu doesn't change the patch's
            // selection.
            if (bits & (kRight | kControl)) {
                if (editorCommands) editorCommands->showProgramMenu(patch);
                return;
            }
            const bool select = !patch->isSelected();
            patch->setSelected(select);
            if (select) {
                // Selecting a patch takes its contents along, and its first zone, if it has one,
                // becomes the current sample.
                patch->selectAll();
                if (VstSample* first = patch->getFirstZone(true)) sampler->setCurrentSample(first);
                if ((bits & kShift) && patch->getParent()) {
                    // The siblings up to the nearest selected one above and below.
                    VstSamplerPatch* parent = patch->getParent();
                    const int32 at = parent->indexOfChild(patch);
                    // Each direction fills only if it meets a selected sibling. With child 1
                    // selected and a click on 4, going up selects 3 and 2; going down finds none
                    // and selects nothing.
                    for (int32 step : {-1, 1}) {
                        int32 other = at + step;
                        while (other >= 0 && other < parent->getChildCount() && !parent->getChild(other)->isSelected())
                            other += step;
                        if (other < 0 || other >= parent->getChildCount()) continue;
                        for (int32 i = at + step; i != other; i += step) {
                            parent->getChild(i)->setSelected(true);
                            parent->getChild(i)->selectAll();
                        }
                    }
                }
            } else {
                patch->deselectAll();
            }
            tellEditor(IVsEditor::kSelectionChanged);
        } else {
            // Without the left or middle button the zone is selected, never toggled, so a menu
            // doesn't open on a zone just switched off. A zone in the program that was current
            // before the click toggles, and one in another program is selected.
            if (!(bits & (kLeft | kMiddle)))
                sampler->selectSample(zone, true, true);
            else if (currentBefore && programOf(currentBefore) == programOf(patch))
                sampler->selectSample(zone, !zone->isSelected(), true);
            else
                sampler->selectSample(zone, true, true);
            sampler->setCurrentSample(zone);
            if (bits & kShift) {
                // Without an anchor this zone becomes it. If the old current zone lies in this
                // patch, the range between anchor and click replaces the selection in either
                // direction: anchor 5 and a click on 2 select 2 to 5. Otherwise the anchor is an
                // index into another patch, so the range starts over at this zone.
                if (anchorZone < 0) {
                    anchorZone = row.zone;
                } else if (zoneBefore && patch->indexOfZone(zoneBefore) >= 0) {
                    deselectAllPrograms();
                    const int32 from = std::min(anchorZone, row.zone), to = std::max(anchorZone, row.zone);
                    for (int32 z = from; z <= to; ++z)
                        if (VstSample* each = patch->getZone(z)) sampler->selectSample(each, true, true);
                } else {
                    deselectAllPrograms();
                    sampler->selectSample(zone, true, true);
                    anchorZone = row.zone;
                }
            }
            // Here the menu comes last, so that it opens with the clicked zone already selected
            // and current.
            if (bits & (kRight | kControl)) {
                if (editorCommands) editorCommands->showSampleMenu(zone);
                return;
            }
        }
    }
    tellListener();
    setDirty(true);
}

// ---------------------------------------------------------------------------------------------
// Drag and drop

bool VsListView::isTimerRunning() const {
    return scrollTimer && scrollTimerOwner == this;
}

// Clears the timer and its owner together, since isTimerRunning and dragEnter rely on them
// agreeing. It doesn't check whose timer it is; the callers compare the owner first.
void VsListView::stopTimer() {
    if (scrollTimer) UTimer::releaseTimer(scrollTimer);
    scrollTimer = nullptr;
    scrollTimerOwner = nullptr;
}

bool VsListView::dragEnter(const UPoint& where, UDragPack* pack) {
    if (!pack || !sampler) return false;
    VstSamplesPack* samples = nullptr;
    // Asking for the item by type name is what makes the cast valid.
    for (int32 i = 0; i < pack->getCount() && !samples; ++i)
        samples = static_cast<VstSamplesPack*>(pack->getItem(i, "VstSamplesPack"));
    ImportItems* items = ImportItems::fromDataPackage(pack, sampler);
    // A drag that yields no import items is refused before any feedback or timer is set up.
    if (!items) return false;
    if (samples)
        pack->setFeedback(new ListViewSamplesFeedback(items, samples, this, sampler));
    else
        pack->setFeedback(new ListViewImportFeedback(items, this, sampler));
    // One timer serves all lists, so none is started while another list's is still running.
    if (!scrollTimer) {
        if (UController* controller = UController::getController()) {
            scrollTimer = controller->createTimer(this, kTimerId, kTimerInterval);
            scrollTimerOwner = this;
        }
    }
    return true;
}

bool VsListView::dragLeave(const UPoint& where, UDragPack* pack) {
    if (scrollTimerOwner == this) stopTimer();
    // The whole view is repainted, which removes the frame the feedback drew around the target.
    invalidate(getClientRect());
    setDirty(true);
    return true;
}

bool VsListView::dragOver(const UPoint& where, UDragPack* pack) {
    const int32 height = getHeight();
    UPoint at = where;
    if (where.y > height - kEdgeZone) {
        // The deeper into the strip, the faster: at a height of 200, y = 190 gives n = 1 and a
        // distance of -2, which moves the position down by 0.02. At the top, y = 4 gives 3 and
        // moves it up by 0.03.
        const int32 n = (where.y - (height - kEdgeZone)) / 8;
        if (onWheel(nullptr, at, float(-(n + 1)))) invalidate(getClientRect());
    } else if (where.y < kEdgeZone) {
        if (onWheel(nullptr, at, float((kEdgeZone - where.y) / 8 + 1))) invalidate(getClientRect());
    }
    return true;
}

int32 VsListView::notify(FMessage* message) {
    if (!message || !message->hasName("Timer")) return CControl::notify(message);
    UDragPack* drag = UDragPack::current;
    // The timer also fires while the drag is over another view; the message then counts as handled
    // but scrolls nothing.
    if (!drag || drag->getTargetView() != this) return 1;
    UPoint at;
    getMousePosition(at);
    // Keeps scrolling while the mouse rests in an edge strip. The feedback is moved afterwards,
    // because another row may now lie under the same point.
    dragOver(at, drag);
    if (IDragFeedback* feedback = drag->getFeedback()) feedback->dragMove(drag, this, at);
    return 1;
}

int32 VsListView::receiveDrop(const UPoint& where, UDragPack* pack) {
    // Stopped first, because the returns below would otherwise leave it running.
    if (scrollTimerOwner == this) stopTimer();
    if (UWindow* window = getWindow()) window->activate();
    if (UController* controller = UController::getController()) controller->setFocus(this);
    auto* feedback = pack ? dynamic_cast<ListViewDragFeedback*>(pack->getFeedback()) : nullptr;
    VstSamplerPatch* target = feedback ? feedback->options.targetPatch : nullptr;
    if (!feedback || !target) return 0;
    bool started = false;
    CmObject* text = nullptr;
    for (int32 i = 0; i < pack->getCount() && !text; ++i)
        text = pack->getItem(i, "CmString");
    // Text goes before the import items: it is read as region XML and imported on the spot, while
    // items are handed to postImport. If no folder can be added, the text goes into the target
    // itself.
    if (text) {
        VstSamplerPatch* into = target;
        if (feedback->options.intoNewFolder)
            if (VstSamplerPatch* folder = target->addFolder()) into = folder;
        const VstZoneRanges placement{36, 36, 0, 127};
        const CmString* string = static_cast<CmString*>(text);
        started = into->importRegionXml(string->str(), int32(std::strlen(string->str())), &placement, true);
    } else {
        // For samples the new folder is made here and becomes the target. For other items the wish
        // for a folder only travels along in the options.
        if (feedback->options.intoNewFolder && feedback->getSamplesPack())
            if (VstSamplerPatch* folder = target->addFolder()) feedback->options.targetPatch = folder;
        CmObject* first = feedback->items ? feedback->items->getItems().at(0) : nullptr;
        // Dialogs stay possible only when the first item is a sample node; an empty list counts as
        // none.
        if (!answers(first, ISampleNode::iid)) feedback->options.noDialogs = true;
        started = feedback->items && ImportItems::postImport(feedback->items, &feedback->options);
    }
    setDirty(true);
    return started ? 2 : 0;
}
