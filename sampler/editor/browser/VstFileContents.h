#pragma once

#include "framework/foundation/FTypes.h"

class BrowserNode;
class CmContainer;
class FPath;
class VstFileNode;
class VstFileStream;
class VstPatchNode;

// Quick readers of the chunks in program and bank files: names, counts and positions only,
// everything else jumped over. Counts are capped at the model's limits and a reader stops at the
// first chunk it cannot skim, whatever the file claims.
namespace VstFileContents {
constexpr int32 kMaxZones = 2048;
constexpr int32 kMaxFolders = 128;
constexpr int32 kMaxPrograms = 128;
constexpr int32 kMaxDepth = 64;

// Listing (children given): the zones as zone nodes of parent, then the folders. Passing (no
// children): a new node for the chunk when a parent is given. Null when the chunk cannot be read.
VstPatchNode* skimPatchChunk(VstFileStream* stream, BrowserNode* parent, CmContainer* children, int32 depth = 0);
// The zone's name into name (64 bytes) when given; false when the chunk cannot be read.
bool skimZoneChunk(VstFileStream* stream, char* name);
// The "Korp" trailer into the node's stored path.
void readStoredPath(VstFileNode* node, VstFileStream* stream);
// A stream on the file at the chunk after a program ("FPCh") or bank ("FBCh") header of ours;
// null for any other file. The caller closes and deletes it.
VstFileStream* openFxFile(const FPath* path, int32 fxMagic);
} // namespace VstFileContents
