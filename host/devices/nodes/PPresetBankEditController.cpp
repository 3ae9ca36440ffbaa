/*
 * Shows a tree of device banks beside a pane with an editor for the selected preset, and turns
 * menu commands into calls on the selected bank. createEditFrame builds both halves and the
 * informer behind the tree; the informer, the undo button, the edit check box and the open editor
 * then report to update, which rebuilds the pane or switches controls on and off. Commands arrive
 * in notify and act on the single selected row while editing is on. The controller holds
 * references to informer, undo value and editor, and detaches itself from them before it releases
 * them.
 */
#include "host/devices/nodes/PPresetBankEditController.h"

#include "framework/edit/GEditFrame.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UCheckBox.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UColor.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UOptionMenu.h"
#include "framework/ui/menus/UTransparentButton.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/views/USeparatorView.h"
#include "framework/ui/views/UWindow.h"
#include "host/devices/nodes/PDeviceNode.h"
#include "host/devices/nodes/PPresetBank.h"
#include "host/devices/nodes/PPresetEditController.h"
#include "host/devices/nodes/PPresetInformer.h"

namespace {

UTranslatableString titleText{"Patch Bank Editor", false};
UTranslatableString newPresetText{"New Preset", false};
UTranslatableString newFolderText{"New Folder", false};
UTranslatableString addMultipleText{"Add Multiple Presets", false};
UTranslatableString folderNameText{"Enter Folder Name", false};
UTranslatableString enableEditText{"Enable Edit", false};
UTranslatableString commandsText{"Commands", false};
UTranslatableString createBankText{"Create Bank", false};
UTranslatableString undoText{"Undo", false};
UTranslatableString nameText{"Name", false};

constexpr int16 kAttachAll = 0xF00;

// A 24 high header over the width, filled with the skin's header colour.
UFrame* newHeader(int32 width) {
    auto* header = new UFrame(URect(0, 0, width, PPresetBankEditController::kHeaderHeight), 3);
    header->setAttachment(0x700);
    auto* fill = new UFrame(URect(0, 0, width, PPresetBankEditController::kHeaderHeight), -1);
    fill->setBrush(UBrush(UColor("presetBankHeader", 7)));
    fill->setAttachment(kAttachAll);
    header->addView(fill);
    return header;
}

// Sets the commands apart from items already in the menu; an empty menu does not begin with a
// separator.
void addSeparatorIfNeeded(UContextMenu* menu) {
    if (menu->getItemCount() > 0) menu->addCommand("~-~", 0, nullptr);
}

} // namespace

PPresetBankEditController::PPresetBankEditController(CmObject* root) : rootObject(root) {
    if (rootObject) rootObject->addRef();
    enableEdit.setController(this, 0, false);
}

// Takes over only the root and the state of the check box; the copy makes its own views and
// informer in createEditFrame. The value is set before this object becomes its controller, so
// copying it does not call update here.
PPresetBankEditController::PPresetBankEditController(const PPresetBankEditController& other)
    : GEditUnitController(other), rootObject(other.rootObject) {
    if (rootObject) rootObject->addRef();
    enableEdit.setValue(other.enableEdit.getValue());
    enableEdit.setController(this, 0, false);
}

// Values and informer are detached before they are released, because others may still hold them
// and a later change would call a destroyed controller. The root goes last, as the informer was
// built on it.
PPresetBankEditController::~PPresetBankEditController() {
    closePresetEditor();
    if (informer) {
        informer->removeDependent(this);
        informer->release();
    }
    if (undoValue) {
        undoValue->setController(nullptr, 0, false);
        undoValue->release();
    }
    enableEdit.setController(nullptr, 0, false);
    if (rootObject) rootObject->release();
}

bool PPresetBankEditController::getTitle(FString& out) {
    out.assign(titleText.getText());
    return true;
}

UView* PPresetBankEditController::createUnitView(const URect& rect) {
    return createEditFrame(rect);
}

