/*
 * Shows the current program's alternation list as rows and turns clicks and edits on the page into
 * changes of that list. The fixed controls sit in the page's own container, the row values in
 * steps, where an editable one has a base plus the one-based row number as its tag. Edits arrive
 * in update, which changes the list and then has refresh copy its state back to the controls. When
 * rows change, rebuildSlots must run before refresh, which writes just to row values that exist.
 * Clicks, edits and the idle pass share the zero-based selected.
 */
#include "sampler/editor/VsAlternateController.h"

#include "sampler/editor/support/TriggerParameters.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/URowColumn.h"
#include "framework/ui/views/UScrollView.h"
#include "sampler/dsp/Alternate.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/VsKeyValue.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstPlugServices.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The modifier bit that update tests: with it held, remove empties the whole list and move up goes
// straight to the top.
constexpr int32 kCommand = 4;
constexpr int32 kRowLayout = 2;

// The low key of the zone's first key-switch window, -1 without one.
int32 keySwitchKey(VstSample* zone) {
    if (!zone) return -1;
    // Source and low key of window w both lie w places after those of the first window; the first
    // key-switch window wins.
    for (int32 w = 0; w < kTriggerWindows; w++)
        if (normalizedToRange(zone->getParameter(kTriggerSourceParameter + uint32(w)), 0, kTriggerSourceMax) ==
            kKeySwitchSource)
            return normalizedToRange(zone->getParameter(kTriggerLowParameter + uint32(w)), 0, 127);
    return -1;
}

} // namespace

VsAlternateController::VsAlternateController(KorvelEditor* owner) : VsEditorController(owner) {
    if (editor) editor->addDependent(this);
    addBoolValue(this, kAddAutomaticTag, "addAutomatic");
    addBoolValue(this, kAddTag, "add");
    addBoolValue(this, kRemoveTag, "remove");
    addBoolValue(this, kMoveUpTag, "moveUp");
    addBoolValue(this, kMoveDownTag, "moveDown");
    addBoolValue(this, kRandomModeTag, "randomMode");
    addBoolValue(this, kUpModeTag, "upMode");
    addBoolValue(this, kDownModeTag, "downMode");
    addIntValue(0, 5000, this, kMinTimeTag, "minTime");
    addValue(new VsKeyValue(0), this, kResetKeyTag, "resetKey");
    addValue(new VsKeyValue(0), this, kStopKeyTag, "stopKey");
    addValue(new VsKeyValue(0), this, kStartKeyTag, "startKey");
    addValue(new VsKeyValue(0), this, kModeKeyTag, "modeKey");
    addBoolValue(this, kStopTag, "stop");
    addBoolValue(this, kEnableTag, "enable");
    addBoolValue(this, kModeTag, "mode");
    addBoolValue(this, kTestTag, "test");
}

VsAlternateController::~VsAlternateController() {
    for (UScrollView* list : slotLists)
        if (list) list->removeDependent(this);
    if (editor) editor->removeDependent(this);
    steps.removeAll();
}

VstSamplerPatch* VsAlternateController::currentProgram() const {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;
    return program ? program->getProgram() : nullptr;
}

Alternate* VsAlternateController::getList() const {
    VstSamplerPatch* program = currentProgram();
    return program ? program->getAlternate(false) : nullptr;
}

int32 VsAlternateController::countSlotLists() const {
    return (slotLists[0] ? 1 : 0) + (slotLists[1] ? 1 : 0);
}

// While rebuildSlots makes row n, a row name gets n appended and its value is made on first
// request: in row 3, "stepName" becomes "stepName3" with tag 4999 + 3 = 5002. With buildIndex 0
// this is the plain look-up.
UValue* VsAlternateController::getValue(const char* name) {
    if (!name || !*name) return nullptr;
    if (buildIndex == 0) return UValueContainer::getValue(name);
    const std::string full = std::string(name) + std::to_string(buildIndex);
    // The second list asks for the same names, so both lists share one value per row and stay in
    // step.
    if (UValue* made = steps.getValue(full.c_str())) return made;
    const int32 n = buildIndex;
    UValue* value = nullptr;
    if (std::strstr(name, "stepIndex")) {
        value = steps.addValue(new UStringValue(std::to_string(n).c_str()), nullptr, 0, full.c_str());
    } else if (std::strstr(name, "stepSelect")) {
        value = steps.addBoolValue(this, kSelectTag + n, full.c_str());
    } else if (std::strstr(name, "stepName")) {
        value = steps.addValue(new UStringValue, this, kNameTag + n, full.c_str());
    } else if (std::strstr(name, "stepKeyswitch")) {
        value = steps.addValue(new VsKeyValue(0), this, kKeyTag + n, full.c_str());
    } else {
        // The row's other controls (the move buttons) act on the page.
        return UValueContainer::getValue(name);
    }
    return value;
}

