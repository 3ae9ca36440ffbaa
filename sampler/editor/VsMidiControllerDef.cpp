/*
 * Draws and edits a two-column table that ties MIDI controllers to a receiver's targets, and
 * supplies controller names for lists elsewhere. A cell is resolved from row to target id through
 * the receiver, then from target to controller through the map; both are asked afresh at each
 * call, so no cell text is cached here. An edit runs from editCell through a pop-up list into
 * choose, which writes the map and repaints the matrix. The static text functions need no table,
 * and the one that shows assignments reads the global map even if a table was given another.
 */
#include "sampler/editor/VsMidiControllerDef.h"

#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UPopupSelector.h"
#include "framework/ui/views/UStringList.h"
#include "sampler/plugin/VsMidiControllerMap.h"

#include <cstdio>

namespace {

// The controllers with a name of their own.
const struct {
    // Ranges are inclusive at both ends and the first match wins, so they must not overlap.
    // Numbers in no entry, such as 3 or 9, fall back to a generic name.
    int32 first, last;
    const char* name; // with "%d" counted from 1 over a range
} kNames[] = {
    {0, 0, "BankSel.MSB"},    {1, 1, "Modulation"},     {2, 2, "BreathCtrl"},     {4, 4, "Foot Ctrl"},
    {5, 5, "Porta.Time"},     {6, 6, "DataEntMSB"},     {7, 7, "MainVolume"},     {8, 8, "Balance"},
    {10, 10, "Pan"},          {11, 11, "Expression"},   {12, 12, "FXControl1"},   {13, 13, "FXControl2"},
    {16, 19, "Gen.Purp.%d"},  {32, 32, "BankSel.LSB"},  {33, 33, "Modul. LSB"},   {34, 34, "BrthCt LSB"},
    {36, 36, "FootCt LSB"},   {37, 37, "Port.T LSB"},   {38, 38, "DataEntLSB"},   {39, 39, "MainVolLSB"},
    {40, 40, "BalanceLSB"},   {42, 42, "Pan LSB"},      {43, 43, "Expr. LSB"},    {48, 51, "Gen.P.%dLSB"},
    {64, 64, "Damper Ped"},   {65, 65, "Porta. Ped"},   {66, 66, "Sostenuto "},   {67, 67, "Soft Pedal"},
    {68, 68, "Legato Sw"},    {69, 69, "Hold 2"},       {70, 79, "SoundCont %d"}, {80, 83, "Gen.Purp.%d"},
    {84, 84, "Portamento"},   {91, 95, "FX %d Depth"},  {96, 96, "Data Incr "},   {97, 97, "Data Decr "},
    {98, 98, "Non-RegLSB"},   {99, 99, "Non-RegMSB"},   {100, 100, "Reg LSB"},    {101, 101, "Reg MSB"},
    {121, 121, "Reset Ctrl"}, {122, 122, "Local Ctrl"}, {123, 123, "AllNoteOff"}, {124, 124, "OmniModOff"},
    {125, 125, "OmniModeOn"}, {126, 126, "MonoModeOn"}, {127, 127, "PolyModeOn"},
};

} // namespace

VsMidiControllerDef::VsMidiControllerDef(VsMidiControllerMap* controllerMap, IMidiControllerReceiver* names)
    : map(controllerMap ? controllerMap : &VsMidiControllerMap::getGlobal()), receiver(names) {}

// Defined here because the header only forward-declares the receiver type, which unique_ptr must
// see complete in order to delete it.
VsMidiControllerDef::~VsMidiControllerDef() = default;

std::string VsMidiControllerDef::getControllerName(int32 controller) {
    if (controller < 0 || controller >= kControllerCount) return {};
    char text[32];
    for (const auto& entry : kNames)
        if (controller >= entry.first && controller <= entry.last) {
            // The "Gen.Purp." of 80-83 go on from 5.
            const int32 number = controller - entry.first + (entry.first == 80 ? 5 : 1);
            // Names without a %d ignore the extra argument. Controller 17 gives 17 - 16 + 1 = 2,
            // so Gen.Purp.2, and 81 gives 81 - 80 + 5 = 6, so Gen.Purp.6.
            std::snprintf(text, sizeof text, entry.name, int(number));
            return text;
        }
    std::snprintf(text, sizeof text, "Contr. %d", int(controller));
    return text;
}

std::string VsMidiControllerDef::getControllerText(int32 controller) {
    char text[48];
    std::snprintf(text, sizeof text, "%d. %s", int(controller), getControllerName(controller).c_str());
    return text;
}

