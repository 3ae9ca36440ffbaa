/*
 * Finds where a missing sample file lies by asking a file finder of the browser's database. A
 * single static run holds a depth count and the finder; SearchRun objects raise and lower the
 * count, and look-ups made meanwhile share that finder.
 */
#include "sampler/editor/VsContentDatabase.h"

#include "framework/files/FPath.h"
#include "sampler/editor/browser/AutoBrowseController.h"
#include "sampler/editor/browser/AutoBrowseDB.h"
#include "sampler/files/VstPath.h"

#include <memory>

namespace VsContentDatabase {

namespace {

struct Run {
    int32 depth = 0;
    std::unique_ptr<AutoBrowseDB::FileFinder> finder;
};

Run& currentRun() {
    static Run run;
    return run;
}

} // namespace

void refreshArchives() {
    AutoBrowseController::scanNewArchives();
}

SearchRun::SearchRun() {
    Run& run = currentRun();
    // Only the step from 0 to 1 makes a finder; nested runs just count, and the step back to 0
    // destroys it.
    if (run.depth++ == 0) run.finder = std::make_unique<AutoBrowseDB::FileFinder>(*AutoBrowseDB::instance());
}

SearchRun::~SearchRun() {
    Run& run = currentRun();
    if (--run.depth == 0) run.finder.reset();
}

VstUrl* findFileInDatabase(const char* fileName, const char* hint) {
    Run& run = currentRun();
    std::unique_ptr<AutoBrowseDB::FileFinder> alone;
    AutoBrowseDB::FileFinder* finder = run.finder.get();
    if (!finder) {
        alone = std::make_unique<AutoBrowseDB::FileFinder>(*AutoBrowseDB::instance());
        finder = alone.get();
    }
    FPath* found = finder->locate(fileName, hint);
    if (!found) return nullptr;
    // The text is copied out before the path is given back.
    const std::string text = FPath::fullTextOf(found);
    found->release();
    return text.empty() ? nullptr : new VstUrl(text.c_str());
}

} // namespace VsContentDatabase
