/*
 * Ties the values of sixteen part rows and a header row to the sampler, in both directions. A
 * part's value has the tag of its column's base plus the part number, so plain arithmetic finds
 * the column and the part. refreshRow copies sampler state into a row; an edit arrives in update,
 * which passes row tags to editPart and handles header tags itself. While rows are built,
 * rowNumber tells getValue which part a "%d" name belongs to, and it must be 0 again afterwards.
 * The two mode switches decide which sampler data the range and volume columns show and write.
 */
#include "sampler/editor/VsGlobalEditorController.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/menus/UMenuItem.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UIntDefValue.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/URowColumn.h"
#include "framework/ui/views/UView.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/VsKeyValue.h"
#include "sampler/editor/support/MenuTitles.h"
#include "sampler/editor/views/VsDbValue.h"
#include "sampler/engine/VstSamplerVoices.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VsPatchCategoryNames.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

// Modifier bits of the application controller.
constexpr int32 kOption = 2, kCommand = 4;
constexpr int32 kRowLayout = 2;
// Two parts share a line, part n on the left and part n + 8 on the right, so 8 lines cover kParts.
constexpr int32 kMacroLines = 8;

// The order matters: the menu index is stored unchanged as the part's velocityCurve, and the
// column reset writes index 0, the linear curve.
const char* const kCurveNames[] = {"Linear", "Logarithmic", "Exponential", "Constant 127"};

// The bytes of the sample files the tree's zones use (each zone's file counted).
double sampleBytes(VstSamplerPatch* node) {
    double bytes = 0;
    for (int32 i = 0; node && i < node->getZoneCount(); i++) {
        VstSample* zone = node->getZone(i);
        const VstPath* path = zone ? zone->getSamplePath() : nullptr;
        struct stat info {};
        // A zone without a path, or whose file stat can't find, adds nothing. The disk is asked
        // again on each call, so a large program costs one stat per zone that has a path.
        if (path && path->getPath() && ::stat(path->getPath(), &info) == 0) bytes += double(info.st_size);
    }
    for (int32 i = 0; node && i < node->getChildCount(); i++)
        bytes += sampleBytes(node->getChild(i));
    return bytes;
}

// Counts folders at all depths but not the node itself: a program with two folders, one of them
// holding a third, gives 3. A null node gives 0.
int32 countFolders(VstSamplerPatch* node) {
    int32 count = node ? node->getChildCount() : 0;
    for (int32 i = 0; node && i < node->getChildCount(); i++)
        count += countFolders(node->getChild(i));
    return count;
}

// A row's texts that show its number ("%d") get it.
void numberTitles(UView* view, int32 row) {
    if (!view) return;
    const char* name = view->getName().str();
    // Replaces just the first "%d" of a name; mark + 2 skips the two characters of the mark. In
    // row 3 a title "Part %d" becomes "Part 3". Afterwards the mark is gone, so a second pass
    // would leave the title as it is.
    if (const char* mark = name ? std::strstr(name, "%d") : nullptr) {
        std::string text(name, size_t(mark - name));
        text += std::to_string(row);
        text += mark + 2;
        view->setName(text.c_str());
    }
    for (int32 i = 0; i < view->countChildren(); i++)
        numberTitles(view->getChild(i), row);
}

// Senders and looked-up objects arrive as plain CmObject pointers, so the class is checked before
// the cast; null and other classes give null.
UValue* asValue(CmObject* object) {
    return object && object->isKindOf(UValue::kClassName) ? static_cast<UValue*>(object) : nullptr;
}

} // namespace

