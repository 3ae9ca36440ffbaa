/*
 * Registers a builder with the file system that packs an entry's archive under a progress dialog,
 * with a missing-file log as the archive's path filter, and then reports the outcome in one alert.
 */
#include "sampler/files/ArchiveExport.h"

#include "framework/files/FNPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/object/FString.h"
#include "framework/ui/application/UAlert.h"
#include "sampler/files/FVstFileSystem.h"
#include "sampler/files/MissingFileLog.h"
#include "sampler/files/UDialogHook.h"

#include <memory>

namespace {

// The comma expression stores the function pointer during static initialization and yields true
// for the constant.
[[maybe_unused]] const bool installed = (FVstFileSystem::archiveBuilder = &ArchiveExport::build, true);

} // namespace

bool ArchiveExport::build(ArchiveEntry& entry) {
    FResourceArchive* archive = entry.archive;
    if (!archive) return false;
    FPath* containerPath = archive->getArchivePath();
    MissingFileLog log(containerPath && containerPath->isKindOf("FNPath") ? static_cast<FNPath*>(containerPath)
                                                                          : nullptr);
    archive->pathFilter = &log;

    auto hook = std::make_unique<UDialogHook>(kTitle, nullptr, kDialogStyle);
    const bool built = archive->rebuild(0, nullptr, hook.get());
    // Read before the hook is destroyed, which happens ahead of the alert.
    const bool cancelled = hook->wasCancelled();
    hook.reset();
    // The log is a local object, so the archive must not keep its address.
    archive->pathFilter = nullptr;

    FString text;
    if (cancelled) {
        text.assign(kCancelledText);
    } else if (built && log.getMissingCount() == 0) {
        // Missing sources change only the text; the result still follows rebuild.
        text.assign(kSucceededText);
    } else {
        text.assign(kIncompleteText);
        if (log.hasLog()) text.append(kLogCreatedText);
    }
    UAlert::inform(text.str());
    return built;
}
