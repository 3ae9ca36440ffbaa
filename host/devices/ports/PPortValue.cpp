/*
 * Lets the user choose a port's connection from a pop-up list, holding the choice as a port number
 * with 0 for none. A value with a watched port follows that port's registered connection, and
 * refreshPortValues brings the live values up to date through the list they share. popupMenu fills
 * the menu, shows it as a matrix with one row per menu item, applies the chosen row's tag and
 * empties the menu again. The matrix definition and the selector read that same menu, so it must
 * stay unchanged while the list is open.
 */
#include "host/devices/ports/PPortValue.h"

#include "framework/object/CmArray.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UViewSupport.h"
#include "host/devices/ports/PPort.h"
#include "host/devices/ports/PPortRegistry.h"

#include <algorithm>

namespace {

// An item with this title is a separator for isSeparatorItem, which also accepts items that report
// themselves as one.
constexpr const char* kSeparator = "~-~";
constexpr int32 kListFont = 9, kMetricMargin = 0, kMetricScrollBar = 6, kMetricRowHeight = 7;
constexpr uint32 kListStyle = 0x4000010, kScrolledListStyle = 0x4000012;

PPortRegistry* registry() {
    return PPortRegistry::global();
}

// Looks the number up afresh at each call, so callers keep numbers instead of pointers to ports
// that may go. Zero and negative numbers mean no port.
PPort* registeredPort(int32 number) {
    PPortRegistry* ports = registry();
    return ports && number > 0 ? ports->findPortByNumber(number) : nullptr;
}

// Null gives 0, the tag of the menu's none entry.
int32 numberOf(PPort* port) {
    return port ? port->getNumber() : 0;
}

bool isSeparatorItem(UMenuItem* item) {
    if (!item) return false;
    const char* title = item->getTitle();
    return item->isSeparator() || (title && std::string(title) == kSeparator);
}

} // namespace

CmArray& PPortValue::portValues() {
    // Built at the first call, so it exists before the first value enters it, whatever the order
    // in which static objects are set up.
    static CmArray values(0, 10);
    return values;
}

PPortValue::PPortValue(PPort* port, const PPortFilter& portFilter) : UMenuValue(nullptr, true), filter(portFilter) {
    // Alias ports are not offered as choices, but buildMenu still adds one if it is the present
    // connection.
    filter.addExcludedSubType("alias");
    portValues().add(this);
    setWatchedPort(port);
}

// The number is copied first, and a connection of the watched port then takes precedence over it.
// The copy has an entry of its own in the shared list and its own hold on the watched port.
PPortValue::PPortValue(const PPortValue& other) : UMenuValue(nullptr, true), filter(other.filter) {
    setValue(other.getValue());
    portValues().add(this);
    setWatchedPort(other.watchedPort);
}

PPortValue::~PPortValue() {
    CmArray& values = portValues();
    // Leaves the shared list before letting go of the port, so that refreshPortValues cannot find
    // a value that is half destroyed.
    if (const int32 at = values.indexOfPointer(this); at >= 0) values.removeAt(at);
    setWatchedPort(nullptr);
}

int32 PPortValue::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IMenuPopupSelector)
    return UMenuValue::queryInterface(iid, obj);
}

// Keeps one reference and one dependency for the watched port, taken and given up together. The
// early return for the same port avoids releasing it and then using it again.
void PPortValue::setWatchedPort(PPort* port) {
    if (port == watchedPort) return;
    if (watchedPort) {
        // Done before the release, which may drop the last reference.
        watchedPort->removeDependent(this);
        watchedPort->release();
    }
    watchedPort = port;
    if (!watchedPort) return;
    watchedPort->addRef();
    watchedPort->addDependent(this);
    // An output can only be offered inputs and the other way round, so the filter follows the
    // watched port. If that port has no registered connection, the value keeps its present number.
    filter.direction = watchedPort->isOutput() ? PPortFilter::kInputs : PPortFilter::kOutputs;
    if (PPort* connection = watchedPort->findRegisteredConnection()) selectPort(connection);
}

void PPortValue::selectPort(PPort* port) {
    const int32 number = numberOf(port);
    // Only a real port with the same number is skipped; null goes through to setValue(0).
    if (port && number == getValue()) return;
    setValue(number);
}

// A lost connection gives null and so sets the value to 0. Without a watched port the value is
// left alone.
void PPortValue::refreshSelection() {
    if (watchedPort) selectPort(watchedPort->findRegisteredConnection());
}

