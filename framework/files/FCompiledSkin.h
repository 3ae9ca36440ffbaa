#pragma once

#include "framework/object/CmTime.h"
#include "framework/foundation/FTypes.h"

class FNPath;
class FPath;
class FStream;
class FTagNode;
class UColor;
class UDIBitmap;
class UIDescription;
class UPoint;
class URect;

// The compiled-skin cache: a parsed description with its bitmaps stored as a binary file, one per
// skin source, read back instead of parsing the XML while it is valid (same format version and
// language, newer than the source and, for XML sources, than the files its header includes).
enum : int32 {
    kCompiledSkinMagic = 0x43444955, // "UIDC"
    kCompiledSkinVersion = 4106,
    kCompiledHeaderTag = 0x52444853,    // "SHDR"
    kCompiledResourcesTag = 0x43525352, // "RSRC"
    kCompiledSchemeTag = 0x4D484353,    // "SCHM"
    kCompiledTemplatesTag = 0x4C504D54, // "TMPL"
    // Follows the templates only when the skin has scripts, so a file without them keeps the four
    // sections alone and readers that stop after the templates read it as before.
    kCompiledScriptsTag = 0x50524353, // "SCRP"
    kCompiledNodeTag = 0x45444F4E,    // "NODE"
    kCompiledBitmapTag = 0x504D4252,  // "RBMP"
};

// Nodes nested deeper are refused by the tree reader, whose recursion would otherwise follow a
// hostile file down to a stack overflow.
constexpr int32 kMaxCompiledNodeDepth = 256;
// The largest pixel buffer a bitmap record may ask for.
constexpr int64 kMaxCompiledBitmapBytes = int64(256) * 1024 * 1024;

// What the readers share: the stream, and for an XML source the cache file's time and the source
// path so that included files are checked.
struct FCompiledSkinReader {
    FStream* stream = nullptr;
    bool hasTime = false;
    CmTime cacheTime;
    const FPath* source = nullptr;
    int32 depth = 0;
};

// "%08X_" of the hash of the source's folder text, its name and ".compiled", in "Compiled Skins"
// of the preferences folder; the caller releases it. Null without a source.
FNPath* compiledSkinPath(const FPath* source);
uint32 hashSkinFolder(const char* folderText);
// Written through a temporary file that replaces the cache only when complete; false when any
// part could not be written.
bool saveCompiledSkin(UIDescription* description, const FPath* source);
// Null when there is no valid cache; the caller owns the description.
UIDescription* loadCompiledSkin(const FPath* source, bool headerOnly);
bool writeCompiledSkin(FStream* stream, UIDescription* description);
UIDescription* readCompiledSkin(FCompiledSkinReader& reader, bool headerOnly);
bool writeSkinNode(FStream* stream, const FTagNode* node);
FTagNode* readSkinNode(FCompiledSkinReader& reader);
bool isIncludeNewer(FCompiledSkinReader& reader, const char* name);

// Value records; the readers answer true and leave 0 where the stream ran short.
bool readColor(FStream* stream, UColor& color);
bool writeColor(FStream* stream, const UColor& color);
bool readRect(FStream* stream, URect& rect);
bool writeRect(FStream* stream, const URect& rect);
bool readPoint(FStream* stream, UPoint& point);
bool writePoint(FStream* stream, const UPoint& point);
// compression 0 writes the raw pixel rows; above 0 the compression engine's form when one begins.
bool writeBitmap(FStream* stream, UDIBitmap* bitmap, float compression);
// A new bitmap with one reference, or null.
UDIBitmap* readBitmap(FStream* stream);
