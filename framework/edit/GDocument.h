#pragma once

#include "framework/object/CmObject.h"

class FNPath;
class FPath;

// What the generic application asks of a document: one object that the binary object archive
// writes and reads back as a kind of "GDocument". Programs derive their documents from it.
class GDocument : public CmObject {
    CM_DECLARE_CLASS(GDocument, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    GDocument() = default;
    GDocument(const GDocument& other) = default;
    GDocument& operator=(const GDocument&) = delete;

    // The document has changes to save.
    virtual bool isModified() = 0;
    // The application wrote the document.
    virtual void markSaved() = 0;
    virtual void setModified(bool state) = 0;
    // The document's file, or null.
    virtual void setPath(FPath* path) = 0;
    virtual FPath* getPath() = 0;
    // A proposed name and folder for a document without a file.
    virtual void suggestPath(FNPath& path) = 0;
    virtual void close() = 0;
    // After reading; false makes the application drop the document.
    virtual bool opened() = 0;
};
