// Takes arbitrary bytes as one of the preset documents a pool reads: its RAM presets file, a list
// file beside it, the older binary presets file, or a preset file of a folder-backed list (the
// first byte chooses). Walks what was read, saves the pool into another folder and reads that back.
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmString.h"

#include "support/FuzzFolder.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each list's presets and sub lists, as the preset menus ask for them.
void walk(FPresetList* list, int depth) {
    if (!list || depth > 256) return;
    for (int32 i = 0; i < list->getPresetCount(); ++i) {
        list->getPresetName(i);
        list->isModifiable(i);
        list->isRenamed(i);
        CmObject* object = list->getPresetObject(i);
        if (list->getKind() == FPresetList::kFolder) releaseObject(object);
    }
    for (int32 i = 0; i < list->getSubListCount(); ++i)
        walk(list->getSubList(i), depth + 1);
}

void walk(FPresetPool& pool) {
    for (int32 i = 0; i < pool.countLists(); ++i)
        walk(pool.getList(i), 0);
}

// A RAM presets file as the pool writes it, for the list files to be read beside.
std::string ramPresetsFile(const std::string& folder) {
    FPresetPool pool;
    pool.findOrCreateList("Fuzz", false)->addPreset(new CmString("kept"), "Kept", true, -1);
    pool.saveFolder(FNPath(folder.c_str(), FPath::kFolder));
    return folder + "/RAMPresets.xml";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string root = [] {
        FNFileSystem::getNative().makeProcessWide();
        return fuzzfolder::root();
    }();
    static const std::string plainRam = ramPresetsFile(root + "/plain");
    if (size < 1 || size > (1u << 20)) return 0;
    // A folder per kind of document, each holding only the files that kind reads (written anew
    // for every input), and an empty folder to save into.
    const int kind = data[0] % 4;
    const std::string in = root + "/in" + std::to_string(kind), out = root + "/out", missing = root + "/missing";
    std::error_code ignored;
    fs::remove_all(out, ignored);
    fs::create_directories(in + "/Presets/Set", ignored);
    const std::uint8_t* body = data + 1;
    const std::size_t length = size - 1;
    const FNPath inFolder(in.c_str(), FPath::kFolder), outFolder(out.c_str(), FPath::kFolder);
    FPresetPool pool;
    switch (kind) {
    case 0:
        fuzzfolder::writeFile(in + "/RAMPresets.xml", body, length);
        pool.loadFolder(inFolder);
        break;
    case 1:
        fs::copy_file(plainRam, in + "/RAMPresets.xml", fs::copy_options::overwrite_existing, ignored);
        fuzzfolder::writeFile(in + "/Fuzz.pxml", body, length);
        pool.loadFolder(inFolder);
        break;
    case 2: {
        fuzzfolder::writeFile(in + "/Presets2.bin", body, length);
        const FNPath user(missing.c_str(), FPath::kFolder);
        const FNPath legacy((in + "/Presets2.bin").c_str(), FPath::kFile);
        pool.loadFrom(user, user, legacy);
        break;
    }
    default: {
        fuzzfolder::writeFile(in + "/Presets/Set/Fuzz.xml", body, length);
        FNPath parent(in.c_str(), FPath::kFolder);
        // Folder-backed lists are the global pool's, whatever pool hands them out.
        if (FPresetList* list = FPresetPool::getGlobal().getPresetList("Set", FPresetList::kFolder, &parent)) {
            walk(list, 0);
            list->releaseFromPool();
        }
        break;
    }
    }
    walk(pool);
    if (pool.saveFolder(outFolder)) {
        FPresetPool again;
        again.loadFolder(outFolder);
        walk(again);
    }
    fuzzfolder::deliverPosted();
    return 0;
}
