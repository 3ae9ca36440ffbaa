#pragma once

#include "framework/files/FFileType.h"
#include "framework/object/CmLinkedList.h"

class CmIterator;
class FStream;
class UFileFilter;
class UObjectFilter;

// The process-wide registry of object filters (one class into another) and file filters (a
// class to and from a file type), asked in registration order. Data packages, the clipboard and
// drag and drop convert through it without the sender and the receiver knowing each other.
// Main thread only.
class UConverter : public CmObject {
    CM_DECLARE_CLASS(UConverter, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    UConverter();
    ~UConverter() override;
    UConverter(const UConverter&) = delete;
    UConverter& operator=(const UConverter&) = delete;
    CmObject* clone() const override { return nullptr; }

    // The filter's creation reference goes to the converter; false for null.
    bool addObjectFilter(UObjectFilter* filter);
    bool addFileFilter(UFileFilter* filter);
    // The filter's reference goes back to the caller; false when it is not registered.
    bool removeObjectFilter(UObjectFilter* filter);
    bool removeFileFilter(UFileFilter* filter);
    // New iterators the caller deletes.
    CmIterator* newObjectFilterIterator() const;
    CmIterator* newFileFilterIterator() const;

    // A new object of (a class derived from) className, or null.
    CmObject* convert(CmObject* object, const char* className);
    // The first filter that would be asked; it may still make nothing.
    UObjectFilter* findObjectFilter(CmObject* object, const char* className) const;
    bool canConvert(CmObject* object, const char* className) const;

    // A new owning list of the distinct file types the object can be written as, in filter
    // order; null when there is none. The caller deletes it.
    CmLinkedList* getExportFileTypes(CmObject* object) const;
    // By exact class name and/or type; null with neither.
    UFileFilter* findFileFilter(const char* className, const FFileType* type) const;
    bool canRead(const FFileType& type, const char* className) const;
    // A new object of className read from the stream by the filter of its file type; null on
    // failure.
    CmObject* importObject(FStream* stream, const char* className);
    // For the object's exact class and/or the type; null with neither.
    UFileFilter* findExportFilter(CmObject* object, const FFileType* type) const;
    bool canExport(CmObject* object, const FFileType* type) const;
    // The export filter, asked whether it can read instead when read is true.
    bool checkExportFilter(bool read, CmObject* object, const FFileType* type) const;
    // Writes the object through the export filter for the stream's file type.
    bool exportObject(CmObject* object, FStream* stream);

    // The start-up hook "UConverter": registers the text filter once.
    static bool registerTextFilter();

    static UConverter* instance;
    static FFileType textFileType;

private:
    CmLinkedList objectFilters;
    CmLinkedList fileFilters;
};
