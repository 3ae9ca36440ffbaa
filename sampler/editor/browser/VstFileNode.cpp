/*
 * Registers the browser's file types with their node factories and carries out the imports those
 * nodes start. At start-up an initializer runs registerAll, which ties a type to a factory and,
 * for banks, programs and scripts, to a check that looks into the file. Bank nodes hand their file
 * straight to the sampler, while audio, program and script nodes share importFileNodes, which
 * sorts the items, may ask in a dialog and passes one list of files to the editor. Choices travel
 * in ImportOptions, which is written back as well as read, so the caller sees what was picked.
 */
#include "sampler/editor/browser/VstFileNode.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/application/UAlert.h"
#include "sampler/editor/KorvelEditor.h"
#include "sampler/editor/VstImportDialog.h"
#include "sampler/editor/VstMappingDialog.h"

#include "sampler/editor/browser/AudioFileNode.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/browser/VstPathFromFNPath.h"
#include "sampler/editor/plugin-ui/KorvelScheme.h"
#include "sampler/files/VsPatchCategory.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/model/VsPatchCategoryNames.h"
#include "sampler/model/VstProgramFile.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/plugin/VstSamplerID.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FPath.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FInitializer.h"
#include "framework/object/CmLinkedList.h"

#include <cstring>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// One flag for the whole process: setting it affects every program node at once, whatever tree it
// sits in.
bool programChildrenHidden = false;

constexpr char kScriptMagic[] = "vst samples";
// Counts the characters without the terminating zero, so that a comparison with file bytes doesn't
// expect a zero there.
constexpr int32 kScriptMagicLength = 11;

// Looks at the byte stored first for a 16-bit 1: it is 1 on a little-endian host and 0 on a
// big-endian one.
bool hostIsLittleEndian() {
    const uint16 one = 1;
    return *reinterpret_cast<const uint8*>(&one) == 1;
}

// The "CcnK" header of a program or bank file, its kind and a plug-in identifier of our own.
bool isOwnFxFile(FPath* path, int32 fxMagic) {
    VstPathFromFNPath native(path);
    VstFileStream stream(&native);
    if (!stream.open(VstFileStream::kModeRead | VstFileStream::kModeUncached)) return false;
    // The header's integers are big-endian, so a little-endian host has to swap them. This must be
    // set before the first read, or the magic would come out with its bytes reversed and no file
    // would match.
    stream.setByteSwap(hostIsLittleEndian());
    int32 magic = 0, size = 0, kind = 0, version = 0, id = 0;
    // The five fields follow each other in the file, so size and version have to be read to reach
    // kind and id, though neither is tested. A file that ends early stops the chain and is refused
    // through the read flag.
    const bool read = stream.readInt32(magic) && stream.readInt32(size) && stream.readInt32(kind) &&
                      stream.readInt32(version) && stream.readInt32(id);
    stream.close();
    // The kind keeps a bank from passing as a program and the reverse; the identifier turns down
    // files of the same format written by other plug-ins.
    return read && magic == kFxFileMagic && kind == fxMagic && VstSamplerID().isPluginID(id);
}

bool checkFxFile(FPath* path, int32 fxMagic) {
    if (!path) return false;
    // Paths inside content archives are taken as they are.
    if (!path->isTypeOf("FNPath")) return true;
    return isOwnFxFile(path, fxMagic);
}

bool registerAtStartUp() {
    return VstFileTypes::registerAll();
}

// Runs during static initialization, so whatever registerAtStartUp touches must not depend on
// another file's static objects being ready.
FInitializer fileNodeInitializer(registerAtStartUp, "VstFileNode", nullptr);

} // namespace

// --- the file types ---

