#pragma once

class VstUrl;

// The content database's services to the samples pool. There is no database in this build: the
// refresh does nothing and a look-up finds nothing.
namespace VsContentDatabase {

// Adds every mounted content archive the database does not list yet.
void refreshArchives();
// Where a file of that name is known, hint the zone's present location (its archive URL path, or
// empty); a new URL the caller releases, or null.
VstUrl* findFileInDatabase(const char* fileName, const char* hint);

} // namespace VsContentDatabase
