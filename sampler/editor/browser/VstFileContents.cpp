/*
 * Lists the programs, folders and zones inside sampler files for the browser. openFxFile() checks
 * the file header and leaves the stream at the data, and skimPatchChunk() walks the chunk and its
 * subfolders, making nodes without loading samples. A node made for a chunk keeps its offset, so
 * that a later getChildren() can reopen the file and continue there. VstFileNode::getChildren()
 * instead loads the file into a scratch program and lists that. The stream position is shared
 * state: each reader must leave it at the end of its chunk for the next one.
 */
#include "sampler/editor/browser/VstFileContents.h"

#include "sampler/editor/browser/ImportController.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/editor/browser/VstPathFromFNPath.h"
#include "sampler/editor/browser/VstSampleNode.h"
#include "sampler/dsp/Alternate.h"
#include "sampler/engine/VsEffectSlots.h"
#include "sampler/model/VsUserParamSet.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/model/VstSamplesPool.h"
#include "sampler/plugin/VstSampler.h"
#include "sampler/files/VstFileStream.h"
#include "sampler/model/VstProgramFile.h"
#include "sampler/plugin/VstSamplerID.h"

#include "framework/object/CmContainer.h"

#include <cstring>
#include <memory>

namespace {

constexpr int32 kPatchMagic = 0x4B6F5061; // "KoPa"
constexpr int32 kZoneMagic = 0x4B6F536D;  // "KoSm"
constexpr int32 kPathMarker = 0x4B6F7270; // "Korp"
// The tests against this use <=, so 4105 is the first version accepted.
constexpr int32 kOldestVersion = 4104;
constexpr int32 kPatchHeaderSize = 2048;

// Refuses to move past the end of the file, so a wrong length in the file shows up as a failure
// here. Landing exactly on the end is allowed.
bool skip(VstFileStream* stream, int64 bytes) {
    const int64 at = stream->tell();
    return at >= 0 && bytes >= 0 && at + bytes <= stream->getSize() && stream->seek(at + bytes, 0) == at + bytes;
}

bool seekTo(VstFileStream* stream, int64 position) {
    return position >= 0 && position <= stream->getSize() && stream->seek(position, 0) == position;
}

} // namespace

// Moves the stream past one zone chunk. A given name must have room for 65 bytes and is written
// only on success.
bool VstFileContents::skimZoneChunk(VstFileStream* stream, char* name) {
    if (!stream) return false;
    const int64 start = stream->tell();
    int32 magic = 0, size = 0, version = 0, flags = 0;
    if (!stream->readInt32(magic) || magic != kZoneMagic || !stream->readInt32(size) || size < 0 ||
        !stream->readInt32(version) || version <= kOldestVersion || !stream->readInt32(flags))
        return false;
    VstPath path;
    char text[65] = {};
    int64 end = 0;
    // This version has a fixed layout: the chunk takes 4096 bytes from its start, whatever its
    // size field says.
    if (version == 4105) {
        if (!path.readBlockFromStream(*stream) || stream->read(text, 64) != 64) return false;
        end = start + 4096;
    } else {
        if (!path.readFromStream(*stream) || stream->readLine(text, 64) < 0) return false;
        // The size does not count the 8 bytes of magic and size: a chunk at 100 with size 500 ends
        // at 608.
        end = start + 8 + int64(size);
    }
    // Seeking to the end passes the zone's remaining fields unread and puts the stream on the next
    // chunk.
    if (!seekTo(stream, end)) return false;
    text[64] = 0;
    if (name) std::memcpy(name, text, 65);
    return true;
}

