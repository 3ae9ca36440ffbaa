#include "framework/edit/GActionStackDialog.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GActionProcessor.h"
#include "framework/edit/GEditController.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmStack.h"
#include "framework/object/CmString.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UPen.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UMatrixClient.h"
#include "framework/ui/views/UScale.h"

#include <algorithm>

namespace {

constexpr int32 kDoneFill = 4;   // "Gray 20"
constexpr int32 kUndoneFill = 7; // "Gray 50"
constexpr int32 kLineColor = 18; // "Blue"
constexpr int32 kLineWidth = 2;
constexpr uint32 kListStyle = 0x1B;
constexpr int32 kScrollBarSize = 16;
constexpr int32 kAlignLeft = 1;
constexpr int32 kOkTag = 1;
constexpr int32 kHistoryWindowStyle = 0x3001;
constexpr int32 kViewWidth = 350, kViewHeight = 320;

UScheme* scheme() {
    return UScheme::getApplicationOrSystemScheme();
}

// The edit controller runs the dialog through this hook when "Edit"/"History" is interpreted.
struct HistoryRunnerInstaller {
    HistoryRunnerInstaller() { GEditController::historyRunner = &showActionHistory; }
} installer;

} // namespace

// --- GActionStackDef ---

GActionStackDef::GActionStackDef(GActionProcessor* processor) : processor(processor) {
    position = processor ? processor->getRedoStack().getCount() - 1 : -1;
}

int32 GActionStackDef::countRows() const {
    return processor ? processor->getRedoStack().getCount() + processor->getUndoStack().getCount() : 0;
}

GAction* GActionStackDef::actionAt(int32 row) const {
    if (!processor || row < 0) return nullptr;
    const int32 redo = processor->getRedoStack().getCount();
    CmObject* object =
        row < redo ? processor->getRedoStack().at(redo - 1 - row) : processor->getUndoStack().at(row - redo);
    return object && object->isKindOf(GAction::kClassName) ? static_cast<GAction*>(object) : nullptr;
}

bool GActionStackDef::updateRows() {
    position = processor ? processor->getRedoStack().getCount() - 1 : -1;
    if (UMatrixView* view = getMatrixView()) {
        view->setRowCount(countRows());
        view->redrawRow(-1);
    }
    return true;
}

bool GActionStackDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    if (column >= 2 || !port) return false;
    GAction* action = actionAt(row);
    if (!action) return false;
    port->setBrushColor(row > position ? kDoneFill : kUndoneFill);
    port->fillRect(cell);
    if (column == 0) {
        port->drawStringInRect(action->getTitle().str() ? action->getTitle().str() : "", cell, kAlignLeft, 0);
    } else {
        CmString description;
        if (action->getDescription(&description))
            port->drawStringInRect(description.str() ? description.str() : "", cell, kAlignLeft, 0);
    }
    const bool bottom = row == position, top = row == position + 1;
    if (bottom || top) {
        UPen pen(kLineColor);
        pen.width = kLineWidth;
        port->setPen(pen);
        const int32 y = bottom ? cell.bottom - 1 : cell.top;
        port->moveTo(UPoint(cell.left, y));
        port->lineTo(UPoint(cell.right, y));
    }
    return true;
}

void GActionStackDef::setPosition(int32 p) {
    const int32 rows = countRows();
    p = std::max(-1, std::min(p, rows - 1));
    if (p == position) return;
    const int32 old = position;
    position = p;
    UMatrixView* view = getMatrixView();
    if (!view || !view->getRowScale() || !processor) return;
    moving = true;
    for (int32 n = p - old; n > 0; --n)
        processor->undo();
    for (int32 n = old - p; n > 0; --n)
        processor->redo();
    moving = false;
    // A refused step leaves the line where the stacks really part.
    position = processor->getRedoStack().getCount() - 1;
    redrawBetween(old, position);
}

void GActionStackDef::setPositionIfShown(int32 p) {
    UMatrixView* view = getMatrixView();
    UMatrixClient* client = view ? view->getClient() : nullptr;
    if (client && client->getWindow()) setPosition(p);
}

void GActionStackDef::redrawBetween(int32 a, int32 b) {
    UMatrixView* view = getMatrixView();
    UMatrixClient* client = view ? view->getClient() : nullptr;
    if (!client) return;
    const int32 height = view->getRowHeight();
    const int32 first = std::max(std::min(a, b), 0), last = std::max(a, b) + 1;
    URect strip(0, (first - 1) * height, client->getWidth(), (last + 2) * height);
    URect visible;
    if (client->getVisibleRect(visible)) strip.intersect(visible);
    if (!strip.isEmpty()) client->redraw(strip);
}

// --- UStackView ---

UStackView::UStackView(const URect& frame, uint32 style, GActionStackDef* definition, UColumnList* columns)
    : UMatrixView(frame, style, definition, columns, kScrollBarSize, 0) {
    setWantsFocus(true);
    if (UMatrixClient* client = getClient()) client->setWantsFocus(false);
}

int32 UStackView::positionAt(const UPoint& where) {
    UMatrixClient* client = getClient();
    const int32 height = getRowHeight();
    if (!client || height <= 0) return -1;
    UPoint inClient(where);
    client->windowToLocal(localToWindow(inClient));
    if (inClient.y < 0) return -1;
    const int32 row = inClient.y / height;
    if (row >= getRowCount()) return getRowCount() - 1;
    const int32 top = row * height;
    return inClient.y - top < top + height - inClient.y ? row - 1 : row;
}

