/*
 * Answers which category a patch inside a mounted archive has, from lists kept in memory. When the
 * file system reports a mounted archive, its index is loaded, from a per-user copy if that is no
 * older than the archive's own, and entries whose patch has changed since are dropped. What
 * remains is kept under the archive's token until it is unmounted. A lookup splits the path's URL
 * into token and inner path and searches that one index. The cache hears of changes only while
 * attached to a file system.
 */
#include "sampler/model/VsPatchCategoryIndex.h"

#include "framework/foundation/FMessage.h"
#include "platform/PlatModuleEnd.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/IVstFileSystem.h"
#include "sampler/files/SamplerHelpers.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/files/VstPath.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include <vector>

namespace {

// The least an entry takes: its zero byte and its two codes.
constexpr int64 kMinEntrySize = 5;

} // namespace

VsPatchCategoryIndex::~VsPatchCategoryIndex() {
    if (entries) entries->release();
}

CmILinkedList* VsPatchCategoryIndex::getEntries() {
    if (!entries) {
        // The list is made on first use and owns its entries. Until then the pointer is null,
        // which is why the const methods test it instead of calling this.
        entries = new CmILinkedList;
        entries->setOwnership(1);
    }
    return entries;
}

bool VsPatchCategoryIndex::isEmpty() const {
    return !entries || entries->getCount() == 0;
}

void VsPatchCategoryIndex::addEntry(const char* name, VsPatchCategory category) {
    CategoryEntry* entry = new CategoryEntry(name, category);
    // A list that refuses the entry has not taken it over, so it is released here.
    if (!getEntries()->add(entry)) entry->release();
}

bool VsPatchCategoryIndex::find(const char* name, VsPatchCategory& out) const {
    if (!entries || !name) return false;
    for (CmILink* link = entries->getHead(); link; link = link->getNext()) {
        const CategoryEntry* entry = static_cast<const CategoryEntry*>(link);
        // Names must match exactly. With duplicates the first entry wins, and on a miss out is
        // left as it was.
        if (entry->getName() == name) {
            out = entry->getCategory();
            return true;
        }
    }
    return false;
}

// Reads what write() stores: three 32-bit numbers, then for each entry a zero-ended name and two
// 16-bit codes. A wrong header leaves the present entries alone; any later failure leaves the list
// empty, so no half-read index remains.
bool VsPatchCategoryIndex::read(VstFileStream& stream) {
    stream.setByteSwap(false);
    int32 magic = 0, version = 0, count = 0;
    if (!stream.readInt32(magic) || !stream.readInt32(version) || !stream.readInt32(count) || magic != kMagic ||
        version != kVersion)
        return false;
    getEntries()->removeAll();
    // Checks the count against the bytes left before looping on it: 100 bytes can hold at most 20
    // entries, so 21 is refused. The product is taken in 64 bits, as a large count times 5 would
    // overflow 32.
    if (count < 0 || int64(count) * kMinEntrySize > stream.getSize() - stream.tell()) return false;
    std::vector<char> name(kMaxNameLength + 1);
    for (int32 i = 0; i < count; i++) {
        int16 main = 0, sub = 0;
        const int64 before = stream.tell();
        stream.readLine(name.data(), int64(name.size()));
        // A name that runs into the end of the file has no codes behind it.
        if (stream.tell() == before || !stream.readInt16(main) || !stream.readInt16(sub)) {
            entries->removeAll();
            return false;
        }
        addEntry(name.data(), {main, sub});
    }
    return true;
}

bool VsPatchCategoryIndex::write(VstFileStream& stream) {
    stream.setByteSwap(false);
    bool ok = stream.writeInt32(kMagic) && stream.writeInt32(kVersion) &&
              stream.writeInt32(entries ? entries->getCount() : 0);
    // The first failed write ends the loop, and the result stays false.
    for (CmILink* link = entries ? entries->getHead() : nullptr; ok && link; link = link->getNext()) {
        const CategoryEntry* entry = static_cast<const CategoryEntry*>(link);
        ok = stream.writeString(entry->getName().c_str(), true) > 0 && stream.writeInt16(entry->getCategory().main) &&
             stream.writeInt16(entry->getCategory().sub);
    }
    return ok;
}

namespace {

constexpr const char* kUserFolder = "Patch Categories";

// Puts the token in the host's place and the inner name behind it as the path, the same parts that
// lookup() takes out of a URL again.
std::string archiveUrl(const char* token, const std::string& inside) {
    return std::string(FVstFileSystem::kScheme) + "://" + token + "/" + inside;
}

// The per-user copy of an archive's index; false when the preferences folder is not there.
bool userCopyPath(const char* token, VstPath& out) {
    char folder[VstPath::kBufferSize] = {};
    if (!getPreferencesFolderPath(folder, sizeof folder)) return false;
    out.setPath(folder);
    // The preferences folder itself may not be there yet.
    IVstFileSystem::getGlobal()->createFolder(out);
    // The path is built up in place, so after a false return it may be half made and must not be
    // used.
    return out.createSubFolder(kUserFolder) && out.appendName((std::string(token) + ".bin").c_str());
}

bool readIndexFile(VsPatchCategoryIndex& index, const VstPath& path) {
    VstFileStream stream(&path);
    if (!stream.open(VstFileStream::kModeRead)) return false;
    // The result is kept so that the stream is closed either way; load() may delete the file
    // straight after a failure.
    const bool ok = index.read(stream);
    stream.close();
    return ok;
}

} // namespace