VsGlobalEditorController::VsGlobalEditorController(KorvelEditor* owner)
    : VsEditorController(owner), programMenu(new UMenu) {
    if (editor) editor->addDependent(this);
    const char* const buttons[] = {"clearAll",   "clearSelect", "rangeMode",      "resetProgram", "resetMidiChannel",
                                   "volumeMode", "resetPan",    "resetTranspose", "resetCurve"};
    // The header tags run from 0 without gaps and index the name array directly, so a new header
    // tag needs its name at the same place in the array.
    for (int32 tag = kClearAll; tag <= kResetCurve; tag++)
        addBoolValue(this, tag, buttons[tag]);
    auto* outputs = new UMenu;
    if (editor) editor->buildOutputMenu(outputs, 1, 0, nullptr);
    UMenu* curves = buildMenuFromTitles(kCurveNames, 4);
    // Filled before the rows are made, because their menu values call updateRange on this menu.
    refreshProgramMenu();
    char name[64];
    auto named = [&name](const char* pattern, int32 part) {
        // Names count from 1 while parts count from 0: part 0 owns "PatchSelect1". The buffer is
        // reused, so a returned name holds only until the next call.
        std::snprintf(name, sizeof name, pattern, int(part + 1));
        return name;
    };
    for (int32 part = 0; part < kParts; part++) {
        addBoolValue(this, kPatchSelect + part, named("PatchSelect%d", part));
        addBoolValue(this, kPatchSolo + part, named("PatchSolo%d", part));
        // Shown as 1..16, while the engine's midiChannel counts from 0; refreshRow adds the 1 and
        // editPart takes it off again.
        addIntDefValue(1, 16, part + 1, this, kMidiChannel + part, named("MidiChannel%d", part));
        addStringValue(this, kPatchName + part, named("PatchName%d", part));
        auto* programs = new UMenuValue(programMenu, false);
        programs->updateRange();
        addValue(programs, this, kPatchMenu + part, named("PatchMenu%d", part));
        auto* output = new UMenuValue(outputs, true);
        output->updateRange();
        addValue(output, this, kOutput + part, named("Output%d", part));
        addValue(new VsDbValue(kVolumeScale), this, kChannelVolume + part, named("ChannelVolume%d", part));
        addValue(new VsPanValue, this, kChannelPan + part, named("ChannelPan%d", part));
        addValue(new VsKeyValue(0), this, kChannelLoRange + part, named("ChannelLoRange%d", part));
        addValue(new VsKeyValue(127), this, kChannelHiRange + part, named("ChannelHiRange%d", part));
        addIntDefValue(-64, 64, 0, this, kChannelTranspose + part, named("ChannelTranspose%d", part));
        auto* curve = new UMenuValue(curves, true);
        curve->updateRange();
        addValue(curve, this, kVeloCurve + part, named("VeloCurve%d", part));
        // Has to come after the row's values are added, since refreshRow finds them by tag.
        refreshRow(part);
    }
    // The constructor gives up its own references here. programMenu is kept until the destructor,
    // because refreshProgramMenu refills that same object.
    outputs->release();
    curves->release();
}

VsGlobalEditorController::~VsGlobalEditorController() {
    if (editor) editor->removeDependent(this);
    programMenu->release();
}

VstSampler* VsGlobalEditorController::getSampler() const {
    return editor ? editor->getSampler() : nullptr;
}

UValue* VsGlobalEditorController::getValue(const char* name) {
    if (!name || !*name) return nullptr;
    // The 7 characters of the prefix are cut off and the editor looks up the rest; without an
    // editor the answer is null.
    if (std::strncmp(name, "editor:", 7) == 0) return editor ? asValue(editor->getValue(name + 7)) : nullptr;
    // The page's description line is the editor's tip display.
    if (std::strcmp(name, "tipValue") == 0) {
        IController* tips = editor ? editor->getController("tipDisplay") : nullptr;
        return tips ? asValue(tips->getValue(name)) : nullptr;
    }
    // During row building a skin's "PatchMenu%d" resolves to "PatchMenu3" in row 3, the value of
    // part 2. With rowNumber at 0 the name is looked up unchanged.
    if (rowNumber != 0)
        if (const char* mark = std::strstr(name, "%d")) {
            std::string resolved(name, size_t(mark - name));
            resolved += std::to_string(rowNumber);
            resolved += mark + 2;
            return UValueContainer::getValue(resolved.c_str());
        }
    return UValueContainer::getValue(name);
}

