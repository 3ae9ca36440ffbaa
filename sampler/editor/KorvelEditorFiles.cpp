// Saving programs and banks, loading program files, and importing audio and other files into
// programs and folders.

#include "sampler/editor/support/EditorDefaults.h"
#include "sampler/editor/KorvelEditor.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UWaitCursor.h"
#include "sampler/editor/IVsExportHook.h"
#include "sampler/editor/PluginModule.h"
#include "sampler/editor/VstImportDialog.h"
#include "sampler/editor/VstMappingDialog.h"
#include "sampler/editor/VstProgressDialog.h"
#include "sampler/editor/browser/VstPathFromFNPath.h"
#include "sampler/files/ArchiveInfo.h"
#include "sampler/files/ArchiveInfoController.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"
#include "sampler/files/VstPathMap.h"
#include "sampler/model/VsPatchCategoryIndex.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstFileSelector.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/VstSamplerClipboard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <strings.h>

namespace {

// These texts reach the file dialogs only through programType() and bankType() below, so the save,
// load, import and repair dialogs describe the two formats in the same way.
constexpr const char* kProgramDescription = "KorvelPlayer Effect Program";
constexpr const char* kBankDescription = "KorvelPlayer Effect Bank";
constexpr const char* kProgramMime = "application/x-vnd.Morvantic-vst-effect-program";
constexpr const char* kBankMime = "application/x-vnd.Morvantic-vst-effect-bank";
// The texts of saving and loading, translated on first use.
UTranslatableString saveErrorText{"Cannot Save the KorvelPlayer Preset File:\n%s !", false};
// The %s here and in the texts below is filled by format(), so a translation has to keep the same
// conversions in the same order as the English text.
UTranslatableString openErrorText{"Cannot Open the KorvelPlayer Preset File:\n%s !", false};
UTranslatableString importErrorText{"Cannot Import this Sample (or Program):\n%s !", false};
UTranslatableString nothingToArchiveText{"There was nothing to archive!", false};
UTranslatableString exportingBankText{"Exporting Bank... please wait", false};
UTranslatableString importIntoTitle{"Import Sample(s) into %s", false};
UTranslatableString updatingText{"Update Program and Load Samples...", false};
// The %d takes the zone count from countArchiveSamples(). The text ends after "Dependencies: "
// because exportContentFile() appends the archive names there, each on a new line.
UTranslatableString dependenciesQuestion{
    "Warning: You are trying to create a KorvelPlayer Content File which requires %d Sample(s) of other Content "
    "File(s). These Samples cannot be exported! Do you want to continue?\n\nDependencies: ",
    false};
UTranslatableString cannotCreateText{"Cannot create Content File %s!", false};
UTranslatableString saveFolderTitle{"Save Folder \"%s\"", false};
UTranslatableString saveProgramTitle{"Save Program \"%s\"", false};
UTranslatableString saveFolderWithTitle{"Save Folder \"%s\" with Samples", false};
UTranslatableString saveProgramWithTitle{"Save Program \"%s\" with Samples", false};
UTranslatableString saveFolderWithoutTitle{"Save Folder \"%s\" without Sample", false};
UTranslatableString saveProgramWithoutTitle{"Save Program \"%s\" without Sample", false};
UTranslatableString okButton{"Ok", false};
UTranslatableString cancelButton{"Cancel", false};

// Formats in two passes: the first snprintf only measures, the second writes into a buffer of that
// size. "Folder %d" with 3 measures 8, so the buffer gets 9 characters for the terminator, and the
// final resize drops that one again. A negative size from a failed measurement counts as 0 and
// gives an empty string. Arguments go through C varargs, so pass c_str() and plain numbers, not
// std::string objects.
template <class... Args> std::string format(const char* pattern, Args... args) {
    const int size = std::snprintf(nullptr, 0, pattern, args...);
    std::string text(size_t(size > 0 ? size : 0) + 1, '\0');
    std::snprintf(text.data(), text.size(), pattern, args...);
    text.resize(text.size() - 1);
    return text;
}

// Returns the part after the last slash: "/sets/Bass.fxp" gives "Bass.fxp". A path without a
// slash, or with nothing after its last one, comes back whole, and a null file or path gives an
// empty string, so callers can put the result straight into a message.
std::string nameOf(const VstPath* file) {
    const char* path = file ? file->getPath() : nullptr;
    if (!path) return {};
    const char* slash = std::strrchr(path, '/');
    return slash && slash[1] ? slash + 1 : path;
}

// Takes the text after the last dot in lower case, so "Kick.WAV" gives "wav" and the comparisons
// below need no case handling. Searching the name rather than the whole path keeps a dot in a
// folder name from being taken for an extension. No dot, or a dot at the very end, gives an empty
// string.
std::string extensionOf(const VstPath* file) {
    const std::string name = nameOf(file);
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    std::string extension = name.substr(dot + 1);
    // The cast to uint8 is needed because tolower() is undefined for negative values, which a
    // plain char can hold for non-ASCII names.
    for (char& c : extension)
        c = char(std::tolower(uint8(c)));
    return extension;
}

bool isProgramFile(const VstPath* file) {
    return extensionOf(file) == "fxp";
}
bool isBankFile(const VstPath* file) {
    return extensionOf(file) == "fxb";
}
// Files that bring their own mapping: scripts, loops, grooves and program files.
bool bringsOwnMapping(const VstPath* file) {
    // importSamples() applies this to the first chosen file to decide whether to show the mapping
    // dialog.
    const std::string e = extensionOf(file);
    return e == "txt" || e == "rex" || e == "rx2" || e == "zgr" || e == "fxp";
}
// Program-like files, each going into a program or folder of its own when several come.
bool isProgramLike(const VstPath* file) {
    // REX files are in bringsOwnMapping() but not here: when several files come, they are imported
    // into the current target like plain audio.
    const std::string e = extensionOf(file);
    return e == "fxp" || e == "txt" || e == "zgr";
}

FFileType programType() {
    return FFileType(kProgramDescription, "AFxP", "fxp", "fxp", kProgramMime);
}
FFileType bankType() {
    return FFileType(kBankDescription, "AFxB", "fxb", "fxb", kBankMime);
}

// The native folder where files bound for a content archive are written before they are copied in.
VstPath stagingFolder;

// Writes through the sampler's writer, which replaces native files; a file inside a mounted archive
// is written beside the content file first, then copied in.
template <class Write> bool writePlaced(const VstPath& target, Write write) {
    // A native target is handed to the callback directly. The callback must write to the path it
    // is given, not to the one its caller holds, since for archive targets the two differ.
    if (!target.isUrl()) return write(&target);
    // An archive target cannot be written without a staging folder, so exportContentFile() has to
    // set one before any export into the archive begins.
    if (stagingFolder.isEmpty()) return false;
    VstPath staged(stagingFolder.getPath());
    staged.appendName(".korvel-export.tmp");
    // The copy into the archive runs only after a complete write, and the temporary file is
    // deleted on success and on failure alike. Its name is fixed, so two writes must not overlap;
    // each call removes its own file before returning.
    const bool written = write(&staged) && copyVstFile(&staged, &target, 0, nullptr);
    deleteFile(&staged);
    return written;
}

void inform(const std::string& message) {
    UAlert::inform(message.c_str(), okButton.getText());
}

// The last program slot an export considers: the highest holding a zone, else 1.
int32 lastExportedSlot(VstSampler* sampler) {
    // Scanning from the top ends at the first slot with zones, so empty slots in between still
    // fall within the export range.
    for (int32 slot = VstSampler::kProgramCount - 1; slot >= 0; slot--)
        if (VstSamplerPatch* program = sampler->getProgram(slot); program && program->getTotalZoneCount() > 0)
            return slot;
    // With no zones anywhere, the export loop, which includes this slot, still visits slots 0 and
    // 1.
    return 1;
}

// The program's name made safe for a file name, unique among the names already used.
std::string exportName(VstSamplerPatch* program, std::set<std::string>& used) {
    // The buffer limits the name to the file name length, and an empty or missing name becomes
    // "Program". Uniqueness is tested after makeLegalFileName(), so two names that turn equal
    // there still get separate files.
    char name[VstPath::kMaxFileSpecName + 1] = {};
    std::snprintf(name, sizeof name, "%s", program && program->getName() ? program->getName() : "");
    if (!name[0]) std::snprintf(name, sizeof name, "Program");
    makeLegalFileName(name);
    std::string unique = name;
    // Numbering starts at 2: three programs called "Bass" become "Bass", "Bass 2" and "Bass 3".
    for (int32 n = 2; used.count(unique) > 0; n++)
        unique = std::string(name) + " " + std::to_string(n);
    used.insert(unique);
    return unique;
}

// Finds the slot after the one holding the program of `after`. It does not wrap round to lower
// slots, so null means that no slot above is suitable; the import and load loops take that as the
// end of their work. With anyProgram set, a program that already has content is accepted too.
VstSamplerPatch* nextEmptySlot(VstSampler* sampler, VstSamplerPatch* after, bool anyProgram) {
    int32 slot = 0;
    VstSamplerPatch* program = after ? after->getProgram() : nullptr;
    while (slot < VstSampler::kProgramCount && sampler->getProgram(slot) != program)
        slot++;
    // The increment steps past the starting slot, so the program just filled is not returned
    // again. If the search above found nothing, slot is already kProgramCount and this loop does
    // not run.
    for (slot++; slot < VstSampler::kProgramCount; slot++) {
        VstSamplerPatch* next = sampler->getProgram(slot);
        if (next && (anyProgram || (next->getZoneCount() == 0 && next->getChildCount() == 0))) return next;
    }
    return nullptr;
}

} // namespace