UView* VsAlternateController::createView(FViewNode* description, UIDescription*) {
    if (!description || description->getName() != "alternateSlots") return nullptr;
    // Takes the first free place; a list that was destroyed has freed its own in update. With both
    // taken the answer is null.
    const int32 slot = !slotLists[0] ? 0 : !slotLists[1] ? 1 : -1;
    if (slot < 0) return nullptr;
    const URect frame = description->getRect();
    auto* column = new URowColumn(URect(0, 0, frame.getWidth(), frame.getHeight()), kRowLayout);
    auto* scroll = new UScrollView(frame, UScrollView::kVerticalBar, column, 0);
    scroll->setBackground(UBrush(0));
    scroll->addDependent(this);
    slotLists[slot] = scroll;
    columns[slot] = column;
    // Needs both arrays filled in. Rows of a list that already exists are remade too, because the
    // row values are made anew.
    rebuildSlots();
    refresh();
    return scroll;
}

void VsAlternateController::rebuildSlots() {
    for (URowColumn* column : columns)
        if (column) column->removeAllViews();
    steps.removeAll();
    Alternate* list = getList();
    const int32 count = list ? list->getCount() : 0;
    UIWizard* wizard = UIWizard::getInstance();
    int32 rowHeight = 0;
    for (int32 n = 1; n <= count; n++) {
        buildIndex = n;
        for (URowColumn* column : columns) {
            if (!column) continue;
            if (UView* row = wizard->createView("alternate:slot", this)) {
                rowHeight = row->getFrame().getHeight();
                column->addView(row);
            }
        }
    }
    // Without this reset a later look-up of a fixed name would still be treated as part of the
    // last row.
    buildIndex = 0;
    for (int32 i = 0; i < 2; i++) {
        if (!columns[i]) continue;
        columns[i]->sizeToFit(0, 0);
        // Scrolls to the selected row: with rows 20 high and selected 3, the position is 60.
        // Without rows the height stays 0.
        slotLists[i]->setVerticalPosition(selected * rowHeight);
    }
}

void VsAlternateController::refresh() {
    Alternate* list = getList();
    const bool any = list && list->getCount() > 0;
    // An empty or missing list disables the page's controls; the two adding buttons come back on
    // just below, as they are the way to get a first entry.
    for (int32 i = 0; i < getCount(); i++)
        getValueAt(i)->setEnabled(any);
    for (int32 tag : {int32(kAddAutomaticTag), int32(kAddTag)})
        if (UValue* value = findValue(tag)) value->setEnabled(true);
    if (!list) return;
    const int32 mode = list->getMode();
    setTagValue(kDownModeTag, mode == Alternate::kForward ? 1 : 0);
    setTagValue(kUpModeTag, mode == Alternate::kBackward ? 1 : 0);
    setTagValue(kRandomModeTag, mode == Alternate::kRandom ? 1 : 0);
    setTagValue(kMinTimeTag, list->getMinimumTime());
    setTagValue(kResetKeyTag, list->getResetKey());
    setTagValue(kStopKeyTag, list->getStopKey());
    setTagValue(kStartKeyTag, list->getStartKey());
    setTagValue(kModeKeyTag, list->getModeKey());
    setTagValue(kEnableTag, list->isEnabled() ? 1 : 0);
    setTagValue(kStopTag, list->isStopped() ? 1 : 0);
    setTagValue(kModeTag, list->isPerKey() ? 1 : 0);
    char name[32];
    for (int32 n = 1; n <= list->getCount(); n++) {
        const AlternateEntry* entry = list->getEntry(n - 1);
        std::snprintf(name, sizeof name, "stepName%d", int(n));
        // Looks in steps directly, because the page's getValue finds row values just while
        // buildIndex is set. A row not yet built is skipped.
        if (auto* text = dynamic_cast<UStringValue*>(steps.getValue(name)))
            text->setText(entry && entry->getName() ? entry->getName() : "");
        std::snprintf(name, sizeof name, "stepKeyswitch%d", int(n));
        if (UValue* key = steps.getValue(name)) key->setValue(entry ? entry->value : 0);
        std::snprintf(name, sizeof name, "stepSelect%d", int(n));
        if (UValue* select = steps.getValue(name)) select->setValue(n - 1 == selected ? 1 : 0);
    }
}

