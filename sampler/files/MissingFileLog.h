#pragma once

#include "framework/files/FResourceArchive.h"

class FNPath;
class FStream;

// The path filter of an archive export: every entry whose source file cannot be opened is left
// out of the container, counted and written to a log beside the container file (Drums.mrf gets
// Drums.mrf.log, replacing an older one), which is made at the first missing file.
class MissingFileLog : public IResourceArchivePathFilter {
public:
    static constexpr const char* kExtension = "log";
    static constexpr const char* kMacType = "TEXT";
    static constexpr const char* kMissingText = "File missing: ";
    static constexpr const char* kShouldBeAtText = "- should be at ";

    // The container path is not held: it outlives the filter. Without one there is no log.
    explicit MissingFileLog(const FNPath* containerPath);
    MissingFileLog(const MissingFileLog&) = delete;
    MissingFileLog& operator=(const MissingFileLog&) = delete;
    // Closes the log.
    ~MissingFileLog() override;

    // Lets the build go on without the entry and writes its record: the entry's path inside the
    // archive and the native path the build tried to read it from.
    void entryMissing(FResourceArchive* archive, FFileArchiveNode* entry, bool* stop) override;

    int32 getMissingCount() const { return missingCount; }
    // Whether the log was made.
    bool hasLog() const { return log != nullptr; }

    // The log's path for a container: the container's name with ".log" appended, always, so that
    // a container named like a log is never written over.
    static void makeLogPath(FNPath& out, const FNPath& container);

private:
    void openLog();
    void write(const char* text);

    FStream* log = nullptr;
    const FNPath* containerPath;
    int32 missingCount = 0;
    // The log is tried once: when it cannot be made, nothing is written, now or later.
    bool logTried = false;
};