// --- saving

bool KorvelEditor::exportBank(bool only16, bool withSamples, bool asPrograms, const VstPath* folder,
                              IVsExportHook* hook) {
    // One routine serves the plain bank, the folder of programs and the content file. A non-null
    // folder means that the caller has fixed the destination, so no dialog opens and the
    // remembered folder stays as it was; exportContentFile() passes the archive's root here.
    if (!sampler) return false;
    const char* title =
        folder
            ? (only16 ? "Save KorvelPlayer Content File (only 16 CH Programs)..." : "Save KorvelPlayer Content File...")
        : only16      ? (withSamples ? "Save 16 CH Programs with Samples..." : "Save 16 CH Programs without Sample...")
        : withSamples ? "Save All Programs with Samples..."
        : asPrograms  ? "Save All Programs without Sample..."
                      : "Save Bank...";
    // Holds the bank file itself for a plain bank, but a folder when programs are written one by
    // one. The code further down appends names to it only in the folder case.
    VstPath place;
    std::string placeName;
    if (folder) {
        place.setPath(folder->getPath());
    } else {
        FNPath start(FPath::kFolder);
        start.restoreDefaultPath("exportBank");
        FPath* chosen = nullptr;
        if (!asPrograms) {
            FFileType type = bankType();
            chosen = FNFileSystem::getNative().selectSaveFileOfType(title, &type, &start, nullptr, 0, nullptr);
        } else {
            chosen = FNFileSystem::getNative().selectFolder(title, &start);
        }
        if (!chosen) return false;
        VstPathFromFNPath path(chosen);
        chosen->release();
        place.setPath(path.getPath());
        VstPath remembered(place.getPath());
        // A bank choice is a file, so its parent is remembered; a folder choice is remembered as
        // it is.
        if (!asPrograms) remembered.removeLastComponent();
        FNPath stored(remembered.getPath(), FPath::kFolder);
        stored.storeDefaultPath("exportBank");
    }
    {
        // The last component of the destination names the bank written beside the programs. A
        // trailing slash is removed first, because otherwise nothing would follow the last
        // separator.
        char name[VstPath::kMaxFileSpecName + 1] = {};
        VstPath trimmed(place.getPath());
        const std::string text = trimmed.getPath() ? trimmed.getPath() : "";
        if (!text.empty() && text.back() == '/') trimmed.removeLastComponent();
        trimmed.getName(name);
        placeName = name;
    }

    // The dialog gets the address of this flag, so the flag has to outlive it. Loops test both the
    // flag and isCanceled().
    bool cancelled = false;
    VstProgressDialog progress(title, &cancelled, 0, false);
    progress.show();
    UWaitCursor wait;
    const int32 last = lastExportedSlot(sampler);
    progress.setMinimum(0);
    progress.setMaximum(last);
    // Indexed by slot rather than packed: a skipped slot stays null, so each program keeps its
    // slot number when the array goes to saveBankFile(). Each non-null entry is a clone that this
    // method must release.
    VstSamplerPatch* exported[VstSampler::kProgramCount] = {};
    // One map and one set of names serve the whole run, so what is recorded for one program is
    // still there for the next.
    VstPathMap pathMap;
    std::set<std::string> usedNames;
    int32 count = 0;
    for (int32 slot = 0; slot <= last && !cancelled && !progress.isCanceled(); slot++) {
        VstSamplerPatch* program = sampler->getProgram(slot);
        // The 16 channel variant picks its programs by whether their samples are loaded, not by
        // looking at channel assignments.
        if (!program || (only16 && !program->isSamplesLoaded())) continue;
        progress.setValue(slot);
        progress.setText(program->getName());
        // Collecting samples and writing files work on a clone, so the program in the slot is not
        // the object being exported. The clone is then given the original's parent explicitly.
        auto* copy = static_cast<VstSamplerPatch*>(program->clone());
        if (!copy) continue;
        copy->setParent(program->getParent());
        const std::string base = exportName(program, usedNames);
        if (withSamples) {
            VstPath samples(place.getPath());
            bool ready = true;
            // In a content file the samples go to "Samples/<program>" below the root; otherwise
            // each program gets its sample folder directly in the chosen place. createSubFolder()
            // is called in sequence on the same path, which then leads to the folder that
            // collectSamples() fills.
            if (folder) ready = samples.createSubFolder("Samples");
            ready = ready && samples.createSubFolder(base.c_str());
            // A program whose samples did not all arrive is not written nor banked.
            if (!ready || !copy->collectSamples(&samples, &pathMap, &progress)) {
                // A cancel also makes collectSamples() fail, and the user needs no error message
                // for their own cancel.
                if (!cancelled && !progress.isCanceled())
                    inform(format("Cannot copy the Samples of %s into:\n%s !", program->getName(),
                                  samples.getPath() ? samples.getPath() : ""));
                // The clone has not been stored in `exported` yet, so the release loop at the end
                // would miss it.
                copy->release();
                continue;
            }
        }
        if (asPrograms) {
            VstPath file(place.getPath());
            file.appendName((base + ".fxp").c_str());
            // The hook is given the final path inside the archive, not the temporary one that
            // writePlaced() may use, because the category index stores paths relative to the
            // archive's root.
            if (hook) hook->programExported(&file, copy);
            // A program file that cannot be written is reported and the loop goes on; its clone
            // still takes its place in the bank.
            if (!writePlaced(file, [&](const VstPath* at) { return sampler->saveProgramFile(at, copy); }))
                inform(format(saveErrorText.getText(), file.getPath()));
        }
        // From here the array owns the clone, and the loop after the bank has been written
        // releases it.
        exported[slot] = copy;
        count++;
    }
    // A stop leaves out the bank, while program files written before it stay where they are.
    const bool stopped = cancelled || progress.isCanceled();
    if (!stopped) {
        if (count == 0) {
            UAlert::inform(nothingToArchiveText.getText(), okButton.getText());
        } else {
            VstPath bank(place.getPath());
            // Beside single programs the bank takes the folder's name, so a folder "Set" gets
            // "Set.fxb", or "all.fxb" when no name was found. For a plain bank, place is already
            // the chosen file.
            if (asPrograms) bank.appendName(format("%s.fxb", placeName.empty() ? "all" : placeName.c_str()).c_str());
            progress.setStepValue(0);
            progress.setStepText("");
            progress.setText(exportingBankText.getText());
            if (!writePlaced(bank, [&](const VstPath* at) { return sampler->saveBankFile(at, exported); }))
                inform(format(saveErrorText.getText(), bank.getPath()));
        }
    }
    // The clones can go only now, as saveBankFile() reads them through the array.
    for (VstSamplerPatch* copy : exported)
        if (copy) copy->release();
    return count > 0;
}

