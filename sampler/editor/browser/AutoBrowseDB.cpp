#include "sampler/editor/browser/AutoBrowseDB.h"

namespace {
AutoBrowseDB::Observer observer = nullptr;
}

AutoBrowseDB* AutoBrowseDB::instance() {
    return nullptr;
}

void AutoBrowseDB::setObserver(Observer newObserver) {
    observer = newObserver;
}

bool AutoBrowseDB::renamePath(const FPath* oldPath, const FPath* newPath) {
    if (observer) observer("rename", oldPath, newPath);
    return instance() != nullptr && false;
}

bool AutoBrowseDB::removePath(const FPath* path) {
    if (observer) observer("remove", path, nullptr);
    return instance() != nullptr && false;
}