UView* VsGlobalEditorController::createView(FViewNode* description, UIDescription*) {
    if (!description) return nullptr;
    const FTypes::String& name = description->getName();
    UIWizard* wizard = UIWizard::getInstance();
    if (name == "programsView") return buildRows(description->getRect(), "global:programRow");
    if (name == "macroProgramsView") {
        auto* lines = new URowColumn(description->getRect(), kRowLayout);
        for (int32 i = 1; i <= kMacroLines; i++) {
            auto* line = new UView(URect(0, 0, 10, 10));
            // Set before the wizard runs, since the template asks getValue for its values while it
            // is being created.
            rowNumber = i;
            if (UView* left = wizard->createView("global:macroProgramRow", this)) {
                numberTitles(left, rowNumber);
                line->addView(left);
            }
            // Fits the line to the left half first; its width is then the distance by which the
            // right half is shifted.
            line->sizeToFit(0, 0);
            rowNumber = i + kMacroLines;
            if (UView* right = wizard->createView("global:macroProgramRow", this)) {
                numberTitles(right, rowNumber);
                URect frame = right->getFrame();
                const int32 shift = line->getFrame().getWidth();
                frame.left += shift;
                frame.right += shift;
                right->setFrame(frame, false);
                line->addView(right);
            }
            line->sizeToFit(0, 0);
            lines->addView(line);
        }
        // Back to 0, or later lookups of "%d" names would resolve to the last row built.
        rowNumber = 0;
        return lines;
    }
    return nullptr;
}

UView* VsGlobalEditorController::buildRows(const URect& frame, const char* rowTemplate) {
    auto* rows = new URowColumn(frame, kRowLayout);
    // The member itself is the loop counter, so getValue sees the current row; it leaves the loop
    // at 17 and is then cleared.
    for (rowNumber = 1; rowNumber <= kParts; rowNumber++)
        if (UView* row = UIWizard::getInstance()->createView(rowTemplate, this)) {
            numberTitles(row, rowNumber);
            rows->addView(row);
        }
    rowNumber = 0;
    return rows;
}

// Loads a row from the sampler. It does nothing without a sampler or for a part outside 0..15, and
// it leaves the voice settings alone when there are no voices.
void VsGlobalEditorController::refreshRow(int32 part) {
    VstSampler* sampler = getSampler();
    if (!sampler || part < 0 || part >= kParts) return;
    VstSamplerVoices* voices = sampler->getVoices();
    VstSamplerPatch* program = sampler->getProgram(sampler->partProgram[part]);
    setTagValue(kPatchSelect + part, part == sampler->getCurrentPart() ? 1 : 0);
    setTagValue(kPatchSolo + part, voices && voices->isChannelSolo(part) ? 1 : 0);
    if (voices) {
        const VstSamplerVoices::PartSettings& settings = voices->getPartSettings(part);
        setTagValue(kMidiChannel + part, settings.midiChannel + 1);
        // Range mode picks which of the part's two windows the low and high columns display;
        // editPart makes the same choice when it writes.
        const bool velocity = showsVelocity();
        setTagValue(kChannelLoRange + part, velocity ? settings.velocityLow : settings.keyLow);
        setTagValue(kChannelHiRange + part, velocity ? settings.velocityHigh : settings.keyHigh);
        setTagValue(kChannelTranspose + part, settings.transpose);
        setTagValue(kVeloCurve + part, settings.velocityCurve);
    }
    if (auto* text = static_cast<UStringValue*>(findValue(kPatchName + part)))
        text->setText(program ? program->getName() : "");
    setTagValue(kPatchMenu + part, sampler->partProgram[part]);
    // With volume mode on the column shows the level of the part's program, or 1.0 if the slot is
    // empty; otherwise it shows the part's own volume. A gain of 1.0 divided by kVolumeScale lands
    // at 0.5, the middle of the control.
    const float gain =
        getTagValue(kVolumeMode) > 0 ? (program ? program->getLevel() : 1.0f) : float(sampler->partVolume[part]);
    setTagNormalized(kChannelVolume + part, gain / kVolumeScale);
    setTagNormalized(kChannelPan + part, sampler->partPan[part]);
    setTagValue(kOutput + part, sampler->partOutput[part]);
}

