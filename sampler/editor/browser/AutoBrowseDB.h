#pragma once

#include "framework/object/CmArray.h"
#include "framework/object/CmObject.h"
#include "framework/object/CmTArray.h"
#include "framework/object/FString.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class BrowserNode;
class CmContainer;
class FFileType;
class FPath;
class FUrl;
class ImportNodeFilter;
namespace Sqlite {
class Database;
class Query;
} // namespace Sqlite

// The content database: every content file that auto-browse scanning found, on disks and in
// mounted content archives, with the chain of folders above it, in "autobrowse2.db" of the
// settings folder. The only class that talks to the database file. Every operation holds one
// recursive lock of the instance, so the main thread and the scanning thread never use the
// connection at once; without a database file every operation does nothing.
class AutoBrowseDB {
public:
    // One folder chain from the top down: entry 0 the sentinel {no path, id 0}, entry 1 the root
    // ("/" or an archive's root URL), the last the deepest folder. Ids are -1 until looked up.
    class FolderStack {
    public:
        struct Entry {
            FPath* path = nullptr;
            int32 id = -1;
        };
        explicit FolderStack(const FPath* folder = nullptr);
        FolderStack(const FolderStack&) = delete;
        FolderStack& operator=(const FolderStack&) = delete;
        ~FolderStack();

        // Appends the last entry's path descended into the name, with the item's folder kind.
        void push(const FPath& item);
        void pop();
        Entry& top() { return entries.back(); }
        int32 getCount() const { return int32(entries.size()); }
        Entry& at(int32 index) { return entries[size_t(index)]; }

    private:
        std::vector<Entry> entries;
    };

    // One row as an iterator reads it; the path is owned.
    struct Entry {
        Entry() = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        ~Entry();
        void set(int32 newId, FPath* newPath, bool isFolder, int32 newCateg);
        BrowserNode* makeNode(BrowserNode* parent) const;

        int32 id = 0;
        FPath* path = nullptr;
        bool folder = false;
        int32 categ = 0;
    };

    // The rows directly below one row, in the database's natural order.
    class FolderIterator {
    public:
        // The top-level rows that are not archive rows.
        explicit FolderIterator(AutoBrowseDB& db);
        // The rows below the folder's row (all top-level rows for a folder without a row).
        FolderIterator(AutoBrowseDB& db, const FPath& folder);
        FolderIterator(const FolderIterator&) = delete;
        FolderIterator& operator=(const FolderIterator&) = delete;
        ~FolderIterator();
        bool next(Entry& out);

    private:
        AutoBrowseDB& db;
        std::unique_ptr<Sqlite::Query> query;
    };

    // Looks missing files up by name for one search run: the user picks among several, may take
    // a folder for the rest of the run, skip a sample or cancel the run's lookups.
    class FileFinder {
    public:
        explicit FileFinder(AutoBrowseDB& db);
        FileFinder(const FileFinder&) = delete;
        FileFinder& operator=(const FileFinder&) = delete;
        ~FileFinder();

        void setFileName(const char* name);
        // The next row of that name as a new path (one reference for the caller), or null.
        FPath* next();
        void acceptFolder(const FPath& candidate);
        // The file to use for a missing sample (one reference for the caller), or null.
        FPath* locate(const char* fileName, const char* storedLocation);
        bool isSkippingAll() const { return skipAll; }

    private:
        AutoBrowseDB& db;
        // Folder texts ending in '/', the latest first.
        std::vector<std::string> acceptedFolders;
        bool skipAll = false;
        std::unique_ptr<Sqlite::Query> query;
    };

    static constexpr const char* kFileName = "autobrowse2.db";
    // The schema this program makes and knows (the file's user_version); a file of a newer one
    // is read, never changed.
    static constexpr int64_t kSchemaVersion = 0;

    // Made on the first call (on the main thread) and kept until the shut-down terminator.
    static AutoBrowseDB* instance();
    static void destroyInstance();
    // Tests see what the browser reported.
    using Observer = void (*)(const char* operation, const FPath* path, const FPath* newPath);
    static void setObserver(Observer observer);

    AutoBrowseDB();
    AutoBrowseDB(const AutoBrowseDB&) = delete;
    AutoBrowseDB& operator=(const AutoBrowseDB&) = delete;
    ~AutoBrowseDB();

    bool isOpen() const { return database != nullptr; }
    // The file belongs to a newer program: it is only read.
    bool isReadOnly() const { return readOnly; }
    // Nested transactions form one; both answer 1.
    int32 beginTransaction();
    int32 endTransaction();

    int32 codeForExtension(const char* extension);
    int32 codeForFileType(const FFileType& type);
    // The code of the registered type a file name matches (".aiff", ".AIF" alike); 0 for none.
    int32 codeForName(const char* fileName);

    bool hasArchive(const char* token);
    // The token objects themselves; out must not own them.
    void getArchiveTokens(CmContainer& out);
    void addArchiveToken(const FUrl& url);
    void getArchiveCategories(CmTArray<long>& out);
    void getArchiveCategoryNodes(CmContainer& out, int32 categ, BrowserNode* parent);

    int32 findId(const FPath& path);
    // The id of the deepest folder, every folder given a row; -1 on an error.
    int32 addFolderChain(FolderStack& folders);
    void addFile(const FPath& file, int32 categ, FolderStack& folders);
    void setFolderTypes(const FPath& folder, int32 mask);
    // The folder row's mask OR-ed with more codes.
    void addFolderTypes(const FPath& folder, int32 mask);
    void updateFolderTypes(const FPath& folder);
    bool folderMatches(const ImportNodeFilter& filter, const FPath& folder);
    void moveFolderContents(const FPath& oldFolder, const FPath& newPath);
    bool renamePath(const FPath& oldPath, const FPath& newPath);
    void removePath(const FPath& item);

    static FPath* makePath(const char* text, bool isFolder);
    static BrowserNode* makeNode(const FPath& path, int32 categ, BrowserNode* parent);

    // For tests: the connection, used under the lock, with every file row written.
    Sqlite::Database* getDatabase();
    std::recursive_mutex& getLock() { return lock; }

private:
    void open();
    void createSchema();
    void loadTypeCodes();
    bool isFolderRow(const FPath& path);
    // The id of the row with that full path text; 0 for none.
    int32 idOfText(const std::string& text);

    // The statements a scan runs for every file and folder, prepared once for the connection.
    struct Statements;
    Statements& statements();

    // Inside a transaction a scan's file rows are written several to a statement: they wait here
    // until a batch is full or anything else uses the connection (see Access), in their order.
    struct PendingFile {
        int32 parent;
        int32 folder;
        std::string path;
        std::string name;
        int32 categ;
    };
    // The lock, taken with every pending file row written first.
    class Access;
    void writePendingFiles();

    std::recursive_mutex lock;
    std::unique_ptr<Sqlite::Database> database;
    // Finalised before the connection closes.
    std::unique_ptr<Statements> prepared;
    struct TypeCode {
        FString ext;
        int32 code;
    };
    std::vector<TypeCode> typeCodes;
    CmArray archiveTokens;
    int32 depth = 0;
    bool readOnly = false;
    std::vector<PendingFile> pendingFiles;
};
