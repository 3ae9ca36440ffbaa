/*
 * Presents registered ports as table rows that the user can rename, hide and show. The constructor
 * makes the table a dependent of the registry and fills it; a later change arrives in update,
 * which refills the list and redraws. Drawing and editing reach a port through getPort, so a row
 * whose port has left the registry is neither drawn nor edited. Renaming takes two steps: editCell
 * opens the text edit and notes the row in editRow, and update later takes the text from the
 * string value. Hiding is done at once in editCell.
 */
#include "host/devices/ports/PPortSetupDef.h"

#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"
#include "host/devices/ports/PPort.h"
#include "host/devices/ports/PPortRegistry.h"

namespace {

constexpr int32 kListFont = 9, kMargin = 4, kCheckBoxSize = 13, kCheckColor = 18, kEditTag = 3;

struct ColumnRow {
    int32 width;
    const char* title;
    int32 minWidth;
};
// The rows must follow the order of the column enum: createPortSetupColumns adds them in turn,
// while drawCell and editCell go by the enum's numbers.
constexpr ColumnRow kColumns[PPortSetupDef::kColumnCount] = {{100, "Device", 30},           {35, "I/O", 30},
                                                             {190, "Port System Name", 30}, {150, "Show As", 30},
                                                             {50, "Visible", 30},           {50, "State", 50}};

} // namespace

PPortSetupDef::PPortSetupDef(const PPortFilter& portFilter) : filter(portFilter) {
    ports.setOwnership(CmContainer::kShared);
    // Overrides the caller's setting, because a hidden port must stay listed for the user to be
    // able to show it again.
    filter.visibility = PPortFilter::kAnyVisibility;
    if (PPortRegistry* registry = PPortRegistry::global()) registry->addDependent(this);
    fillPorts();
}

PPortSetupDef::~PPortSetupDef() {
    // Without this the registry would go on notifying a destroyed table.
    if (PPortRegistry* registry = PPortRegistry::global()) registry->removeDependent(this);
    ports.removeAll();
}

// The list is emptied before the registry is asked for, so without a registry the table is empty
// rather than stale.
void PPortSetupDef::fillPorts() {
    ports.removeAll();
    PPortRegistry* registry = PPortRegistry::global();
    if (!registry) return;
    CmArray found(0, 10);
    registry->collectPorts(PPortFilter::accepts, &filter, found);
    PPortSorterT<PSetupPortSorterComparer> sorted;
    for (int32 i = 0; i < found.getCount(); ++i)
        sorted.add(static_cast<PPort*>(found.at(i)));
    for (int32 i = 0; i < sorted.getCount(); ++i)
        ports.add(sorted.at(i));
}

PPort* PPortSetupDef::getPort(int32 row) const {
    if (row < 0 || row >= ports.getCount()) return nullptr;
    auto* port = static_cast<PPort*>(ports.at(row));
    // A port that left the registry may have lost its device: it is not looked at until the
    // list is filled again.
    return port && port->isRegistered() ? port : nullptr;
}

void PPortSetupDef::setMatrixView(UMatrixView* view) {
    UMatrixDef::setMatrixView(view);
    if (view) view->setRowCount(ports.getCount());
}

// Serves two senders: the registry, whose message code is not looked at, and the string value of
// the text edit.
void PPortSetupDef::update(CmObject* sender, int32 message) {
    if (!sender) return;
    if (sender == static_cast<CmObject*>(PPortRegistry::global())) {
        fillPorts();
        if (!matrix) return;
        UWindow* window = matrix->getWindow();
        // Keeps a suspension that was already in force: in that case the window stays suspended
        // and is not updated here, which is left to whoever suspended it.
        const bool wasSuspended = window && window->isDrawingSuspended();
        if (window) window->setDrawingSuspended(true);
        matrix->invalidateAll();
        matrix->setRowCount(ports.getCount());
        if (window) {
            window->setDrawingSuspended(wasSuspended);
            if (!wasSuspended) window->update(true);
        }
        return;
    }
    if (sender->isKindOf("UStringValue") && message == kChanged) {
        PPort* port = getPort(editRow);
        if (!port) return;
        FTypes::String text;
        static_cast<UStringValue*>(sender)->toString(text);
        // Typing the system name clears the user name instead of storing a copy, and "Show As"
        // then falls back to the system name.
        if (text.compare(port->getSystemName()) == 0)
            port->setUserName(nullptr);
        else
            port->setUserName(text.str());
        if (matrix) matrix->redrawRow(editRow);
    }
}