// Returns false only when there is no sampler or patch. A dismissed dialog returns true, and so
// does a failed write, which the user is told about here.
bool KorvelEditor::saveProgram(VstSamplerPatch* patch, bool asCopy, bool withSamples) {
    if (!sampler || !patch) return false;
    // A patch directly below the root is a program; one below any other parent is a folder. This
    // affects only the dialog's title.
    const bool folder = patch->getParent() && patch->getParent() != sampler->getRootPatch();
    UTranslatableString& titled = !asCopy       ? (folder ? saveFolderTitle : saveProgramTitle)
                                  : withSamples ? (folder ? saveFolderWithTitle : saveProgramWithTitle)
                                                : (folder ? saveFolderWithoutTitle : saveProgramWithoutTitle);
    const char* pattern = titled.getText();
    const std::string title = format(pattern, patch->getName() ? patch->getName() : "");
    FNPath start(FPath::kFolder);
    start.restoreDefaultPath("Save Program Path");
    FFileType type = programType();
    FPath* chosen = FNFileSystem::getNative().selectSaveFileOfType(title.c_str(), &type, &start, nullptr, 0, nullptr);
    if (!chosen) return true;
    VstPathFromFNPath file(chosen);
    chosen->release();
    {
        VstPath parent(file.getPath());
        parent.removeLastComponent();
        FNPath stored(parent.getPath(), FPath::kFolder);
        stored.storeDefaultPath("Save Program Path");
    }
    // Stays on the patch itself until a copy is ready to take its place. With samples, that
    // happens only after collectSamples() has succeeded, so a half-collected copy is not written.
    VstSamplerPatch* written = patch;
    VstSamplerPatch* copy = nullptr;
    if (asCopy) {
        copy = static_cast<VstSamplerPatch*>(patch->clone());
        if (copy) copy->setParent(patch->getParent());
        if (copy && withSamples) {
            std::string base = nameOf(&file);
            // The file's base name becomes the sample folder next to it: saving "Bass.fxp"
            // collects into "Bass" in the same folder.
            if (const size_t dot = base.rfind('.'); dot != std::string::npos) base.resize(dot);
            VstPath samples(file.getPath());
            samples.removeLastComponent();
            bool cancelled = false;
            VstProgressDialog progress(title.c_str(), &cancelled, 0, false);
            progress.show();
            VstPathMap pathMap;
            if (samples.createSubFolder(base.c_str()) && copy->collectSamples(&samples, &pathMap, &progress))
                written = copy;
        } else if (copy) {
            written = copy;
        }
    }
    if (!sampler->saveProgramFile(&file, written)) inform(format(saveErrorText.getText(), nameOf(&file).c_str()));
    // Released only after the save, since `written` may point at the copy.
    if (copy) copy->release();
    return true;
}