std::string VsMidiControllerDef::getAssignedControllerText(int32 controller, VstSampler* sampler) {
    const int32 target = sampler ? VsMidiControllerMap::getGlobal().getAssignment(controller) : -1;
    // The name may point into this receiver, so it has to live until the text is formatted.
    VsMidiControllerReceiver receiver(sampler);
    const char* targetName = target >= 0 ? receiver.getParameterName(target) : nullptr;
    if (!targetName || !*targetName) return getControllerText(controller);
    char text[160];
    std::snprintf(text, sizeof text, "%d. %s (%s)", int(controller), getControllerName(controller).c_str(), targetName);
    return text;
}

int32 VsMidiControllerDef::getRowCount() const {
    return receiver ? receiver->getQuickControlCount() : 0;
}

int32 VsMidiControllerDef::getTarget(int32 row) const {
    return receiver && row >= 0 && row < getRowCount() ? receiver->getQuickControlId(row) : -1;
}

std::string VsMidiControllerDef::getCellText(int32 column, int32 row) const {
    const int32 target = getTarget(row);
    if (target < 0) return {};
    if (column == 0) {
        const char* name = receiver->getParameterName(target);
        return name ? name : "";
    }
    if (column == 1) {
        const int32 controller = map->findController(target);
        return controller < 0 ? "-" : getControllerText(controller);
    }
    return {};
}

// Returns true only when the map changed: a bad row, a list row outside 0..128 or a controller
// already in place leaves everything alone. The upper limit is 128 and not 127 because row 0 is
// taken by the entry for no controller.
bool VsMidiControllerDef::choose(int32 row, int32 listRow) {
    const int32 target = getTarget(row);
    if (target < 0 || listRow < 0 || listRow > kControllerCount) return false;
    const int32 controller = listRow - 1;
    if (map->findController(target) == controller) return false;
    map->assign(target, controller);
    if (matrix) matrix->invalidate(URect(0, 0, matrix->getFrame().getWidth(), matrix->getFrame().getHeight()));
    return true;
}

bool VsMidiControllerDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    if (!port || row < 0 || row >= getRowCount()) return false;
    const std::string text = getCellText(column, row);
    // An empty cell counts as drawn; false is kept for a missing port or a row out of range.
    if (text.empty()) return true;
    if (UScheme* scheme = matrix ? matrix->getScheme() : nullptr) {
        UFont font = scheme->getFont(3);
        UColor color;
        if (scheme->findColor("textColor", color)) font.setColor(color);
        port->setFont(font);
    }
    port->drawStringInRect(text.c_str(), cell, text == "-" ? 0 : 1, 2);
    return true;
}

bool VsMidiControllerDef::editCell(URect& cell, int32 column, int32 row, bool byKey) {
    if (column != 1 || row < 0 || row >= getRowCount() || !matrix) return false;
    int32 left = cell.left, right = cell.right;
    // The list takes the extent of the whole column instead of the cell's when the matrix has a
    // column list.
    if (UColumnList* columns = matrix->getColumnList()) columns->getColumnRange(1, left, right);
    auto* list = new UStringList(URect(0, 0, right - left + 2, 100), 67174418, 0, nullptr);
    list->addString("Not assigned");
    for (int32 c = 0; c < kControllerCount; c++)
        list->addString(getControllerText(c).c_str());
    // An unassigned target gives -1 and selects row 0; controller 7 selects row 8. The order of
    // the strings added above must match what choose expects.
    list->setSelection(map->findController(getTarget(row)) + 1);
    UPoint where(left, cell.top);
    matrix->localToGlobal(where);
    UMatrixPopupSelector selector(list);
    int32 item = -1, itemColumn = -1;
    // A dismissed list changes nothing, yet the edit still counts as handled.
    if (selector.popup(where, &item, &itemColumn, 0) && item >= 0) choose(row, item);
    list->release();
    return true;
}

UMatrixView* createMidiControllerTable(const URect& frame, IMidiControllerReceiver* receiver) {
    auto* columns = new UColumnList(3);
    // The two widths add up to the frame's when that is even: 300 gives 135 and 165.
    columns->addColumn(frame.getWidth() / 2 - 15, "Target", -1, 0);
    columns->addColumn(frame.getWidth() / 2 + 15, "Midi CC", -1, 0);
    auto* definition = new VsMidiControllerDef(nullptr, receiver);
    auto* view = new UMatrixView(frame, 2031618, definition, columns, 16, 0);
    // The row count is taken once, so a receiver whose count changes later needs it set again.
    view->setRowCount(definition->getRowCount());
    return view;
}