// refreshPortValues calls this right after refreshSelection, so the controller is told only if the
// value still differs from the connection's number.
void PPortValue::checkSelection() {
    if (watchedPort && numberOf(watchedPort->findRegisteredConnection()) != getValue()) notifyController();
}

PPort* PPortValue::getSelectedPort() const {
    return registeredPort(getValue());
}

void PPortValue::update(CmObject* sender, int32 message) {
    if (sender && sender == static_cast<CmObject*>(watchedPort) && message == kChanged) refreshSelection();
}

void PPortValue::toString(FTypes::String& out) const {
    // With a watched port its actual connection decides, not the stored number: if it is
    // unconnected, the none text appears whatever the value holds.
    PPort* port = watchedPort ? watchedPort->findRegisteredConnection() : getSelectedPort();
    if (port)
        port->getDisplayName(out);
    else
        out.assign(getNoneText());
}

const char* PPortValue::getNoneText() const {
    return UTranslator::translate(kNoneText);
}

void PPortValue::buildMenu() {
    UMenu* menu = getUMenu();
    if (!menu) return;
    CmArray found(0, 10);
    if (PPortRegistry* ports = registry()) ports->collectPorts(PPortFilter::accepts, &filter, found);
    if (PPort* connection = watchedPort ? watchedPort->findRegisteredConnection() : nullptr)
        if (found.indexOfPointer(connection) < 0) found.add(connection);
    PPortSorterT<PPortValueSorterComparer> sorted;
    for (int32 i = 0; i < found.getCount(); ++i)
        if (CmObject* object = found.at(i); object && object->isKindOf("PPort"))
            sorted.add(static_cast<PPort*>(object));
    menu->removeAll();
    menu->addCommand(getNoneText(), 0);
    if (sorted.getCount() > 0) menu->addCommand(kSeparator);
    const PPortComparerChain& groups = PStdPortSorterComparer::chain();
    for (int32 i = 0; i < sorted.getCount(); ++i) {
        PPort* port = sorted.at(i);
        // Compares neighbours only, which is why the ports are sorted first. Two ports of one
        // group and one of another give six rows: none, separator, port, port, separator, port.
        if (i > 0 && groups.compare(sorted.at(i - 1), port) != 0) menu->addCommand(kSeparator);
        FString title;
        port->getDisplayName(title);
        menu->addCommand(title.str() ? title.str() : "", port->getNumber());
    }
    updateRange();
}

void PPortValue::clearMenu() {
    if (UMenu* menu = getUMenu()) menu->removeAll();
}

// The first column is at least 100 wide. The second stays 0 when no listed port has connections,
// and popupMenu then leaves that column out.
void PPortValue::measurePortColumns(int32& first, int32& second) {
    UScheme* scheme = UScheme::getCurrentScheme();
    if (!scheme) scheme = UScheme::getSystemScheme();
    const UFont& plain = scheme->getFont(kListFont);
    UFont bold(plain);
    bold.setStyle(UFont::kBold);
    first = 100;
    second = 0;
    UMenu* menu = getUMenu();
    for (int32 i = 0; menu && i < menu->countItems(); ++i) {
        UMenuItem* item = menu->getItem(i);
        if (!item || isSeparatorItem(item)) continue;
        const char* title = item->getTitle();
        // Titles are measured in bold because drawCell draws the selected one so, and the row
        // height makes room for the check mark's square. A title 120 wide with rows 16 high needs
        // 120 + 16 + 10 = 146.
        first =
            std::max(first, measureStringWidth(bold, title ? title : "") + scheme->getMetric(kMetricRowHeight) + 10);
        FString connections;
        if (PPort* port = registeredPort(item->getTag()); port && getConnectionsText(port, connections))
            second = std::max(second, measureStringWidth(plain, connections.str()) + 10);
    }
}