// --- loading

bool KorvelEditor::loadPrograms(VstSamplerPatch* target, bool asFolders) {
    // The result is false only when the user cancels the import dialog; an empty selection or a
    // missing sampler returns true.
    if (!sampler) return true;
    const char* title = asFolders ? "Load Folder(s)..." : "Load Program(s)...";
    CmLinkedList types;
    // The list owns its entries, so the FFileType objects created here are deleted together with
    // it.
    types.setOwnership(CmContainer::kOwning);
    types.add(new FFileType(programType()));
    FNPath start(FPath::kFolder);
    start.restoreDefaultPath("loadProgram");
    CmArray chosen;
    const int32 chosenCount =
        FNFileSystem::getNative().selectFiles(title, &chosen, &types, 0, &start, nullptr, 0, nullptr);
    if (chosenCount <= 0) return true;
    std::vector<std::unique_ptr<VstPathFromFNPath>> files;
    for (int32 i = 0; i < chosen.getCount(); i++)
        files.push_back(std::make_unique<VstPathFromFNPath>(static_cast<FPath*>(chosen.at(i))));
    {
        VstPath parent(files.front()->getPath());
        parent.removeLastComponent();
        FNPath stored(parent.getPath(), FPath::kFolder);
        stored.storeDefaultPath("loadProgram");
    }
    bool merge = false;
    // Only a target that already holds zones or folders needs the question of merging and where to
    // load. In folder mode the files go into new folders, so nothing is asked and merge stays
    // false.
    if (!asFolders && target && (target->getZoneCount() > 0 || target->getChildCount() > 0)) {
        auto* dialog = new VstImportDialog(sampler, "simpleImportDialog");
        dialog->setTarget(target);
        dialog->runModal(8192, "Import");
        const bool cancelled = dialog->isCancelled();
        // The dialog's answers have to be read before release(), which may destroy it.
        merge = dialog->getValues().getTagValue(VstImportDialog::kMerge) > 0;
        const int32 slot = dialog->getTargetSlot();
        dialog->release();
        if (cancelled) return false;
        // A negative slot leaves target null, and the loop below then ends before loading
        // anything.
        target = slot >= 0 ? sampler->getProgram(slot) : nullptr;
    }
    setDontAskForSearch(readDefault("import", "DontAskForSearch", 0) > 0);
    // Read before the stored default is overwritten, because the writeDefault() after the loop
    // derives the value to put back from it. A return added between the two would leave the stored
    // setting at 1.
    const bool offered = isOfferingSearch();
    // Bulk loads ask about missing samples once, not per file.
    writeDefault("import", "DontAskForSearch", 1);
    UWaitCursor wait;
    bool cancelled = false;
    {
        VstProgressDialog progress(title, &cancelled, 0, false);
        progress.setMinimum(0);
        progress.setMaximum(int32(files.size()) - 1);
        progress.show();
        // Fixed for the whole run, so in folder mode every new folder becomes a child of the same
        // patch.
        VstSamplerPatch* base = target;
        for (size_t i = 0; i < files.size() && !cancelled && !progress.isCanceled(); i++) {
            VstSamplerPatch* into = target;
            if (asFolders && !merge) {
                into = base ? base->addFolder() : nullptr;
                if (into) into->setName(format("Folder %d", int(i + 1)).c_str());
            }
            // Without a patch to load into, because no target was given or no empty slot is left,
            // the remaining files are not loaded.
            if (!into) break;
            progress.setValue(int32(i));
            progress.setText(nameOf(files[i].get()).c_str());
            if (!sampler->loadProgramFile(files[i].get(), into, merge)) {
                inform(format(openErrorText.getText(), nameOf(files[i].get()).c_str()));
                // A new folder whose file failed is emptied of whatever was read into it. A
                // program target is not cleared here.
                if (asFolders) into->clear(false);
            } else {
                into->sortByPitch();
            }
            // Several files spread over the following empty slots. Three files starting at slot 4
            // go to 4, 5 and 7 when slot 6 already has zones. The step is taken after a failed
            // file too.
            if (!asFolders && files.size() > 1) target = nextEmptySlot(sampler, target, false);
        }
    }
    writeDefault("import", "DontAskForSearch", offered ? 0 : 1);
    setDontAskForSearch(false);
    samplerChanged(kCurrentProgramChanged);
    return true;
}

