/*
 * Lets the user pick files through the host's selector when the host can both open and close one,
 * and through the framework's dialogs otherwise. The host route fills a request record, collects
 * the returned paths in an owning result list, and hands them to the caller before emptying that
 * list. A cancelled host selector ends the selection; the framework dialog does not follow it.
 */
#include "sampler/plugin/VstFileSelector.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "sampler/plugin/PlugInHostBase.h"

#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32 kHostLoad = kVstFileLoad;
constexpr int32 kHostMultipleLoad = kVstMultipleFilesLoad;

// One pointer for the whole module, shared by the selectors and kept without a reference, so the
// object behind it must outlive its use.
IFileSystem2* moduleFileSystem = nullptr;

constexpr int32 kReturnPathSize = 1024;

// Cuts the text to size - 1 bytes and terminates it; null gives an empty string. size must be at
// least 1, since size - 1 would wrap at 0.
void copyText(char* out, size_t size, const char* text) {
    const size_t length = text ? strnlen(text, size - 1) : 0;
    if (length) std::memcpy(out, text, length);
    out[length] = 0;
}

// A path the host returned: a NUL-terminated UTF-8 path on this platform.
FNPath* pathFrom(const char* text) {
    return text && text[0] ? new FNPath(text, FPath::kFile) : nullptr;
}

} // namespace

VstFileSelector::VstFileSelector(PlugInHostBase* plugIn) : plugIn(plugIn) {
    // The list owns the paths made by runHostSelector, so removeAll lets go of them.
    results.setOwnership(CmContainer::kOwning);
}

VstFileSelector::~VstFileSelector() {
    releaseObject(object);
}

bool VstFileSelector::hostHasFileSelector() {
    return plugIn && plugIn->canHostDo("openFileSelector") && plugIn->canHostDo("closeFileSelector");
}

FPath* VstFileSelector::selectFile(const char* title, CmLinkedList* types) {
    if (hostHasFileSelector()) {
        runHostSelector(kHostLoad, title, types);
        if (results.getCount() == 0) return nullptr;
        auto* chosen = static_cast<FPath*>(results.at(0));
        // The caller's reference has to be taken before removeAll, which would otherwise drop the
        // path about to be returned.
        chosen->addRef();
        results.removeAll();
        return chosen;
    }
    return FNFileSystem::getNative().selectFile(title, types, 0, nullptr, nullptr, 0, nullptr);
}

FPath* VstFileSelector::selectFile(const char* title, FFileType* type) {
    // A null type leaves the list empty, so the request carries no file filter.
    CmLinkedList types;
    if (type) types.add(type);
    return selectFile(title, &types);
}

int32 VstFileSelector::selectFiles(CmContainer* into, const char* title, CmLinkedList* types) {
    if (!into) return 0;
    if (hostHasFileSelector()) {
        runHostSelector(kHostMultipleLoad, title, types);
        // As the framework's dialog does: the container shares the paths.
        into->setOwnership(CmContainer::kShared);
        for (int32 i = 0; i < results.getCount(); ++i)
            into->add(results.at(i));
        results.removeAll();
        return into->getCount();
    }
    return FNFileSystem::getNative().selectFiles(title, into, types, 0, nullptr, nullptr, 0, nullptr);
}

void VstFileSelector::setObject(CmObject* newObject) {
    // Referenced before the old object is released, so setting the object already held cannot
    // destroy it in between.
    if (newObject) newObject->addRef();
    releaseObject(object);
    object = newObject;
}

void VstFileSelector::setFileSystemInterface(IFileSystem2* fileSystem) {
    moduleFileSystem = fileSystem;
}

IFileSystem2* VstFileSelector::getFileSystemInterface() {
    return moduleFileSystem;
}

bool VstFileSelector::runHostSelector(int32 command, const char* title, CmLinkedList* types) {
    // Paths from an earlier run must not pass for this one's when the host is cancelled or
    // refused.
    results.removeAll();
    // An Audio Unit host has no file selector to offer.
    if (!plugIn || plugIn->isAudioUnit()) return false;
    VstFileSelect select;
    std::memset(&select, 0, sizeof select);
    select.command = command;
    select.type = kVstFileType;
    const int32 count = types ? types->getCount() : 0;
    // At least one entry, so the record points at real memory even without types; nbFileTypes
    // still says 0 then.
    std::vector<VstFileType> fileTypes(size_t(count > 0 ? count : 1));
    std::memset(fileTypes.data(), 0, fileTypes.size() * sizeof(VstFileType));
    for (int32 i = 0; i < count; i++) {
        auto* type = static_cast<FFileType*>(types->at(i));
        // A null type leaves its entry zeroed and is still counted, so the other entries keep
        // their positions.
        if (!type) continue;
        VstFileType& entry = fileTypes[size_t(i)];
        copyText(entry.name, sizeof entry.name, type->getDescription().str());
        const uint32 mac = uint32(type->getMacType());
        // The highest byte comes first: 0x54455854 is stored as 'T', 'E', 'X', 'T'.
        for (int b = 0; b < 4; b++)
            entry.macType[b] = char(mac >> (24 - 8 * b));
        copyText(entry.dosType, sizeof entry.dosType, type->getExtension().str());
        copyText(entry.unixType, sizeof entry.unixType, type->getUnixExtension().str());
    }
    select.fileTypes = fileTypes.data();
    select.nbFileTypes = count;
    copyText(select.title, sizeof select.title, title);
    auto returnPath = std::make_unique<char[]>(kReturnPathSize);
    std::memset(returnPath.get(), 0, kReturnPathSize);
    select.returnPath = returnPath.get();
    select.sizeReturnPath = kReturnPathSize;

    if (plugIn->openFileSelector(&select)) {
        if (command == kHostLoad) {
            // A host that fills the whole buffer would leave the path without an end.
            returnPath[kReturnPathSize - 1] = 0;
            if (FNPath* path = pathFrom(select.returnPath)) results.add(path);
        } else if (command == kHostMultipleLoad) {
            // The array belongs to the host and may be null despite a count. Empty paths are left
            // out.
            for (int32 i = 0; select.returnMultiplePaths && i < select.nbReturnPath; i++)
                if (FNPath* path = pathFrom(select.returnMultiplePaths[i])) results.add(path);
        }
    }
    // Sent after the paths were read, because closing lets the host free what it allocated for
    // them.
    plugIn->closeFileSelector(&select);
    return results.getCount() > 0;
}
