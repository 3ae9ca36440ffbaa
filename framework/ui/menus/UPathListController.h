#pragma once

#include "framework/ui/application/FController.h"
#include "framework/ui/values/UValueContainer.h"

class CmContainer;

// Edits a list of folders: "addPath" adds a chosen folder once, "removePath" removes the entry
// selected in "pathList".
class UPathListController : public FController {
    CM_DECLARE_CLASS(UPathListController, FController)
public:
    enum : int32 { kAddPathTag = 0, kRemovePathTag = 1, kPathListTag = 2 };

    UPathListController();
    UPathListController(const UPathListController& other);
    UPathListController& operator=(const UPathListController&) = delete;
    ~UPathListController() override;
    CmObject* clone() const override { return new UPathListController(*this); }

    CmObject* getValue(const char* name) override { return values.getValue(name); }
    UValue* findValue(int32 tag) { return values.findValue(tag); }
    // A list of FPath objects, with a reference.
    void setPathList(CmContainer* list);
    CmContainer* getPathList() const { return pathList; }

    void update(CmObject* sender, int32 message) override;

private:
    void addPath();
    void removePath();

    UValueContainer values;
    CmContainer* pathList = nullptr;
};
