/*
 * Builds the key command dialog and changes key bindings and macros directly in the command
 * manager. The dialog holds the editor view and, on request, a pane with the macro view, which
 * takes the editor view's current command as the one to add to a macro. Controls report through
 * update, where the tag picks the action. The editor view keeps the chosen category, command and
 * key as row numbers next to the current command, so a refill must be followed by resetting or
 * reselecting them. Of a command's several keys, the last one in the list is the one its menu item
 * shows.
 */
#include "framework/edit/GCommandEditor.h"

#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GCommandInformer.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/edit/GKeyCommandFile.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/edit/GMacroCommandListDef.h"
#include "framework/edit/UCommandSearchDialog.h"
#include "framework/edit/UKeyCodeEdit.h"
#include "framework/edit/UListKeyDialog.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/USeparatorView.h"
#include "framework/ui/views/UStringList.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int32 kListStyle = 0x41C0012;
constexpr int32 kKeyListStyle = 0xC0012;
constexpr uint32 kMacroListStyle = 0x1C001A;
constexpr int32 kDialogWidth = 540, kDialogHeight = 330;
constexpr int32 kEditorWindowStyle = 12289;
constexpr int32 kWindowOption = 0x800;

// Set while a category change refills the command list, whose own selection change is then
// not a choice of the user.
bool refillingCommands = false;

const char* tr(const char* text) {
    return UTranslator::translate(text);
}
UScheme* scheme() {
    return UScheme::getApplicationOrSystemScheme();
}
int32 metric(int32 index) {
    return scheme()->getMetric(index);
}

// A scheme button reporting to the view with the tag.
UView* makeButton(CmObject* owner, const URect& rect, const char* text, int32 tag, uint32 attachment) {
    // The value carries the tag that update switches on later. The reference held here is dropped
    // after the control has been given the value. The result can be null when the scheme makes no
    // control, so callers test it.
    auto* value = new UValue;
    value->setController(owner, tag, false);
    UView* button = scheme()->createControl(0, rect, 1, value, tr(text));
    value->release();
    if (button) button->setAttachment(int16(attachment));
    return button;
}

// Fills the "%s" places from left to right. The search goes on behind the inserted text, so a part
// that itself contains "%s" is not filled again: "%s->%s" with "a%s" and "b" gives "a%s->b".
// Surplus parts are ignored and surplus places stay in the text.
std::string format(const char* pattern, std::initializer_list<std::string> parts) {
    std::string out = pattern;
    size_t from = 0;
    for (const std::string& part : parts) {
        const size_t at = out.find("%s", from);
        if (at == std::string::npos) break;
        out.replace(at, 2, part);
        from = at + part.size();
    }
    return out;
}

// The list rows hold this text and are turned back into keys with fromString, so both directions
// must use the same flag, here true. An empty text is taken as no key.
std::string keyText(const UKeyCode& key) {
    FString text;
    key.toString(text, true);
    return text.str();
}

} // namespace

// --- GCommandEditorView ---

