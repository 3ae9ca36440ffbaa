#pragma once

#include "framework/foundation/FTypes.h"

class CmObject;
class GActionProcessorBase;

// What the command and undo layer asks of the application object and of the desktop's window
// planes. The application object installs its own context when it is made and takes it out when
// it goes; without one (and in tests that install a stand-in) the default answers that there is
// no application, and asks the desktop for the windows.
class GEditContext {
public:
    virtual ~GEditContext() = default;

    // The application object: asked last by the command manager, told "UpdateEditMenus" by the
    // action processors. Null when there is none.
    virtual CmObject* getApplication() { return nullptr; }
    // The application's usage count for the two texts.
    virtual void countUsage(const char* first, const char* second, int32 count) {}
    // The application falls back from a current processor that goes away.
    virtual void actionProcessorDestroyed(GActionProcessorBase* processor) {}

    // The frontmost window of the desktop's modal, panel and document planes, or null.
    virtual CmObject* getFrontModalWindow();
    virtual CmObject* getFrontPanel();
    virtual CmObject* getFrontDocumentWindow();

    // Never null.
    static GEditContext& get();
    // Null restores the default context; the caller keeps ownership and resets before it goes.
    static void set(GEditContext* context);
};
