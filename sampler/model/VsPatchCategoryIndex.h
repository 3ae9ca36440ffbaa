#pragma once

#include "framework/object/CmILinkedList.h"
#include "framework/object/CmObject.h"
#include "sampler/files/VsPatchCategory.h"

#include <string>

class VstFileStream;

// One entry of a category index: a program file's path inside its archive and its category pair.
class CategoryEntry : public CmILink {
    CM_DECLARE_CLASS(CategoryEntry, CmILink)
public:
    CategoryEntry(const char* name, VsPatchCategory category) : name(name ? name : ""), category(category) {}
    CmObject* clone() const override { return new CategoryEntry(name.c_str(), category); }
    const std::string& getName() const { return name; }
    VsPatchCategory getCategory() const { return category; }

private:
    std::string name;
    VsPatchCategory category;
};

// One archive's category index, as the archive's "patchcategories.bin" stores it: the magic
// 0x74614350 ("PCat" in Intel order), version 1, the entry count, then per entry the name with its
// zero byte and the two 16-bit codes, all in the machine's own order.
class VsPatchCategoryIndex : public CmObject {
    CM_DECLARE_CLASS(VsPatchCategoryIndex, CmObject)
public:
    static constexpr int32 kMagic = 0x74614350;
    static constexpr int32 kVersion = 1;
    static constexpr int32 kMaxNameLength = 4095;
    static constexpr const char* kFileName = "patchcategories.bin";

    VsPatchCategoryIndex() = default;
    ~VsPatchCategoryIndex() override;
    VsPatchCategoryIndex(const VsPatchCategoryIndex&) = delete;
    VsPatchCategoryIndex& operator=(const VsPatchCategoryIndex&) = delete;
    CmObject* clone() const override { return nullptr; }
    using CmObject::read;
    using CmObject::write;

    // Created empty on demand.
    CmILinkedList* getEntries();
    bool isEmpty() const;
    void addEntry(const char* name, VsPatchCategory category);
    bool find(const char* name, VsPatchCategory& out) const;
    // False for another magic or version, a count the stream cannot hold, or entries cut short;
    // the list then holds nothing.
    bool read(VstFileStream& stream);
    bool write(VstFileStream& stream);

private:
    CmILinkedList* entries = nullptr;
};
