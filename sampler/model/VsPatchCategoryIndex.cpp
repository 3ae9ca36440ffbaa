#include "sampler/model/VsPatchCategoryIndex.h"

#include "sampler/files/VstFileStream.h"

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
    if (!getEntries()->add(entry)) entry->release();
}

bool VsPatchCategoryIndex::find(const char* name, VsPatchCategory& out) const {
    if (!entries || !name) return false;
    for (CmILink* link = entries->getHead(); link; link = link->getNext()) {
        const CategoryEntry* entry = static_cast<const CategoryEntry*>(link);
        if (entry->getName() == name) {
            out = entry->getCategory();
            return true;
        }
    }
    return false;
}

bool VsPatchCategoryIndex::read(VstFileStream& stream) {
    stream.setByteSwap(false);
    int32 magic = 0, version = 0, count = 0;
    if (!stream.readInt32(magic) || !stream.readInt32(version) || !stream.readInt32(count) || magic != kMagic ||
        version != kVersion)
        return false;
    getEntries()->removeAll();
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
    for (CmILink* link = entries ? entries->getHead() : nullptr; ok && link; link = link->getNext()) {
        const CategoryEntry* entry = static_cast<const CategoryEntry*>(link);
        ok = stream.writeString(entry->getName().c_str(), true) > 0 && stream.writeInt16(entry->getCategory().main) &&
             stream.writeInt16(entry->getCategory().sub);
    }
    return ok;
}