// Returns true only if a choice was applied; closing the list or a port that has gone gives false.
bool PPortValue::popupMenu(const UPoint& at) {
    buildMenu();
    UMenu* menu = getUMenu();
    if (!menu) return false;
    UScheme* scheme = UScheme::getCurrentScheme();
    if (!scheme) scheme = UScheme::getSystemScheme();
    const int32 rowHeight = scheme->getMetric(kMetricRowHeight), margin = scheme->getMetric(kMetricMargin);
    int32 first = 0, second = 0;
    measurePortColumns(first, second);
    auto* columns = new UColumnList(0);
    columns->addColumn(first, nullptr, first, 0);
    if (second > 0) columns->addColumn(second, nullptr, second, 0);
    const int32 count = menu->countItems();
    int32 width = std::max(100, columns->getTotalWidth());
    int32 height = count * rowHeight + margin;
    uint32 style = kListStyle;
    UPoint where(at);
    const URect& desktop = UDesktop::getBounds();
    // Only a list that would run past the bottom is moved or cut. With the bottom at 1000, y at
    // 900, ten rows of 16 and a margin of 4, the end would be 1064; if kMaxRows allows ten rows, y
    // becomes 1000 - 160 - 4 = 836. Beyond kMaxRows the list scrolls and is widened for the scroll
    // bar.
    if (where.y + height > desktop.bottom) {
        const int32 rows = std::min(count, kMaxRows);
        if (where.y + rows * rowHeight + margin > desktop.bottom) where.y = desktop.bottom - rows * rowHeight - margin;
        if (rows < count) {
            height = rows * rowHeight + margin;
            width += scheme->getMetric(kMetricScrollBar);
            style = kScrolledListStyle;
        }
    }
    auto* definition = new PPortSelectionDef(this);
    auto* list = new UMatrixView(URect(0, 0, width, height), style, definition, columns, 16, 0);
    list->setRowCount(count);
    // Starts at the selected port, or else at the first port without connections. Row 0, the none
    // entry, remains if neither is found.
    int32 preselect = 0;
    if (getSelectedPort()) {
        for (int32 i = 0; i < count; ++i)
            if (!isSeparatorItem(menu->getItem(i)) && menu->getItem(i)->getTag() == getValue()) preselect = i;
    } else {
        for (int32 i = 0; i < count; ++i) {
            UMenuItem* item = menu->getItem(i);
            PPort* port = isSeparatorItem(item) ? nullptr : registeredPort(item->getTag());
            if (port && port->countConnections() == 0) {
                preselect = i;
                break;
            }
        }
    }
    list->selectRow(preselect);
    list->scrollCellIntoView(0, preselect);
    bool chosen = false;
    {
        // The inner block ends the selector's life before the list it points to is released.
        PPortPopupSelector selector(list);
        int32 row = -1, column = -1;
        if (selector.popup(where, &row, &column, 0) && row >= 0 && row < menu->countItems()) {
            UMenuItem* item = menu->getItem(row);
            // The port may have gone while the list was open: its number is looked up again.
            if (item && !isSeparatorItem(item) && (item->getTag() == 0 || registeredPort(item->getTag()))) {
                setAndNotify(item->getTag());
                chosen = true;
            }
        }
    }
    // The list goes before the menu is emptied, since its definition reads the menu's items.
    list->release();
    clearMenu();
    return chosen;
}

// --- the registry's changes ---

void refreshPortValues(PPort* port, int32 code) {
    CmArray& values = PPortValue::portValues();
    // A refresh may make a controller drop a value: walk a copy, checking each is still live.
    CmArray live(0, 10);
    for (int32 i = 0; i < values.getCount(); ++i)
        live.add(values.at(i));
    for (int32 i = 0; i < live.getCount(); ++i) {
        CmObject* object = live.at(i);
        // Compares pointers only, so a value destroyed by an earlier refresh is passed over
        // without being touched.
        if (values.indexOfPointer(object) < 0) continue;
        auto* value = static_cast<PPortValue*>(object);
        PPort* watched = value->getWatchedPort();
        // A value that watches a port is refreshed only for a port of the same type, and a null
        // port skips it. A value that watches nothing is refreshed in either case.
        if (watched && !(port && watched->isType(port->getType()))) continue;
        // A new user name changes the text shown but no connection, so the selection is left alone
        // and only the change is announced.
        if (code != PPortRegistry::kUserNameChanged) {
            value->refreshSelection();
            value->checkSelection();
        }
        value->changed(kChanged);
    }
}

// False leaves out untouched. Two peers at most are named: A, B and C give "[ A ] [ B ] ...".
bool getConnectionsText(PPort* port, FTypes::String& out) {
    if (!port || port->countConnections() == 0) return false;
    out.assign(nullptr);
    const int32 count = port->countConnections();
    for (int32 i = 0; i < count && i < 2; ++i) {
        PPort* peer = port->getConnection(i);
        FString name;
        if (peer) peer->getDisplayName(name);
        out.append("[ ");
        if (name.str()) out.append(name.str());
        out.append(" ] ");
    }
    if (count > 2) out.append("...");
    return true;
}

// --- the pop-up list ---

bool PPortSelectionDef::isPortRow(int32 row) const {
    UMenu* menu = value ? value->getUMenu() : nullptr;
    if (!menu || row < 0 || row >= menu->countItems()) return false;
    // The none entry passes as well, since only separators are refused; otherwise the user could
    // not choose it.
    return !isSeparatorItem(menu->getItem(row));
}