GCommandEditorView::GCommandEditorView(const URect& frame, GCommandManager* manager)
    : UView(frame), commandManager(manager) {
    // The lists are based on a third of the width, and the category list gives 30 of its share to
    // the keyboard group. With width 500 and m 10, w is 160: categories take 0 to 130, commands
    // 140 to 300, and the group 310 to 500, which is 190 wide.
    const int32 m = metric(0), lineHeight = metric(3), buttonHeight = metric(1);
    const int32 width = getWidth(), height = getHeight();
    const int32 w = (width - 2 * m) / 3;
    categoryList = new UStringListWithTranslation(URect(0, 0, w - 30, height), kListStyle, tr("Categories"));
    categoryList->setAttachment(int16(kAttachLeft | kAttachTop | kAttachBottom));
    categoryList->setController(this, kCategoryListTag);
    addView(categoryList);
    commandList =
        new UStringListWithTranslation(URect(w - 30 + m, 0, w - 30 + m + w, height), kListStyle, tr("Commands"));
    commandList->setAttachment(int16(kAttachMask));
    commandList->setController(this, kCommandListTag);
    addView(commandList);
    auto* separator = new USeparatorView(categoryList, commandList, 0, nullptr);
    // These limits keep either list from being dragged shut. With w 160 the categories keep at
    // least 80 and the commands at least 65.
    separator->setMinTopLeftSize(w / 2);
    separator->setMinBottomRightSize((w - 30) / 2);
    addView(separator);

    const int32 groupLeft = commandList->getFrame().right + m;
    auto* group = new UFrame(URect(groupLeft, 0, width, height), UFrame::kGroupFrame, tr("Keyboard"));
    group->setAttachment(int16(kAttachTop | kAttachRight | kAttachBottom));
    addView(group);
    const int32 gw = group->getClientRect().getWidth(), gh = group->getClientRect().getHeight();
    keyList = new UStringList(URect(0, 0, gw, 120), kKeyListStyle, 0, tr("Keys"));
    keyList->setAttachment(int16(kAttachMask));
    keyList->setController(this, kKeyListTag);
    group->addView(keyList);
    group->addView(new ULabel(URect(0, 126, gw, 146), tr("Type new Key Command"), ULabel::kLeft));
    keyInput = new UKeyCodeEdit(URect(0, 148, gw, 148 + lineHeight), 1);
    keyInput->setAttachment(int16(kAttachRight | kAttachBottom));
    // The key field reports typing through update with itself as the sender, not through a tagged
    // value like the lists and buttons.
    keyInput->addDependent(this);
    group->addView(keyInput);
    assignedLabel = new ULabel(URect(0, 150 + lineHeight, gw, 150 + 2 * lineHeight), "", ULabel::kLeft);
    assignedLabel->setAttachment(int16(kAttachRight | kAttachBottom));
    group->addView(assignedLabel);

    // Two rows of three: Reset, Remove and Assign at the right, Export, Import and Show List at
    // the left; all of the width of the widest.
    const int32 bw = std::max(1, (gw - 2 * m) / 3);
    const int32 lowerTop = gh - buttonHeight, upperTop = lowerTop - buttonHeight - m;
    const struct {
        const char* text;
        int32 tag;
        int32 column;
        bool upper;
        uint32 attachment;
    } buttons[] = {
        {"Reset", kResetTag, 0, true, kAttachRight | kAttachBottom},
        {"Remove", kRemoveTag, 1, true, kAttachRight | kAttachBottom},
        {"Assign", kAssignTag, 2, true, kAttachRight | kAttachBottom},
        {"Export", kExportTag, 0, false, kAttachLeft | kAttachBottom},
        {"Import", kImportTag, 1, false, kAttachLeft | kAttachBottom},
        {"Show List", kShowListTag, 2, false, kAttachLeft | kAttachBottom},
    };
    // Sized to fit; when any is wider than the room, all take the widest width.
    std::vector<std::pair<UView*, size_t>> made;
    int32 widest = 0;
    for (size_t i = 0; i < std::size(buttons); ++i) {
        const auto& each = buttons[i];
        UView* button = makeButton(this, URect(0, 0, bw, buttonHeight), each.text, each.tag, each.attachment);
        if (!button) continue;
        button->sizeToFit(0, -1);
        widest = std::max(widest, button->getFrame().getWidth());
        made.emplace_back(button, i);
    }
    // No wider than the group leaves room for.
    widest = std::min(std::max(widest, bw), std::max(bw, (gw - 2 * m) / 3));
    for (auto& [button, index] : made) {
        const auto& each = buttons[index];
        const int32 top = each.upper ? upperTop : lowerTop;
        // The upper row is counted back from the right edge, the lower one forward from the left.
        // With gw 190, m 10 and widest 56, the upper buttons start at 2, 68 and 134 and the last
        // ends at 190, while the lower ones start at 0, 66 and 132.
        const int32 left =
            each.upper ? gw - (3 - each.column) * widest - (2 - each.column) * m : each.column * (widest + m);
        button->setFrame(URect(left, top, left + widest, top + buttonHeight), false);
        group->addView(button);
    }
    // The order matters, since fillCommands finds its category by the name in a row of the
    // category list.
    fillCategories();
    fillCommands();
}

GCommandEditorView::~GCommandEditorView() {
    // Undoes the registration from the constructor, so the field cannot notify a view that is
    // being destroyed.
    if (keyInput) keyInput->removeDependent(this);
}

// Gives the name stored with a row, which is what the manager's lookups take, and not the
// translated text on show. Null means there is no list or no such row, and callers treat that as
// no category. The text belongs to the list entry, so it should not be kept across a refill.
const char* GCommandEditorView::categoryName(int32 row) {
    FString* name = categoryList ? categoryList->getEntry(row, false) : nullptr;
    return name ? name->str() : nullptr;
}

void GCommandEditorView::fillCategories() {
    categoryList->removeAll();
    for (int32 i = 0; commandManager && i < commandManager->countCategories(); ++i) {
        GCommandCategory* category = commandManager->getCategory(i);
        categoryList->addEntry(category->getName().str(), true, category->getName().str());
    }
}

// Lists the enabled commands of the category in categoryRow, or nothing when there is no such
// category. It leaves commandRow and currentCommand alone, so the caller has to set them
// afterwards.
void GCommandEditorView::fillCommands() {
    refillingCommands = true;
    commandList->removeAll();
    const char* name = categoryName(categoryRow);
    GCommandCategory* category = name && commandManager ? commandManager->findCategory(name) : nullptr;
    for (int32 i = 0; category && i < category->countCommands(); ++i) {
        GCommand* command = category->getCommand(i);
        // Disabled commands are skipped, so a row number is no index into the category. The name
        // is therefore stored with the title, and showCommandKeys looks the command up by it.
        if (command->isEnabled()) commandList->addEntry(command->getTitle().str(), false, command->getName().str());
    }
    refillingCommands = false;
}