FFileType& VstFileTypes::bank() {
    static FFileType type("Effect Bank", "AFxB", "fxb", "fxb", "application/x-vnd.Morvantic-vst-effect-bank");
    return type;
}
FFileType& VstFileTypes::program() {
    static FFileType type("Effect Program", "AFxP", "fxp", "fxp", "application/x-vnd.Morvantic-vst-effect-program");
    return type;
}
FFileType& VstFileTypes::script() {
    static FFileType type("QD7/QD5 File", nullptr, "txt", "txt", "text/plain", nullptr);
    return type;
}
FFileType& VstFileTypes::wave() {
    static FFileType type("Wave File", "WAVE", "wav", "wav", "audio/wav", "audio/x-wav");
    return type;
}
FFileType& VstFileTypes::aiff() {
    static FFileType type("AIFF File", "AIFF", "aif", "aiff", "audio/aiff", "audio/x-aiff");
    return type;
}
FFileType& VstFileTypes::aifc() {
    static FFileType type("AIFC File", "AIFC", "aif", "aifc", "audio/aifc", "audio/x-aifc");
    return type;
}
FFileType& VstFileTypes::rex() {
    static FFileType type("REX File", "REX ", "rex", "rex", "audio/x-rex");
    return type;
}
FFileType& VstFileTypes::rex2() {
    static FFileType type("REX2 File", "RX2 ", "rx2", "rx2", "audio/x-rx2");
    return type;
}
FFileType& VstFileTypes::soundDesigner() {
    static FFileType type("SoundDesigner II File", "Sd2f", "sd2", "sd2");
    return type;
}
FFileType& VstFileTypes::unknown() {
    static FFileType type(nullptr, "????", "???");
    return type;
}

bool VstFileTypes::checkProgramFile(FPath* path) {
    return checkFxFile(path, kFxProgramMagic);
}

bool VstFileTypes::checkBankFile(FPath* path) {
    return checkFxFile(path, kFxBankMagic);
}

bool VstFileTypes::checkScriptFile(FPath* path) {
    if (!path) return false;
    FNFileSystem& fileSystem = FNFileSystem::getNative();
    FStream* stream = fileSystem.openRead(path, FFileSystem::kModeRead, nullptr);
    // A file that cannot be opened through the native file system is accepted as it is; only one
    // that opens can be turned down for its content.
    if (!stream) return true;
    char header[16] = {};
    int32 got = 0;
    // The result code alone does not decide: bytes that did arrive are still compared when the
    // read reports an error.
    if (stream->read(header, int32(sizeof(header)), &got) != kResultOk && got <= 0) got = 0;
    fileSystem.closeStream(stream);
    // More than 12 bytes must have arrived, so a file with just the 11 magic characters and
    // nothing after them is turned down.
    if (got > 12 && std::memcmp(header, kScriptMagic, kScriptMagicLength) == 0) return true;
    // The refusal also changes the caller's path, which the program and bank checks leave alone.
    path->setFileType(unknown());
    return false;
}

// Null data or fewer than 11 bytes give null. The count is tested before the comparison, which
// therefore stays inside the buffer.
FFileType* VstFileTypes::detectScript(unsigned char* data, long count) {
    return data && count >= kScriptMagicLength && std::memcmp(data, kScriptMagic, kScriptMagicLength) == 0 ? &script()
                                                                                                           : nullptr;
}

bool VstFileTypes::registerAll() {
    // The type registry keeps what it is given: the types go in once, the node factories again
    // after unregistering.
    static const bool typesRegistered = [] {
        FFileType::registerDetector(detectScript);
        // The script type is not in this list. It comes from the detector, because the extension
        // "txt" would fit any text file and only the content tells a script apart.
        FFileType* const types[] = {&bank(), &program(), &wave(), &aiff(), &aifc(), &rex(), &rex2(), &soundDesigner()};
        for (FFileType* type : types)
            FFileType::registerFileType(type);
        return true;
    }();
    (void)typesRegistered;
    // Runs on every call, unlike the block above, so registerAll brings the factories back after
    // unregisterNodes.
    FileNode::registerFileType(&bank(), VstBankNode::create, checkBankFile);
    FileNode::registerFileType(&program(), VstProgramNode::create, checkProgramFile);
    FileNode::registerFileType(&script(), QD7ScriptNode::create, checkScriptFile);
    FFileType* const audio[] = {&wave(), &aiff(), &aifc(), &rex(), &rex2(), &soundDesigner()};
    // Audio types get no check, so nothing in these registrations looks into the file before an
    // AudioFileNode is made.
    for (FFileType* type : audio)
        FileNode::registerFileType(type, AudioFileNode::create, nullptr);
    return true;
}

