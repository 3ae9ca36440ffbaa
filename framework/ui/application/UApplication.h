#pragma once

#include "framework/object/CmObject.h"

class CmLinkedList;

// The application object the event loop runs for. So far what the loop asks of it: that it
// started, whether it may quit, and the documents to open.
class UApplication : public CmObject {
    CM_DECLARE_CLASS(UApplication, CmObject)
public:
    UApplication();
    UApplication(const UApplication&) = delete;
    UApplication& operator=(const UApplication&) = delete;
    ~UApplication() override;
    CmObject* clone() const override { return nullptr; }

    // The application object of the module, null before it is made.
    static UApplication* getApplication() { return global; }

    virtual void started() {}
    virtual bool canQuit() { return true; }
    // Paths (FNPath) of the documents the system asked to open.
    virtual void openDocuments(CmLinkedList* paths) {}

private:
    static UApplication* global;
};
