/*
 * Keeps the dialog's whole state in one value container, where each value has a tag for the code
 * and a name for lookups and stored defaults. The constructor fills it in order: values with start
 * states, the slot list, then the remembered switches. Changes come in through update, which
 * closes the dialog or keeps the import switches exclusive. getImportMode and getTargetSlot read
 * the outcome from the same container, and the destructor writes the switches back from it.
 */
#include "sampler/editor/VstImportDialog.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValue.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>

namespace {

// The remembered switches, in the order they are read and written.
const char* const kRemembered[] = {"merge",        "insertAtTarget", "useEmpty", "createFolders", "createDirectories",
                                   "shareSamples", "createFXP"};

// Null without a global pool. Constructor and destructor both test for that: the switches then
// keep their start states and nothing is stored.
FDefaults* defaultsGroup() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    return pool ? pool->getDefaults(VstImportDialog::kDefaultsGroup, 0, true) : nullptr;
}

} // namespace

VstImportDialog::VstImportDialog(VstSampler* plugIn, const char* templateName)
    : UDialogController(templateName), sampler(plugIn) {
    values.addBoolValue(this, kOk, "ok");
    values.addBoolValue(this, kCancel, "cancel");
    auto* target = static_cast<UStringListValue*>(values.addValue(new UStringListValue, this, kTarget, "target"));
    const struct {
        int32 tag;
        const char* name;
        int32 start;
    } switches[] = {{kMerge, "merge", 1},
                    {kInsertAtTarget, "insertAtTarget", 0},
                    {kUseEmpty, "useEmpty", 0},
                    {kCreateFolders, "createFolders", 0},
                    {kCreateDirectories, "createDirectories", 1},
                    {kShareSamples, "shareSamples", 1},
                    {kCreateFxp, "createFXP", 1}};
    // Start states go in before the restore further down; the other way round they would overwrite
    // the remembered ones.
    for (const auto& row : switches)
        values.addBoolValue(this, row.tag, row.name)->setValue(row.start);

    int32 current = 0;
    // Slots without a program get an entry too, so the list index equals the slot number.
    // setTarget and getTargetSlot depend on that. Slot 0 is shown as "01. ".
    for (int32 slot = 0; slot < VstSampler::kProgramCount; slot++) {
        VstSamplerPatch* program = sampler ? sampler->getProgram(slot) : nullptr;
        char entry[160];
        std::snprintf(entry, sizeof entry, "%02d. %s", int(slot + 1), program ? program->getName() : "");
        target->addString(entry);
        // Without a current program slot 0 stays chosen. The test on program also covers a null
        // sampler.
        if (program && program == sampler->getCurrentProgram()) current = slot;
    }
    target->setValue(current);

    if (FDefaults* group = defaultsGroup())
        for (const char* name : kRemembered)
            values.restoreValue(name, group, name);
}

// Only the cancel value counts: a dialog destroyed with cancel still at 0 stores its switches,
// even if ok was not pressed.
VstImportDialog::~VstImportDialog() {
    if (!isCancelled())
        if (FDefaults* group = defaultsGroup())
            for (const char* name : kRemembered)
                values.storeValue(name, group, name);
}

// If a program sits in several slots, the first one is selected.
void VstImportDialog::setTarget(VstSamplerPatch* program) {
    if (!sampler || !program) return;
    for (int32 slot = 0; slot < VstSampler::kProgramCount; slot++)
        if (sampler->getProgram(slot) == program) {
            values.setTagValue(kTarget, slot);
            return;
        }
}

// The fixed order decides should more than one switch be on: merge comes before insertAtTarget,
// and that before useEmpty.
int32 VstImportDialog::getImportMode() {
    if (values.getTagValue(kMerge) > 0) return 1;
    if (values.getTagValue(kInsertAtTarget) > 0) return 2;
    if (values.getTagValue(kUseEmpty) > 0) return 3;
    return 0;
}

int32 VstImportDialog::getTargetSlot() {
    const int32 slot = values.getTagValue(kTarget);
    return slot >= 0 && slot < VstSampler::kProgramCount ? slot : -1;
}

CmObject* VstImportDialog::findValue(const char* name, int32) {
    return name ? values.getValue(name) : nullptr;
}

void VstImportDialog::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf(UValue::kClassName)) return;
    auto* value = static_cast<UValue*>(sender);
    const int32 tag = value->getTag();
    switch (tag) {
    case kOk:
    case kCancel:
        closeDialog();
        break;
    // The loop needs these three tags to stay adjacent in the enum. Turning on insertAtTarget (4)
    // sets merge (3) and useEmpty (5) to 0; turning a switch off leaves the others alone.
    case kMerge:
    case kInsertAtTarget:
    case kUseEmpty:
        // One of the three ways at most; all three may be off.
        if (value->getValue() > 0)
            for (int32 other = kMerge; other <= kUseEmpty; other++)
                if (other != tag) values.setTagValue(other, 0);
        break;
    default:
        break;
    }
}
