#include "sampler/editor/browser/VstFileNode.h"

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
#include <memory>

namespace {

bool programChildrenHidden = false;

constexpr char kScriptMagic[] = "vst samples";
constexpr int32 kScriptMagicLength = 11;

bool hostIsLittleEndian() {
    const uint16 one = 1;
    return *reinterpret_cast<const uint8*>(&one) == 1;
}

// The "CcnK" header of a program or bank file, its kind and a plug-in identifier of our own.
bool isOwnFxFile(FPath* path, int32 fxMagic) {
    VstPathFromFNPath native(path);
    VstFileStream stream(&native);
    if (!stream.open(VstFileStream::kModeRead | VstFileStream::kModeUncached)) return false;
    stream.setByteSwap(hostIsLittleEndian());
    int32 magic = 0, size = 0, kind = 0, version = 0, id = 0;
    const bool read = stream.readInt32(magic) && stream.readInt32(size) && stream.readInt32(kind) &&
                      stream.readInt32(version) && stream.readInt32(id);
    stream.close();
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
    if (!stream) return true;
    char header[16] = {};
    int32 got = 0;
    if (stream->read(header, int32(sizeof(header)), &got) != kResultOk && got <= 0) got = 0;
    fileSystem.closeStream(stream);
    if (got > 12 && std::memcmp(header, kScriptMagic, kScriptMagicLength) == 0) return true;
    path->setFileType(unknown());
    return false;
}

FFileType* VstFileTypes::detectScript(unsigned char* data, long count) {
    return data && count >= kScriptMagicLength && std::memcmp(data, kScriptMagic, kScriptMagicLength) == 0 ? &script()
                                                                                                           : nullptr;
}

bool VstFileTypes::registerAll() {
    // The type registry keeps what it is given: the types go in once, the node factories again
    // after unregistering.
    static const bool typesRegistered = [] {
        FFileType::registerDetector(detectScript);
        FFileType* const types[] = {&bank(), &program(), &wave(), &aiff(), &aifc(), &rex(), &rex2(), &soundDesigner()};
        for (FFileType* type : types)
            FFileType::registerFileType(type);
        return true;
    }();
    (void)typesRegistered;
    FileNode::registerFileType(&bank(), VstBankNode::create, checkBankFile);
    FileNode::registerFileType(&program(), VstProgramNode::create, checkProgramFile);
    FileNode::registerFileType(&script(), QD7ScriptNode::create, checkScriptFile);
    FFileType* const audio[] = {&wave(), &aiff(), &aifc(), &rex(), &rex2(), &soundDesigner()};
    for (FFileType* type : audio)
        FileNode::registerFileType(type, AudioFileNode::create, nullptr);
    return true;
}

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
    FileNodeOps::getInfo(path, out);
    VsPatchCategory pair;
    if (!getCategory(pair)) return false;
    const char* main = getMainCategoryName(pair, false);
    const char* sub = getSubCategoryName(pair, false);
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
        if (!element || !element->isKindOf("VstBankNode")) continue;
        auto* node = static_cast<VstBankNode*>(element);
        if (node->getPath()) {
            VstPathFromFNPath file(node->getPath());
            options->sampler->loadBankFile(&file, nullptr);
        }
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
        if (!path) continue;
        (isAudio ? audio : programs).add(path);
        if (path->getFileType().matches(VstFileTypes::program()))
            hasPrograms = true;
        else if (isAudio)
            hasAudio = true;
    }
    std::unique_ptr<CmIterator> more(programs.newIterator());
    while (more && !more->isDone())
        audio.add(more->next());
    if (audio.isEmpty()) return false;

    VstSamplerPatch* target = options->resolveTarget();
    VstSampler* sampler = options->sampler;
    if (!target || !sampler) return false;
    VstZoneRanges placement;
    placement.keyLow = options->lowKey;
    placement.keyHigh = options->highKey;
    placement.velocityLow = options->lowVelocity;
    placement.velocityHigh = options->highVelocity;
    bool imported = false;
    std::unique_ptr<CmIterator> walk(audio.newIterator());
    while (walk && !walk->isDone()) {
        auto* path = static_cast<FPath*>(walk->next());
        VstPathFromFNPath file(path);
        bool loaded = false;
        VstSample* zone = target->importFile(&file, target->getZoneCount(), placement, true, options->merge, &loaded);
        if (zone) sampler->selectSample(zone, true, true);
        imported = imported || zone || loaded;
    }
    if (hasPrograms) target->deselectAll();
    sampler->patchChanged(target, true);
    // The zones keep the options' mapping mode: the run that called lays them over the keys.
    (void)hasAudio;
    return imported;
}