// Used when the whole set may have changed, as after an import or when the first macro brings a
// new category. The command pointer and the rows could refer to things that have gone or moved, so
// they are dropped before the lists are filled again.
void GCommandEditorView::managerChanged() {
    categoryRow = 0;
    commandRow = -1;
    keyRow = -1;
    currentCommand = nullptr;
    fillCategories();
    fillCommands();
}

// The field keeps the key code and its text separately. Clearing the text alone would leave a key
// that Assign could still bind.
void GCommandEditorView::clearEntry() {
    keyInput->keyCode = UKeyCode();
    keyInput->setText("");
    assignedLabel->setName("");
}

// Brings currentCommand and the key list in line with categoryRow and commandRow, so it has to run
// after either of them changes. Without a category or a command row the list stays empty and
// currentCommand becomes null, which turns the key actions into no-ops.
void GCommandEditorView::showCommandKeys() {
    keyList->removeAll();
    keyRow = -1;
    const char* category = categoryName(categoryRow);
    FString* name = commandRow >= 0 ? commandList->getEntry(commandRow, false) : nullptr;
    if (!category || !name) {
        currentCommand = nullptr;
        return;
    }
    currentCommand = commandManager->findCommand(category, name->str());
    clearEntry();
    if (!currentCommand) return;
    CmLinkedList bindings;
    // The rows follow the order in which the manager returns the bindings. Removing a key relies
    // on this, because it takes the last row for the key in the menu.
    commandManager->findKeyCommands(category, name->str(), bindings);
    for (int32 i = 0; i < bindings.getCount(); ++i)
        if (auto* binding = dynamic_cast<GKeyCommand*>(bindings.at(i)))
            keyList->addString(keyText(binding->getKey()).c_str());
}

// Shows which command already holds the typed key, as a hint before Assign. The label is emptied
// for an empty key and for one that is free, so an old holder does not stay on show.
void GCommandEditorView::keyTyped() {
    const std::string text = keyText(keyInput->keyCode);
    GKeyCommand* holder = text.empty() ? nullptr : commandManager->findKeyCommandByKey(keyInput->keyCode);
    if (!holder) {
        assignedLabel->setName("");
        return;
    }
    const std::string shown = std::string(tr(holder->getCategory().str())) + " - " + tr(holder->getCommandName().str());
    assignedLabel->setName(shown.c_str());
}

// Makes a key free for a new binding. True means it is free now, either because nobody had it or
// because the old binding was removed, and the caller may bind it. False means the user declined
// and nothing has changed.
bool GCommandEditorView::confirmKeyTakeover(const UKeyCode& key) {
    GKeyCommand* holder = commandManager->findKeyCommandByKey(key);
    if (!holder) return true;
    // Copied because the names are needed again after the binding they come from has been removed.
    const FString category(holder->getCategory()), name(holder->getCommandName());
    GCommand* owner = commandManager->findCommand(category.str(), name.str());
    // The question is asked just for a holder the manager can still find. A binding whose command
    // is unknown is removed without asking, and there is no menu item to update.
    if (owner) {
        const std::string question =
            format(tr("\"%s\" is already used as key command by \"%s->%s\".\nDo you want to reassign this existing "
                      "key command?"),
                   {keyText(key), tr(category.str()), tr(name.str())});
        if (UAlert::inform(question.c_str(), tr("Assign"), tr("Cancel")) != 1) return false;
    }
    commandManager->removeKeyCommandByKey(key);
    if (owner) {
        // The holder's menu item shows its last remaining key, or none.
        CmLinkedList left;
        commandManager->findKeyCommands(category.str(), name.str(), left);
        auto* last = dynamic_cast<GKeyCommand*>(left.at(left.getCount() - 1));
        commandManager->setMenuShortcut(owner, last ? last->getKey() : UKeyCode());
    }
    return true;
}

// Binds the typed key to the current command and makes it the menu's key. With keys A and B,
// typing A again gives the order B, A and the menu shows A. A key held by another command has to
// pass confirmKeyTakeover first, and a refusal leaves everything as it was.
void GCommandEditorView::assignTypedKey() {
    if (!currentCommand) return;
    const UKeyCode key = keyInput->keyCode;
    const std::string text = keyText(key);
    if (text.empty()) return;
    int32 shownAt = -1;
    // Compares the texts as shown, which works because the rows were written by the same keyText.
    for (int32 i = 0; i < keyList->getCount(); ++i)
        if (keyList->getString(i).compare(text.c_str(), 0) == 0) shownAt = i;
    if (shownAt >= 0) {
        // Bound again below, so it becomes the last and the menu's key.
        if (commandManager->removeKeyCommandByKey(key)) keyList->removeString(shownAt);
    } else if (!confirmKeyTakeover(key)) {
        return;
    }
    keyList->addString(text.c_str());
    commandManager->addKeyCommand(currentCommand->getCategory().str(), currentCommand->getName().str(), key);
    commandManager->setMenuShortcut(currentCommand, key);
}

