#pragma once

#include "framework/files/FFileType.h"
#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class FPath;
class FStream;

// Reads objects of one exact class from streams of one file type and writes them to such
// streams. Filters are shared: the caller sets the stream just before each read or write.
class UFileFilter : public CmObject {
    CM_DECLARE_CLASS(UFileFilter, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UFileFilter)
public:
    static constexpr const char* kExportText = "Export";
    static constexpr const char* kCouldNotExportText = "Could not export";

    UFileFilter() = default;
    UFileFilter(FStream* stream, const char* className, const FFileType& type);
    UFileFilter(const UFileFilter& other);
    ~UFileFilter() override;

    using CmObject::read;
    using CmObject::write;

    // Fills an existing object from the stream.
    virtual bool read(CmObject* target);
    virtual bool canRead();
    virtual bool write(CmObject* object);
    virtual bool canWrite();
    // The object's exact class is the filter's.
    virtual bool handles(CmObject* object);
    virtual FFileType& getFileType();
    // The class it reads and writes, "" when empty (getClassName is the filter's own).
    virtual const char* getHandledClassName() const;
    virtual void setStream(FStream* stream);

    FStream* getStream() const { return stream; }

    // Writes the object into a file of the filter's type: at the path, or where the user chooses
    // for a null path. The file appears only once it is written whole, so a failed export leaves
    // a file that was there as it was; the user hears of the failure.
    bool exportToFile(CmObject* object, FPath* path);

private:
    FStream* stream = nullptr;
    FFileType fileType;
    FString className;
};

// Carries CmString objects as plain 8-bit text followed by one zero byte.
class UTextFilter : public UFileFilter {
    CM_DECLARE_CLASS(UTextFilter, UFileFilter)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UTextFilter)
public:
    // Bytes are gathered in chunks of this many before they join the text.
    static constexpr int32 kChunkSize = 255;

    UTextFilter();
    ~UTextFilter() override;

    using UFileFilter::read;
    using UFileFilter::write;

    // Appends the stream's bytes up to its end to the string's text; each chunk's text ends at
    // its first zero byte.
    bool read(CmObject* target) override;
    bool canRead() override { return true; }
    // The text's bytes, then one zero byte.
    bool write(CmObject* object) override;
    bool canWrite() override { return true; }
};
