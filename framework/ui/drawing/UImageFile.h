#pragma once

#include "framework/foundation/FTypes.h"

class CmObject;
class FPath;
class FStream;
class UDIBitmap;

// Writes the bitmap to the stream by the handler of the stream's file type, else as BMP. With
// askSettings and a handler that has settings, the "Image Options" dialog runs first and a
// cancel writes nothing; a failed write then shows the handler's reason. True when written.
bool writeImage(UDIBitmap* bitmap, FStream* stream, bool askSettings, int32 option);
// The same into a file: the options are asked for before the file is touched, the picture goes
// to a temporary file beside it, and only a complete write replaces the file, so a cancel or a
// failure leaves an existing file as it was.
bool writeImageFile(UDIBitmap* bitmap, FPath* path, bool askSettings, int32 option);

// The open dialog for every readable picture type, starting with "All Readable Documents", with
// a preview when asked; the chosen path (the caller's reference) or null.
FPath* chooseImageFile(const char* title, bool withPreview);
// The save dialog for every writable picture type, starting with BMP; startPath only when it is
// a native path. The chosen path (the caller's reference) or null.
FPath* chooseImageSavePath(const char* title, FPath* startPath, CmObject* customView);
