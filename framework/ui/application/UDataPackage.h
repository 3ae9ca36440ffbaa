#pragma once

#include "framework/object/CmArray.h"

// Objects handed between views: the clipboard and every drag carry one. Items keep the order they
// were added in and are shared (retained while held). A receiver asks for an item as the class it
// accepts, and gets the item itself or an object the global converter makes of it.
class UDataPackage : public CmObject {
    CM_DECLARE_CLASS(UDataPackage, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UDataPackage)
public:
    UDataPackage();
    // Shares every item of the other package.
    UDataPackage(const UDataPackage& other);
    ~UDataPackage() override;

    virtual void removeAll();
    // Appends the object, retaining it; false for null or when it cannot be stored.
    virtual bool add(CmObject* object);
    virtual int32 getCount() const;
    // The item without a reference, when index is in range and it is of kind className (any
    // item for null); else null.
    virtual CmObject* getItem(int32 index, const char* className = nullptr) const;

    bool canGetItemAs(int32 index, const char* className) const;
    // The item itself (a reference added) or a new converted object; the caller releases it.
    CmObject* getItemAs(int32 index, const char* className) const;
    // Replaces each path that an object filter turns into an object by that object.
    void convertPaths();

private:
    CmArray items;
};
