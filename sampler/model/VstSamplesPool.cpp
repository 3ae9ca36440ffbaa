/*
 * Manages what the zones of a sampler share: the list of file paths, the streamer that reads
 * samples, and the engine and streaming settings. A setting is stored or passed to the streamer
 * and, where zones depend on it, taken to them through forEachZone. The search methods look for
 * the files of zones whose samples are missing, hand each hit to bindFound, and count the zones
 * still unresolved; a count of zero is success.
 */
#include "sampler/model/VstSamplesPool.h"

#include "sampler/dsp/CountedMemory.h"
#include "sampler/editor/VsContentDatabase.h"
#include "sampler/editor/VstProgressDialog.h"
#include "sampler/files/AFileStream.h"
#include "sampler/files/AFileStreamer.h"
#include "sampler/files/DirectoryWalker.h"
#include "sampler/files/VstPath.h"
#include "sampler/model/VstSample.h"
#include "sampler/model/VstSampleIterator.h"
#include "sampler/model/VstSamplerPatch.h"
#include "sampler/plugin/VstSampler.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Every zone of a tree, in the iterator's order.
template <class F> void forEachZone(VstSamplerPatch* tree, F f) {
    // f ends the walk by returning false; a null tree counts as one without zones.
    if (!tree) return;
    VstSampleIterator it(tree);
    while (VstSample* zone = it.next())
        if (!f(zone)) return;
}

// Stands in for the measured free memory when the preload time shrinks, so that a low reading
// cannot hold up reloads that will need less.
constexpr uint64 kShrinkBudget = 999999999999ull;

} // namespace

VstSamplesPool::VstSamplesPool(VstSamplerPatch* rootPatch, void* owner) : root(rootPatch) {
    streamer = new AFileStreamer(44100.0, owner, 1.6, 160, true);
}

VstSamplesPool::~VstSamplesPool() {
    // The entries carry only their zones' references: an entry still listed belongs to a zone that
    // outlives the pool, which must not free it under that zone. It is only unlinked.
    while (files) {
        VstPath* entry = files;
        files = entry->getNext();
        entry->setNext(nullptr);
    }
    if (streamer) streamer->release();
}

// --- zones and files

VstSample* VstSamplesPool::createSample(VstSamplerPatch* owner) {
    VstSample* zone = new VstSample(this, sampleRate, blockSize);
    zone->setPatch(owner);
    zoneCount++;
    return zone;
}

void VstSamplesPool::releaseSample(VstSample* zone) {
    if (!zone) return;
    zone->release();
    zoneCount--;
}

VstPath* VstSamplesPool::acquireFile(const VstPath* path, bool create) {
    // Equal paths share one entry, and the caller gets a reference that must go back through
    // releaseFile. create matters only for a null path: a path that is not listed gets an entry
    // either way.
    if (path) {
        for (VstPath* entry = files; entry; entry = entry->getNext())
            if (entry->isEqual(path)) {
                entry->addRef();
                return entry;
            }
    } else if (!create) {
        return nullptr;
    }
    VstPath* entry = path ? new VstPath(*path) : new VstPath;
    entry->setNext(files);
    files = entry;
    fileCount++;
    return entry;
}

void VstSamplesPool::releaseFile(VstPath* entry) {
    if (!entry) return;
    // The list holds no reference of its own, so a count of 1 means the caller's is the last one.
    // The entry has to leave the list before release() frees it, or the list would point at freed
    // memory.
    if (entry->getRefCount() == 1) {
        VstPath* previous = nullptr;
        for (VstPath* e = files; e; previous = e, e = e->getNext()) {
            if (e != entry) continue;
            if (previous)
                previous->setNext(e->getNext());
            else
                files = e->getNext();
            entry->setNext(nullptr);
            fileCount--;
            break;
        }
    }
    entry->release();
}

AFileStream* VstSamplesPool::openStream(const VstPath* path) {
    return new AFileStream(streamer, path);
}

void VstSamplesPool::closeStream(AFileStream* stream) {
    if (stream) stream->release();
}

int32 VstSamplesPool::getOutputChannelCount() const {
    VstSampler* sampler = root ? root->getSampler() : nullptr;
    return sampler ? sampler->getOutputCount(0) : 0;
}

// --- engine and streaming settings

