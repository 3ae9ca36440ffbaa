#include "sampler/plugin/VstFileSelector.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "sampler/plugin/AudioEffectX.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32 kReturnPathSize = 1024;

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

VstFileSelector::VstFileSelector(AudioEffectX* plugIn) : plugIn(plugIn) {
    results.setOwnership(1);
}

bool VstFileSelector::hostHasFileSelector() {
    return plugIn && plugIn->canHostDo("openFileSelector") && plugIn->canHostDo("closeFileSelector");
}

FNPath* VstFileSelector::selectFile(const char* title, CmLinkedList* types) {
    if (hostHasFileSelector()) return runHostSelector(title, types, kVstFileLoad);
    FPath* chosen = FNFileSystem::getNative().selectFile(title, types, 0, nullptr, nullptr, 0, nullptr);
    return static_cast<FNPath*>(chosen);
}

FNPath* VstFileSelector::selectFile(const char* title, FFileType* type) {
    CmLinkedList types;
    types.setOwnership(0);
    if (type) types.add(type);
    return selectFile(title, &types);
}

int32 VstFileSelector::selectFiles(CmContainer* chosen, const char* title, CmLinkedList* types) {
    if (!chosen) return 0;
    if (!hostHasFileSelector())
        return FNFileSystem::getNative().selectFiles(title, chosen, types, 0, nullptr, nullptr, 0, nullptr);
    if (FNPath* first = runHostSelector(title, types, kVstMultipleFilesLoad)) first->release();
    for (int32 i = 0; i < results.getCount(); i++) {
        CmObject* path = results.at(i);
        path->addRef();
        chosen->add(path);
    }
    results.removeAll();
    return chosen->getCount();
}

FNPath* VstFileSelector::runHostSelector(const char* title, CmLinkedList* types, int32 command) {
    if (!plugIn) return nullptr;
    VstFileSelect select;
    std::memset(&select, 0, sizeof select);
    select.command = command;
    select.type = kVstFileType;
    const int32 count = types ? types->getCount() : 0;
    std::vector<VstFileType> fileTypes(size_t(count > 0 ? count : 1));
    std::memset(fileTypes.data(), 0, fileTypes.size() * sizeof(VstFileType));
    for (int32 i = 0; i < count; i++) {
        auto* type = static_cast<FFileType*>(types->at(i));
        if (!type) continue;
        VstFileType& entry = fileTypes[size_t(i)];
        copyText(entry.name, sizeof entry.name, type->getDescription().str());
        const uint32 mac = uint32(type->getMacType());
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

    FNPath* result = nullptr;
    if (plugIn->openFileSelector(&select)) {
        if (command == kVstFileLoad) {
            returnPath[kReturnPathSize - 1] = 0;
            result = pathFrom(select.returnPath);
        } else if (command == kVstMultipleFilesLoad) {
            results.removeAll();
            for (int32 i = 0; select.returnMultiplePaths && i < select.nbReturnPath; i++)
                if (FNPath* path = pathFrom(select.returnMultiplePaths[i])) results.add(path);
            if (results.getCount() > 0) {
                result = static_cast<FNPath*>(results.at(0));
                result->addRef();
            }
        }
    }
    plugIn->closeFileSelector(&select);
    return result;
}
