#pragma once

#include "framework/object/CmObject.h"

class FPath;

// The content database as the browser's file operations report to it. Without a database file
// there is no instance, and every report answers false.
class AutoBrowseDB : public CmObject {
    CM_DECLARE_CLASS(AutoBrowseDB, CmObject)
public:
    // The module-wide database, or null while none is open.
    static AutoBrowseDB* instance();
    // Tests see what the browser reported.
    using Observer = void (*)(const char* operation, const FPath* path, const FPath* newPath);
    static void setObserver(Observer observer);

    // Moves the records of a path to its new place.
    static bool renamePath(const FPath* oldPath, const FPath* newPath);
    // Drops the records of a path.
    static bool removePath(const FPath* path);
};