GEditFrame* PPresetBankEditController::createEditFrame(const URect& rect) {
    // Integer division leaves the remainder to the pane: a width of 1000 gives a tree of 333 and a
    // pane of 667.
    const int32 width = rect.getWidth(), height = rect.getHeight(), third = width / 3;
    auto* frame = new GEditFrame(rect, this);

    auto* left = new UView(URect(0, 0, third, height));
    left->setAttachment(0xB00);
    UFrame* header = newHeader(third);
    // Centres a 16 high control in the header: (24 - 16) / 2 gives 4.
    const int32 row = (kHeaderHeight - 16) / 2;
    auto* menu = new UMenu(commandsText.getText());
    commandsMenu = new UOptionMenu(URect(5, row + 1, 105, row + 17), 0x30023, menu, "", -1, true);
    // The option menu holds the menu from here on, and getCommandsMenu gets it back from there.
    menu->release();
    commandsMenu->setController(this, 0);
    header->addView(commandsMenu);
    auto* check = new UCheckBox(URect(110, row, 120, row + 16), &enableEdit, enableEditText.getText());
    check->sizeToFit(0, 0);
    header->addView(check);
    left->addView(header);

    // A second call replaces the informer; the old one must stop reporting here, since its tree
    // belongs to the earlier view.
    if (informer) {
        informer->removeDependent(this);
        informer->release();
    }
    informer = new PDeviceBankInformer(rootObject);
    auto* tree = new GTreeView(URect(0, kHeaderHeight, third, height), informer, 22, 19, 16);
    tree->setAttachment(kAttachAll);
    // refreshPane reaches the window through this pointer, so it is set before the informer can
    // report to this object.
    informer->treeView = tree;
    informer->addDependent(this);
    left->addView(tree);

    // A new view starts with editing off, even in a copy whose check box was on. The menu is
    // disabled directly, so its state does not depend on update being called.
    enableEdit.setValue(0);
    commandsMenu->enable(false);
    rebuildCommandsMenu();

    auto* right = new UView(URect(third, 0, width, height));
    right->setAttachment(0xE00);
    UFrame* rightHeader = newHeader(width - third);
    undoButton = new UTransparentButton(URect(1, 1, 81, kHeaderHeight - 1), undoText.getText(), 0);
    if (undoValue) {
        undoValue->setController(nullptr, 0, false);
        undoValue->release();
    }
    undoValue = undoButton->getValue();
    if (undoValue) {
        // A reference of the controller's own, so the destructor can still detach from the value
        // when the button is already gone.
        undoValue->addRef();
        undoValue->setController(this, 0, false);
    }
    // Stays off until an open editor has a modified value.
    undoButton->enable(false);
    rightHeader->addView(undoButton);
    right->addView(rightHeader);
    presetPane = new UFrame(URect(0, kHeaderHeight, width - third, height), 3);
    presetPane->setAttachment(kAttachAll);
    right->addView(presetPane);

    frame->addView(left);
    frame->addView(right);
    frame->addView(new USeparatorView(left, right, 0, nullptr));
    return frame;
}

UMenu* PPresetBankEditController::getCommandsMenu() const {
    return commandsMenu ? commandsMenu->getMenu() : nullptr;
}

// Null for no row and for several alike, so a command never has to choose between rows. The entry
// comes without a reference for the caller and is meant for use at once, not for keeping.
GTreeEntry* PPresetBankEditController::getSingleSelection() {
    if (!informer) return nullptr;
    CmLinkedList rows;
    informer->collectSelection(&rows, false, nullptr);
    GTreeEntry* one = rows.getCount() == 1 ? static_cast<GTreeEntry*>(rows.getHead()->element) : nullptr;
    rows.removeAll();
    return one;
}

// Filled anew whenever the informer reports, because the state of the items depends on the
// selection: the three after the separator need a single selected row for which the informer finds
// a bank.
void PPresetBankEditController::rebuildCommandsMenu() {
    UMenu* menu = getCommandsMenu();
    if (!menu) return;
    menu->removeAll();
    menu->addCommand(createBankText.getText(), kCreateBank, this);
    menu->addCommand("~-~", 0, nullptr);
    GTreeEntry* selected = getSingleSelection();
    const bool underBank = selected && informer->findBank(selected);
    // The casts give the three pairs one common type, which a braced list in a range loop needs.
    for (const auto& [text, tag] :
         {std::pair{&newFolderText, int32(kNewFolder)}, std::pair{&newPresetText, int32(kNewPreset)},
          std::pair{&addMultipleText, int32(kAddMultiplePresets)}})
        if (UCommandMenuItem* item = menu->addCommand(text->getText(), tag, this)) item->setEnabled(underBank);
}

void PPresetBankEditController::refillRow(CmObject* object) {
    if (informer && object) informer->updateEntry(object, true, true);
}

