#pragma once

class VstUrl;

// The content database's services to the samples pool's missing-sample search.
namespace VsContentDatabase {

// Adds every mounted content archive the database does not list yet, and forgets archives that
// are gone.
void refreshArchives();

// One search run: while it lives, every look-up shares one file finder, so a folder the user
// accepted and a "Cancel" hold for the rest of the run. Runs nest; the outermost one counts.
class SearchRun {
public:
    SearchRun();
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;
    ~SearchRun();
};

// Where a file of that name is known, the zone's present location given as hint (its path text,
// or empty); a new URL the caller releases, or null. Outside a run each look-up stands alone.
VstUrl* findFileInDatabase(const char* fileName, const char* hint);

} // namespace VsContentDatabase
