/*
 * Turns one menu and eight envelope knobs into sampler settings and mirrors those settings back. A
 * changed value arrives in update(), where its tag decides whether it is a menu command for
 * performItem() or a knob to write with setZoneParameter(). The other direction runs through
 * refreshEnvelopes() and updateOptions(), which copy the sampler's state into knobs and check
 * marks after a zone change or a named message. The tables are indexed by menu position or by tag,
 * so their order is tied to the enums in the header.
 */
#include "sampler/editor/VsMacroController.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/values/UFloatValue.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UValue.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/model/VstSample.h"
#include "sampler/plugin/VstSampler.h"

#include <iterator>

namespace {

// An entry's index is its menu position and has to match the Item enum. The separators take up 3
// and 6, which is why the enum skips those numbers.
const char* const kItems[] = {"High Quality",
                              "Mid Quality",
                              "Low Quality",
                              "~-~",
                              "Edit Absolute",
                              "Edit Relative",
                              "~-~",
                              "High Disk Streaming",
                              "Mid Disk Streaming",
                              "Low Disk Streaming",
                              "Very Low Disk Streaming",
                              "Very Very Low Disk Streaming"};
// Indexed directly by menu position, which works because the quality items come first.
constexpr float kQualities[] = {1.0f, 0.5f, 0.25f};
// The preload seconds of the disk-streaming items, and the lower bounds their check marks start at.
constexpr float kPreloads[] = {0.5f, 1.0f, 2.0f, 5.0f, 10.0f};
// The first bound is 0 rather than 0.5, so a preload of 0.2 still checks an item. Each entry of
// kPreloads falls into the band with its own index.
constexpr float kPreloadBounds[] = {0.0f, 1.0f, 2.0f, 5.0f, 10.0f};

// Row k belongs to tag kFirstEnvelopeTag + k, so the eight rows have to match the tag range 1 to
// 8.
const struct {
    const char* name;
    int32 parameter;
    int32 defaultValue;
} kKnobs[] = {{"DCFEnv1", 138, 0}, {"DCFEnv2", 139, 66}, {"DCFEnv3", 241, 100}, {"DCFEnv4", 242, 10},
              {"DCAEnv1", 154, 0}, {"DCAEnv2", 155, 66}, {"DCAEnv3", 239, 100}, {"DCAEnv4", 240, 10}};

} // namespace

// The menu value is added before updateOptions() and the knobs before refreshEnvelopes(), because
// both look their values up by tag.
VsMacroController::VsMacroController(KorvelEditor* owner) : VsEditorController(owner) {
    if (editor) editor->addDependent(this);
    menu = new UMenu;
    for (int32 i = 0; i < int32(std::size(kItems)); i++)
        menu->addCommand(kItems[i], kItems[i][0] == '~' ? 0 : i);
    auto* options = new UMenuValue(menu, true);
    options->updateRange();
    options->setValue(0);
    addValue(options, this, kOptionsTag, "options");
    updateOptions();
    for (int32 k = 0; k < int32(std::size(kKnobs)); k++) {
        UValue* knob = addIntDefValue(0, 100, kKnobs[k].defaultValue, this, kFirstEnvelopeTag + k, kKnobs[k].name);
        knob->setWantsEditMessages(true);
    }
    refreshEnvelopes();
}

// Deregisters so that the editor keeps no pointer to a destroyed page, then gives up the menu
// reference held since construction.
VsMacroController::~VsMacroController() {
    if (editor) editor->removeDependent(this);
    if (menu) menu->release();
}

// Tag 3 selects row 2 and so parameter 241. A tag outside 1 to 8 gives -1, which
// setZoneParameter() rejects.
int32 VsMacroController::parameterOfTag(int32 tag) {
    return tag >= kFirstEnvelopeTag && tag <= kLastEnvelopeTag ? kKnobs[tag - kFirstEnvelopeTag].parameter : -1;
}

// A missing editor, options controller or float value yields 0, which lies in the first band, so
// High Disk Streaming is then the item checked.
float VsMacroController::ramPreload() const {
    IController* options = editor ? editor->getController("options") : nullptr;
    auto* value = options ? dynamic_cast<UFloatValue*>(options->getValue("ramPreload")) : nullptr;
    return value ? value->getFloat() : 0.0f;
}

// Separator positions match no branch and do nothing. Position 9 is a streaming item: 9 - 7 = 2
// picks a preload of 2 seconds.
void VsMacroController::performItem(int32 position) {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (position >= kHighQuality && position <= kLowQuality) {
        if (sampler) sampler->setRenderRateFactor(kQualities[position]);
    } else if (position == kEditAbsolute || position == kEditRelative) {
        if (auto* mode = editor ? dynamic_cast<UValue*>(editor->getValue("RelativeEditMode")) : nullptr)
            mode->setAndNotify(position == kEditRelative ? 1 : 0);
    } else if (position >= kHighDiskStreaming && position <= kVeryVeryLowDiskStreaming) {
        IController* options = editor ? editor->getController("options") : nullptr;
        if (auto* value = options ? dynamic_cast<UFloatValue*>(options->getValue("ramPreload")) : nullptr)
            value->setFloatAndNotify(kPreloads[position - kHighDiskStreaming]);
    }
}