bool PPortSetupDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    PPort* listed = getPort(row);
    if (!port || !listed) return true;
    UScheme* scheme = schemeOrStandard(matrix);
    UFont font(scheme->getFont(kListFont));
    font.setColor(port->getFont().getColor());
    if (column <= kSystemName) {
        UColor fill;
        // The table names directions the other way round from isOutput: an output port gets the
        // input colour here and the label "In" below. If the scheme lacks the colour, the cell is
        // not filled and the font keeps the draw port's colour.
        if (scheme->findColor(listed->isOutput() ? "inputPortColor" : "outputPortColor", fill)) {
            port->setBrush(UBrush(fill));
            port->fillRect(cell);
            font.setColor(UColor(0));
        }
    }
    FString text;
    switch (column) {
    case kDevice:
        listed->getDeviceName(text);
        break;
    case kDirection:
        text.assign(UTranslator::translate(listed->isOutput() ? "In" : "Out"));
        break;
    case kSystemName:
        text.assign(listed->getSystemName());
        break;
    case kShowAs:
        text.assign(listed->getUserName().isEmpty() ? listed->getSystemName() : listed->getUserName());
        break;
    case kVisible:
        scheme->drawCrossBox(*port, cell, listed->isVisible(), UColor(kCheckColor), kCheckBoxSize);
        return true;
    case kState:
        text.assign(UTranslator::translate(listed->countConnections() > 0 ? "Active" : "Inactive"));
        break;
    default:
        return true;
    }
    port->setFont(font);
    port->drawStringInRect(text.str() ? text.str() : "", cell, 1, kMargin);
    return true;
}

// True means that a text edit has begun. Toggling the visibility returns false even when it
// succeeds, and a key press does not toggle it.
bool PPortSetupDef::editCell(URect& cell, int32 column, int32 row, bool byKey) {
    PPort* listed = getPort(row);
    if (!listed) return false;
    if (column == kShowAs) {
        if (!matrix) return false;
        URect area(cell.left + 1, cell.top, cell.right - 1, cell.bottom - 1);
        FString text;
        listed->getDisplayName(text);
        editRow = row;
        matrix->beginTextEdit(area, text.str() ? text.str() : "", this, kEditTag);
        return true;
    }
    if (column != kVisible || byKey) return false;
    if (listed->isVisible()) {
        // The peers are collected first, because disconnecting while walking the port's own
        // connections would shift their indices. Peers of subtype "merged" are left out, so they
        // raise no question and are not disconnected here.
        CmArray used(0, 10);
        for (int32 i = 0; i < listed->countConnections(); ++i)
            if (PPort* peer = listed->getConnection(i); peer && !peer->isSubType("merged")) used.add(peer);
        if (used.getCount() > 0) {
            const int32 answer = UAlert::inform(UTranslator::translate(kHideQuestion), UTranslator::translate("Hide"),
                                                UTranslator::translate("Cancel"));
            // Cancel is the second button; the port then stays visible and connected.
            if (answer == 2) return false;
            for (int32 i = 0; i < used.getCount(); ++i)
                listed->disconnect(static_cast<PPort*>(used.at(i)));
        }
    }
    listed->setVisible(!listed->isVisible());
    if (matrix) matrix->redrawRow(row);
    return false;
}

UColumnList* PPortSetupDef::createPortSetupColumns() {
    auto* columns = new UColumnList;
    for (const ColumnRow& row : kColumns)
        columns->addColumn(row.width, UTranslator::translate(row.title), row.minWidth);
    return columns;
}