// Undoes only the factory half of registerAll; the detector and the types stay. The list has to
// name each type that registerAll gives a factory, so a new one must be added in both places.
void VstFileTypes::unregisterNodes() {
    FFileType* const types[] = {&bank(), &program(), &script(), &wave(),         &aiff(),
                                &aifc(), &rex(),     &rex2(),   &soundDesigner()};
    for (FFileType* type : types)
        FileNode::unregisterFileType(type);
}

// --- the nodes ---

void VstFileNode::setProgramChildrenHidden(bool hidden) {
    programChildrenHidden = hidden;
}

bool VstFileNode::areProgramChildrenHidden() {
    return programChildrenHidden;
}

namespace {

// The path's name without its extension.
void nameWithoutExtension(BrowserNode* node, FPath* path) {
    FTypes::String base;
    // Without a path or a base name the node keeps the name its base constructor gave it.
    if (path && path->getBaseName(base, false)) node->setName(base.str());
}

} // namespace

VstProgramNode::VstProgramNode(BrowserNode* parentNode, FPath* ownPath) : VstFileNode(parentNode, ownPath) {
    nameWithoutExtension(this, ownPath);
}

bool VstProgramNode::hasChildren(bool foldersOnly) {
    return !programChildrenHidden && VstFileNode::hasChildren(foldersOnly);
}

UBitmap* VstProgramNode::getIcon() {
    return KorvelSkinBitmaps::get("icon.fxp");
}

bool VstProgramNode::getInfo(FTypes::String& out) {
    // Written before the category is looked up, so out holds the file's details even when the
    // method returns false.
    FileNodeOps::getInfo(path, out);
    VsPatchCategory pair;
    if (!getCategory(pair)) return false;
    const char* main = getMainCategoryName(pair, false);
    const char* sub = getSubCategoryName(pair, false);
    // Both names are needed for the line; if either is missing, the text goes without it and the
    // result is still true.
    if (main && sub) {
        FTypes::String line;
        line.format("\nCategory: %s - %s", main, sub);
        out.append(line);
    }
    return true;
}

bool VstProgramNode::importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) {
    return importFileNodes(items, rest, options);
}

bool VstProgramNode::loadInto(VstPath* file, VstSamplerPatch* target, VstSampler* sampler) {
    return sampler && sampler->loadProgramFile(file, target, false);
}

VstBankNode::VstBankNode(BrowserNode* parentNode, FPath* ownPath) : VstFileNode(parentNode, ownPath) {
    nameWithoutExtension(this, ownPath);
}

UBitmap* VstBankNode::getIcon() {
    return KorvelSkinBitmaps::get("icon.fxb");
}

bool VstBankNode::importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) {
    if (!items || !options || !options->sampler) return false;
    std::unique_ptr<CmIterator> iterator(items->newIterator());
    while (iterator && !iterator->isDone()) {
        CmObject* element = iterator->next();
        // Other items are skipped and not added to rest.
        if (!element || !element->isKindOf("VstBankNode")) continue;
        auto* node = static_cast<VstBankNode*>(element);
        if (node->getPath()) {
            VstPathFromFNPath file(node->getPath());
            options->sampler->loadBankFile(&file, nullptr);
        }
        // Leaves after the first bank node, since loading a second one would replace the programs
        // just loaded. True means that a bank node was found among the items.
        return true;
    }
    return false;
}

bool VstBankNode::loadInto(VstPath* file, VstSamplerPatch* target, VstSampler* sampler) {
    return sampler && sampler->loadBankFile(file, target);
}

bool QD7ScriptNode::importItems(CmContainer* items, CmContainer* rest, ImportOptions* options) {
    return importFileNodes(items, rest, options);
}

bool QD7ScriptNode::loadInto(VstPath* file, VstSamplerPatch* target, VstSampler* sampler) {
    return sampler && sampler->importScript(file, target, false);
}

// --- the file import ---