void VstSamplesPool::setSampleRate(double rate) {
    if (rate == sampleRate) return;
    sampleRate = rate;
    if (streamer) streamer->setSampleRate(rate);
    forEachZone(getScope(), [&](VstSample* zone) {
        zone->setSampleRate(rate);
        return true;
    });
    // The streamer already has the new rate here, which setPreloadTime reads. The seconds have not
    // changed, so force is needed to reload the samples, whose preloads cover a different number
    // of frames at the new rate.
    setPreloadTime(preloadSeconds, true);
}

void VstSamplesPool::setBlockSize(int32 frames) {
    if (frames == blockSize) return;
    blockSize = frames;
    forEachZone(getScope(), [&](VstSample* zone) {
        zone->setBlockSize(frames);
        return true;
    });
}

double VstSamplesPool::setPreloadTime(double seconds, bool force) {
    if (!streamer) return preloadSeconds;
    // The order protects the streams: stop the streamer, hold each stream, wait for running reads,
    // reload, let go, start again. Reloading earlier could replace data that a read or an audio
    // block is still using.
    streamer->stop();
    forEachZone(getScope(), [](VstSample* zone) {
        if (zone->getStream()) zone->getStream()->hold(true);
        return true;
    });
    // The reads and the audio block still running finish before the streams reload; the pause
    // is only their limit.
    if (settlePause > 0) streamer->waitForQuiet(settlePause);
    seconds = std::clamp(seconds, kMinPreloadSeconds, kMaxPreloadSeconds);
    const double rate = streamer->getSampleRate();
    // Below the streamer's smallest preload, that minimum is lowered and the time is rounded down
    // to whole frames: 0.0101 s at 44100 is 445.41, so 445 frames and about 0.01009 s.
    if (rate > 0.0 && seconds < double(streamer->getMinPreloadFrames()) / rate) {
        const int32 frames = int32(rate * seconds);
        streamer->setMinPreloadFrames(frames);
        seconds = double(frames) / rate;
    }
    if (seconds != preloadSeconds || force) {
        const bool shrinks = preloadSeconds > seconds;
        AFileStreamer::setPreloadBudget(shrinks ? kShrinkBudget : getFreeMemory());
        preloadSeconds = seconds;
        streamer->setPreloadTime(seconds);
        int32 count = 0;
        forEachZone(getScope(), [&](VstSample* zone) {
            if (!zone->getStream()) return true;
            zone->reloadSample();
            // Growing preloads use up memory, so the budget is measured anew after every 50
            // reloaded streams; with 120 streams that happens after 50 and 100.
            if (!shrinks && ++count >= 50) {
                count = 0;
                AFileStreamer::setPreloadBudget(getFreeMemory());
            }
            return true;
        });
        AFileStreamer::setPreloadBudget(0);
    }
    forEachZone(getScope(), [](VstSample* zone) {
        if (zone->getStream()) zone->getStream()->hold(false);
        return true;
    });
    streamer->start();
    return preloadSeconds;
}

void VstSamplesPool::setVoiceBufferCount(int32 count, bool force) {
    count = std::clamp(count, kMinVoiceBuffers, kMaxVoiceBuffers);
    if (count == voiceBufferCount && !force) return;
    voiceBufferCount = count;
    if (streamer) streamer->setBufferCount(count);
}

void VstSamplesPool::setVoiceBufferSize(int32 bytes) {
    if (!streamer) return;
    // The streams work out their frames per buffer from this size, so it is set before they are
    // told to update.
    streamer->setBufferSize(bytes);
    forEachZone(getScope(), [](VstSample* zone) {
        if (zone->getStream()) zone->getStream()->updateFramesPerBuffer();
        return true;
    });
}

int32 VstSamplesPool::getVoiceBufferSize() const {
    return streamer ? streamer->getBufferBytes() : 0;
}

void VstSamplesPool::waitForStreamer(int32 milliseconds) {
    if (streamer) streamer->waitUntilIdle(milliseconds);
}

void VstSamplesPool::resetStreamRequests() {
    if (streamer) streamer->clearActiveSet();
}

// --- statistics

bool VstSamplesPool::takeBufferShortage() {
    return streamer && streamer->takeNotEnoughBuffers();
}

int32 VstSamplesPool::getStartBufferCount() const {
    return streamer ? streamer->getStartBufferCount() : 0;
}

int64 VstSamplesPool::getStartBufferBytes() const {
    return streamer ? streamer->getStartBufferBytes() : 0;
}

