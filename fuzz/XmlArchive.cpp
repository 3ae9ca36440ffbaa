// Reads an attribute tree and the archive form from arbitrary bytes, as every settings file is
// read, then writes what was read and reads that document back: written again, it must give the
// same document.
#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FObjectList.h"
#include "framework/attributes/FSubList.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/attributes/FXmlInstance.h"
#include "framework/attributes/FXmlReference.h"
#include "framework/files/FMemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

// A tree read from a file describes cyclic object graphs with entries that refer to each other
// until their objects are made; these are never made here, so the references are cut before the
// tree is released, to let it go completely.
class CycleCutter {
public:
    void add(CmObject* object) {
        if (object) stack.push_back(object);
    }
    void addMembers(const FMemberList& list) {
        for (int32 i = 0; i < list.getCount(); i++)
            add(FAttributes::objectOf(list.at(i)));
    }
    void cut() {
        while (!stack.empty()) {
            CmObject* object = stack.back();
            stack.pop_back();
            if (!seen.insert(object).second) continue;
            if (object->isTypeOf("FAttributes")) {
                addMembers(static_cast<FAttributes*>(object)->getMembers());
            } else if (object->isKindOf("FObjectList")) {
                auto* list = static_cast<FObjectList*>(object);
                for (int32 i = 0; i < list->getCount(); i++)
                    add(list->get(i));
            } else if (object->isKindOf("FSubList")) {
                auto* list = static_cast<FSubList*>(object);
                for (int32 i = 0; i < list->getCount(); i++)
                    add(list->get(i));
            } else if (object->isKindOf("FXmlInstance")) {
                add(static_cast<FXmlInstance*>(object)->getAttributes());
            } else if (object->isKindOf("FXmlReference")) {
                auto* reference = static_cast<FXmlReference*>(object);
                reference->incRef();
                references.push_back(reference);
                add(reference->getTarget());
            }
        }
        for (FXmlReference* reference : references) {
            reference->setTarget(nullptr);
            reference->release();
        }
        references.clear();
    }

private:
    std::vector<CmObject*> stack;
    std::unordered_set<CmObject*> seen;
    std::vector<FXmlReference*> references;
};

std::string contentOf(const FMemoryStream& stream) {
    return std::string(reinterpret_cast<const char*>(stream.getData()), size_t(stream.getSize()));
}

// Two records of one ID (only a document given them can make the writer repeat an ID) are
// ambiguous: a reference finds the first, and a record written after the root's members can only
// be found by its ID.
bool hasRepeatedRecordIDs(const std::string& text) {
    std::unordered_set<std::string> ids;
    const std::string record = "<obj class=\"";
    for (size_t at = text.find(record); at != std::string::npos; at = text.find(record, at + 1)) {
        const size_t id = text.find(" ID=\"", at);
        if (id == std::string::npos) break;
        const size_t end = text.find('"', id + 5);
        if (!ids.insert(text.substr(id + 5, end - id - 5)).second) return true;
    }
    return false;
}

bool writeTree(FAttributes& tree, std::string& text) {
    FMemoryStream out;
    FXmlArchive archive(&out, true);
    if (!archive.writeAttributes("R", tree)) return false;
    text = contentOf(out);
    return true;
}

bool readTree(std::string& text, FAttributes& tree) {
    FMemoryStream in(text.empty() ? nullptr : text.data(), int32(text.size()));
    FXmlArchive archive(&in, false);
    return archive.readAttributes("R", tree);
}

void checkTree(std::vector<uint8_t>& bytes) {
    FMemoryStream in(bytes.empty() ? nullptr : bytes.data(), int32(bytes.size()));
    auto* tree = new FAttributes;
    {
        FXmlArchive archive(&in, false);
        archive.readAttributes("R", *tree);
    }
    std::string first;
    if (writeTree(*tree, first)) {
        auto* again = new FAttributes;
        std::string second;
        // Documents of the writer read back, and say the same when written again (unless the
        // entries written in place nest deeper than a reader takes).
        if (readTree(first, *again) && (!writeTree(*again, second) || second != first) && !hasRepeatedRecordIDs(first))
            __builtin_trap();
        CycleCutter cutter;
        cutter.add(again);
        cutter.cut();
        again->release();
    }
    CycleCutter cutter;
    cutter.add(tree);
    cutter.cut();
    tree->release();
}

void checkArchive(std::vector<uint8_t>& bytes) {
    FMemoryStream in(bytes.empty() ? nullptr : bytes.data(), int32(bytes.size()));
    FXmlArchive archive(&in, false);
    archive.readObjects("R");
    FMemoryStream out;
    FXmlArchive writer(&out, true);
    for (int32 i = 0; i < archive.getObjectTable().getCount(); i++) {
        const FStringIDAttribute* entry = archive.getObjectTable().at(i);
        writer.setTableObject(entry->getKey(), FAttributes::objectOf(entry));
    }
    for (int32 i = 0; i < archive.getRootMembers().getCount(); i++) {
        const FStringIDAttribute* entry = archive.getRootMembers().at(i);
        writer.setRootObject(entry->getKey(), FAttributes::objectOf(entry));
    }
    writer.writeObjects("R");
    CycleCutter cutter;
    cutter.addMembers(archive.getObjectTable());
    cutter.addMembers(archive.getRootMembers());
    cutter.cut();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes(data, data + size);
    checkTree(bytes);
    checkArchive(bytes);
    return 0;
}