void GCommandEditorView::removeSelectedKey() {
    if (!currentCommand || keyRow < 0 || keyRow >= keyList->getCount()) return;
    UKeyCode key;
    // The row holds just text, so the key is rebuilt from it before the manager is asked to remove
    // it.
    key.fromString(keyList->getString(keyRow).str(), true);
    if (commandManager->removeKeyCommandByKey(key)) {
        // Has to be worked out before the row goes, because the count changes with it. With keys
        // X, Y and Z, removing Z puts Y in the menu, while removing X leaves Z there. When the
        // list becomes empty, previous stays empty and the menu shows no key.
        const bool wasLast = keyRow == keyList->getCount() - 1;
        keyList->removeString(keyRow);
        if (wasLast) {
            UKeyCode previous;
            if (keyList->getCount() > 0) previous.fromString(keyList->getString(keyList->getCount() - 1).str(), true);
            commandManager->setMenuShortcut(currentCommand, previous);
        }
    }
    clearEntry();
    // Points at the first remaining row. On an empty list this does no harm, since the users of
    // keyRow compare it with the row count first.
    keyRow = 0;
}

// Replaces the command's present keys with those the command object itself lists. The present ones
// are removed first, otherwise a key it already holds would be reported as taken by the command
// itself.
void GCommandEditorView::resetCommand() {
    if (!currentCommand) return;
    for (int32 i = 0; i < keyList->getCount(); ++i) {
        UKeyCode key;
        key.fromString(keyList->getString(i).str(), true);
        commandManager->removeKeyCommandByKey(key);
    }
    keyList->removeAll();
    keyInput->keyCode = UKeyCode();
    keyInput->setText("");
    keyRow = -1;
    UKeyCode lastTaken;
    for (int32 i = 0; i < currentCommand->countKeys(); ++i) {
        const UKeyCode key = currentCommand->getKey(i);
        // A key now held by another command is asked about one by one, and a refusal skips just
        // that key. If the command lists A and B and B is refused, it ends up with A, which is
        // then also the menu's key.
        if (key.isEmpty() || !confirmKeyTakeover(key)) continue;
        keyList->addString(keyText(key).c_str());
        commandManager->addKeyCommand(currentCommand->getCategory().str(), currentCommand->getName().str(), key);
        lastTaken = key;
    }
    commandManager->setMenuShortcut(currentCommand, lastTaken);
}

// Rebuilds the bindings of all commands, not just of those on show. With ask false it goes ahead
// without the question.
void GCommandEditorView::resetAllKeys(bool ask) {
    if (ask && UAlert::ask(tr("Do you want to reset all key commands?"), tr("Reset All"), tr("Cancel")) != 1) return;
    // Everything is cleared before the first key is added, so this loop needs no takeover
    // questions, unlike the reset of a single command.
    commandManager->clearKeyCommands();
    for (int32 c = 0; c < commandManager->countCategories(); ++c) {
        GCommandCategory* category = commandManager->getCategory(c);
        for (int32 i = 0; i < category->countCommands(); ++i) {
            GCommand* command = category->getCommand(i);
            UKeyCode last;
            for (int32 k = 0; k < command->countKeys(); ++k) {
                const UKeyCode key = command->getKey(k);
                if (key.isEmpty()) continue;
                commandManager->addKeyCommand(command->getCategory().str(), command->getName().str(), key);
                last = key;
            }
            // Called for commands without keys too, since the empty key takes an old shortcut out
            // of the menu.
            commandManager->setMenuShortcut(command, last);
        }
    }
    keyList->removeAll();
    clearEntry();
    // Reloads the keys of the command still selected, because the list on show was filled from the
    // bindings just cleared.
    showCommandKeys();
}

void GCommandEditorView::showKeyList() {
    CmLinkedList rows;
    // The rows are temporary key commands made for display and belong to this list. They carry the
    // translated category and the title instead of the names, so they are no use for lookups in
    // the manager.
    rows.setOwnership(CmContainer::kOwning);
    for (int32 c = 0; c < commandManager->countCategories(); ++c) {
        GCommandCategory* category = commandManager->getCategory(c);
        for (int32 i = 0; i < category->countCommands(); ++i) {
            GCommand* command = category->getCommand(i);
            CmLinkedList bindings;
            commandManager->findKeyCommands(category->getName().str(), command->getName().str(), bindings);
            for (int32 k = 0; k < bindings.getCount(); ++k) {
                auto* binding = dynamic_cast<GKeyCommand*>(bindings.at(k));
                // Each binding gets a row of its own, so a command with two keys appears twice and
                // one without keys does not appear.
                if (!binding || binding->getKey().isEmpty()) continue;
                rows.add(new GKeyCommand(tr(category->getName().str()), command->getTitle().str(), binding->getKey()));
            }
        }
    }
    auto* dialog = new UListKeyDialog(URect(0, 0, 490, 430), 1, tr("List of key commands"), &rows);
    // Keeps the dialog object alive after it closes, because isClosed is called on it once
    // runModal returns. The release below then ends its life.
    dialog->setReleasedOnClose(false);
    dialog->runModal();
    if (!dialog->isClosed()) dialog->close();
    dialog->release();
    // The dialog was given the address of this list, so the rows go after the dialog has been
    // released.
    rows.removeAll();
}