void PPortSelectionDef::setMatrixView(UMatrixView* view) {
    UMatrixDef::setMatrixView(view);
    UMenu* menu = value ? value->getUMenu() : nullptr;
    if (view && menu) view->setRowCount(menu->countItems());
}

bool PPortSelectionDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    UMenu* menu = value ? value->getUMenu() : nullptr;
    if (!port || !menu || row < 0 || row >= menu->countItems()) return true;
    UMenuItem* item = menu->getItem(row);
    if (isSeparatorItem(item)) {
        // The line runs one unit past both sides of the cell, so the pieces drawn in neighbouring
        // columns meet.
        const int32 y = cell.top + cell.getHeight() / 2;
        port->setPen(UPen(UColor(0)));
        port->moveTo(UPoint(cell.left - 1, y));
        port->lineTo(UPoint(cell.right + 1, y));
        return true;
    }
    const int32 tag = item->getTag();
    PPort* listed = registeredPort(tag);
    // The port has gone while the list was open, so its row stays blank. The none entry has no
    // port either, but its tag 0 lets it through.
    if (tag != 0 && !listed) return true;
    const bool selected = tag == value->getValue();
    UScheme* scheme = schemeOrStandard(matrix);
    if (column == 0) {
        const int32 side = cell.getHeight();
        if (selected) {
            // A check mark in the square of the row's height at the left.
            URect mark(cell.left, cell.top, cell.left + side, cell.bottom);
            mark.inset(1);
            UPen pen{UColor(0)};
            pen.width = 2;
            port->setPen(pen);
            // Centres a mark of side - 2 in the inset square. For a cell at 0, 0 with side 16, the
            // inset square runs from 1 to 15, so left is 1 and bottom 15, and the strokes go from
            // 3, 7 to 7, 11 and from 6, 11 to 13, 4.
            const int32 left = mark.left + (mark.getWidth() - (side - 2)) / 2, bottom = mark.bottom;
            port->moveTo(UPoint(left + 2, bottom - 8));
            port->lineTo(UPoint(left + 6, bottom - 4));
            port->moveTo(UPoint(left + 5, bottom - 4));
            port->lineTo(UPoint(left + 12, bottom - 11));
        }
        UFont font(scheme->getFont(kListFont));
        font.setColor(port->getFont().getColor());
        if (selected) font.setStyle(UFont::kBold);
        port->setFont(font);
        // The square is left free in unselected rows too, so that the titles line up.
        URect text(cell.left + side, cell.top, cell.right, cell.bottom);
        port->drawStringInRect(item->getTitle() ? item->getTitle() : "", text, 1, 0);
    } else if (column == 1 && listed) {
        FString connections;
        if (getConnectionsText(listed, connections)) {
            UFont font(scheme->getFont(kListFont));
            font.setColor(port->getFont().getColor());
            port->setFont(font);
            port->drawStringInRect(connections.str(), cell, 1, 2);
        }
    }
    return true;
}

PPortPopupSelector::PPortPopupSelector(UMatrixView* matrix) : UMatrixPopupSelector(matrix), view(matrix) {}

// Moves the item down to the next row that is no separator: with a separator in row 1 and a port
// in row 2, 1 becomes 2. If no such row follows, it becomes -1. A negative item and a definition
// of another class are left as they are.
void PPortPopupSelector::skipSeparators(int32* item) {
    if (!item || *item < 0 || !view) return;
    UMatrixDef* def = view->getMatrixDef();
    if (!def || !def->isKindOf("PPortSelectionDef")) return;
    auto* ports = static_cast<PPortSelectionDef*>(def);
    const int32 rows = view->getRowCount();
    int32 row = *item;
    while (row < rows && !ports->isPortRow(row))
        ++row;
    *item = row < rows ? row : -1;
}

// A hit is still reported when skipping has set the item to -1, so the caller must test the item
// as well.
bool PPortPopupSelector::findItemAt(const UPoint& where, int32* item, int32* column) {
    if (!UMatrixPopupSelector::findItemAt(where, item, column)) return false;
    skipSeparators(item);
    return true;
}

bool PPortPopupSelector::getSelectedItem(int32* item, int32* column) {
    const bool found = UMatrixPopupSelector::getSelectedItem(item, column);
    skipSeparators(item);
    // Here, unlike in findItemAt, an item of -1 turns the result to false.
    return found && item && *item >= 0;
}