namespace {

// The sections after a patch's folders in the layouts that the chunk's size does not close
// (4113-4115): steal modes, an optional alternate section, two effect-slot chunks and, from 4115,
// a user-parameter set, each passed with its own reader.
bool passTrailingSections(VstFileStream* stream, int32 version, int32 voiceGroups) {
    if (!skip(stream, 2 + 4 * int64(voiceGroups))) return false;
    const int64 marked = stream->tell();
    int16 alternateMarker = 0;
    if (!stream->readInt16(alternateMarker)) return false;
    // A value above 1 is no marker but the start of the next section, so the two bytes are given
    // back. With 0 or less there is no alternate section and the stream stays behind the marker.
    if (alternateMarker > 1) {
        if (!seekTo(stream, marked)) return false;
    } else if (alternateMarker == 1) {
        Alternate scratch;
        if (!scratch.readFromStream(*stream)) return false;
    }
    // The scratch object is read twice only to move the stream over both effect chunks; its
    // content is dropped.
    VsEffectSlots effects(4, 4);
    if (!effects.readFromStream(*stream) || !effects.readFromStream(*stream)) return false;
    if (version > 4114) {
        VsUserParamSet parameters;
        if (!parameters.read(*stream)) return false;
    }
    return true;
}

// The patch skim; false when the chunk cannot be read. A node for the chunk in *node when a parent
// and no children are given.
bool skimPatch(VstFileStream* stream, BrowserNode* parent, CmContainer* children, int32 depth, VstPatchNode** node) {
    using namespace VstFileContents;
    // The depth limit bounds the recursion for files that nest folders very deeply.
    if (!stream || depth > kMaxDepth) return false;
    const int64 start = stream->tell();
    int32 magic = 0, size = 0, version = 0, ignored = 0, zones = 0, folders = 0;
    if (!stream->readInt32(magic) || magic != kPatchMagic || !stream->readInt32(size) || size < 0 ||
        !stream->readInt32(version) || version <= kOldestVersion || !stream->readInt32(ignored) ||
        !stream->readInt32(zones) || !stream->readInt32(folders) || zones < 0 || folders < 0)
        return false;
    const int64 end = start + 8 + int64(size);
    for (int i = 0; i < 3; i++)
        if (!stream->readInt32(ignored)) return false;
    // Versions up to 4107 store no counts, so these fixed ones apply and a single unused integer
    // is passed instead.
    int32 a = 8, b = 16;
    if (version > 4107) {
        int16 countA = 0, countB = 0;
        if (!stream->readInt16(countA) || !stream->readInt16(countB) || countA < 0 || countB < 0) return false;
        a = countA;
        b = countB;
    } else if (!stream->readInt32(ignored)) {
        return false;
    }
    char name[65] = {};
    // With the fixed counts 8 and 16 this passes (16 + 64) * 4 + 8 = 328 bytes to reach the name.
    if (!skip(stream, (int64(b) + 8 * int64(a)) * 4 + 8) || stream->read(name, 64) != 64) return false;
    if (!name[0]) std::strcpy(name, "Default");
    // Zones start at a fixed distance from the chunk's start, so header fields not read above do
    // not matter.
    if (!seekTo(stream, start + kPatchHeaderSize)) return false;
    // Beyond the model's limits the file is not one the sampler wrote.
    if (zones > kMaxZones || folders > kMaxFolders) return false;

    for (int32 z = 0; z < zones; z++) {
        char zoneName[65] = {};
        if (!skimZoneChunk(stream, children ? zoneName : nullptr)) return false;
        // The program reader keeps the zones in file order, so the chunk's place is the zone's index.
        if (children) children->add(new VstSampleNode(parent, zoneName, z));
    }
    for (int32 f = 0; f < folders; f++) {
        VstPatchNode* folder = nullptr;
        // A listed folder is skimmed with the parent but no child list, so it yields one node and
        // its own content is only passed over. Without a child list the parent is withheld too,
        // and deeper folders make no nodes.
        if (!skimPatch(stream, children ? parent : nullptr, nullptr, depth + 1, &folder)) return false;
        if (folder) children->add(folder);
    }
    // Later layouts are passed by the chunk's length; those before 4113 end here.
    if (version > 4115) {
        if (!seekTo(stream, end)) return false;
    } else if (version > 4112 && !passTrailingSections(stream, version, b)) {
        return false;
    }
    // Made only after the whole chunk has been passed, so a failed skim leaves no node behind. A
    // direct child of a bank is a program, any other a folder.
    if (parent && !children && node) {
        *node =
            parent->isTypeOf("VstBankNode") ? new VstPatchProgramNode(parent, name) : new VstPatchNode(parent, name);
        (*node)->setChunkOffset(int32(start));
    }
    return true;
}

} // namespace

