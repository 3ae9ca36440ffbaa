// Reads a tree from arbitrary bytes with the binary object archive, as documents and the
// browsers' trees are restored, then walks, sorts, expands, edits and writes what was read, and
// reads that again. Entries carry data objects of any class, among them containers whose stored
// mode keeps their elements' references for good, so leaks are not checked here; the tree
// readers' own references are counted by the unit tests.
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeInformer.h"
#include "framework/edit/GTreeIterator.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/object/FString.h"

#include "support/NoLeakCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// Whether the bytes begin with the class part of a tree or an entry: other objects are the
// simple archive's own target.
bool startsWithTreeClass(const std::uint8_t* data, std::size_t size) {
    for (const char* name : {"GTree", "GContainerTree", "GTreeEntry"}) {
        const std::size_t length = std::strlen(name) + 1;
        if (size < 8 + length) continue;
        const std::uint8_t tag[4] = {0xff, 0xff, 0xff, 0xff};
        const std::uint8_t count[4] = {0, 0, 0, std::uint8_t(length)};
        if (!std::memcmp(data, tag, 4) && !std::memcmp(data + 4, count, 4) && !std::memcmp(data + 8, name, length))
            return true;
    }
    return false;
}

void exercise(GTree* tree) {
    auto* informer = new GTreeInformer(tree, 0);
    GTreeEntry* deepest = nullptr;
    int32 depth = -1;
    for (uint32 flags :
         {uint32(GTreeIterator::kWalkAll), uint32(GTreeIterator::kWalkObjects), uint32(GTreeIterator::kWalkAccepted),
          uint32(GTreeIterator::kWalkTreeRows), uint32(GTreeIterator::kWalkFolderRows)}) {
        const int32 count = tree->countEntries(flags);
        if (count > 0 && tree->indexOf(tree->entryAt(count - 1, flags), flags) != count - 1) __builtin_trap();
        GTreeIterator it(tree, flags);
        for (it.toLast(); !it.isDone(); it.previous())
            if (it.getDepth() > depth) {
                depth = it.getDepth();
                deepest = it.current();
            }
    }
    FString path;
    tree->getPath(deepest, path, '/', nullptr);
    tree->findEntryByPath(path.str(), '/', nullptr, false);
    tree->sortAll();
    tree->expandAll(true);
    if (deepest) {
        GTreeEntry* added = tree->insertFolder(deepest, "added", -1);
        if (added && !tree->moveEntry(added, tree->root)) tree->removeEntry(added);
        tree->root->reverseSubEntries();
    }
    tree->expandAll(false);
    tree->forgetFilled();

    FMemoryStream out;
    {
        FSimpleArchive writer(&out, true);
        writer.writeObject(tree);
    }
    FMemoryStream in(out.getData(), int32(out.getSize()));
    FSimpleArchive reader(&in, false);
    releaseObject(reader.readObject("GTree"));
    informer->release();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20) || !startsWithTreeClass(data, size)) return 0;
    std::vector<std::uint8_t> copy(data, data + size);
    FMemoryStream stream(copy.empty() ? nullptr : copy.data(), int32(copy.size()));
    CmObject* object = nullptr;
    {
        FSimpleArchive archive(&stream, false);
        object = archive.readObject(nullptr);
    }
    if (auto* tree = dynamic_cast<GTree*>(object)) {
        if (!tree->root) tree->setRootObject(nullptr);
        exercise(tree);
    } else if (auto* entry = dynamic_cast<GTreeEntry*>(object)) {
        // An entry read alone goes under a new tree's root, which takes over the reference.
        auto* tree = new GTree("Root", nullptr, GTree::kTreeSortEntries);
        if (tree->insertEntry(tree->root, entry, -1)) object = nullptr;
        exercise(tree);
        tree->release();
    }
    releaseObject(object);
    return 0;
}