bool importFileNodes(CmContainer* items, CmContainer* rest, ImportOptions* options) {
    if (!items || !options) return false;
    // Paths are gathered in two lists and joined further down, audio first, each group in the
    // order of the items. With a.wav, b.fxp and c.wav the files are imported as a.wav, c.wav,
    // b.fxp.
    CmLinkedList audio;
    CmLinkedList programs;
    bool hasPrograms = false;
    bool hasAudio = false;
    std::unique_ptr<CmIterator> iterator(items->newIterator());
    while (iterator && !iterator->isDone()) {
        CmObject* element = iterator->next();
        if (!element) continue;
        const bool isAudio = element->isKindOf("AudioFileNode");
        if (!isAudio && !element->isKindOf("VstProgramNode") && !element->isKindOf("QD7ScriptNode")) {
            if (rest) rest->add(element);
            continue;
        }
        FPath* path = static_cast<BrowserNode*>(element)->getPath();
        // A node without a path is dropped and does not go to rest either.
        if (!path) continue;
        (isAudio ? audio : programs).add(path);
        // Scripts set neither flag, so a drop of scripts alone reaches the editor without a dialog
        // and without the check for free folders.
        if (path->getFileType().matches(VstFileTypes::program()))
            hasPrograms = true;
        else if (isAudio)
            hasAudio = true;
    }
    std::unique_ptr<CmIterator> more(programs.newIterator());
    while (more && !more->isDone())
        audio.add(more->next());
    // The programs are in this list by now, so empty means that no item had a usable path.
    if (audio.isEmpty()) return false;

    VstSamplerPatch* target = options->resolveTarget();
    VstSampler* sampler = options->sampler;
    if (!sampler) return false;
    // Starts from the caller's range; a negative key stands for one that was not given.
    VstZoneRanges placement;
    placement.keyLow = options->lowKey;
    placement.keyHigh = options->highKey;
    placement.velocityLow = options->lowVelocity;
    placement.velocityHigh = options->highVelocity;
    // Null both when no editor is open and when the sampler's editor is of another class.
    auto* editor = dynamic_cast<KorvelEditor*>(sampler->getSamplerEditor());
    if (!editor) {
        // Without an editor the files go straight into the target, as they are.
        if (!target) return false;
        bool imported = false;
        std::unique_ptr<CmIterator> walk(audio.newIterator());
        while (walk && !walk->isDone()) {
            VstPathFromFNPath file(static_cast<FPath*>(walk->next()));
            bool loaded = false;
            // The zone count is asked again for each file, so every file goes behind the zones of
            // the one before. With 3 zones in the target the first file gets index 3 and, if it
            // adds one zone, the next gets 4.
            VstSample* zone =
                target->importFile(&file, target->getZoneCount(), placement, true, options->merge, &loaded);
            if (zone) sampler->selectSample(zone, true, true);
            // A returned zone or the loaded flag counts as success. One such file makes the whole
            // call succeed, and a file that fails does not stop the others.
            imported = imported || zone || loaded;
        }
        if (hasPrograms) target->deselectAll();
        // Announced once, after the last file.
        sampler->patchChanged(target, true);
        return imported;
    }

    // At most one dialog appears. Programs meant for a target that already holds zones or folders
    // ask about merging and the slot; otherwise audio files, if present, ask for a mapping.
    // Programs alone with an empty or null target ask nothing.
    if (!options->noDialogs) {
        if (hasPrograms && target && (target->getZoneCount() > 0 || target->getChildCount() > 0)) {
            auto* dialog = new VstImportDialog(sampler, "simpleImportDialog2");
            dialog->setTarget(target);
            dialog->runModal(8192, "Import");
            // All answers are read before release, after which the dialog may be gone.
            const bool cancelled = dialog->isCancelled();
            const bool merge = dialog->getValues().getTagValue(VstImportDialog::kMerge) > 0;
            const int32 slot = dialog->getTargetSlot();
            dialog->release();
            // The merge choice is stored only after this test, so cancelling leaves the caller's
            // setting as it was.
            if (cancelled) return false;
            options->merge = merge;
            // A negative slot clears the target, which is why target is tested again below.
            target = slot >= 0 ? sampler->getProgram(slot) : nullptr;
        } else if (hasAudio) {
            // Used as they stand when there is no defaults pool: mode 0 with the key root on.
            int32 mode = 0, useRoot = 1;
            if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
                defaults->getInt("import", "LastMappingMode", mode);
                defaults->getInt("import", "LastUseKeyRoot", useRoot);
            }
            // Each missing bound is filled in separately, 36 for the low key and 127 for the high
            // one. A range of -1 to 60 is shown as 36 to 60.
            auto* dialog =
                new VstMappingDialog(VstMappingDialog::KeyRange{placement.keyLow < 0 ? 36 : placement.keyLow,
                                                                placement.keyHigh < 0 ? 127 : placement.keyHigh},
                                     mode, useRoot > 0);
            dialog->runModal(8192, "Mapping");
            const bool cancelled = dialog->isCancelled();
            const int32 chosenMode = dialog->getMappingMode();
            const bool chosenRoot = dialog->useRootKey();
            const VstMappingDialog::KeyRange keys = dialog->readKeyRange();
            dialog->release();
            if (cancelled) return false;
            options->mappingMode = chosenMode;
            options->useKeyRoot = chosenRoot;
            placement.keyLow = keys.start;
            placement.keyHigh = keys.end;
            // Reached only when the dialog was confirmed, so a cancelled one does not change what
            // the next dialog starts with.
            if (FDefaultPool* defaults = FDefaultPool::getGlobal()) {
                defaults->setInt("import", "LastMappingMode", chosenMode);
                defaults->setInt("import", "LastUseKeyRoot", chosenRoot ? 1 : 0);
            }
        }
    }
    // Hands the keys picked in the dialog back to the caller; the velocities are still the ones
    // read from the options.
    options->lowKey = placement.keyLow;
    options->highKey = placement.keyHigh;
    options->lowVelocity = placement.velocityLow;
    options->highVelocity = placement.velocityHigh;

    // Owns the converted paths while files holds plain pointers to them, so it must live until
    // importFiles returns. Since the elements are pointers, the path objects stay in place when
    // the vector grows.
    std::vector<std::unique_ptr<VstPathFromFNPath>> owned;
    std::vector<const VstPath*> files;
    int32 programCount = 0;
    std::unique_ptr<CmIterator> walk(audio.newIterator());
    while (walk && !walk->isDone()) {
        auto* path = static_cast<FPath*>(walk->next());
        if (path->getFileType().matches(VstFileTypes::program())) programCount++;
        owned.push_back(std::make_unique<VstPathFromFNPath>(path));
        files.push_back(owned.back().get());
    }
    if (hasPrograms) {
        int32 available = VstSampler::kProgramCount;
        if (options->merge) {
            // The folder that receives the programs: the target itself when each gets a new folder
            // inside it, otherwise the target's parent, because they then go beside the target.
            VstSamplerPatch* destination = options->intoNewFolder ? target : (target ? target->getParent() : nullptr);
            if (destination == sampler->getRootPatch()) {
                // At the root only programs with zones or folders take up room, as empty slots can
                // be filled. Three filled programs leave kProgramCount - 3.
                for (int32 slot = 0; slot < VstSampler::kProgramCount; slot++)
                    if (VstSamplerPatch* program = sampler->getProgram(slot);
                        program && (program->getZoneCount() > 0 || program->getChildCount() > 0))
                        available--;
            } else if (destination) {
                // In any other folder each child takes up a place, even an empty one.
                available -= destination->getChildCount();
            }
        }
        if (available < programCount) {
            char message[256];
            std::snprintf(message, sizeof message,
                          "Not enough Korvel programs available!\nYou are trying to load %d programs, but only %d "
                          "folders are available!",
                          int(programCount), int(available));
            // Answer 2 is the Cancel button; with any other the import goes on although folders
            // are short.
            if (UAlert::inform(message, "Continue anyway", "Cancel") == 2) return true;
        }
    }
    VstSample* templateZone = nullptr;
    const bool imported = editor->importFiles(target, files, options->mappingMode, templateZone, options->useKeyRoot,
                                              options->merge, options->intoNewFolder, placement);
    if (hasPrograms && target) target->deselectAll();
    // Changes the caller's options only after the files were mapped. With mode 2, key root on and
    // one key per sample, this import uses 2 and the options leave with -1; a mode of 5, or a drop
    // without audio, leaves the mode alone.
    if (hasAudio && options->useKeyRoot && options->mappingMode >= 0 && options->mappingMode <= 4 &&
        options->keysPerSample == 1)
        options->mappingMode = -1;
    return imported;
}