void VsGlobalEditorController::refreshProgramMenu() {
    VstSampler* sampler = getSampler();
    // Empties the menu from the front and refills it in place, so the sixteen values built on it
    // keep their menu object.
    while (programMenu->getItems().getCount() > 0)
        programMenu->removeItem(static_cast<UMenuItem*>(programMenu->getItems().at(0)));
    // Empty slots get an entry too, so that the entry's index stays equal to the program slot that
    // setPartProgram receives. Slot 0 reads "01. Name", slot 99 "100. Name"; longer texts are cut
    // to the buffer.
    for (int32 slot = 0; slot < VstSampler::kProgramCount; slot++) {
        VstSamplerPatch* program = sampler ? sampler->getProgram(slot) : nullptr;
        char entry[160];
        if (!program)
            std::snprintf(entry, sizeof entry, "?");
        else
            std::snprintf(entry, sizeof entry, slot + 1 < 100 ? "%.2d. %s" : "%.3d. %s", int(slot + 1),
                          program->getName());
        programMenu->addCommand(entry, 0);
    }
}

void VsGlobalEditorController::refreshDescription() {
    VstSampler* sampler = getSampler();
    VstSamplerPatch* program = sampler ? sampler->getCurrentProgram() : nullptr;
    IController* tips = editor ? editor->getController("tipDisplay") : nullptr;
    UValue* tip = tips ? asValue(tips->getValue("tipValue")) : nullptr;
    if (!program || !tip) return;
    std::string text;
    const VsPatchCategory category{program->getMainCategory(), program->getSubCategory()};
    const char* main = getMainCategoryName(category, false);
    const char* sub = getSubCategoryName(category, false);
    if (main && sub) text = std::string("Category: ") + main + " - " + sub + "\n";
    // Zero bytes means that no sample file was found or all were empty; the contents line is then
    // left out, though the category line can still appear.
    const double bytes = sampleBytes(program);
    if (bytes != 0) {
        char size[kByteSizeTextSize];
        formatByteSize(size, bytes);
        char line[256];
        const int32 folders = countFolders(program);
        // Without folders the program's own zone count is enough; with folders the total count is
        // printed.
        if (folders == 0)
            std::snprintf(line, sizeof line, "Contains %d Samples\n%s", int(program->getZoneCount()), size);
        else
            std::snprintf(line, sizeof line, "Contains %d Folders (%d Samples)\n%s", int(folders),
                          int(program->getTotalZoneCount()), size);
        text += line;
    }
    FMessage release("releaseView");
    tips->notify(&release);
    tip->setTextNotify(text.c_str(), false);
}

void VsGlobalEditorController::refreshAll() {
    refreshProgramMenu();
    refreshDescription();
    for (int32 part = 0; part < kParts; part++)
        refreshRow(part);
}

