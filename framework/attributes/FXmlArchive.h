#pragma once

#include "framework/attributes/FAttributeArchiveBase.h"

class CmObject;
class FAttributes;
class FFileType;
class FStream;

// Keeps attribute trees as XML text, with the object graph they describe: objects stored in a
// tree (written once, then referred to by ID), lists, nested trees and blocks of bytes. It is
// the form of the system's settings files. Every line ends with one CR and is indented by three
// spaces per level (hex lines of byte blocks by TABs); integers are written as "%lld" and
// doubles as "%.50g", and both are written and read in the C locale whatever locale the process
// has set.
//
// Besides single trees it writes and reads the archive form: a table of named objects, referred
// to by ID, and a list of named root members, each written as the tree its object stores.
//
// An archive lives for one read or one write over a stream that the caller opened and closes;
// the stream is not retained.
class FXmlArchive : public FAttributeArchiveBase {
public:
    FXmlArchive(FStream* stream, bool writing);
    // Empties the process-wide buffer pool.
    ~FXmlArchive() override;

    // One tree as a document under the root element rootName. False as soon as a member or an
    // object cannot be written (the document is then left unfinished).
    bool writeAttributes(const char* rootName, FAttributes& attributes);
    // A document written by writeAttributes; its members are added to attributes. False at the
    // first error (see getErrorCode), also for a document that ends before its root element
    // closes; what was read before stays.
    bool readAttributes(const char* rootName, FAttributes& attributes);
    // The archive form of the object table and the root member list (setTableObject,
    // setRootObject).
    bool writeObjects(const char* rootName);
    // The archive form into the object table (references by ID) and the root member list (trees),
    // taken out with getTableObject and restoreRootObject.
    bool readObjects(const char* rootName);

    // The tokenizer's error code of the last read (FXmlParser's codes), 0 after a good one.
    int32 getErrorCode() const { return errorCode; }

    // The type of the archive's own files ("Morvantic XML File", "TEXT", "xml").
    static const FFileType& getFileType();

private:
    int32 errorCode = 0;
};

// Reads the document into a fresh set and lets the object load itself from it.
bool loadObjectFromXmlStream(FStream* stream, const char* rootName, CmObject* object);
// Lets the object store itself into a fresh set and writes that as a document.
bool saveObjectToXmlStream(FStream* stream, const char* rootName, CmObject* object);