bool VsPatchCategoryIndex::load(const char* token) {
    if (!token || !token[0]) return false;
    IVstFileSystem* files = IVstFileSystem::getGlobal();
    const VstPath archived(archiveUrl(token, kFileName).c_str());
    VstPath copy;
    const bool haveCopyPath = userCopyPath(token, copy);
    if (haveCopyPath && copy.exists()) {
        // Equal times count as current. A copy stamped 200 serves an index stamped 150; one
        // stamped 100 is deleted and made anew from the archive.
        if (files->getModificationTime(copy) >= files->getModificationTime(archived) && readIndexFile(*this, copy))
            return true;
        deleteFile(&copy);
    }
    if (!readIndexFile(*this, archived)) return false;
    if (haveCopyPath) {
        VstFileStream out(&copy);
        if (out.open(VstFileStream::kModeWrite)) {
            // The entries are already in memory, so loading counts as done whether or not the copy
            // gets written.
            write(out);
            out.close();
        }
    }
    return true;
}

void VsPatchCategoryIndex::dropOutdated(const char* token) {
    if (!entries || !token) return;
    IVstFileSystem* files = IVstFileSystem::getGlobal();
    const VstPath archived(archiveUrl(token, kFileName).c_str());
    const bool haveIndex = files->exists(archived);
    const int64 indexTime = haveIndex ? files->getModificationTime(archived) : 0;
    for (CmILink* link = entries->getHead(); link;) {
        // Taken before the entry can be removed, since removal from an owning list may destroy the
        // link.
        CmILink* next = link->getNext();
        const CategoryEntry* entry = static_cast<const CategoryEntry*>(link);
        const VstPath file(archiveUrl(token, entry->getName()).c_str());
        // With an index stamped 100, a patch stamped 100 keeps its entry and one stamped 101 loses
        // it. Entries whose file is not found stay; without an archived index, those whose file
        // exists go.
        if (files->exists(file) && (!haveIndex || files->getModificationTime(file) > indexTime)) entries->remove(link);
        link = next;
    }
}

VsPatchCategoryCache::~VsPatchCategoryCache() {
    if (fileSystem) fileSystem->removeReceiver(this);
    for (auto& entry : indexes)
        entry.second->release();
}

namespace {
std::atomic<VsPatchCategoryCache*> theCache{nullptr};
} // namespace

VsPatchCategoryCache* VsPatchCategoryCache::instance() {
    // Lives to the end of the module.
    return &plat::moduleSingleton(theCache);
}

void VsPatchCategoryCache::attach(FVstFileSystem* files) {
    if (fileSystem) fileSystem->removeReceiver(this);
    fileSystem = files;
    if (fileSystem) fileSystem->addReceiver(this);
}

bool VsPatchCategoryCache::hasIndex(const char* token) const {
    return token && std::any_of(indexes.begin(), indexes.end(), [&](const auto& e) { return e.first == token; });
}

bool VsPatchCategoryCache::lookup(const VstPath& path, VsPatchCategory& out) const {
    char scheme[VstPath::kBufferSize] = {};
    char token[VstPath::kBufferSize] = {};
    char inside[VstPath::kBufferSize] = {};
    if (indexes.empty() || !path.getScheme(scheme) || std::strcmp(scheme, FVstFileSystem::kScheme) != 0 ||
        !path.getHost(token) || !path.getUrlPath(inside))
        return false;
    for (const auto& entry : indexes)
        if (entry.first == token) return entry.second->find(inside, out);
    return false;
}

int32 VsPatchCategoryCache::notify(FMessage* message) {
    if (!message) return 0;
    if (message->hasName(FVstFileSystem::kKilledMessage)) {
        if (fileSystem) fileSystem->removeReceiver(this);
        // The file system is going away, so the pointer is cleared to keep the destructor and
        // attach() from using it.
        fileSystem = nullptr;
        return 1;
    }
    if (!message->hasName(FVstFileSystem::kChangedMessage)) return 0;
    const char* token = message->getString("token");
    if (!token || !token[0] || message->getInt("created") != 0) return 1;
    if (message->getInt("mounted") != 0) {
        // A repeated mount message keeps the index at hand; only an unmount in between has it
        // loaded again.
        if (hasIndex(token)) return 1;
        auto* index = new VsPatchCategoryIndex;
        if (index->load(token)) index->dropOutdated(token);
        // A failed load leaves the new index empty, so this one test covers both that and an index
        // whose entries were all dropped.
        if (index->isEmpty())
            index->release();
        else
            indexes.emplace_back(token, index);
        return 1;
    }
    for (auto entry = indexes.begin(); entry != indexes.end(); ++entry)
        if (entry->first == token) {
            entry->second->release();
            indexes.erase(entry);
            // Erasing invalidates the iterator, so the loop must end here.
            break;
        }
    return 1;
}