// With a child list the result is null even on success, as the content goes into the list. Only a
// call with a parent and no list can take null as failure.
VstPatchNode* VstFileContents::skimPatchChunk(VstFileStream* stream, BrowserNode* parent, CmContainer* children,
                                              int32 depth) {
    VstPatchNode* node = nullptr;
    if (!skimPatch(stream, parent, children, depth, &node)) releaseObject(node);
    return node;
}

void VstFileContents::readStoredPath(VstFileNode* node, VstFileStream* stream) {
    if (!node || !stream) return;
    // Cleared first, so a file without a valid stored path does not leave the node with an earlier
    // one.
    node->setStoredPath(nullptr);
    int32 marker = 0, length = 0;
    if (!stream->readInt32(marker) || marker != kPathMarker || !stream->readInt32(length) || length <= 0) return;
    VstPath stored;
    if (stored.readFromStream(*stream)) node->setStoredPath(stored.getPath());
}

// On success the caller owns the open stream and must close and delete it. It stands just after
// the chunk size: at byte 60 for a program (7 integers, 28 bytes of name, the size) and at 160 for
// a bank, which has 128 bytes in place of the name.
VstFileStream* VstFileContents::openFxFile(const FPath* path, int32 fxMagic) {
    if (!path) return nullptr;
    VstPathFromFNPath native(path);
    auto stream = std::make_unique<VstFileStream>(&native);
    if (!stream->open(VstFileStream::kModeRead)) return nullptr;
    const uint16 one = 1;
    // These files store integers with the high byte first, so bytes are swapped on a machine that
    // stores the low byte first.
    stream->setByteSwap(*reinterpret_cast<const uint8*>(&one) == 1);
    stream->setReadAhead(true);
    int32 magic = 0, size = 0, kind = 0, version = 0, id = 0, pluginVersion = 0, count = 0, chunkSize = 0;
    // The && chain also fixes the reading order: each call takes the next header field, so the
    // terms cannot be rearranged.
    bool ok = stream->readInt32(magic) && magic == kFxFileMagic && stream->readInt32(size) && stream->readInt32(kind) &&
              kind == fxMagic && stream->readInt32(version) && stream->readInt32(id) && VstSamplerID().isPluginID(id) &&
              stream->readInt32(pluginVersion) && stream->readInt32(count);
    if (ok && fxMagic == kFxProgramMagic) {
        char programName[28];
        ok = stream->read(programName, 28) == 28;
    } else if (ok) {
        ok = count >= 0 && skip(stream.get(), 128);
    }
    ok = ok && stream->readInt32(chunkSize);
    if (!ok) {
        stream->close();
        return nullptr;
    }
    return stream.release();
}

// --- the nodes' contents ---

VstFileStream* VstProgramNode::openStream() {
    return VstFileContents::openFxFile(path, kFxProgramMagic);
}

VstFileStream* VstBankNode::openStream() {
    return VstFileContents::openFxFile(path, kFxBankMagic);
}

namespace {

// Closes the stream before deleting it on every way out of the getChildren() methods that hold
// one.
struct StreamCloser {
    void operator()(VstFileStream* stream) const {
        stream->close();
        delete stream;
    }
};
using OwnedStream = std::unique_ptr<VstFileStream, StreamCloser>;

constexpr int32 kGlobalMagic = 0x4B6F476C; // "KoGl"
constexpr int32 kStoredPathOffset = 824;

} // namespace

void VstProgramNode::getChildren(CmContainer& out) {
    if (VstFileNode::areProgramChildrenHidden()) return;
    OwnedStream stream(openStream());
    if (!stream) return;
    // The patch chunk follows the file header directly, so the position after opening is the
    // chunk's offset.
    chunkOffset = int32(stream->tell());
    VstFileContents::skimPatchChunk(stream.get(), this, &out);
    // The stored path comes right behind the patch chunk, so this depends on the skim having
    // stopped at the chunk's end.
    VstFileContents::readStoredPath(this, stream.get());
}

