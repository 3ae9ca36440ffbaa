#pragma once

#include "framework/attributes/FAttributeList.h"
#include "framework/object/CmObject.h"

class FStream;
class UDIBitmap;

// A reader and writer of one kind of picture file for pixel bitmaps.
class UGraphicFileHandler : public CmObject {
    CM_DECLARE_CLASS(UGraphicFileHandler, CmObject)
public:
    // The header-only flag of readBitmap: describe the file, leave the bitmap.
    static constexpr int32 kHeaderOnly = 1 << 1;

    // The attribute holder may be null; the handler stores what it learns of the file there.
    virtual bool readBitmap(UDIBitmap& bitmap, FStream& stream, int32 depth, int32 flags, FIDValueList* holder) = 0;
    virtual bool canWrite() { return false; }
    virtual bool writeBitmap(UDIBitmap& bitmap, FStream& stream) { return false; }
    virtual int32 getFourthQuery() { return 0; }
    // The message of the last failed read; null when the handler keeps none.
    virtual const char* getErrorText() { return nullptr; }
};
