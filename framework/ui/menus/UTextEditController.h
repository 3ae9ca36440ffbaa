#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/CmObject.h"
#include "framework/ui/values/UValueContainer.h"

class FFileType;
class FPath;
class FStream;
class UTextStreamViewer;

// The controller of a text viewer window from a skin: it makes the viewer for the view "editView",
// opens a text file into it, saves the viewed stream under a new name and keeps the window's
// title the file's name.
class UTextEditController : public UValueContainer, public CmObject {
    CM_DECLARE_CLASS(UTextEditController, CmObject)
public:
    enum : int32 { kOpenFile = 0, kSaveFile = 1 };
    static constexpr const char* kViewName = "editView";

    explicit UTextEditController(FStream* stream = nullptr);
    UTextEditController(const UTextEditController& other);
    UTextEditController& operator=(const UTextEditController&) = delete;
    ~UTextEditController() override;
    CmObject* clone() const override { return new UTextEditController(*this); }

    // Not owned: it must outlive the controller.
    void addFileType(FFileType* type);
    void setStream(FStream* newStream);
    FStream* getStream() const { return stream; }
    UTextStreamViewer* getViewer() const { return viewer; }
    // The window's title: the text, else the stream's file name, else "Untitled".
    void updateTitle(const char* text);
    // Writes the whole stream to the path: into a temporary file beside it that then replaces
    // it, so that the stream may be the file itself. False, the target unchanged, when a write
    // fails or comes up short.
    bool saveTo(FPath* path);

    uint32 addRef() override { return CmObject::addRef(); }
    uint32 release() override { return CmObject::release(); }
    CmObject* getObject() override { return this; }
    int32 notify(FMessage* message) override;
    UView* createView(FViewNode* description, UIDescription* skin) override;
    void update(CmObject* sender, int32 message) override;

private:
    void openFile();
    void saveFile();

    FStream* stream = nullptr;
    UTextStreamViewer* viewer = nullptr;
    CmLinkedList fileTypes;
};
