#pragma once

#include "framework/object/CmObject.h"
#include "framework/ui/values/UValueContainer.h"

class ArchiveInfo;
class CmContainer;
class UScaledImage;

// The controller of the "ArchiveInfoDialog" template: an archive description's texts as named
// values, its conditions, and its two picture views. With canEdit the texts are written back
// when the controller goes; the GUID and the pictures change at once.
class ArchiveInfoController : public CmObject, public UValueContainer {
    CM_DECLARE_CLASS(ArchiveInfoController, CmObject)
public:
    enum : int32 { kCanEdit = 1, kExtended = 2, kPathEditable = 4 };
    enum : int32 { kSelectImageTag = 100, kSelectIconTag = 101, kGuidTag = 102 };
    // Picture sizes without a view to take them from.
    static constexpr int32 kIconSize = 16;
    static constexpr int32 kImageSize = 128;

    // Holds the description.
    ArchiveInfoController(ArchiveInfo* info, int32 flags);
    ArchiveInfoController(const ArchiveInfoController&) = delete;
    ArchiveInfoController& operator=(const ArchiveInfoController&) = delete;
    ~ArchiveInfoController() override;
    CmObject* clone() const override { return nullptr; }

    uint32 addRef() override { return incRef(); }
    uint32 release() override { return decRef(); }
    CmObject* getObject() override { return this; }
    bool checkCondition(const char* name) override;
    UView* createView(FViewNode* node, UIDescription* skin) override;
    void update(CmObject* sender, int32 message) override;

    ArchiveInfo* getInfo() const { return info; }
    UScaledImage* getImageView() const { return imageView; }
    UScaledImage* getIconView() const { return iconView; }

    // Whether the text is a GUID in braces with its dashes: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
    static bool isBracedGuid(const char* text);

private:
    void selectPicture(bool icon);

    ArchiveInfo* info;
    int32 flags;
    UScaledImage* imageView = nullptr;
    UScaledImage* iconView = nullptr;
};

// One description in a modal dialog titled so, with a Cancel button when it can be edited; true
// when it ended with OK (always without Cancel).
bool showArchiveInfo(ArchiveInfo* info, const char* title, int32 flags);
// Several descriptions (ArchiveInfo elements) in one dialog, a menu switching between them,
// opened on the selected one when it is among them; false for an empty container.
bool showArchiveInfoList(CmContainer* infos, const char* title, int32 flags, ArchiveInfo* selected);
