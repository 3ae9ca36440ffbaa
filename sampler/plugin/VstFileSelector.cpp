#include "sampler/plugin/VstFileSelector.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FPath.h"
#include "sampler/plugin/AudioEffectX.h"

namespace {

constexpr int32 kHostLoad = 0;
constexpr int32 kHostMultipleLoad = 2;

IFileSystem2* moduleFileSystem = nullptr;

} // namespace

VstFileSelector::VstFileSelector(AudioEffectX* plugIn) : plugIn(plugIn) {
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
        chosen->addRef();
        results.removeAll();
        return chosen;
    }
    return FNFileSystem::getNative().selectFile(title, types, 0, nullptr, nullptr, 0, nullptr);
}

FPath* VstFileSelector::selectFile(const char* title, FFileType* type) {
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