void VstBankNode::getChildren(CmContainer& out) {
    OwnedStream stream(openStream());
    if (!stream) return;
    const int64 bank = stream->tell();
    int32 magic = 0, size = 0, version = 0, ignored = 0, headerLength = 0, programs = 0;
    if (!stream->readInt32(magic) || !VstSamplerID().isCompatibleID(magic) || !stream->readInt32(size) ||
        !stream->readInt32(version) || version <= kOldestVersion || !stream->readInt32(ignored) ||
        !stream->readInt32(headerLength) || headerLength < 0 || !skip(stream.get(), 36) ||
        !stream->readInt32(programs) || programs < 0)
        return;
    // As with the other chunks, the 8 bytes of magic and size come on top of the length.
    const int64 global = bank + int64(headerLength) + 8;
    int32 globalSize = 0;
    if (!seekTo(stream.get(), global) || !stream->readInt32(magic) || magic != kGlobalMagic ||
        !stream->readInt32(globalSize) || globalSize < 0)
        return;
    // The stored path exists only in a global chunk that reaches past byte 824, which takes a
    // globalSize of at least 817.
    if (int64(globalSize) + 8 > kStoredPathOffset && seekTo(stream.get(), global + kStoredPathOffset))
        VstFileContents::readStoredPath(this, stream.get());
    // An absolute seek, because reading the stored path may have left the stream anywhere in the
    // chunk.
    if (!seekTo(stream.get(), global + int64(globalSize) + 8)) return;
    for (int32 p = 0; p < std::min(programs, VstFileContents::kMaxPrograms); p++) {
        VstPatchNode* node = VstFileContents::skimPatchChunk(stream.get(), this, nullptr);
        // After a failed skim the start of the next program is unknown, so listing stops and the
        // programs found so far stay.
        if (!node) break;
        out.add(node);
    }
}

void VstPatchNode::getChildren(CmContainer& out) {
    OwnedStream stream(openStream());
    if (!stream || !seekTo(stream.get(), chunkOffset)) return;
    VstFileContents::skimPatchChunk(stream.get(), this, &out);
}

void VstFileNode::getChildren(CmContainer& out) {
    ImportController* controller = path ? ImportController::find(this) : nullptr;
    VstSampler* sampler = controller ? controller->getSampler() : nullptr;
    if (!sampler || !sampler->getSamplesPool()) return;
    setLoadedProgram(nullptr);
    auto* scratch = new VstSamplerPatch(sampler, nullptr, nullptr);
    setLoadedProgram(scratch);
    // Gives up the creating reference; from here on the node's hold on its loaded program must
    // keep scratch alive.
    scratch->release();
    VstSamplesPool* pool = sampler->getSamplesPool();
    // The pool is scoped to scratch for the load and the unload alone; an early return added
    // before the reset would leave the scope set.
    pool->setScope(scratch);
    VstPathFromFNPath file(path);
    loadInto(&file, scratch, sampler);
    // Listing loads nothing: what the import loaded goes again.
    scratch->unloadSamplesExcept(nullptr, false, true);
    pool->setScope(nullptr);
    const bool bank = isTypeOf("VstBankNode");
    for (int32 f = 0; f < scratch->getChildCount(); f++) {
        VstSamplerPatch* folder = scratch->getChild(f);
        if (!folder) continue;
        out.add(bank ? new VstPatchProgramNode(this, folder) : new VstPatchNode(this, folder));
    }
    for (int32 z = 0; z < scratch->getZoneCount(); z++) {
        VstSample* zone = scratch->getZone(z);
        if (!zone) continue;
        char name[VstSampleParameters::kNameSize + 1] = {};
        zone->getName(name);
        // Null zones are skipped but still counted, so z remains the zone's index in the program.
        out.add(new VstSampleNode(this, name, z));
    }
}