void VsGlobalEditorController::update(CmObject* sender, int32 message) {
    VstSampler* sampler = getSampler();
    // Editor messages are recognised by number before the sender is examined, because their sender
    // need not be a value.
    if (message == IVsEditor::kCurrentPartChanged) {
        refreshAll();
        return;
    }
    // Touches the current part's row alone, then the menu and the description, which can both
    // contain the program's name or data.
    if (message == IVsEditor::kCurrentProgramChanged) {
        if (sampler) refreshRow(sampler->getCurrentPart());
        refreshProgramMenu();
        refreshDescription();
        return;
    }
    UValue* value = asValue(sender);
    // From here on the sender must be one of the page's values. A sampler also implies an editor,
    // which the commands below use without a further check.
    if (!value || !sampler) return;
    const int32 tag = value->getTag();
    if (tag >= kPatchSelect && tag <= kLastPartTag) {
        editPart(tag, value);
        return;
    }
    const bool command = (UController::getCurrentModifiers() & kCommand) != 0;
    switch (tag) {
    case kClearAll:
        if (value->getValue() > 0) editor->performCommand("Global", "Clear All");
        // The switch serves as a push button: it is put back to 0 after the command so that it can
        // be pressed again.
        value->setValue(0);
        break;
    case kClearSelect:
        if (value->getValue() > 0) editor->performCommand("Global", "Clear Current Program");
        value->setValue(0);
        break;
    case kRangeMode:
        if (command) {
            // The click has already flipped the switch, so it is flipped back: with the command
            // key the mode stays and the visible window of all parts opens to 0..127. The
            // notifying setters send each change through the normal edit path.
            value->setValue(value->getValue() > 0 ? 0 : 1);
            for (int32 part = 0; part < kParts; part++) {
                setTagValueAndNotify(kChannelLoRange + part, 0);
                setTagValueAndNotify(kChannelHiRange + part, 127);
            }
            break;
        }
        // The text format must change along with the mode: velocities read as numbers, keys as
        // note names. changed(1) makes the controls redraw even where the number stays the same,
        // and refreshRow then loads the other window's limits.
        for (int32 part = 0; part < kParts; part++)
            for (int32 which : {kChannelLoRange, kChannelHiRange}) {
                auto* key = static_cast<VsKeyValue*>(findValue(which + part));
                key->showAsNumber = value->getValue() > 0;
                key->changed(1);
            }
        for (int32 part = 0; part < kParts; part++)
            refreshRow(part);
        break;
    case kVolumeMode:
        if (command) {
            // Undoes the click's flip as above, then sets all volumes to gain 1.0 (1 / 2 = 0.5
            // normalized), in whichever target the mode selects. Unlike the range case it goes on
            // to refresh the rows.
            value->setValue(value->getValue() > 0 ? 0 : 1);
            for (int32 part = 0; part < kParts; part++)
                findValue(kChannelVolume + part)->setNormalizedNotify(1.0f / kVolumeScale, true);
        }
        for (int32 part = 0; part < kParts; part++)
            refreshRow(part);
        break;
    case kResetProgram:
    case kResetMidiChannel:
    case kResetPan:
    case kResetTranspose:
    case kResetCurve:
        // A column reset acts only with the command key held; a plain click just springs back.
        // Part 4, for example, gets program 4, MIDI channel 5, pan 0.5, transpose 0 or curve 0.
        value->setValue(0);
        if (!command) break;
        for (int32 part = 0; part < kParts; part++) {
            if (tag == kResetProgram) setTagValueAndNotify(kPatchMenu + part, part);
            if (tag == kResetMidiChannel) setTagValueAndNotify(kMidiChannel + part, part + 1);
            if (tag == kResetPan) findValue(kChannelPan + part)->setNormalizedNotify(0.5f, true);
            if (tag == kResetTranspose) setTagValueAndNotify(kChannelTranspose + part, 0);
            if (tag == kResetCurve) setTagValueAndNotify(kVeloCurve + part, 0);
        }
        break;
    default:
        break;
    }
}

