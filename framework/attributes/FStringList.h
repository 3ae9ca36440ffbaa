#pragma once

#include "framework/attributes/FAttrList.h"
#include "framework/object/CmTArray.h"

// A list member of zero-terminated texts. An owning list keeps array-new copies that it frees;
// a list that does not own its texts only points at them, and their owner keeps them alive and
// unchanged for as long as the list (and every clone of it) exists.
class FStringList : public FAttrList {
    CM_DECLARE_CLASS(FStringList, FAttrList)
    CM_DECLARE_CLONE(FStringList)
public:
    explicit FStringList(bool ownsTexts = true) : owning(ownsTexts) {}
    // An owning list gives the clone its own copies; a non-owning one copies the pointers.
    FStringList(const FStringList& other);
    ~FStringList() override;

    int32 getCount() const override { return texts.getCount(); }
    bool ownsTexts() const { return owning; }
    // Copies the text when the list owns its texts; false for a null text.
    bool add(const char* text);
    // The text at index, null beyond the count.
    const char* get(int32 index) const;
    // Replaces every text by an own copy, so the list no longer depends on its texts' owners.
    void makeOwning();

    // A new[] copy of text.
    static char* copyText(const char* text);

private:
    mutable CmTArray<const char*> texts{0, 10};
    bool owning;
};