// Runs at idle and does nothing while no list is on the page. It touches the stop button and the
// select values alone, so a name or key being edited is not overwritten.
void VsAlternateController::followEngine() {
    Alternate* list = getList();
    if (!list || countSlotLists() == 0) return;
    // The note path moves the current step; both are read without holding it up.
    const int32 current = list->getCurrentIndex();
    const bool stopped = list->isStopped();
    setTagValue(kStopTag, stopped ? 1 : 0);
    // The engine's step replaces the page's own choice at each pass. That is why changeStep also
    // sets the list's current index: otherwise a clicked row would lose its selection at the next
    // idle.
    selected = current;
    char name[32];
    for (int32 n = 1; n <= list->getCount(); n++) {
        std::snprintf(name, sizeof name, "stepSelect%d", int(n));
        if (UValue* select = steps.getValue(name)) select->setValue(n - 1 == selected ? 1 : 0);
    }
}

int32 VsAlternateController::notify(FMessage* message) {
    if (message && message->getName() == "Idle") followEngine();
    return VsEditorController::notify(message);
}

// Walks the folders below the given one, depth first, and adds an entry for each key not yet
// listed. The first new key in a folder takes the folder's name, later ones their zone's: keys 24,
// 24 and 25 in "Legato" give "Legato" on 24 and the third zone's name on 25. Zones lying directly
// in the starting folder are not looked at.
bool VsAlternateController::addFolderSteps(Alternate* list, VstSamplerPatch* folder) {
    bool found = false;
    for (int32 i = 0; i < folder->getChildCount(); i++) {
        VstSamplerPatch* child = folder->getChild(i);
        if (!child) continue;
        bool first = true;
        for (int32 z = 0; z < child->getZoneCount(); z++) {
            VstSample* zone = child->getZone(z);
            const int32 key = keySwitchKey(zone);
            if (key < 0) continue;
            found = true;
            // A key already listed adds no row but has counted as found, so running this again
            // over the same folders raises no alert.
            if (list->selectByValue(key)) continue;
            char zoneName[VstSamplerPatch::kNameSize + 8] = {};
            if (!first) zone->getName(zoneName);
            list->addEntry(first ? child->getName() : zoneName, key);
            first = false;
        }
        if (addFolderSteps(list, child)) found = true;
    }
    return found;
}

bool VsAlternateController::addFromKeySwitches() {
    VstSamplerPatch* program = currentProgram();
    if (!program) return false;
    Alternate* list = program->getAlternate(true);
    if (!list || !addFolderSteps(list, program)) {
        UAlert::inform(kNothingToAdd);
        return false;
    }
    selected = list->getCurrentIndex();
    // Goes through update, which enables the list itself. The refresh this causes runs before the
    // new rows are built, so the rebuild has to follow.
    if (UValue* enable = findValue(kEnableTag)) enable->setAndNotify(1);
    rebuildSlots();
    refresh();
    return true;
}

void VsAlternateController::addStep() {
    VstSamplerPatch* program = currentProgram();
    Alternate* list = program ? program->getAlternate(true) : nullptr;
    if (!list) return;
    const AlternateEntry* lastEntry = list->getEntry(list->getCount() - 1);
    int32 key = lastEntry ? lastEntry->value + 1 : 0;
    char name[VstSamplerPatch::kNameSize + 16];
    if (VstSamplerPatch* folder = program->getFirstSelectedFolder()) {
        std::snprintf(name, sizeof name, "%s", folder->getName());
        // The folder's first zone decides the key if it has a key-switch window; if not, the key
        // counted up from the last entry stays.
        const int32 folderKey = keySwitchKey(folder->getZone(0));
        if (folderKey >= 0) key = folderKey;
    } else {
        // After two entries, the last on key 36, the new one is "Default_3" on key 37.
        std::snprintf(name, sizeof name, "Default_%d", int(list->getCount() + 1));
    }
    // A last key of 127 would give 128, so the new key is held at 127 and repeats the last one.
    if (list->addEntry(name, std::min(key, 127))) selected = list->getCount() - 1;
    rebuildSlots();
    refresh();
}