void VsGlobalEditorController::editPart(int32 tag, UValue* value) {
    VstSampler* sampler = getSampler();
    VstSamplerVoices* voices = sampler->getVoices();
    // Integer division rounds the tag down to its column's base: tag 214 gives 114 / 16 = 7, 7 *
    // 16 + 100 = 212, so the column is kChannelLoRange and the part 2. This needs columns exactly
    // kParts apart. update has already checked the tag range and the sampler.
    const int32 first = (tag - kPatchSelect) / kParts * kParts + kPatchSelect;
    const int32 part = tag - first;
    const int32 v = value->getValue();
    switch (first) {
    case kPatchSelect:
        if (v > 0) {
            sampler->setCurrentPart(part);
        } else if (part == sampler->getCurrentPart()) {
            // Clicking the selected part would switch it off; it is switched on again so that the
            // current part stays marked, and the click brings the description back.
            value->setValue(1);
            refreshDescription();
        }
        break;
    case kMidiChannel:
        if (voices) {
            // Sounding notes are ended before the channel changes, since their note-offs could
            // otherwise miss the part. Range and transpose edits do the same.
            voices->allNotesOff();
            voices->setChannelMidiChannel(part, v - 1);
        }
        // The page is a dependent of the editor, so this message comes back to update and
        // refreshes all rows.
        editor->samplerChanged(IVsEditor::kCurrentPartChanged);
        break;
    case kPatchName:
        // The name belongs to the program, not the part, so an edit renames it for all parts that
        // play it. An empty slot ignores the text.
        if (VstSamplerPatch* program = sampler->getProgram(sampler->partProgram[part])) {
            FTypes::String text;
            value->toString(text);
            program->setName(text.str());
        }
        editor->samplerChanged(IVsEditor::kCurrentProgramChanged);
        break;
    case kPatchMenu:
        if (UController* controller = UController::getController()) controller->dialogClosed(nullptr);
        sampler->setPartProgram(part, v, false, part == sampler->getCurrentPart());
        // The new program brings its own name and, in volume mode, its own level, so the row is
        // read again.
        refreshRow(part);
        break;
    case kOutput:
        sampler->setPartOutput(part, v);
        break;
    case kChannelVolume: {
        const float gain = value->getNormalized() * kVolumeScale;
        VstSamplerPatch* program = sampler->getProgram(sampler->partProgram[part]);
        if (getTagValue(kVolumeMode) > 0) {
            if (program) program->setLevel(gain);
        } else {
            sampler->partVolume[part] = gain;
        }
        break;
    }
    case kChannelPan:
        sampler->partPan[part] = value->getNormalized();
        break;
    case kChannelLoRange:
    case kChannelHiRange: {
        if (!voices) break;
        const VstSamplerVoices::PartSettings& settings = voices->getPartSettings(part);
        const bool velocity = showsVelocity();
        // Both limits are copied first, so the end that isn't edited is written back unchanged.
        // With a window of 40..60, a low end of 70 becomes 60, and a high end of 30 becomes 40.
        int32 low = velocity ? settings.velocityLow : settings.keyLow;
        int32 high = velocity ? settings.velocityHigh : settings.keyHigh;
        // A window never has its low end above its high end: the edited end is pulled back.
        if (first == kChannelLoRange) {
            low = v > high ? high : v;
            if (v > high) value->setValue(high);
        } else {
            high = v < low ? low : v;
            if (v < low) value->setValue(low);
        }
        voices->allNotesOff();
        if (velocity)
            voices->setChannelVelocityRange(part, low, high);
        else
            voices->setChannelKeyRange(part, low, high);
        break;
    }
    case kChannelTranspose:
        if (voices) {
            voices->allNotesOff();
            voices->setChannelTranspose(part, v);
        }
        break;
    case kPatchSolo:
        if (voices) {
            voices->allNotesOff();
            const int32 keys = UController::getCurrentModifiers();
            // Option is tested first and counts only when the switch goes on; with option alone,
            // switching off falls through to the plain toggle.
            if (v > 0 && (keys & kOption)) {
                voices->toggleSolo(part, true);
            } else if (keys & kCommand) {
                // Command solos all parts but this one. toggleSolo flips the state, so each part
                // is asked first and those already as wanted are left alone.
                if (voices->isChannelSolo(part)) voices->toggleSolo(part, false);
                for (int32 other = 0; other < kParts; other++)
                    if (other != part && !voices->isChannelSolo(other)) voices->toggleSolo(other, false);
            } else {
                voices->toggleSolo(part, false);
            }
        }
        // One click can change the solo state of many parts, so the switches are all read back
        // from the voices.
        refreshAll();
        break;
    case kVeloCurve:
        if (voices) voices->setChannelVelocityCurve(part, v);
        break;
    default:
        break;
    }
}