// Selects a command by the texts on show, so callers have to pass the translated category and the
// title, not the names. A null argument changes nothing.
void GCommandEditorView::selectRows(const char* category, const char* title) {
    if (!category || !title) return;
    for (int32 i = 0; i < categoryList->getCount(); ++i) {
        if (categoryList->getString(i).compare(category, 0) != 0) continue;
        categoryList->deselectAll();
        categoryList->selectRow(i);
        categoryList->scrollCellIntoView(0, i);
        // Set before fillCommands, which reads it, so that the title is then searched among the
        // commands of the new category.
        categoryRow = i;
        fillCommands();
        break;
    }
    for (int32 i = 0; i < commandList->getCount(); ++i) {
        if (commandList->getString(i).compare(title, 0) != 0) continue;
        commandList->deselectAll();
        commandList->selectRow(i);
        commandList->scrollCellIntoView(0, i);
        commandRow = i;
        showCommandKeys();
        return;
    }
}

// Takes the choice from the search dialog as a message with the two texts. The message counts as
// handled even when a text is missing, in which case the selection stays as it is.
int32 GCommandEditorView::notify(FMessage* message) {
    if (!message || !message->hasName("SelectCommand")) return UView::notify(message);
    FTypes::String category, title;
    auto* categoryText = dynamic_cast<CmString*>(message->getObject("Category"));
    auto* titleText = dynamic_cast<CmString*>(message->getObject("Title"));
    if (categoryText && titleText) selectRows(categoryText->str(), titleText->str());
    return 1;
}

