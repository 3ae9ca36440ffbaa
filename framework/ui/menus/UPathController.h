#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/values/UValueContainer.h"

class FNPath;
class FPath;

// The path selector as values for a dialog whose skin lays out the field ("pathString") and the
// button ("browse") itself.
class UPathController : public UValueContainer, public CmObject {
    CM_DECLARE_CLASS(UPathController, CmObject)
public:
    enum : int32 { kPathStringTag = 100, kBrowseTag = 101 };
    enum : uint32 { kMustExist = 0x1 };

    explicit UPathController(bool folder);
    explicit UPathController(FNPath* path);
    UPathController(const UPathController& other);
    UPathController& operator=(const UPathController&) = delete;
    ~UPathController() override;
    CmObject* clone() const override { return new UPathController(*this); }

    uint32 addRef() override { return CmObject::addRef(); }
    uint32 release() override { return CmObject::release(); }
    CmObject* getObject() override { return this; }
    int32 notify(FMessage* message) override { return 0; }

    FNPath* getPath() const { return path; }
    // Null is ignored.
    void setPath(FNPath* newPath);
    void showPath();
    void setOptions(uint32 bits) { options = bits; }
    uint32 getOptions() const { return options; }
    bool isFolder() const { return folder; }

    void update(CmObject* sender, int32 message) override;

private:
    void addValues();
    void applyText();

    FNPath* path = nullptr;
    bool folder = false;
    uint32 options = 0;
};