int64 VstSamplesPool::getStreamBufferBytes() const {
    if (!streamer) return 0;
    const AFsBufferPool* buffers = streamer->getPool();
    // size is 64 bits wide to keep the product from overflowing: 40000 buffers of 65536 bytes are
    // 2621440000 bytes, above the int32 limit. Without a pool the count is 0, and so is the
    // result.
    const int64 size = buffers ? streamer->getBufferBytes() : AFileStreamer::kDefaultBufferBytes;
    return int64(buffers ? buffers->getBufferCount() : 0) * size;
}

bool VstSamplesPool::takeDiskActivity() {
    return streamer && streamer->takeDiskActivity();
}

bool VstSamplesPool::takeDropout() {
    return streamer && streamer->takeDropout();
}

int32 VstSamplesPool::getPendingDiskRequests() const {
    return streamer ? streamer->getPendingRequests() : 0;
}

// --- missing samples

namespace {

bool isMissing(const VstSample* zone, bool checkFiles) {
    // Either the zone's own record is asked, or the disk; with checkFiles a zone without a path
    // counts as missing too.
    if (!checkFiles) return zone->isSampleMissing();
    const VstPath* path = zone->getSamplePath();
    return !path || !path->exists();
}

} // namespace

bool VstSamplesPool::isAnySampleMissing(bool checkFiles) {
    return findMissingSample(checkFiles) != nullptr;
}

VstSample* VstSamplesPool::findMissingSample(bool checkFiles) {
    VstSample* missing = nullptr;
    forEachZone(getScope(), [&](VstSample* zone) {
        if (!zone->isPurged() && isMissing(zone, checkFiles)) missing = zone;
        return !missing;
    });
    return missing;
}

int32 VstSamplesPool::countMissingSamples(bool checkFiles) {
    int32 count = 0;
    forEachZone(getScope(), [&](VstSample* zone) {
        if (!zone->isPurged() && isMissing(zone, checkFiles)) count++;
        return true;
    });
    return count;
}

int32 VstSamplesPool::countMissingInProgram(VstSamplerPatch* program) {
    if (!program) return 0;
    int32 count = 0;
    forEachZone(getScope(), [&](VstSample* zone) {
        VstSamplerPatch* owner = zone->getPatch();
        // Ownership is compared at program level, so zones in folders below the program count as
        // well.
        if (owner && owner->getProgram() == program && !zone->isPurged() && zone->isSampleMissing()) count++;
        return true;
    });
    return count;
}

void VstSamplesPool::adjustFileName(char* name, int32 size, int32 mode) {
    if (!name || size <= 0) return;
    const size_t length = std::strlen(name);
    char* dot = nullptr;
    // Recognises extensions of three or four letters: in "kick.wav" the dot is 4 from the end, in
    // "kick.aiff" 5. Names under five characters are treated as having none.
    if (length >= 5) {
        if (name[length - 4] == '.') dot = name + length - 4;
        if (name[length - 5] == '.') dot = name + length - 5;
    }
    auto append = [&](char* at, const char* extension) {
        const size_t room = size_t(size) - size_t(at - name);
        if (std::strlen(extension) < room) std::strcpy(at, extension);
    };
    // Mode 1 swaps .wav and .aif, 2 removes the extension, 3 and 4 make it .aif or .wav, and other
    // values such as 0 keep the name. With mode 4, "kick.flac" and "kick" both become "kick.wav".
    switch (mode) {
    case 1: {
        if (!dot) return;
        char* found = std::strstr(name, ".wav");
        const char* replacement = ".aif";
        if (!found) {
            found = std::strstr(name, ".aif");
            replacement = ".wav";
        }
        if (found) {
            std::memcpy(found, replacement, 4);
            // Cuts what followed the four characters, so "kick.aiff" becomes "kick.wav" and not
            // "kick.wavf".
            found[4] = 0;
        }
        return;
    }
    case 2:
        if (dot) *dot = 0;
        return;
    case 3:
    case 4:
        if (dot) *dot = 0;
        append(name + std::strlen(name), mode == 3 ? ".aif" : ".wav");
        return;
    default:
        return;
    }
}

bool VstSamplesPool::isConsidered(const VstSample* zone, bool all) const {
    return !zone->isPurged() && (all || zone->isSampleMissing());
}

void VstSamplesPool::tickEditor() const {
    if (VstSampler* sampler = root ? root->getSampler() : nullptr) sampler->editorBusyTick();
}

void VstSamplesPool::bindFound(VstSample* zone, const VstPath& path) {
    tickEditor();
    zone->setSamplePath(&path);
}

