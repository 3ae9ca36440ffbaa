/*
 * Keeps a running record of the entries an archive build could not read. Each report is counted
 * first; the first one also tries to create the log, and later ones append to the same stream
 * until the destructor closes it. With no stream or no entry, a report changes nothing but the
 * count.
 */
#include "sampler/files/MissingFileLog.h"

#include "framework/files/FFileArchiveNode.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FStream.h"

#include <cstring>

MissingFileLog::MissingFileLog(const FNPath* containerPath) : containerPath(containerPath) {}

MissingFileLog::~MissingFileLog() {
    if (log) FNFileSystem::getNative().closeStream(log);
}

void MissingFileLog::makeLogPath(FNPath& out, const FNPath& container) {
    // The copy carries the container's folder over, so just the name and the file type are
    // replaced.
    out = container;
    FString name(container.getName());
    name.append('.');
    name.append(kExtension);
    out.setName(name.str());
    out.setFileType(FFileType(nullptr, kMacType, kExtension));
}

void MissingFileLog::openLog() {
    logTried = true;
    if (!containerPath) return;
    // The stream holds the path.
    auto* logPath = new FNPath;
    makeLogPath(*logPath, *containerPath);
    log = FNFileSystem::getNative().openWrite(logPath, FFileSystem::kModeWrite, nullptr);
    logPath->release();
}

void MissingFileLog::write(const char* text) {
    log->writeString(text, false);
}

void MissingFileLog::entryMissing(FResourceArchive* archive, FFileArchiveNode* entry, bool* stop) {
    if (stop) *stop = false;
    missingCount++;
    if (!logTried) openLog();
    if (!log || !entry) return;

    FPath inside;
    FFileArchive::pathOfNode(entry, inside);
    FString insideText;
    inside.getFullPath(insideText);

    // Where the build looked: the entry's local copy, or the container for bytes stored in it.
    char native[FNPath::kMaxNativePath] = "";
    // native stays an empty string without an archive, a local path or an FNPath container, and
    // the record then has nothing after its label.
    if (archive) {
        if (entry->hasFlag(FFileArchiveNode::local)) {
            if (FNPath* localPath = archive->localPathFor(&inside, entry)) {
                localPath->getNativePath(native);
                localPath->release();
            }
        } else if (FPath* container = archive->getArchivePath(); container && container->isKindOf("FNPath")) {
            static_cast<FNPath*>(container)->getNativePath(native);
        }
    }

    // A record is two lines, each ended by a carriage return.
    write(kMissingText);
    write(insideText.str());
    write("\r");
    write(kShouldBeAtText);
    write(native);
    write("\r");
}