// Returns true when nothing was chosen and false when the mapping dialog was cancelled; otherwise
// the result comes from importFilesInto().
bool KorvelEditor::importSamples(VstSamplerPatch* patch, const VstZoneRanges& range, bool clear) {
    if (!sampler || !patch) return false;
    CmLinkedList types;
    types.setOwnership(CmContainer::kOwning);
    types.add(new FFileType("Wave File", ".WAV", "wav", "wav", "audio/wav", "audio/x-wav"));
    types.add(new FFileType("AIFC File", "AIFC", "aifc", "aifc", "audio/aifc", "audio/x-aifc"));
    types.add(new FFileType("AIFF File", "AIFF", "aiff", "aif", "audio/aiff", "audio/x-aiff"));
    types.add(new FFileType("SoundDesigner II File", "Sd2f", "sd2", "sd2"));
    types.add(new FFileType("QD7/QD5 File", "TEXT", "txt", "txt", "text/plain"));
    types.add(new FFileType("REX File", "REX ", "rex", "rex", "audio/x-rex"));
    types.add(new FFileType("REX2 File", "RX2 ", "rx2", "rx2", "audio/x-rx2"));
    types.add(new FFileType("Zero-X Groove File", ".ZGR", "zgr", "zgr"));
    types.add(new FFileType(programType()));
    types.add(new FFileType(bankType()));
    const std::string title = format(importIntoTitle.getText(), patch->getName() ? patch->getName() : "");
    // The host's file selector when it offers one, else the native dialog.
    CmArray chosen;
    VstFileSelector selector(sampler);
    if (selector.selectFiles(&chosen, title.c_str(), &types) <= 0) return true;
    // `owned` keeps the converted paths alive while `files` holds plain pointers to them in the
    // same order. Both must last until importFilesInto() returns.
    std::vector<std::unique_ptr<VstPathFromFNPath>> owned;
    std::vector<const VstPath*> files;
    for (int32 i = 0; i < chosen.getCount(); i++) {
        owned.push_back(std::make_unique<VstPathFromFNPath>(static_cast<FPath*>(chosen.at(i))));
        files.push_back(owned.back().get());
    }
    // Undo is stored before the clear further down and before the import, while the patch still
    // has its old content.
    if (VstSamplerClipboard* clipboard = sampler->getClipboard()) clipboard->storeUndo(patch);
    int32 mode = VstMappingDialog::kChromatic;
    bool useKeyRoot = true;
    bool merge = !clear;
    VstZoneRanges placement = range;
    const VstPath* first = files.front();
    // The first file decides for the whole selection: if it is a loop and audio files follow, the
    // mapping dialog is not shown and those files use the chromatic default.
    if (bringsOwnMapping(first)) {
        // Merging stays on here only for an empty patch, with clear off and a first file that is
        // not a program. A patch that already has zones therefore starts the import with merge
        // off.
        merge = !(patch->getZoneCount() > 0 || patch->getChildCount() > 0 || isProgramFile(first)) && !clear;
    } else if (!isBankFile(first)) {
        VstMappingDialog::KeyRange keys{range.keyLow, range.keyHigh};
        auto* dialog = new VstMappingDialog(keys, readDefault("import", "LastMappingMode", 0),
                                            readDefault("import", "LastUseKeyRoot", 1) > 0);
        dialog->runModal(8192, "Mapping");
        const bool cancelled = dialog->isCancelled();
        mode = dialog->getMappingMode();
        useKeyRoot = dialog->useRootKey();
        const VstMappingDialog::KeyRange chosenKeys = dialog->readKeyRange();
        dialog->release();
        if (cancelled) return false;
        placement.keyLow = chosenKeys.start;
        placement.keyHigh = chosenKeys.end;
        // Stored only after the dialog was confirmed, so a cancelled dialog does not change the
        // next proposal.
        writeDefault("import", "LastMappingMode", mode);
        writeDefault("import", "LastUseKeyRoot", useKeyRoot ? 1 : 0);
        // Clearing waits until the user has confirmed the mapping, so a cancel leaves the zones in
        // place.
        if (clear) patch->clear(false);
        if (UController* controller = UController::getController()) controller->runIdle();
    }
    return importFilesInto(patch, files, mode, placement, nullptr, useKeyRoot, merge, false);
}

bool KorvelEditor::importFiles(VstSamplerPatch* patch, const std::vector<const VstPath*>& files, int32 mode,
                               VstSample* templateZone, bool useKeyRoot, bool merge, bool folderPerFile) {
    VstZoneRanges placement;
    // The template zone supplies the placement as well as the sound. Without one, the default
    // values of VstZoneRanges are used.
    if (templateZone) templateZone->getRanges(placement);
    return importFilesInto(patch, files, mode, placement, templateZone, useKeyRoot, merge, folderPerFile);
}

bool KorvelEditor::importFiles(VstSamplerPatch* patch, const std::vector<const VstPath*>& files, int32 mode,
                               VstSample* templateZone, bool useKeyRoot, bool merge, bool folderPerFile,
                               const VstZoneRanges& range) {
    VstZoneRanges placement = range;
    // Values outside the range are replaced before the import. A negative low key becomes 36, and
    // a high key outside 0 to 127 becomes 127.
    if (placement.keyLow < 0) placement.keyLow = 36;
    if (placement.keyHigh < 0 || placement.keyHigh > 127) placement.keyHigh = 127;
    placement.velocityLow = std::clamp(placement.velocityLow, 0, 127);
    // The high velocity is clamped against the low one already corrected, so the pair cannot be
    // reversed: 100 and 40 become 100 and 100.
    placement.velocityHigh = std::clamp(placement.velocityHigh, placement.velocityLow, 127);
    return importFilesInto(patch, files, mode, placement, templateZone, useKeyRoot, merge, folderPerFile);
}