// Answers 1 for a message dealt with here and 0 for a menu message that is left alone because
// editing is off or, for the context menu, no single row is selected. Other messages go to the
// base class, as does a context menu before there is an informer.
int32 PPresetBankEditController::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName("ContextMenu")) {
        if (!informer) return GEditUnitController::notify(message);
        if (!isEditing()) return 0;
        GTreeEntry* selected = getSingleSelection();
        if (!selected) return 0;
        PPresetBank* bank = informer->findBank(selected);
        auto* context = dynamic_cast<UContextMenu*>(message->getObject("ContextMenu"));
        if (!bank || !context) return 1;
        CmObject* object = selected->dataObject;
        // The row's own object decides, not the bank that findBank gave: a row that is not itself
        // a bank is offered neither New Preset nor New Folder.
        const bool bankRow = object && object->isKindOf("PPresetBank");
        if (bankRow) {
            addSeparatorIfNeeded(context);
            context->addCommand(newPresetText.getText(), kNewPreset, this);
        }
        if (object && object->isKindOf("Midi::Device::RomBank")) {
            addSeparatorIfNeeded(context);
            context->addCommand(addMultipleText.getText(), kAddMultiplePresets, this);
        }
        // Needs no separator: a bank row was already given New Preset, and this command joins that
        // group.
        if (bankRow && static_cast<PPresetBank*>(object)->canCreateFolders())
            context->addCommand(newFolderText.getText(), kNewFolder, this);
        return 1;
    }
    if (message->hasName("MenuSelect")) {
        if (!isEditing()) return 0;
        const int64 tag = message->getInt("Tag");
        GTreeEntry* selected = getSingleSelection();
        PPresetBank* bank = selected && informer ? informer->findBank(selected) : nullptr;
        PDeviceNode* node = selected && informer ? informer->getDeviceNode(selected) : nullptr;
        switch (tag) {
        case kNewFolder: {
            FTypes::String answer;
            // The bank is tested before the dialog opens, so no name is asked for in vain. A
            // cancelled dialog or an empty name creates nothing, and the row is refilled only if a
            // folder came back.
            if (bank && UCommonDialog::askString(folderNameText.getText(), nameText.getText(), "", answer) &&
                answer.str() && *answer.str() && bank->newFolder(answer.str()))
                refillRow(bank);
            break;
        }
        case kNewPreset:
            // With a null name a host bank sets no name callback. Its true means only that there
            // were a node and a list, so a refill is no proof that a preset was added.
            if (bank && bank->storePreset(node, nullptr)) refillRow(bank);
            break;
        case kCreateBank:
            rebuildCommandsMenu();
            break;
        default:
            break;
        }
        return 1;
    }
    return GEditUnitController::notify(message);
}

// Does nothing without an open editor, so callers need not check. The controller is taken off
// first so that closing the editor cannot come back into update through its modified value; the
// cleared pointer tells the other methods that there is no editor.
void PPresetBankEditController::closePresetEditor() {
    if (!presetEditor) return;
    presetEditor->getModifiedValue().setController(nullptr, 0, false);
    presetEditor->close();
    presetEditor->release();
    presetEditor = nullptr;
}

// Builds the pane from nothing at each notice from the informer: the old editor is closed and its
// view removed even if the same preset is still selected.
void PPresetBankEditController::refreshPane() {
    rebuildCommandsMenu();
    UWindow* window = informer && informer->treeView ? informer->treeView->getWindow() : nullptr;
    // Remembered so that the window gets back the state it had: one that was already suspended
    // stays suspended, and its repaint is left to whoever suspended it.
    const bool wasSuspended = window && (window->getState() & UWindow::kDrawingSuspended);
    if (window) window->setDrawingSuspended(true);
    bool paneChanged = false;
    if (presetPane) {
        closePresetEditor();
        presetPane->removeAllViews();
        GTreeEntry* selected = getSingleSelection();
        PBrowsePreset* preset = selected && selected->dataObject && selected->dataObject->isKindOf("PBrowsePreset")
                                    ? static_cast<PBrowsePreset*>(selected->dataObject)
                                    : nullptr;
        // The result may be null, as it is for a bank that keeps the default; the pane then stays
        // empty and Undo off.
        if (preset && preset->bank) presetEditor = preset->bank->createPresetEditor(preset->index);
        if (presetEditor) {
            presetEditor->getModifiedValue().setController(this, 0, false);
            presetEditor->setEditable(isEditing());
            if (UView* view = presetEditor->createView(presetPane->getClientRect())) {
                view->setAttachment(kAttachAll);
                presetPane->addView(view);
            }
        }
        paneChanged = true;
        // Read once here, since update hears only of later changes to the modified value.
        if (undoButton) undoButton->enable(presetEditor && presetEditor->getModifiedValue().getValue() != 0);
    }
    if (window) {
        window->setDrawingSuspended(wasSuspended);
        if (!wasSuspended && paneChanged) window->invalidateAll();
    }
}

// Tells senders apart by address; the message number is only passed on to the base class, which
// gets every call at the end. The null tests keep a null sender from matching an informer or undo
// value that is not there.
void PPresetBankEditController::update(CmObject* sender, int32 message) {
    if (sender && sender == informer) {
        refreshPane();
    } else if (presetEditor && sender == &presetEditor->getModifiedValue()) {
        if (undoButton) undoButton->enable(presetEditor->getModifiedValue().getValue() != 0);
    } else if (sender && sender == undoValue) {
        // Only a value other than 0 reverts, so the notice of its return to 0 has no effect.
        if (presetEditor && undoValue->getValue() != 0) presetEditor->revert();
    } else if (sender == &enableEdit) {
        // One switch sets the commands menu, the open editor and the tree. An editor opened later
        // gets its state in refreshPane.
        const bool on = isEditing();
        if (commandsMenu) commandsMenu->enable(on);
        if (presetEditor) presetEditor->setEditable(on);
        if (informer) informer->setEditable(on);
    }
    GEditUnitController::update(sender, message);
}