bool VstSamplesPool::searchFolderFlat(const VstPath* folder, int32 mode, bool all, VstProgressDialog* dialog) {
    if (!folder) return false;
    // The path needs a last name part, which setName replaces for each zone in turn; this is why
    // the callers in the folder search end their paths in kPlaceholder.
    VstPath candidate(*folder);
    int32 unresolved = 0;
    int32 handled = 0;
    forEachZone(getScope(), [&](VstSample* zone) {
        if (!isConsidered(zone, all)) return true;
        // Counted before the cancel test, so a search canceled here reports false.
        unresolved++;
        if (dialog) {
            if (dialog->isCanceled()) return false;
            dialog->setValue(handled);
        }
        handled++;
        const VstPath* path = zone->getSamplePath();
        char fileName[VstPath::kBufferSize] = {};
        if (!path || !path->getName(fileName)) return true;
        adjustFileName(fileName, sizeof fileName, mode);
        if (candidate.setName(fileName) && candidate.exists()) {
            bindFound(zone, candidate);
            unresolved--;
        }
        return true;
    });
    return unresolved == 0;
}

bool VstSamplesPool::searchFolderTree(const VstPath* folder, const uint8* cancel, int32 mode, bool all,
                                      VstProgressDialog* dialog, int32 depth) {
    if (searchFolderFlat(folder, mode, all, dialog)) return true;
    // The limit is tested after the flat search, so a folder one level beyond kMaxSearchDepth is
    // still looked through, but not its subfolders.
    if (!folder || depth > kMaxSearchDepth) return false;
    VstPath base(*folder);
    base.setName("");
    DirectoryWalker walker(base, DirectoryWalker::kFolders);
    VstPath sub;
    while ((!cancel || *cancel != 1) && walker.next(sub)) {
        VstPath next(sub);
        // Gives the flat search a name to replace; without it setName would replace the
        // subfolder's own name.
        next.appendName(kPlaceholder);
        if (dialog) {
            if (dialog->isCanceled()) return false;
            dialog->setValue(0);
            dialog->setText(sub.getPath());
        }
        if (searchFolderTree(&next, cancel, mode, all, dialog, depth + 1)) return true;
    }
    return false;
}

bool VstSamplesPool::searchFolder(const VstPath* folder, const uint8* cancel, int32 mode, bool all,
                                  VstProgressDialog* dialog) {
    if (!folder || !folder->getPath()) return false;
    std::string text = folder->getPath();
    // A plain folder is turned into a path with a last name: "/kits" and "/kits/" both become
    // "/kits/" followed by kPlaceholder.
    if (text.find("/filename") == std::string::npos) {
        if (text.empty() || text.back() != '/') text += '/';
        text += kPlaceholder;
    }
    VstPath start;
    if (!start.setPathText(text.c_str())) return false;
    // The budget covers the samples that are loaded as files are bound, and goes back to 0 whether
    // or not the search succeeds.
    AFileStreamer::setPreloadBudget(getFreeMemory());
    const bool found = searchFolderTree(&start, cancel, mode, all, dialog, 0);
    AFileStreamer::setPreloadBudget(0);
    return found;
}

namespace {

// The folder of a file's text: cut at its last '/', one more trailing '/' removed.
std::string folderOf(const char* text, bool* isRoot) {
    std::string s(text ? text : "");
    if (s.size() > 2048) s.resize(2048);
    const size_t slash = s.rfind('/');
    if (isRoot) *isRoot = slash == 0;
    // A file directly under the root comes back whole, with isRoot set, and callers must handle
    // it: "/kick.wav" stays as it is, whereas "/kits/a/kick.wav" gives "/kits/a".
    if (slash == std::string::npos || slash == 0) return s;
    s.resize(slash);
    if (!s.empty() && s.back() == '/') s.pop_back();
    return s;
}

} // namespace

