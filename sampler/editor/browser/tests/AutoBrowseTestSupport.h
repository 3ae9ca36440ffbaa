#pragma once

#include "sampler/editor/browser/ArchiveRoot.h"
#include "sampler/editor/browser/AutoBrowseDB.h"
#include "sampler/editor/browser/VstFileNode.h"

#include "framework/files/FNPath.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSqlite.h"

#include <filesystem>
#include <string>
#include <vector>

// A fresh content database in the test's preferences folder, with the browser's file types.
class FreshContentDatabase {
public:
    FreshContentDatabase() {
        VstFileTypes::unregisterNodes();
        ArchiveRoot::unregisterNodeType();
        VstFileTypes::registerAll();
        ArchiveRoot::registerNodeType();
        AutoBrowseDB::destroyInstance();
        file = std::filesystem::path(plat::getBaseFolder(plat::kPreferencesFolder)) / AutoBrowseDB::kFileName;
        removeFiles();
    }
    ~FreshContentDatabase() {
        AutoBrowseDB::destroyInstance();
        removeFiles();
    }
    void removeFiles() {
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(file.string() + suffix);
    }
    // The full paths of the file rows, in path order.
    static std::vector<std::string> filePaths() {
        AutoBrowseDB* db = AutoBrowseDB::instance();
        std::lock_guard<std::recursive_mutex> guard(db->getLock());
        std::vector<std::string> out;
        Sqlite::Query rows(*db->getDatabase(), "SELECT path FROM files WHERE folder = 0 ORDER BY path");
        while (rows.next())
            out.push_back(rows.getString(0));
        return out;
    }
    // Adds a file below its folder chain; an "archive://" text is an archive entry.
    static void addFile(const char* text, int32 categ = -1) {
        FPath* item = AutoBrowseDB::makePath(text, false);
        auto* folder = static_cast<FPath*>(item->clone());
        folder->ascend();
        AutoBrowseDB::FolderStack chain(folder);
        AutoBrowseDB::instance()->addFile(*item, categ, chain);
        folder->release();
        item->release();
    }

    std::filesystem::path file;
};
