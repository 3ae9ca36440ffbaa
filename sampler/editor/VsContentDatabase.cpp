#include "sampler/editor/VsContentDatabase.h"

namespace VsContentDatabase {

void refreshArchives() {}

VstUrl* findFileInDatabase(const char* fileName, const char* hint) {
    return nullptr;
}

} // namespace VsContentDatabase