bool UStackView::mouseDown(const UPoint& where) {
    UMatrixClient* client = getClient();
    if (!client) return UView::mouseDown(where);
    UPoint inClient(where);
    client->windowToLocal(localToWindow(inClient));
    URect visible;
    if (!client->getVisibleRect(visible) || !visible.pointInside(inClient)) return UView::mouseDown(where);
    if (getRowCount() == 0) return true;
    GActionStackDef* def = getStackDef();
    if (def) def->setPosition(positionAt(where));
    trackPosition();
    UView::mouseDown(where);
    return true;
}

void UStackView::trackPosition() {
    UController* app = UController::getController();
    GActionStackDef* def = getStackDef();
    UMatrixClient* client = getClient();
    while (def && client && getMouseButtons() && app && app->idleWhileTracking()) {
        UPoint mouse;
        getMousePosition(mouse);
        UPoint inClient(mouse);
        client->windowToLocal(localToWindow(inClient));
        const int32 height = getRowHeight();
        client->scrollIntoView(URect(0, inClient.y - height, 1, inClient.y + height));
        getMousePosition(mouse);
        def->setPosition(positionAt(mouse));
        if (UWindow* window = getWindow(); !window || window->isClosed()) break;
    }
}

bool UStackView::keyDown(const UKeyCode& key) {
    GActionStackDef* def = getStackDef();
    if (!def) return UMatrixView::keyDown(key);
    const int32 position = def->getPosition();
    int32 wanted = 0;
    switch (key.virtualKey) {
    case UMatrixClient::kEndKey:
        wanted = getRowCount() - 1;
        break;
    case UMatrixClient::kHomeKey:
        wanted = -1;
        break;
    case UMatrixClient::kUpKey:
        wanted = position - 1;
        break;
    case UMatrixClient::kDownKey:
        wanted = position + 1;
        break;
    case UMatrixClient::kPageUpKey:
        wanted = position - 10;
        break;
    case UMatrixClient::kPageDownKey:
        wanted = position + 10;
        break;
    default:
        return UMatrixView::keyDown(key);
    }
    def->setPositionIfShown(wanted);
    return true;
}

// --- GActionStackView ---

GActionStackView::GActionStackView(GActionProcessor* processor) : UView(URect(0, 0, kViewWidth, kViewHeight)) {
    URect bounds;
    getClientBounds(bounds);
    auto* columns = new UColumnList();
    columns->addColumn(bounds.getWidth() / 3, UTranslator::translate("Action"), 10);
    columns->addColumn(bounds.getWidth() * 2, "", 10);
    auto* def = new GActionStackDef(processor);
    list = new UStackView(bounds, kListStyle, def, columns);
    list->setRowCount(def->countRows());
    list->setAttachment(int16(kAttachMask));
    addView(list);
}

// --- GActionStackDialog ---

GActionStackDialog* GActionStackDialog::openDialog = nullptr;

namespace {

// While any history dialog exists, windows may close during its modal run; the setting before
// the first one comes back after the last one.
int32 historyDialogs = 0;
bool closeDuringModalBefore = false;

} // namespace

GActionStackDialog::GActionStackDialog(GActionProcessor* processor)
    : UModalDialog(URect(0, 0, 100, 100), kHistoryWindowStyle, UTranslator::translate("Edit History")),
      processor(processor) {
    if (processor) {
        processor->addRef();
        processor->addDependent(this);
    }
    removeAllViews();
    const int32 m = scheme()->getMetric(0), b = scheme()->getMetric(1);
    historyView = new GActionStackView(processor);
    historyView->setFrame(URect(m, m, m + historyView->getWidth(), m + historyView->getHeight()), false);
    addView(historyView);
    const URect& frame = historyView->getFrame();
    setSize(UPoint(frame.right + m, frame.bottom + 2 * m + b));
    historyView->setAttachment(int16(kAttachMask));
    addHelpButton("edit/history");
    addOkCancelButtons(kOkTag, -2);
    if (!openDialog) openDialog = this;
    if (historyDialogs++ == 0) closeDuringModalBefore = UWindow::closeDuringModal;
    UWindow::closeDuringModal = true;
}

GActionStackDialog::~GActionStackDialog() {
    if (openDialog == this) openDialog = nullptr;
    if (--historyDialogs == 0) UWindow::closeDuringModal = closeDuringModalBefore;
    if (processor) {
        processor->removeDependent(this);
        processor->release();
    }
}

void GActionStackDialog::update(CmObject* sender, int32 message) {
    if (sender && sender == processor) {
        GActionStackDef* def = historyView ? historyView->getStackDef() : nullptr;
        if (def && !def->isMoving()) def->updateRows();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (value && value->getTag() == kOkTag) close();
}

int32 GActionStackDialog::notify(FMessage* message) {
    if (message && message->hasName("Interpret")) {
        CmObject* object = message->getObject(GAction::kActionArgument);
        if (object && object->isKindOf(GAction::kClassName)) {
            auto* action = static_cast<GAction*>(object);
            if (action->getCategory().compare("Edit", 0) == 0 && action->getName().compare("History", 0) == 0) {
                close();
                return 1;
            }
        }
    }
    return UModalDialog::notify(message);
}

void showActionHistory(GActionProcessorBase* processor) {
    if (!processor || !processor->isKindOf(GActionProcessor::kClassName)) return;
    if (GActionStackDialog* open = GActionStackDialog::current()) {
        open->close();
        return;
    }
    auto* history = static_cast<GActionProcessor*>(processor);
    if (history->getUndoStack().getCount() == 0 && history->getRedoStack().getCount() == 0) return;
    auto* dialog = new GActionStackDialog(history);
    dialog->setReleasedOnClose(false);
    dialog->runModal();
    if (!dialog->isClosed()) dialog->close();
    dialog->release();
}