// Splits the tag back into control and row: 1002 is the select value of the third row, as 1002 -
// 999 - 1 gives step 2. A changed name or key selects its row as well.
void VsAlternateController::changeStep(UValue* value) {
    Alternate* list = getList();
    const int32 tag = value->getTag();
    const int32 v = value->getValue();
    int32 step = -1;
    // A select value turned off picks no step; the refresh at the end turns it back on if its row
    // is still selected.
    if (tag > kSelectTag && tag < kNameTag && v >= 1) {
        step = tag - kSelectTag - 1;
    } else if (tag > kNameTag && tag < kKeyTag) {
        step = tag - kNameTag - 1;
        if (list && step < list->getCount())
            if (auto* text = dynamic_cast<UStringValue*>(value))
                list->setName(list->getEntry(step), text->getText().str());
    } else if (tag > kKeyTag) {
        step = tag - kKeyTag - 1;
        if (list && step < list->getCount()) list->setValue(list->getEntry(step), int16(v));
    }
    if (list && step >= 0 && step < list->getCount()) selected = step;
    if (list && selected >= 0 && selected < list->getCount()) {
        list->setCurrentIndex(selected);
        selected = list->getCurrentIndex();
    }
    refresh();
}

void VsAlternateController::update(CmObject* sender, int32 message) {
    if (!sender) return;
    if (editor && sender == static_cast<CmObject*>(editor)) {
        if (message == VstSamplerEditor::kCurrentProgramChanged) {
            selected = 0;
            rebuildSlots();
            refresh();
        }
        return;
    }
    if (message == kDestroyed) {
        for (int32 i = 0; i < 2; i++)
            if (sender == static_cast<CmObject*>(slotLists[i])) {
                sender->removeDependent(this);
                slotLists[i] = nullptr;
                columns[i] = nullptr;
            }
        // Row values serve both lists, so they go with the last one.
        if (countSlotLists() == 0) steps.removeAll();
        return;
    }
    if (!sender->isKindOf("UValue")) return;
    auto* value = static_cast<UValue*>(sender);
    const int32 tag = value->getTag();
    const int32 v = value->getValue();
    if (tag > kTestTag) {
        changeStep(value);
        return;
    }
    Alternate* list = getList();
    const bool command = (UController::getCurrentModifiers() & kCommand) != 0;
    switch (tag) {
    case kAddAutomaticTag:
        // The button springs back at once while v still holds the click. Should the reset be
        // reported here too, it arrives as 0 and does nothing.
        value->setValue(0);
        if (v) addFromKeySwitches();
        return;
    case kAddTag:
        value->setValue(0);
        if (v) addStep();
        return;
    case kRemoveTag:
        value->setValue(0);
        if (!v || !list) return;
        if (command) {
            list->removeAll();
            selected = 0;
        } else if (selected >= 0 && selected < list->getCount()) {
            list->removeEntry(selected, true);
            // Removing the last of three leaves index 2 past the end, so it becomes 1; an emptied
            // list gives 0.
            if (selected >= list->getCount()) selected = std::max(list->getCount() - 1, 0);
        }
        rebuildSlots();
        break;
    case kMoveUpTag:
        value->setValue(0);
        if (!v || !list || selected <= 0 || selected >= list->getCount()) return;
        list->moveEntry(selected, command ? 0 : selected - 1);
        selected = command ? 0 : selected - 1;
        rebuildSlots();
        break;
    case kMoveDownTag:
        value->setValue(0);
        if (!v || !list || selected < 0 || selected >= list->getCount() - 1) return;
        // Before the entry two places down, or at the end.
        list->moveEntry(selected, command ? list->getCount() : selected + 1);
        selected = command ? list->getCount() - 1 : selected + 1;
        rebuildSlots();
        break;
    case kDownModeTag:
    case kUpModeTag:
    case kRandomModeTag:
        if (v >= 1 && list)
            list->setMode(tag == kDownModeTag ? Alternate::kForward
                          : tag == kUpModeTag ? Alternate::kBackward
                                              : Alternate::kRandom);
        // A click on the active direction sends 0: the mode stays and the button goes back to 1.
        // The refresh below then clears the other two.
        value->setValue(1);
        break;
    case kMinTimeTag:
        if (list) list->setMinimumTime(v);
        break;
    case kResetKeyTag:
        if (list) list->setResetKey(int16(v));
        break;
    case kStopKeyTag:
        if (list) list->setStopKey(int16(v));
        break;
    case kStartKeyTag:
        if (list) list->setStartKey(int16(v));
        break;
    case kModeKeyTag:
        if (list) list->setModeKey(int16(v));
        break;
    case kEnableTag:
        if (list) list->setEnabled(v != 0);
        break;
    case kStopTag:
        if (list) list->setStopped(v != 0);
        break;
    case kModeTag:
        if (list) list->setPerKey(v != 0);
        break;
    case kTestTag:
        value->setValue(0);
        if (!v || !list) return;
        {
            // The selection is read inside the scope, so it is the step this advance reached; the
            // scope closes before refresh.
            Alternate::ChangeScope scope(*list);
            list->advance(0);
            selected = list->getCurrentIndex();
        }
        break;
    default:
        return;
    }
    refresh();
}