bool KorvelEditor::importFilesInto(VstSamplerPatch* patch, const std::vector<const VstPath*>& files, int32 mode,
                                   const VstZoneRanges& range, VstSample* templateZone, bool useKeyRoot, bool merge,
                                   bool folderPerFile) {
    if (!sampler || files.empty()) return false;
    // The earlier busy state is kept and put back at the end, so an import started while the
    // editor is already busy does not end that state too early.
    const bool wasBusy = setBusy(true);
    UWaitCursor wait;
    UController* controller = UController::getController();
    if (controller) controller->suspendMouseMoves(true);
    const int32 count = int32(files.size());
    bool cancelled = false;
    // Shown only for several files. It is held by pointer so that it can be closed before the
    // editor is refreshed, and every use in the loop has to allow for null.
    std::unique_ptr<VstProgressDialog> progress;
    if (count > 1) {
        progress = std::make_unique<VstProgressDialog>("Load Program(s)...", &cancelled, 0, false);
        progress->setMinimum(0);
        progress->setMaximum(count - 1);
        progress->show();
    }
    VstZoneRanges placement = range;
    // Velocity layers of 128 / count velocities; each at least one velocity wide however many
    // files come (past 128 files the last ones share the top velocity).
    const double width = 128.0 / count;
    // Rounds the end of a layer to the nearest velocity. With 3 files the width is about 42.67,
    // which gives 0 to 43, 44 to 85 and 86 to 127. The last layer is set to 127 directly so that
    // rounding leaves no gap at the top, and the max with start keeps a layer from ending below
    // its beginning.
    auto layerEnd = [&](int32 layer, int32 start) {
        if (layer >= count - 1) return 127;
        return std::min(std::max(int32((layer + 1) * width + 0.5), start), 127);
    };
    if (mode == VstMappingDialog::kVelocity) {
        placement.velocityLow = 0;
        placement.velocityHigh = layerEnd(0, 0);
    } else if (mode == VstMappingDialog::kChromatic || mode == VstMappingDialog::kWhiteKeys ||
               mode == VstMappingDialog::kBlackKeys) {
        // In these modes a file covers a single key, so the range shrinks to its low key and the
        // loop moves it on after each file.
        placement.keyHigh = placement.keyLow;
    }
    VstSample* firstZone = nullptr;
    VstSamplerPatch* target = patch;
    for (int32 i = 0; i < count && !cancelled && !(progress && progress->isCanceled()); i++) {
        const VstPath* file = files[size_t(i)];
        if (progress) {
            progress->setValue(i);
            progress->setText(nameOf(file).c_str());
        }
        // Decides per file: plain audio and a lone file of any kind go into the current target,
        // while program-like files among several go through the other branch, which moves on to
        // another program.
        if (count == 1 || !isProgramLike(file)) {
            VstSamplerPatch* into = target;
            if (folderPerFile && patch) into = patch->addFolder();
            if (!into) break;
            // A copy for this file only, so a key read from its name does not shift the place of
            // the next file.
            VstZoneRanges here = placement;
            if (mode == VstMappingDialog::kNoteName || mode == VstMappingDialog::kNoteNumber) {
                const int32 key = parseNoteInName(nameOf(file).c_str(), mode == VstMappingDialog::kNoteNumber);
                // A name without a recognisable note keeps the general placement.
                if (key >= 0) here.keyLow = here.keyHigh = key;
            }
            // Notification is off, because the selection and change messages are sent once after
            // the loop rather than for each file.
            VstSample* zone = importFile(into, file, mode, here, templateZone, useKeyRoot, merge, false);
            if (zone && !firstZone) firstZone = zone;
            if (i == count - 1) break;
            // The next file's place.
            switch (mode) {
            case VstMappingDialog::kChromatic:
                // Files beyond the top key share it: five files from key 125 land on 125, 126,
                // 127, 127 and 127.
                placement.keyLow = placement.keyHigh = std::min(placement.keyLow + 1, 127);
                break;
            case VstMappingDialog::kWhiteKeys:
                do
                    placement.keyLow++;
                while (placement.keyLow < 127 && std::strchr("\1\3\6\10\12", placement.keyLow % 12));
                placement.keyLow = placement.keyHigh = std::min(placement.keyLow, 127);
                break;
            case VstMappingDialog::kBlackKeys:
                do
                    placement.keyLow++;
                while (placement.keyLow < 127 && !std::strchr("\1\3\6\10\12", placement.keyLow % 12));
                placement.keyLow = placement.keyHigh = std::min(placement.keyLow, 127);
                break;
            case VstMappingDialog::kVelocity:
                // The next layer starts just above the one before, so layers neither overlap nor
                // leave gaps until 127 is reached.
                placement.velocityLow = std::min(placement.velocityHigh + 1, 127);
                placement.velocityHigh = layerEnd(i + 1, placement.velocityLow);
                break;
            default:
                break;
            }
            // Only the first file can run with merge off. The later ones must add to what it
            // brought in.
            merge = true;
            into->loadSamples(false, false);
        } else {
            VstSamplerPatch* into = target;
            if (folderPerFile && patch) into = patch->addFolder();
            if (!into) break;
            // Mode -1 keeps importFile() from applying the template's sound, as a program file
            // brings its own. Notification is on here, since each file may fill a different
            // program.
            importFile(into, file, -1, placement, templateZone, false, merge, true);
            sampler->patchChanged(into, true);
            if (!folderPerFile) {
                // The merge flag also widens the search: with it the next program is used even if
                // it has content, without it only an empty one. Null ends the loop at the next
                // file.
                target = nextEmptySlot(sampler, target, merge);
                if (target) target->loadSamples(false, false);
            }
        }
    }
    if (firstZone) {
        if (progress) progress->setText(updatingText.getText());
        sampler->selectSample(firstZone, true, true);
        sampler->setCurrentSample(firstZone);
    }
    if (patch) {
        sampler->patchChanged(patch, true);
        // Only a program directly below the root can become the current program; an import into a
        // folder leaves the current one as it was.
        if (patch->getParent() == sampler->getRootPatch()) sampler->setCurrentProgram(patch);
    }
    // Closes the progress dialog before the views are told to refresh.
    progress.reset();
    samplerChanged(kCurrentProgramChanged);
    samplerChanged(kCurrentZoneChanged);
    samplerChanged(kCurrentPartChanged);
    if (controller) {
        controller->dialogClosed(nullptr);
        controller->suspendMouseMoves(false);
    }
    setBusy(wasBusy);
    return true;
}

