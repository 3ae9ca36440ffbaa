#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class UBitmap;

// A named data object with an icon, as the tree viewers show it by name and icon: the base of
// the preference items and of the programs' own models.
class GModel : public CmObject {
    CM_DECLARE_CLASS(GModel, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GModel)
public:
    // A null name is the empty name.
    explicit GModel(const char* name = nullptr) : name(name) {}
    GModel(const GModel& other) : CmObject(other), name(other.name) {}
    GModel& operator=(const GModel&) = delete;
    ~GModel() override;

    // Whether the model holds unsaved changes; a model of its own parts asks them.
    virtual bool isModified() { return false; }
    virtual void clearModified() {}
    virtual void setName(const char* text) { name.assign(text); }
    virtual FString& getName() { return name; }
    // Null: no icon.
    virtual UBitmap* getIcon() { return nullptr; }

    // The name's stream form; true while the archive is still sound.
    bool read(FArchive& archive) override;
    bool write(FArchive& archive) override;
    // The text "Name".
    bool storeAttributes(FAttributes& attributes) override;
    // False, keeping the old name, when "Name" is missing or no text.
    bool loadAttributes(FAttributes& attributes) override;

protected:
    FString name;
};
