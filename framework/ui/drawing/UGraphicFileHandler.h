#pragma once

#include "framework/attributes/FAttributeList.h"
#include "framework/object/CmObject.h"

class CmLinkedList;
class FFileType;
class FStream;
class UDIBitmap;
class UView;

// A reader and writer of one kind of picture file for pixel bitmaps.
class UGraphicFileHandler : public CmObject {
    CM_DECLARE_CLASS(UGraphicFileHandler, CmObject)
public:
    // The header-only flag of readBitmap: describe the file, leave the bitmap.
    static constexpr int32 kHeaderOnly = 1 << 1;

    // Reads the picture at the stream's position into the bitmap, giving it size and pixels. The
    // attribute holder may be null; the handler stores what it learns of the file there.
    virtual bool readBitmap(UDIBitmap& bitmap, FStream& stream, int32 depth, int32 flags, FIDValueList* holder) = 0;
    virtual bool canWrite() { return false; }
    // Writes the bitmap in the handler's format; option is the caller's, 0 for the defaults.
    virtual bool writeBitmap(UDIBitmap& bitmap, FStream& stream, int32 option) { return false; }
    // The view with the format's write settings for the "Image Options" dialog, which takes a
    // reference of its own; null when the format has none.
    virtual UView* getSettingsView() { return nullptr; }
    // The reason of the last failure; null or empty when the handler keeps none.
    virtual const char* getErrorText() { return nullptr; }
};

// The module-wide table of picture types and their handlers, made on first use with the BMP and
// platform handlers registered. The table takes over the caller's reference to the handler; a
// type equal to a registered one is refused and the handler released.
bool registerGraphicHandler(const FFileType& type, UGraphicFileHandler* handler);
UGraphicFileHandler* findGraphicHandler(const FFileType* type);
// Appends the registered types (the table's own objects: the list must not own them) in table
// order, never the importer type; with writableOnly only those whose handler can write.
void collectGraphicFileTypes(CmLinkedList& list, bool writableOnly);
// "Meta Bitmap Importer": its handler reads any picture whose type has no handler of its own.
FFileType& getGraphicImporterType();