// A null result alone does not mean failure: a file can load without giving back a zone, and
// `loaded` tells the two cases apart. Only when both are missing is the user told that the import
// failed.
VstSample* KorvelEditor::importFile(VstSamplerPatch* patch, const VstPath* file, int32 mode, const VstZoneRanges& range,
                                    VstSample* templateZone, bool useKeyRoot, bool merge, bool notify) {
    if (!patch || !file) return nullptr;
    bool loaded = false;
    VstSample* zone = patch->importFile(file, 0, range, useKeyRoot, merge, &loaded);
    if (!zone && !loaded) {
        inform(format(importErrorText.getText(), nameOf(file).c_str()));
        return nullptr;
    }
    if (zone && templateZone && mode >= 0) {
        // The template gives the sound; the zone keeps its place and the pitch its file gave it.
        VstZoneRanges ranges;
        // Ranges and root key must be read before copyFrom() and set again after it, since the
        // copy puts the template's values in their place.
        zone->getRanges(ranges);
        const int32 root = zone->rootKey;
        zone->copyFrom(templateZone, true);
        zone->setRanges(ranges);
        zone->rootKey = root;
    }
    // importFilesInto() passes false for files sharing one target and sends these messages itself
    // at the end.
    if (notify) {
        if (zone) {
            sampler->selectSample(zone, true, true);
            sampler->setCurrentSample(zone);
        }
        sampler->patchChanged(patch, true);
    }
    return zone;
}

void KorvelEditor::repairProgramFiles() {
    if (!sampler) return;
    // UAlert::ask() returns 1 for the first button, so any other answer leaves every file
    // untouched.
    if (UAlert::ask("Repair will overwrite the selected FXP files and encode them to the current format of Korvel!\n"
                    "This means that they will not be loadable in previous version of Korvel (<3.1)\n"
                    "Do you want to continue?",
                    "Continue", "Cancel") != 1)
        return;
    CmLinkedList types;
    types.setOwnership(CmContainer::kOwning);
    types.add(new FFileType(programType()));
    FNPath start(FPath::kFolder);
    // Shares its remembered folder with loadPrograms(), so each opens where the other was last
    // used.
    start.restoreDefaultPath("loadProgram");
    CmArray chosen;
    if (FNFileSystem::getNative().selectFiles("Repair FXP files", &chosen, &types, 0, &start, nullptr, 0, nullptr) <= 0)
        return;
    std::vector<std::unique_ptr<VstPathFromFNPath>> files;
    for (int32 i = 0; i < chosen.getCount(); i++)
        files.push_back(std::make_unique<VstPathFromFNPath>(static_cast<FPath*>(chosen.at(i))));
    {
        VstPath parent(files.front()->getPath());
        parent.removeLastComponent();
        FNPath stored(parent.getPath(), FPath::kFolder);
        stored.storeDefaultPath("loadProgram");
    }
    bool cancelled = false;
    VstProgressDialog progress("Repair FXP files", &cancelled, 0, false);
    progress.setMinimum(0);
    progress.setMaximum(int32(files.size()));
    progress.show();
    for (size_t i = 0; i < files.size() && !cancelled && !progress.isCanceled(); i++) {
        progress.setValue(int32(i));
        progress.setText(nameOf(files[i].get()).c_str());
        repairProgramFile(files[i].get());
    }
}

bool KorvelEditor::repairProgramFile(const VstPath* file) {
    if (!sampler || !file) return false;
    // The file is read into a temporary patch that takes no program slot, so a repair does not
    // replace a loaded program. It gets the root as its parent, like a program, and is released
    // whether or not the read worked.
    auto* scratch = new VstSamplerPatch(sampler, nullptr, nullptr);
    scratch->setParent(sampler->getRootPatch());
    bool written = false;
    // Read without the load's own sample check: the check below runs once, after the names and
    // paths are tidied, with the pool scoped to the program.
    if (sampler->readProgramFile(file, scratch, false)) {
        scratch->tidyNames();
        VstSamplesPool* pool = sampler->getSamplesPool();
        pool->setScope(scratch);
        handleMissingSamples(file, true);
        // The scope must be lifted before the patch is released below; otherwise the pool would go
        // on referring to it.
        pool->setScope(nullptr);
        // Writes over the file it came from, and only after a successful read, so a file that
        // cannot be read is not overwritten.
        written = sampler->saveProgramFile(file, scratch);
    }
    scratch->release();
    return written;
}

// --- content files

