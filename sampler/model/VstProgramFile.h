#pragma once

#include "framework/foundation/FTypes.h"

class VstPath;
class VstSampler;
struct VsPatchCategory;

// The magics of the file and of its two kinds, big-endian in the file.
constexpr int32 kFxFileMagic = 0x43636E4B;    // "CcnK"
constexpr int32 kFxProgramMagic = 0x46504368; // "FPCh"
constexpr int32 kFxBankMagic = 0x46424368;    // "FBCh"

// Program ("FPCh") and bank ("FBCh") files: a big-endian "CcnK" header, then the chunk data,
// which for a program begins with its patch chunk. The plug-in ID must be one the sampler
// accepts; without a sampler any ID is taken.
bool isProgramFile(const VstPath* path, const VstSampler* sampler);
bool isBankFile(const VstPath* path, const VstSampler* sampler);
// Reads, or with write stores in place, the category pair of the patch chunk that begins a
// program file's chunk data, in that chunk's own byte order. False for a file that does not open,
// another header, or chunk data too short to hold a patch chunk's categories.
bool programFileCategory(const VstPath* path, VsPatchCategory& category, bool write, const VstSampler* sampler);
// The archive descriptions' category hook: programFileCategory without sampler, reading.
bool readProgramFileCategory(const VstPath& url, VsPatchCategory& out);
