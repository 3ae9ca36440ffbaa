#pragma once

#include "framework/foundation/FTypes.h"

class ArchiveEntry;

// The build step of a content archive that an export created: when the archive is unmounted its
// collected entries are packed into the container file under a progress dialog, sources that
// have gone are logged beside the container, and one alert tells the user the outcome. Installed
// as the file system's archive builder.
class ArchiveExport {
public:
    static constexpr const char* kTitle = "Building Archive...";
    static constexpr int32 kDialogStyle = 16;
    static constexpr const char* kCancelledText = "Archive Export canceled on user request!";
    static constexpr const char* kSucceededText = "Archive Export successfully!";
    static constexpr const char* kIncompleteText = "Archive Export incomplete!";
    static constexpr const char* kLogCreatedText = " A LOG File was created.";

    // Whether the container was built; false keeps the archive mounted.
    static bool build(ArchiveEntry& entry);
};