namespace {

// Notes each exported program's path inside the archive and its category.
class CategoryIndexFiller : public IVsExportHook {
public:
    CategoryIndexFiller(VsPatchCategoryIndex& target, size_t rootLength) : index(target), root(rootLength) {}
    void programExported(const VstPath* file, VstSamplerPatch* program) override {
        const char* path = file ? file->getPath() : nullptr;
        // A path no longer than the prefix has no name to index, and this check must come before
        // the pointer is moved forward by root.
        if (!path || !program || std::strlen(path) <= root) return;
        index.addEntry(path + root, VsPatchCategory{program->getMainCategory(), program->getSubCategory()});
    }

private:
    // Held by reference, so the index has to outlive the filler.
    VsPatchCategoryIndex& index;
    size_t root;
};

} // namespace

// Walks the tree depth first and returns the number of zones whose sample lies in an archive,
// while `names` collects each archive once. Three zones from two archives return 3 and add two
// names. The caller's list is extended, not cleared.
int32 countArchiveSamples(VstSamplerPatch* tree, std::vector<std::string>& names) {
    if (!tree) return 0;
    int32 count = 0;
    for (int32 i = 0; i < tree->getChildCount(); i++)
        count += countArchiveSamples(tree->getChild(i), names);
    for (int32 i = 0; i < tree->getZoneCount(); i++) {
        VstSample* zone = tree->getZone(i);
        const VstPath* path = zone ? zone->getSamplePath() : nullptr;
        if (!path || !path->isUrl()) continue;
        count++;
        // The archive's name: its token in "archive://token/...".
        std::string text = path->getPath();
        const size_t start = text.find("://") + 3;
        const std::string token = text.substr(start, text.find('/', start) - start);
        if (std::find(names.begin(), names.end(), token) == names.end()) names.push_back(token);
    }
    return count;
}

bool KorvelEditor::exportContentFile(bool only16) {
    FVstFileSystem* files = PluginModule::fileSystem;
    if (!sampler || !files) return false;
    const char* title =
        only16 ? "Save KorvelPlayer Content File (only 16 CH Programs)..." : "Save KorvelPlayer Content File...";
    FNPath start(FPath::kFolder);
    start.restoreDefaultPath("exportArchive");
    FFileType type("KorvelPlayer Content File", "KSB ", "ksb", "ksb");
    FPath* chosen = FNFileSystem::getNative().selectSaveFileOfType(title, &type, &start, nullptr, 0, nullptr);
    if (!chosen) return false;
    FNPath file;
    file.assign(*chosen);
    chosen->release();
    {
        FNPath folder;
        folder.assign(file);
        folder.ascend();
        folder.storeDefaultPath("exportArchive");
        VstPathFromFNPath native(&folder);
        // Archive files are staged in the folder of the new content file. This has to be in place
        // before exportBank() and the index writer call writePlaced().
        stagingFolder.setPath(native.getPath());
    }
    std::vector<std::string> dependencies;
    // Counts over the whole tree, whatever only16 says, so the number can include programs that
    // the 16 channel export leaves out.
    const int32 foreign = countArchiveSamples(sampler->getRootPatch(), dependencies);
    if (foreign > 0) {
        std::string message = format(dependenciesQuestion.getText(), int(foreign));
        for (const std::string& name : dependencies)
            message += "\n" + name;
        if (UAlert::ask(message.c_str(), okButton.getText(), cancelButton.getText()) != 1) return false;
    }
    // The content file's description: its names from the file, a new identity, the user as maker;
    // the user edits it before anything is made.
    ArchiveInfo info;
    {
        auto* held = new FNPath;
        held->assign(file);
        info.setPath(held);
        held->release();
    }
    info.initNewDescription();
    FString comment;
    if (info.getValue(comment, "Comment").isEmpty())
        info.setValue("Comment", format("Created with KorvelPlayer %d", 3).c_str());
    const int32 mode = files->hasExtendedInfo() ? ArchiveInfoController::kCanEdit | ArchiveInfoController::kExtended
                                                : ArchiveInfoController::kCanEdit;
    // The description is confirmed before the archive is mounted, so a cancel here creates no
    // content file.
    if (!showArchiveInfo(&info, title, mode)) return false;
    FString token;
    // Mounting fills in the token, which then serves to find the container, to build the archive's
    // root path and to unmount it again.
    if (!files->mountArchive(file, token, true)) {
        VstPathFromFNPath shown(&file);
        inform(format(cannotCreateText.getText(), nameOf(&shown).c_str()));
        return false;
    }
    if (FFileArchive* container = files->getMountedArchive(token.str())) info.writeDescription(container);
    const std::string root = std::string("archive://") + token.str() + "/";
    VsPatchCategoryIndex index;
    // The prefix length includes the final slash, so the indexed paths start with the file name
    // rather than with a slash.
    CategoryIndexFiller filler(index, root.size());
    VstPath archiveRoot(root.c_str());
    bool exported = exportBank(only16, true, true, &archiveRoot, &filler);
    // The index is written after the export because the filler collects its entries during it.
    // Without entries, no index file is made.
    if (exported && !index.isEmpty()) {
        VstPath indexPath(root.c_str());
        indexPath.appendName(VsPatchCategoryIndex::kFileName);
        exported = writePlaced(indexPath, [&](const VstPath* at) {
            VstFileStream stream(at);
            const bool written = stream.open(VstFileStream::kModeWrite) && index.write(stream);
            // The stream must be closed before the callback returns, since writePlaced() copies
            // the staged file into the archive right afterwards.
            stream.close();
            return written;
        });
    }
    stagingFolder.setPath(nullptr);
    // Unmounting runs even after a failed export and before the file is removed, so the archive is
    // no longer mounted when its file is deleted. Its result counts towards success too.
    const bool built = files->unmountArchive(token.str());
    // A content file that did not fill is not left behind.
    if (!exported || !built) FNFileSystem::getNative().remove(&file);
    return exported && built;
}