void VsMacroController::update(CmObject* sender, int32 message) {
    if (message == VstSamplerEditor::kCurrentZoneChanged) {
        refreshEnvelopes();
        return;
    }
    auto* value = sender && sender != editor ? dynamic_cast<UValue*>(sender) : nullptr;
    if (!value) return;
    const int32 tag = value->getTag();
    if (tag == kOptionsTag) {
        performItem(value->getValue());
        // Puts the menu value back on the current quality item. After Edit Relative the value is
        // 5, and from here on only the check mark shows that choice.
        updateOptions();
    } else if (tag >= kFirstEnvelopeTag && tag <= kLastEnvelopeTag) {
        setZoneParameter(parameterOfTag(tag), value->getNormalized());
    }
}

int32 VsMacroController::notify(FMessage* message) {
    if (!message) return 0;
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (message->hasName(UValue::kBeginEdit) && message->getObject("Value")) {
        if (sampler) sampler->beginEdit(0);
        return 1;
    }
    if (message->hasName(UValue::kEndEdit) && message->getObject("Value")) {
        if (sampler) sampler->endEdit(0);
        return 1;
    }
    if (message->hasName("updateEnvelopes")) {
        if (!busy) refreshEnvelopes();
        return 1;
    }
    if (message->hasName("updateOptions")) {
        updateOptions();
        return 1;
    }
    return VsEditorController::notify(message);
}

void VsMacroController::setZoneParameter(int32 index, float value) {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    if (!sampler || index < 0) return;
    // Setting a knob to what the zone already holds ends here, without a write or a call to the
    // editor.
    if (sampler->getCurrentSample() && sampler->getSampleParameter(index) == value) return;
    sampler->setSampleParameter(index, value, false);
    // The flag has to cover the whole call below: an "updateEnvelopes" message arriving during it
    // would otherwise reload all eight knobs in the middle of a write.
    busy = true;
    editor->parameterChanged(index + 128, value);
    busy = false;
}

void VsMacroController::refreshEnvelopes() {
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    VstSample* zone = sampler ? sampler->getCurrentSample() : nullptr;
    for (int32 tag = kFirstEnvelopeTag; tag <= kLastEnvelopeTag; tag++)
        if (UValue* knob = findValue(tag)) {
            // Without a zone the knobs are disabled but keep their last position.
            knob->setEnabled(zone != nullptr);
            if (zone) knob->setNormalized(zone->getParameter(uint32(parameterOfTag(tag))));
        }
}

void VsMacroController::updateOptions() {
    if (!menu) return;
    VstSampler* sampler = editor ? editor->getSampler() : nullptr;
    auto* options = dynamic_cast<UMenuValue*>(findValue(kOptionsTag));
    const double quality = sampler ? sampler->getRenderRateFactor() : 1.0;
    // Picks the highest step the factor reaches: 0.7 is below 1.0 but not below 0.5, so Mid
    // Quality is checked.
    const int32 checked = quality >= 1.0 ? kHighQuality : quality >= 0.5 ? kMidQuality : kLowQuality;
    // Quality, edit mode and streaming each keep their own mark in this one menu, so all marks are
    // cleared before the three groups are set again.
    for (int32 i = 0; i < menu->getItems().getCount(); i++)
        if (UMenuItem* item = menu->getItem(i)) item->setChecked(false);
    if (UMenuItem* item = menu->getItem(checked)) item->setChecked(true);
    if (options) options->setValue(checked);
    const bool relative = sampler && sampler->relativeEditEnabled;
    if (UMenuItem* item = menu->getItem(kEditAbsolute)) item->setChecked(!relative);
    if (UMenuItem* item = menu->getItem(kEditRelative)) item->setChecked(relative);
    const float preload = ramPreload();
    for (int32 i = 0; i < int32(std::size(kPreloadBounds)); i++) {
        // A band includes its lower bound and excludes the next one, and the last band is open
        // upwards. A preload of 3.0 reaches 2.0 but not 5.0, so i = 2 and item 9 is checked.
        const bool above = preload >= kPreloadBounds[i];
        const bool below = i + 1 == int32(std::size(kPreloadBounds)) || preload < kPreloadBounds[i + 1];
        if (UMenuItem* item = menu->getItem(kHighDiskStreaming + i)) item->setChecked(above && below);
    }
    if (options) options->updateRange();
}