bool VstSamplesPool::relocateRelative(const VstPath* newFile, const VstPath* oldFile, const VstPath* fallbackNewFile,
                                      const uint8* cancel, int32 mode, bool all, VstProgressDialog* dialog) {
    // Without an old file there is no move to derive, so only the new file's folder is searched,
    // with the names unchanged.
    if (!oldFile) return newFile ? searchFolderFlat(newFile, 0, all, dialog) : false;
    if (!newFile) newFile = fallbackNewFile;
    if (!newFile) return false;
    bool oldIsRoot = false;
    std::string oldDir = folderOf(oldFile->getPath(), &oldIsRoot);
    std::string newDir = folderOf(newFile->getPath(), nullptr);
    if (oldIsRoot) oldDir.assign(1, '/');
    if (!oldIsRoot) {
        // Drops the ending both folders share to find what was moved: "/old/lib/drums" and
        // "/new/lib/drums" shrink to "/old" and "/new". A zone at "/old/lib/snare/a.wav" is then
        // looked for at "/new/lib/snare/a.wav", although it lies outside the drums folder.
        const size_t shorter = std::min(oldDir.size(), newDir.size());
        size_t common = 0;
        // Shorter than the shorter text, so that both keep a prefix.
        while (common + 1 < shorter && oldDir[oldDir.size() - 1 - common] == newDir[newDir.size() - 1 - common])
            common++;
        oldDir.resize(oldDir.size() - common);
        newDir.resize(newDir.size() - common);
        if (oldDir.empty()) return false;
    }
    int32 unresolved = 0;
    int32 handled = 0;
    forEachZone(getScope(), [&](VstSample* zone) {
        if (!isConsidered(zone, all)) return true;
        if ((cancel && *cancel == 1) || (dialog && dialog->isCanceled())) return false;
        unresolved++;
        if (dialog) dialog->setValue(handled);
        handled++;
        const VstPath* path = zone->getSamplePath();
        if (!path || !path->getPath()) return true;
        char adjusted[VstPath::kBufferSize] = {};
        std::strncpy(adjusted, path->getPath(), sizeof adjusted - 1);
        adjustFileName(adjusted, sizeof adjusted, mode);
        std::string candidateText;
        if (oldIsRoot) {
            candidateText = newDir + adjusted;
        } else {
            // A zone outside the old folder stays unresolved, which makes the whole result false.
            if (std::strncmp(adjusted, oldDir.c_str(), oldDir.size()) != 0) return true;
            candidateText = newDir + (adjusted + oldDir.size());
        }
        VstPath candidate;
        if (candidate.setPathText(candidateText.c_str()) && candidate.exists()) {
            bindFound(zone, candidate);
            unresolved--;
        }
        return true;
    });
    return unresolved == 0;
}

int32 VstSamplesPool::resolveRelativePaths(VstSamplerPatch* tree, const VstPath& loadedFile) {
    bool inRoot = false;
    std::string base = folderOf(loadedFile.getPath(), &inRoot);
    if (base.empty() || base.front() != '/') return 0;
    // folderOf returned the whole text for a file in the root; with the base cleared, a zone's
    // "kick.wav" becomes "/kick.wav".
    if (inRoot) base.clear();
    int32 resolved = 0;
    forEachZone(tree, [&](VstSample* zone) {
        const VstPath* path = zone->getSamplePath();
        const char* text = path ? path->getPath() : nullptr;
        // Only kFileSpec paths are joined to the base: with a loaded file "/songs/kit.xml",
        // "drums/kick.wav" becomes "/songs/drums/kick.wav". The new path is set without testing
        // that the file exists, unlike in the searches.
        if (!text || !text[0] || VstPath::getPathKind(text) != VstPath::kFileSpec) return true;
        VstPath absolute;
        if (absolute.setPathText((base + "/" + text).c_str())) {
            zone->setSamplePath(&absolute);
            resolved++;
        }
        return true;
    });
    return resolved;
}

bool VstSamplesPool::searchContentDatabase(int32 mode, bool all, VstProgressDialog* dialog) {
    tickEditor();
    VsContentDatabase::refreshArchives();
    // One run: the user's choices in the look-ups hold for all of its zones.
    VsContentDatabase::SearchRun run;
    int32 unresolved = 0;
    int32 handled = 0;
    forEachZone(getScope(), [&](VstSample* zone) {
        if (!isConsidered(zone, all)) return true;
        if (dialog && dialog->isCanceled()) return false;
        unresolved++;
        if (dialog) dialog->setValue(handled);
        handled++;
        const VstPath* path = zone->getSamplePath();
        char fileName[VstPath::kBufferSize] = {};
        if (!path || !path->getName(fileName)) return true;
        adjustFileName(fileName, sizeof fileName, mode);
        char hint[VstPath::kBufferSize] = {};
        if (!path->getUrlPath(hint)) hint[0] = 0;
        VstUrl* found = VsContentDatabase::findFileInDatabase(fileName, hint);
        if (!found) return true;
        // The candidate is built before found is released, as the url must not be used afterwards.
        VstPath candidate(*found);
        found->release();
        // A database entry can outlast its file, so the disk has the last word.
        if (candidate.exists()) {
            bindFound(zone, candidate);
            unresolved--;
        }
        return true;
    });
    return unresolved == 0;
}