// Tells the senders apart by identity or type before looking at tags, as the manager, the key
// field and a category are no tagged values. The message number plays no part.
void GCommandEditorView::update(CmObject* sender, int32 message) {
    if (sender == commandManager) {
        managerChanged();
        return;
    }
    if (sender == keyInput) {
        keyTyped();
        return;
    }
    if (auto* category = dynamic_cast<GCommandCategory*>(sender)) {
        // Sent by the macro view after a macro was added or deleted. The commands are filled again
        // just when that category is the one on show, so work in another category keeps its list.
        const char* shown = categoryName(categoryRow);
        if (shown && category->getName().compare(shown, 0) == 0) fillCommands();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return;
    switch (value->getTag()) {
    case kCommandListTag:
        if (refillingCommands) return;
        commandRow = value->getValue();
        showCommandKeys();
        return;
    case kCategoryListTag:
        // A negative row means that nothing is selected. The last category is then kept, so the
        // command list does not go blank.
        if (value->getValue() >= 0) categoryRow = value->getValue();
        fillCommands();
        // The refill does not count as a choice by the user, so the first command is chosen here
        // explicitly, or none when the category shows no commands.
        commandRow = commandList->getCount() > 0 ? 0 : -1;
        if (commandRow == 0) commandList->selectRow(0);
        showCommandKeys();
        return;
    case kKeyListTag:
        keyRow = value->getValue();
        if (keyRow >= 0 && keyRow < keyList->getCount()) {
            // Code and text are set together, so the chosen key can be assigned or edited as if it
            // had been typed.
            keyInput->keyCode.fromString(keyList->getString(keyRow).str(), true);
            keyInput->setText(keyList->getString(keyRow).str());
        }
        return;
    case kAssignTag:
        if (commandRow >= 0) assignTypedKey();
        return;
    case kRemoveTag:
        if (keyRow >= 0 && keyRow < keyList->getCount() && commandRow >= 0) {
            const std::string question =
                format(tr("Do you want to remove this key command\n\"%s\" ?"), {keyList->getString(keyRow).str()});
            if (UAlert::ask(question.c_str(), tr("Remove"), tr("Cancel")) == 1) removeSelectedKey();
        }
        return;
    case kResetTag:
        if (commandRow >= 0 && currentCommand) {
            const std::string question =
                format(tr("Do you want to reset this key command\n\"%s->%s\" ?"),
                       {tr(currentCommand->getCategory().str()), tr(currentCommand->getName().str())});
            if (UAlert::ask(question.c_str(), tr("Reset"), tr("Cancel")) == 1) resetCommand();
        }
        return;
    case kImportTag:
        // The lists are rebuilt just when the import reports success, so a cancelled or failed one
        // keeps the current selection.
        if (importKeyCommands(*commandManager)) managerChanged();
        return;
    case kExportTag:
        exportKeyCommands(*commandManager);
        return;
    case kShowListTag:
        showKeyList();
        return;
    default:
        return;
    }
}

// --- GMacroCommandView ---

GMacroCommandView::GMacroCommandView(const URect& frame, GCommandEditorView* target) : UView(frame), target(target) {
    // The height is that of four buttons with three gaps. With m 10 and h 20 it is 110: the
    // buttons start at 0, 30, 60 and 90 and the last ends at 110, level with the lists.
    const int32 m = metric(0), h = metric(1);
    const int32 c = getWidth() - 2 * m, d = c / 3, listHeight = 3 * m + 4 * h;
    // As high as the lists before any child comes, so that no attached child moves.
    setFrame(URect(frame.left, frame.top, frame.right, frame.top + listHeight), false);
    auto* listDef = new GMacroCommandListDef(target);
    macroList = new UMatrixView(URect(0, 0, d - 30, listHeight), kMacroListStyle, listDef, nullptr, 16, 0);
    macroList->setName(tr("Macros"));
    macroList->setAttachment(int16(kAttachLeft | kAttachTop | kAttachBottom));
    listDef->updateRows();
    addView(macroList);
    commandList = new UMatrixView(URect(d - 30 + m, 0, d - 30 + m + d, listHeight), kMacroListStyle,
                                  new GMacroCommandDef(listDef), nullptr, 16, 0);
    commandList->setName(tr("Commands"));
    commandList->setAttachment(int16(kAttachMask));
    addView(commandList);
    auto* separator = new USeparatorView(macroList, commandList, 0, nullptr);
    separator->setMinTopLeftSize(c / 6);
    separator->setMinBottomRightSize((d - 30) / 2);
    addView(separator);
    const int32 left = commandList->getFrame().right + m, right = getWidth() - m;
    const struct {
        const char* text;
        int32 tag;
    } buttons[] = {{"New Macro", kNewMacroTag},
                   {"Delete Macro", kDeleteMacroTag},
                   {"Add Command", kAddCommandTag},
                   {"Remove Command", kRemoveCommandTag}};
    int32 top = 0;
    for (const auto& each : buttons) {
        if (UView* button =
                makeButton(this, URect(left, top, right, top + h), each.text, each.tag, kAttachRight | kAttachBottom))
            addView(button);
        // Moves on even when no button was made, so the later ones keep their places.
        top += h + m;
    }
    // Held back during the fit, so that the change of this view's size does not move or stretch
    // the attached children just placed.
    setChildLayoutSuspended(true);
    sizeToFit(0, 0);
    setChildLayoutSuspended(false);
    GCommandManager::global().addDependent(this);
}

GMacroCommandView::~GMacroCommandView() {
    GCommandManager::global().removeDependent(this);
}

GMacroCommandListDef* GMacroCommandView::getMacroListDef() const {
    return static_cast<GMacroCommandListDef*>(macroList->getMatrixDef());
}

// Passes the macro category itself as the sender, which makes the editor view refill its command
// list if it is showing the macros. Nothing happens without an editor view or before the category
// exists.
void GMacroCommandView::macrosChanged() {
    GCommandCategory* macros = getMacroListDef()->getMacroCategory();
    if (target && macros) target->update(macros, kChanged);
}

void GMacroCommandView::newMacro() {
    GCommandManager& manager = GCommandManager::global();
    GMacroCommandListDef* def = getMacroListDef();
    // A macro that still has no steps blocks the making of another one, so repeated clicks do not
    // pile up empty macros.
    if (GCommandCategory* macros = manager.findCategory(GMacroCommand::kCategory))
        for (int32 i = 0; i < macros->countCommands(); ++i)
            if (auto* macro = dynamic_cast<GMacroCommand*>(macros->getCommand(i)); macro && macro->countSteps() == 0)
                return;
    // Read before the macro is made, because making the first one can bring the category into
    // being. In that case the editor view needs its category list rebuilt, while otherwise a
    // refill of the commands is enough.
    const bool hadCategory = def->getMacroCategory() != nullptr;
    if (!manager.createMacro("New Command", "New Command")) return;
    def->updateRows();
    if (!hadCategory && target) target->update(&manager, kChanged);
    const int32 last = macroList->getRowCount() - 1;
    macroList->deselectAll();
    macroList->selectRow(last);
    macroList->scrollCellIntoView(0, last);
    macrosChanged();
    URect cell;
    // Opens the new row for editing at once so it can be named, which needs a window and a cell
    // that has a place in it.
    if (macroList->getWindow() && macroList->getCellRect(0, last, cell)) def->editCell(cell, 0, last, true);
}

void GMacroCommandView::deleteMacro() {
    GMacroCommandListDef* def = getMacroListDef();
    GMacroCommand* macro = def->getSelectedMacro();
    if (!macro) return;
    // Through the manager: its keys go, and the macros that list it drop it.
    const FString name(macro->getName());
    GCommandManager::global().removeCommand(GMacroCommand::kCategory, name.str());
    macroList->deselectAll();
    def->updateRows();
    macrosChanged();
}

void GMacroCommandView::addCommand() {
    GMacroCommand* macro = getMacroListDef()->getSelectedMacro();
    GCommand* command = target ? target->getCurrentCommand() : nullptr;
    // A macro cannot be put into itself. This case is dropped silently, while other commands that
    // are not allowed get an alert.
    if (!macro || !command || command == macro) return;
    if (!canAddToMacro(macro, command)) {
        UAlert::inform(tr("This command is not allowed to be used in a macro!"));
        return;
    }
    const int32 selected = commandList->getFirstSelectedRow();
    // A new step goes behind the selected one, or to the end without a usable selection. With four
    // steps and row 1 selected it goes to 2; with no row selected it goes to 4.
    const int32 at = selected >= 0 && selected < macro->countSteps() ? selected + 1 : macro->countSteps();
    macro->insertStep(command, at);
    // The list has to know the longer count before the new row can be selected in it.
    commandList->setRowCount(macro->countSteps());
    commandList->deselectAll();
    commandList->selectRow(at);
}

void GMacroCommandView::removeCommand() {
    GMacroCommand* macro = getMacroListDef()->getSelectedMacro();
    if (!macro || macro->countSteps() == 0) return;
    // The selected row may be missing, so the list is shortened just when a step was really
    // removed.
    if (macro->removeStepAt(commandList->getFirstSelectedRow())) commandList->setRowCount(macro->countSteps());
}

void GMacroCommandView::update(CmObject* sender, int32 message) {
    // The manager reports here because the constructor registered this view with it. Macros
    // changed elsewhere then appear without an action in this view.
    if (sender == &GCommandManager::global()) {
        getMacroListDef()->updateRows();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return;
    switch (value->getTag()) {
    case kNewMacroTag:
        newMacro();
        return;
    case kDeleteMacroTag:
        deleteMacro();
        return;
    case kAddCommandTag:
        addCommand();
        return;
    case kRemoveCommandTag:
        removeCommand();
        return;
    default:
        return;
    }
}

// --- GCommandEditor ---

GCommandEditor::GCommandEditor(GCommandManager* manager)
    : UModalDialog(URect(0, 0, kDialogWidth, kDialogHeight), kEditorWindowStyle, tr("Key Commands")),
      commandManager(manager) {
    const int32 m = metric(0), b = metric(1), w = metric(2);
    keyFrame = new UFrame(URect(m, m, getWidth() - m, getHeight() - b - m - m), UFrame::kDialogFrame);
    keyFrame->setAttachment(int16(kAttachMask));
    addView(keyFrame);
    URect inner = keyFrame->getClientRect();
    inner = URect(m, m, inner.getWidth() - m, inner.getHeight() - m);
    editorView = new GCommandEditorView(inner, manager);
    editorView->setAttachment(int16(kAttachMask));
    keyFrame->addView(editorView);
    const GCommand& last = GCommand::lastCommand();
    // Opens on the command that was current when the dialog last closed. The category is
    // translated first because selectRows compares the texts on show.
    editorView->selectRows(tr(last.getCategory().str()), last.getTitle().str());

    const struct {
        const char* text;
        int32 tag;
    } buttons[] = {
        {"OK", kOkTag}, {"Reset All", kResetAllTag}, {"Show Macros", kShowMacrosTag}, {"Search", kSearchTag}};
    // The buttons are placed from right to left, so OK comes last on the right. With a right edge
    // of 530, m 10 and w 80, OK takes 450 to 530 and the next one ends at 440. A longer title
    // widens its button to the left and pushes the following ones further.
    int32 right = getWidth() - m - ((getStyle() & kWindowOption) ? metric(6) : 0);
    for (const auto& each : buttons) {
        // Inside the dialog this name finds the member function, which takes other arguments than
        // the free makeButton above and returns a control.
        UControl* button =
            makeButton(URect(right - w, getHeight() - m - b, right, getHeight() - m), nullptr, tr(each.text), each.tag);
        if (!button) continue;
        button->sizeToFit(0, -1);
        const int32 width = std::max(w, button->getFrame().getWidth());
        button->setFrame(URect(right - width, getHeight() - m - b, right, getHeight() - m), false);
        addView(button);
        if (each.tag == kOkTag) setDefaultButton(button);
        if (each.tag == kShowMacrosTag) showMacrosButton = button;
        right -= button->getFrame().getWidth() + m;
    }
    addHelpButton("keycommands");
    // The starting size is also the smallest. The height limit moves by the pane's height and gap
    // whenever the macro pane is shown or hidden.
    setSizeLimits(URect(kDialogWidth, kDialogHeight, 10000, 10000));
}

GCommandEditor::~GCommandEditor() {
    // A hidden pane has no parent that would dispose of it, so it is released here. A pane on show
    // is left to its parent.
    if (macroPane && !macroPane->getParent()) macroPane->release();
}

// Keeps a copy of the current command for the next opening. Without a current command the earlier
// one stays.
void GCommandEditor::close() {
    if (GCommand* command = editorView ? editorView->getCurrentCommand() : nullptr) GCommand::lastCommand() = *command;
    showMacroPane(false);
    UModalDialog::close();
}

bool GCommandEditor::isMacroPaneShown() const {
    return macroPane && macroPane->getParent();
}

// Adds or removes the macro pane below the keys and makes the window higher or lower by the same
// amount, so the key part keeps its size. Asking for the present state does nothing.
void GCommandEditor::showMacroPane(bool show) {
    if (show == isMacroPaneShown()) return;
    const int32 m = metric(0);
    const uint32 attachment = keyFrame->getAttachment();
    // The frame follows the window's size by its attachment, which would stretch it when the
    // window grows for the pane. It is detached for the change and attached again at the end.
    keyFrame->setAttachment(0);
    URect limits = getSizeLimits();
    URect frame = getFrame();
    if (!show) {
        const int32 grow = macroPane->getFrame().getHeight() + m;
        // The pane is taken out but kept, so showing it again brings back the same macro view.
        removeView(macroPane);
        // The smallest height has to come down before the window shrinks. With a pane of 120 and m
        // 10, a limit of 460 goes back to 330.
        limits.top -= grow;
        frame.bottom -= grow;
        setSizeLimits(limits);
        setSize(UPoint(frame.getWidth(), frame.getHeight()));
        if (showMacrosButton) showMacrosButton->setName(tr("Show Macros"));
    } else {
        const URect& keys = keyFrame->getFrame();
        if (!macroPane) {
            macroPane =
                new UFrame(URect(keys.left, keys.bottom + m, keys.right, keys.bottom + m + 100), UFrame::kDialogFrame);
            const URect inner = macroPane->getClientRect();
            auto* view = new GMacroCommandView(URect(m, m, inner.getWidth() - m, inner.getHeight() - m), editorView);
            macroPane->addView(view);
            // The height of 100 given above is provisional, and the pane takes its real height
            // from the macro view here. That height has to be final before grow is computed from
            // it.
            macroPane->sizeToFit(m, m);
            macroPane->setAttachment(int16(kAttachLeft | kAttachRight | kAttachBottom));
        } else {
            // The window may have been resized while the pane was hidden, so its old place is
            // moved to below the present key frame.
            URect pane = macroPane->getFrame();
            pane.offsetBy(0, keys.bottom + m - pane.top);
            macroPane->setFrame(pane, false);
        }
        const int32 grow = macroPane->getFrame().getHeight() + m;
        limits.top += grow;
        frame.bottom += grow;
        setSizeLimits(limits);
        setSize(UPoint(frame.getWidth(), frame.getHeight()));
        // Placed once more after the resize and before it is added, so the growing window cannot
        // shift the pane through its bottom attachment.
        URect pane = macroPane->getFrame();
        pane.offsetBy(0, keyFrame->getFrame().bottom + m - pane.top);
        macroPane->setFrame(pane, false);
        addView(macroPane);
        if (showMacrosButton) showMacrosButton->setName(tr("Hide Macros"));
    }
    keyFrame->setAttachment(int16(attachment));
}

void GCommandEditor::search() {
    auto* dialog = new UCommandSearchDialog;
    dialog->setReleasedOnClose(false);
    dialog->runModal();
    if (!dialog->isClosed()) dialog->close();
    FTypes::String category, title;
    // Asked after the dialog has closed, which works because the dialog is not released until the
    // end. Leaving without a choice keeps the editor's selection.
    if (dialog->getSelection(category, title) && editorView) {
        FMessage select("SelectCommand");
        // The message owns both strings, so they go with it at the end of this block.
        select.setObject("Category", new CmString(category.str()), CmContainer::kOwning);
        select.setObject("Title", new CmString(title.str()), CmContainer::kOwning);
        editorView->notify(&select);
    }
    dialog->release();
}

void GCommandEditor::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return UModalDialog::update(sender, message);
    switch (value->getTag()) {
    case kOkTag:
        close();
        if (commandManager) saveKeyCommandsFile(*commandManager);
        return;
    case kResetAllTag:
        if (editorView) editorView->resetAllKeys(true);
        return;
    case kShowMacrosTag:
        showMacroPane(!isMacroPaneShown());
        return;
    case kSearchTag:
        search();
        return;
    default:
        return;
    }
}
