#include "framework/edit/PKeyWindowDef.h"

#include "framework/edit/GKeyCommand.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/menus/UKeyCode.h"

#include <string>

namespace {

constexpr int32 kCategoryWidth = 13;
constexpr int32 kCommandWidth = 20;
constexpr int32 kCellIndent = 3;
constexpr int32 kAlignLeft = 1;

GKeyCommand* asKeyCommand(CmObject* object) {
    return object && object->isKindOf(GKeyCommand::kClassName) ? static_cast<GKeyCommand*>(object) : nullptr;
}

// The spaces that pad a name to the width; the whole width for no name.
std::string gap(const char* name, int32 width) {
    const int32 length = name ? int32(std::char_traits<char>::length(name)) : 0;
    return std::string(size_t(length < width ? width - length : 0), ' ');
}

} // namespace

PKeyWindowDef::~PKeyWindowDef() {
    delete items;
}

bool PKeyWindowDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    GKeyCommand* keyCommand = asKeyCommand(items ? items->current() : keyCommands ? keyCommands->at(row) : nullptr);
    if (!keyCommand || !port) return false;
    URect text(cell);
    text.left += kCellIndent;
    FString shown;
    if (column == 0)
        keyCommand->getKey().toString(shown, true);
    else if (column == 1)
        shown.assign(keyCommand->getCategory());
    else if (column == 2)
        shown.assign(keyCommand->getCommandName());
    else
        return true;
    port->drawStringInRect(shown.str() ? shown.str() : "", text, kAlignLeft, 0);
    return true;
}

const char* PKeyWindowDef::getRowText(int32 row) {
    GKeyCommand* keyCommand = asKeyCommand(keyCommands ? keyCommands->at(row) : nullptr);
    if (!keyCommand) return nullptr;
    return keyCommand->getCommandName().str() ? keyCommand->getCommandName().str() : "";
}

void PKeyWindowDef::beginItemIteration() {
    delete items;
    items = keyCommands ? keyCommands->newIterator() : nullptr;
}

void PKeyWindowDef::nextItem() {
    if (items) items->next();
}

void PKeyWindowDef::endItemIteration() {
    delete items;
    items = nullptr;
}

bool UMatrixKeyView::keyDown(const UKeyCode& key) {
    const uint32 pressed = key.getBindingKey();
    for (int32 row = 0; keyCommands && row < keyCommands->getCount(); row++) {
        GKeyCommand* keyCommand = asKeyCommand(keyCommands->at(row));
        if (!keyCommand || keyCommand->getPackedKey() != pressed) continue;
        deselectAll();
        scrollCellIntoView(0, row);
        selectRow(row);
        return true;
    }
    return UView::keyDown(key);
}

void formatKeyCommandLine(const char* category, const char* command, const UKeyCode* key, FTypes::String& out,
                          bool listForm) {
    FString keyText;
    if (key) key->toString(keyText, false);
    const std::string categoryText = category ? category : "";
    const std::string commandText = command ? command : "";
    const std::string keyString = keyText.str() ? keyText.str() : "";
    const std::string first = gap(category, kCategoryWidth);
    const std::string second = gap(command, kCommandWidth);
    std::string line;
    if (!listForm)
        line = "\"" + categoryText + "\" " + first + " \"" + commandText + "\" " + second + " \"" + keyString + "\"\r";
    else if (!keyString.empty())
        line = categoryText + " " + first + " --> " + commandText + " " + second + " --> \"" + keyString + "\"";
    else
        line = categoryText + " " + first + " --> " + commandText;
    out.assign(line.c_str());
}

UColumnList* newKeyDialogColumns() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* group = pool ? pool->getDefaults("ListKeyDialog", 0, true) : nullptr;
    if (group && !group->isEmpty()) {
        CmObject* stored = group->getObject("Columns", UColumnList::kClassName);
        return stored ? static_cast<UColumnList*>(stored->clone()) : nullptr;
    }
    auto* columns = new UColumnList(7);
    columns->addColumn(100, "Keys", 50);
    columns->addColumn(100, "Categories", 50);
    columns->addColumn(150, "Commands", 50);
    return columns;
}
