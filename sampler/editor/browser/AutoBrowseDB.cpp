/*
 * Keeps scanned folders and files as rows of one SQLite table, each with its parent's row id, and
 * serves listing, filtering, renaming, removal and search by name from it. addFile has
 * addFolderChain make the missing folder rows of a FolderStack, then queues the file row; inside a
 * transaction such rows wait to be written in batches. Constructing an Access locks the shared
 * recursive mutex and writes the waiting rows, so statements run under it see them, while a plain
 * Lock leaves them waiting. Folder rows carry a bit mask of the file types below them.
 */
#include "sampler/editor/browser/AutoBrowseDB.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FTerminator.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/views/UWindow.h"
#include "sampler/files/IVstFileSystem.h"
#include "sampler/files/VstPath.h"
#include "framework/net/FUrl.h"
#include "framework/object/CmString.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSqlite.h"
#include "sampler/editor/browser/AutoBrowseNode.h"
#include "sampler/editor/browser/FileNode.h"
#include "sampler/editor/browser/ImportNodeFilter.h"
#include "sampler/editor/browser/VstPatchNode.h"
#include "sampler/files/ArchiveInfo.h"
#include "sampler/files/FVstFileSystem.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

AutoBrowseDB* theInstance = nullptr;
// Told of renames and removals; for a removal its second path is null. It stays outside the
// instance, so it outlives destroyInstance().
AutoBrowseDB::Observer observer = nullptr;

// Runs through the terminator below. destroyInstance() also clears the pointer, so a later
// instance() call would build a new object instead of returning a dead one.
bool destroyOnShutDown() {
    AutoBrowseDB::destroyInstance();
    return true;
}
FTerminator terminator(destroyOnShutDown, "AutoBrowseDB");

using Lock = std::lock_guard<std::recursive_mutex>;

// The file rows a scan writes with one statement.
constexpr std::size_t kFileBatch = 32;
// Must equal the number of question marks in kInsertFilesRow and the number of values bindFileRow
// binds; it is the step from one row's parameters to the next.
constexpr int kFileColumns = 5;
constexpr char kInsertFilesHead[] = "INSERT INTO files (parent, folder, path, filename, categ) VALUES ";
constexpr char kInsertFilesRow[] = "(?,?,?,?,?)";

// The statement text for kFileBatch rows, made as the program is compiled: a fixed text like
// every other statement.
struct InsertFilesText {
    // The head, the rows with a ',' between them, the terminator.
    char text[sizeof(kInsertFilesHead) - 1 + kFileBatch * sizeof(kInsertFilesRow)] = {};
    // The array fits exactly: 32 rows of 11 characters, 31 commas and the terminator make 384,
    // which is 32 times sizeof(kInsertFilesRow), since that size counts its own terminator. The
    // loops stop one short of sizeof so that no terminator lands inside the text.
    constexpr InsertFilesText() {
        std::size_t at = 0;
        for (std::size_t i = 0; i + 1 < sizeof(kInsertFilesHead); ++i)
            text[at++] = kInsertFilesHead[i];
        for (std::size_t row = 0; row < kFileBatch; ++row) {
            if (row > 0) text[at++] = ',';
            for (std::size_t i = 0; i + 1 < sizeof(kInsertFilesRow); ++i)
                text[at++] = kInsertFilesRow[i];
        }
        text[at] = 0;
    }
};
// Being constexpr, the text has static storage, so the pointer handed to the prepared statement
// stays valid.
constexpr InsertFilesText kInsertFiles;

std::string fullText(const FPath& path) {
    return FPath::fullTextOf(&path);
}

// The rows below a folder are those whose path lies in [F/, F0): every text that begins with
// "F/" and nothing else ('0' follows '/'), compared byte for byte, so case, '%' and '_' in
// names never widen it and the path index serves.
struct Below {
    std::string low, high;
    explicit Below(std::string folder) {
        // For "/a/b" the bounds are "/a/b/" and "/a/b0". "/a/b/x.wav" lies between them;
        // "/a/b.wav" sorts before the first because '.' precedes '/', and "/a/bc" sorts after the
        // second. A folder text that already ends in '/' gives the same bounds.
        if (folder.empty() || folder.back() != '/') folder.push_back('/');
        low = folder;
        folder.back() = '0';
        high = folder;
    }
};

bool isArchiveText(const char* text) {
    return text && strncasecmp(text, "archive://", 10) == 0;
}

// A clone of the path one level up; null at a root.
FPath* parentOf(const FPath& path) {
    auto* up = static_cast<FPath*>(path.clone());
    if (!up) return nullptr;
    // The clone belongs to this function until it is returned, so it is released when there is no
    // level above. The caller releases a result that is not null.
    if (path.isRoot() || !up->ascend()) {
        up->release();
        return nullptr;
    }
    return up;
}

} // namespace

// The guard for code that reads or changes rows through SQL. The mutex is recursive, so a method
// holding an Access can call another that takes its own; the nested one finds the queue empty and
// only locks.
class AutoBrowseDB::Access {
public:
    // The lock is taken in the initializer, before the body touches the queue. Code that must
    // leave the queue alone, such as addFile, takes a Lock instead; with an Access there, each
    // file would flush the one before it and no batch would ever fill.
    explicit Access(AutoBrowseDB& owner) : guard(owner.lock) { owner.writePendingFiles(); }

private:
    Lock guard;
};

// --- folder stack ---

AutoBrowseDB::FolderStack::FolderStack(const FPath* folder) {
    // Climbs from the folder to its root and inserts each level at the front, so the entries end
    // up ordered from the top down. An id of -1 means the level's row is not known yet. The last
    // insert puts a null path with id 0 at the bottom: 0 is the parent value of top-level rows. A
    // null folder leaves just that entry.
    if (folder) {
        auto* level = static_cast<FPath*>(folder->clone());
        while (level && !level->isRoot()) {
            entries.insert(entries.begin(), Entry{static_cast<FPath*>(level->clone()), -1});
            if (!level->ascend()) break;
        }
        if (level) entries.insert(entries.begin(), Entry{level, -1});
    }
    entries.insert(entries.begin(), Entry{nullptr, 0});
}

AutoBrowseDB::FolderStack::~FolderStack() {
    // The entries own their paths; the bottom one has none.
    for (Entry& entry : entries)
        if (entry.path) entry.path->release();
}

void AutoBrowseDB::FolderStack::push(const FPath& item) {
    FPath* last = entries.back().path;
    // A child is built by descending from the level above, so a stack that holds nothing but the
    // bottom entry cannot be pushed onto and stays as it is.
    if (!last) return;
    auto* below = static_cast<FPath*>(last->clone());
    // Only the item's name is used, so the new level always lies directly below the current top,
    // whatever folder the item itself names.
    below->descend(item.getName().str(), item.isFolder() ? FPath::kFolder : FPath::kFile);
    entries.push_back(Entry{below, -1});
}

void AutoBrowseDB::FolderStack::pop() {
    // The bottom entry is never removed, because addFolderChain needs its id 0 as a starting
    // point.
    if (entries.size() <= 1) return;
    if (entries.back().path) entries.back().path->release();
    entries.pop_back();
}

// --- entries and iterators ---

AutoBrowseDB::Entry::~Entry() {
    if (path) path->release();
}

// Takes over the caller's reference to newPath without adding one, and gives up the old path
// first. One Entry can therefore be reused for a whole iteration, but a path taken from it must be
// cloned or referenced to outlive the next call.
void AutoBrowseDB::Entry::set(int32 newId, FPath* newPath, bool isFolder, int32 newCateg) {
    if (path) path->release();
    id = newId;
    path = newPath;
    folder = isFolder;
    categ = newCateg;
}

BrowserNode* AutoBrowseDB::Entry::makeNode(BrowserNode* parent) const {
    return path ? AutoBrowseDB::makeNode(*path, categ, parent) : nullptr;
}

AutoBrowseDB::FolderIterator::FolderIterator(AutoBrowseDB& owner) : db(owner) {
    // Lists the top-level rows except archives. ';' is the character after ':', so the range from
    // 'archive:' up to 'archive;' covers the texts that begin with "archive:" and no others.
    Access guard(db);
    if (!db.database) return;
    query = std::make_unique<Sqlite::Query>(
        *db.database, "SELECT path, folder, categ, id FROM files WHERE parent = 0 AND NOT (path >= 'archive:' AND "
                      "path < 'archive;')");
}

AutoBrowseDB::FolderIterator::FolderIterator(AutoBrowseDB& owner, const FPath& folder) : db(owner) {
    Access guard(db);
    if (!db.database) return;
    const int32 id = db.findId(folder);
    query =
        std::make_unique<Sqlite::Query>(*db.database, "SELECT path, folder, categ, id FROM files WHERE parent = ?1");
    query->bindVariable(1, id);
}

AutoBrowseDB::FolderIterator::~FolderIterator() {
    // The query is finalized under the lock because the connection relies on its callers for
    // locking. The iterator keeps a reference to the database object and so must be destroyed
    // before it.
    Access guard(db);
    query.reset();
}

bool AutoBrowseDB::FolderIterator::next(Entry& out) {
    // The lock is held for one row at a time, so the table may change between two calls. With no
    // database there is no query, and the iteration ends at once.
    Access guard(db);
    if (!query || !query->next()) return false;
    const bool folder = query->getInt(1) != 0;
    out.set(int32(query->getInt(3)), makePath(query->getString(0).c_str(), folder), folder, int32(query->getInt(2)));
    return true;
}

// --- the instance ---

AutoBrowseDB* AutoBrowseDB::instance() {
    if (!theInstance) theInstance = new AutoBrowseDB;
    return theInstance;
}

void AutoBrowseDB::destroyInstance() {
    delete theInstance;
    theInstance = nullptr;
}

void AutoBrowseDB::setObserver(Observer newObserver) {
    observer = newObserver;
}

AutoBrowseDB::AutoBrowseDB() : archiveTokens(0, 10) {
    // The array owns the token strings, so removing a token also disposes of it.
    archiveTokens.setOwnership(CmContainer::kOwning);
    open();
}

AutoBrowseDB::~AutoBrowseDB() {
    Lock guard(lock);
    // The prepared statements belong to the connection and must be gone before it closes; open()
    // keeps to the same order.
    prepared.reset();
    database.reset();
}

// Statements used repeatedly while rows are added, parsed once and then reset and bound anew for
// each use. Preparing them needs the files table, so they are made on first use and not in the
// constructor of the database object.
struct AutoBrowseDB::Statements {
    Sqlite::Query findChild;
    Sqlite::Query insertFolder;
    Sqlite::Query insertFile;
    Sqlite::Query insertFiles;
    Sqlite::Query setFolderTypes;
    explicit Statements(Sqlite::Database& database)
        : findChild(database, "SELECT id FROM files WHERE parent = ?1 AND path = ?2"),
          insertFolder(database, "INSERT INTO files (parent, folder, path, filename) VALUES (?1, 1, ?2, ?3)"),
          insertFile(database,
                     "INSERT INTO files (parent, folder, path, filename, categ) VALUES (?1, ?2, ?3, ?4, ?5)"),
          insertFiles(database, kInsertFiles.text),
          setFolderTypes(database, "UPDATE files SET fileTypes = ?1 WHERE path = ?2") {}
};

namespace {
// Binds one file row to the parameters after first (0 for the first row).
void bindFileRow(Sqlite::Query& insert, int first, int32 parent, int32 folder, const std::string& path,
                 const std::string& name, int32 categ) {
    // Parameters count from 1. In the batch statement row 0 uses 1 to 5 and row 3, with first =
    // 15, uses 16 to 20. The order must match the column lists of insertFile and kInsertFilesHead,
    // which are the same.
    insert.bindVariable(first + 1, parent);
    insert.bindVariable(first + 2, folder);
    insert.bindVariable(first + 3, path);
    insert.bindVariable(first + 4, name);
    // A negative category is stored as NULL, which keeps the row out of getArchiveCategories and
    // out of the category ranges in folderMatches.
    if (categ >= 0)
        insert.bindVariable(first + 5, categ);
    else
        insert.bindNull(first + 5);
}
} // namespace

// The caller must hold the lock. A full queue goes out as one statement of 32 rows; a shorter one,
// or a full one when the batch statement could not be prepared, goes row by row. Both ways keep
// the order in which the files were added.
void AutoBrowseDB::writePendingFiles() {
    if (pendingFiles.empty()) return;
    if (database) {
        Statements& all = statements();
        std::size_t at = 0;
        if (pendingFiles.size() == kFileBatch && all.insertFiles.isValid()) {
            all.insertFiles.reset();
            for (std::size_t row = 0; row < kFileBatch; ++row) {
                const PendingFile& file = pendingFiles[row];
                bindFileRow(all.insertFiles, int(row) * kFileColumns, file.parent, file.folder, file.path, file.name,
                            file.categ);
            }
            all.insertFiles.execute();
            at = kFileBatch;
        }
        // Starts at 32 after a batch, so the loop then has nothing left to do, and at 0 otherwise.
        for (; at < pendingFiles.size(); ++at) {
            const PendingFile& file = pendingFiles[at];
            all.insertFile.reset();
            bindFileRow(all.insertFile, 0, file.parent, file.folder, file.path, file.name, file.categ);
            all.insertFile.execute();
        }
    }
    // Cleared even without a database, so the queue cannot grow with rows that have nowhere to go.
    pendingFiles.clear();
}

Sqlite::Database* AutoBrowseDB::getDatabase() {
    // Taking the Access writes the waiting rows, so statements the caller runs on the connection
    // find them. The result is null when the database could not be opened.
    Access guard(*this);
    return database.get();
}

AutoBrowseDB::Statements& AutoBrowseDB::statements() {
    // Dereferences the connection, so callers check it first and hold the lock.
    if (!prepared) prepared = std::make_unique<Statements>(*database);
    return *prepared;
}

void AutoBrowseDB::open() {
    Access guard(*this);
    // Statements of an earlier connection must go before that connection is replaced.
    prepared.reset();
    FNPath file(kFileName, plat::kPreferencesFolder, FPath::kFile, nullptr, true);
    const std::string text = fullText(file);
    database = std::make_unique<Sqlite::Database>();
    readOnly = false;
    // Every use of the connection is under this object's lock.
    if (text.empty() || !database->open(text.c_str(), kSchemaVersion, Sqlite::Database::Threads::kCallersLock)) {
        // A null database is the sign of failure that the other methods test for; they then answer
        // with nothing found or do nothing.
        database.reset();
        return;
    }
    if (database->isReadOnly()) {
        readOnly = true;
        std::fprintf(stderr, "%s: %s\n", text.c_str(), database->lastError().c_str());
    }
    if (database->hasTable("files")) {
        Sqlite::Query archives(
            *database, "SELECT path FROM files WHERE parent = 0 AND path >= 'archive://' AND path < 'archive:0'");
        while (archives.next()) {
            FUrl url(archives.getString(0).c_str());
            addArchiveToken(url);
        }
    } else if (!readOnly) {
        createSchema();
    }
    loadTypeCodes();
}

void AutoBrowseDB::createSchema() {
    // One transaction makes the tables, the indexes and the type codes appear together.
    database->execute("begin transaction");
    database->execute("CREATE TABLE files (id INTEGER PRIMARY KEY, parent INTEGER, folder INTEGER, path TEXT, "
                      "categ INTEGER, filename TEXT, fileTypes INTEGER)");
    // The path index serves exact lookups and the ranges of Below, the one on categ the category
    // queries, and the one on filename the FileFinder.
    database->execute("CREATE INDEX f1 ON files (path)");
    database->execute("CREATE INDEX f2 ON files (categ)");
    database->execute("CREATE INDEX f3 ON files (filename)");
    database->execute("CREATE TABLE fileTypes (ext TEXT, code INTEGER)");
    // Can be prepared only now, since SQLite resolves the table name at this point and the table
    // has just been made.
    Sqlite::Query insert(*database, "INSERT INTO fileTypes (ext, code) VALUES (?1, ?2)");
    CmArray types(0, 10);
    FileNode::getFileTypes(types);
    // Each type gets the next bit in list order: 1, 2, 4, 8 and so on. The codes are stored
    // because the masks in the folder rows depend on them; later runs read them back instead of
    // numbering the types again.
    int64_t code = 1;
    for (int32 i = 0; i < types.getCount(); ++i) {
        const auto* type = static_cast<const FFileType*>(types.at(i));
        const char* ext = type ? type->getExtension().str() : nullptr;
        insert.reset();
        insert.bindVariable(1, ext ? ext : "");
        insert.bindVariable(2, code);
        insert.execute();
        code <<= 1;
    }
    database->execute("commit transaction");
}

void AutoBrowseDB::loadTypeCodes() {
    // Reads in the order of insertion, so that when an extension occurs twice codeForExtension
    // finds its first code.
    Sqlite::Query rows(*database, "SELECT ext, code FROM fileTypes ORDER BY rowid");
    while (rows.next()) {
        // A code is one bit of the 32-bit type mask; anything else would match other types too.
        const int64_t code = rows.getInt(1);
        // The last test clears the lowest set bit: 8 & 7 is 0 and passes, 6 & 5 is 4 and is
        // refused. The largest code accepted is 1 << 30, so at most 31 types can have a bit of
        // their own.
        if (code <= 0 || code > INT32_MAX || (code & (code - 1)) != 0) continue;
        typeCodes.push_back(TypeCode{FString(rows.getString(0).c_str()), int32(code)});
    }
}

int32 AutoBrowseDB::beginTransaction() {
    Access guard(*this);
    // Calls nest by counting, and only the outermost one reaches SQLite, which does not allow a
    // transaction inside another. The depth is counted without a database too, so that the pairs
    // stay balanced.
    if (depth++ == 0 && database) database->execute("begin transaction");
    return 1;
}

int32 AutoBrowseDB::endTransaction() {
    // The Access writes the waiting rows before the commit below, so they belong to the
    // transaction that is ending. A call without a matching begin does nothing.
    Access guard(*this);
    if (depth > 0 && --depth == 0 && database) database->execute("commit transaction");
    return 1;
}

int32 AutoBrowseDB::codeForExtension(const char* extension) {
    // A plain Lock is enough: the codes are in memory, and the waiting rows do not matter here. An
    // unknown extension gives 0, which adds no bit to a mask.
    Lock guard(lock);
    const FString text(extension ? extension : "");
    for (const TypeCode& entry : typeCodes)
        if (entry.ext.compare(text) == 0) return entry.code;
    return 0;
}

int32 AutoBrowseDB::codeForFileType(const FFileType& type) {
    const char* ext = type.getExtension().str();
    return codeForExtension(ext ? ext : "");
}

int32 AutoBrowseDB::codeForName(const char* fileName) {
    // A name without a dot is turned away before the costlier type detection; updateFolderTypes
    // calls this for each file below a folder.
    if (!fileName || !std::strchr(fileName, '.')) return 0;
    FPath named;
    named.setName(fileName);
    named.determineFileType(false);
    CmArray types(0, 10);
    FileNode::getFileTypes(types);
    // The first type in the list that matches decides, even if a later one would match as well.
    for (int32 i = 0; i < types.getCount(); ++i) {
        const auto* type = static_cast<const FFileType*>(types.at(i));
        if (type && type->matches(named.getFileType())) return codeForFileType(*type);
    }
    return 0;
}

bool AutoBrowseDB::hasArchive(const char* token) {
    Lock guard(lock);
    if (!token) return false;
    // Compared exactly, including case.
    for (int32 i = 0; i < archiveTokens.getCount(); ++i)
        if (std::strcmp(static_cast<CmString*>(archiveTokens.at(i))->str(), token) == 0) return true;
    return false;
}

void AutoBrowseDB::getArchiveTokens(CmContainer& out) {
    Lock guard(lock);
    // Hands over the stored string objects themselves, not copies.
    for (int32 i = 0; i < archiveTokens.getCount(); ++i)
        out.add(archiveTokens.at(i));
}

void AutoBrowseDB::addArchiveToken(const FUrl& url) {
    // Does not look for duplicates. Its callers use it once for each archive row, when the row is
    // read at opening or newly inserted.
    Lock guard(lock);
    const char* host = url.getHost().str();
    archiveTokens.add(new CmString(host ? host : ""));
}

void AutoBrowseDB::getArchiveCategories(CmTArray<long>& out) {
    Access guard(*this);
    if (!database) return;
    // A stored category holds the category in the upper 16 bits and the subcategory in the lower
    // 16, so category 3 with subcategory 5 is 3 * 65536 + 5 = 196613. Sorting by the number thus
    // groups subcategories under their category.
    Sqlite::Query rows(*database, "SELECT DISTINCT categ FROM files WHERE path >= 'archive:' AND path < 'archive;' "
                                  "AND categ IS NOT NULL ORDER BY categ");
    while (rows.next())
        out.add(long(rows.getInt(0)));
}

void AutoBrowseDB::getArchiveCategoryNodes(CmContainer& out, int32 categ, BrowserNode* parent) {
    Access guard(*this);
    if (!database) return;
    Sqlite::Query rows(*database, "SELECT path, folder, categ FROM files WHERE path >= 'archive:' AND "
                                  "path < 'archive;' AND categ = ?1");
    rows.bindVariable(1, categ);
    while (rows.next()) {
        FPath* path = makePath(rows.getString(0).c_str(), rows.getInt(1) != 0);
        if (!path) continue;
        if (BrowserNode* node = makeNode(*path, int32(rows.getInt(2)), parent)) out.add(node);
        // makePath's reference belongs to this loop and is given back whether or not a node was
        // made.
        path->release();
    }
}

// The stored row decides; the path's own flag counts only when there is no row or no database.
// Callers hold an Access, so waiting rows are already in the table.
bool AutoBrowseDB::isFolderRow(const FPath& path) {
    if (!database) return path.isFolder();
    Sqlite::Query row(*database, "SELECT folder FROM files WHERE path = ?1");
    row.bindVariable(1, fullText(path));
    return row.next() ? row.getInt(0) != 0 : path.isFolder();
}

int32 AutoBrowseDB::idOfText(const std::string& text) {
    if (!database) return 0;
    Sqlite::Query row(*database, "SELECT id FROM files WHERE path = ?1");
    row.bindVariable(1, text);
    // 0 stands for no row. SQLite numbers the rows from 1 here, and 0 is also the parent value of
    // top-level rows, so a caller that needs an existing row must test for it, as renamePath does.
    return row.next() ? int32(row.getInt(0)) : 0;
}

int32 AutoBrowseDB::findId(const FPath& path) {
    Access guard(*this);
    return idOfText(fullText(path));
}

// Fills in the ids of the stack and returns the id of its top level, or -1 on failure. Ids stay in
// the stack, so the next file of the same folder costs no query. A stack with just the bottom
// entry returns 0.
int32 AutoBrowseDB::addFolderChain(FolderStack& folders) {
    Lock guard(lock);
    if (!database) return -1;
    // Searches down from the top for the deepest level with a known id. It ends at the bottom
    // entry at the latest, whose id is 0, so the loop below always has a parent to start from.
    int32 known = folders.getCount() - 1;
    while (known > 0 && folders.at(known).id == -1)
        --known;
    // Rows go in in their order: the files found before a new folder's row go in before it.
    if (known + 1 < folders.getCount()) writePendingFiles();
    bool inserted = false;
    for (int32 i = known + 1; i < folders.getCount(); ++i) {
        FolderStack::Entry& entry = folders.at(i);
        const int32 parent = folders.at(i - 1).id;
        const std::string text = fullText(*entry.path);
        // Once a level had to be inserted, the deeper ones cannot have rows under its new id, so
        // they are inserted without a lookup.
        if (!inserted) {
            Sqlite::Query& find = statements().findChild;
            find.reset();
            find.bindVariable(1, parent);
            find.bindVariable(2, text);
            const bool found = find.next();
            if (found) entry.id = int32(find.getInt(0));
            // Reset at once: a statement left on a row would keep its read open.
            find.reset();
            if (found) continue;
        }
        Sqlite::Query& insert = statements().insertFolder;
        insert.reset();
        insert.bindVariable(1, parent);
        insert.bindVariable(2, text);
        insert.bindVariable(3, entry.path->getName().str() ? entry.path->getName().str() : "");
        // Leaves this level's id at -1, so a later call with the same stack tries it again, while
        // the levels above keep the ids they got.
        if (!insert.execute()) return -1;
        entry.id = int32(database->lastInsertID());
        inserted = true;
        // A new top-level row that is a URL is an archive's root; its token is noted at once so
        // that hasArchive knows it.
        if (parent == 0)
            if (auto* url = dynamic_cast<FUrl*>(entry.path)) addArchiveToken(*url);
    }
    return folders.top().id;
}

// Queues one file row. With 70 files of one folder added in a transaction and nothing flushing in
// between, two batches of 32 go out on the way and the last 6 are written singly when
// endTransaction takes its Access. No existing row is looked for, so adding the same file twice
// makes two rows.
void AutoBrowseDB::addFile(const FPath& file, int32 categ, FolderStack& folders) {
    Lock guard(lock);
    if (!database) return;
    const int32 parent = addFolderChain(folders);
    if (parent == -1) return;
    pendingFiles.push_back(PendingFile{parent, file.isFolder() ? 1 : 0, fullText(file),
                                       file.getName().str() ? file.getName().str() : "", categ});
    // Outside a transaction every row is written at once, as it would commit by itself.
    if (depth == 0 || pendingFiles.size() == kFileBatch) writePendingFiles();
}

// Replaces the mask, where addFolderTypes adds bits to it. A folder without a row is left without
// one.
void AutoBrowseDB::setFolderTypes(const FPath& folder, int32 mask) {
    Access guard(*this);
    if (!database) return;
    Sqlite::Query& update = statements().setFolderTypes;
    update.reset();
    update.bindVariable(1, mask);
    update.bindVariable(2, fullText(folder));
    update.execute();
}

void AutoBrowseDB::addFolderTypes(const FPath& folder, int32 mask) {
    Access guard(*this);
    if (!database) return;
    // A folder row is inserted without fileTypes, and in SQL NULL | 4 is NULL, so the mask would
    // stay empty without ifnull. With 5 stored, adding 2 gives 7.
    Sqlite::Query update(*database, "UPDATE files SET fileTypes = ifnull(fileTypes, 0) | ?1 WHERE path = ?2");
    update.bindVariable(1, mask);
    update.bindVariable(2, fullText(folder));
    update.execute();
}

// Rebuilds the folder's mask from the names of all files below it at any depth, then climbs while
// the masks keep changing. If /a/b goes from 5 to 4, /a is rebuilt too; if another folder in /a
// still supplies bit 1, its mask stays 5 and the climb ends there.
void AutoBrowseDB::updateFolderTypes(const FPath& folder) {
    Access guard(*this);
    if (!database) return;
    const std::string text = fullText(folder);
    int32 old = 0;
    {
        Sqlite::Query row(*database, "SELECT fileTypes FROM files WHERE path = ?1");
        row.bindVariable(1, text);
        if (row.next()) old = int32(row.getInt(0));
    }
    // Joins an open transaction, if there is one; the recursive calls below nest inside this one,
    // so all levels change together.
    beginTransaction();
    int32 mask = 0;
    {
        const Below below(text);
        Sqlite::Query files(*database, "SELECT filename FROM files WHERE folder = 0 AND path >= ?1 AND path < ?2");
        files.bindVariable(1, below.low);
        files.bindVariable(2, below.high);
        while (files.next())
            mask |= codeForName(files.getString(0).c_str());
    }
    if (mask != old) {
        setFolderTypes(folder, mask);
        // At a root there is no parent and the climb ends. parentOf's result must be released
        // here.
        if (FPath* up = parentOf(folder)) {
            updateFolderTypes(*up);
            up->release();
        }
    }
    endTransaction();
}

bool AutoBrowseDB::folderMatches(const ImportNodeFilter& filter, const FPath& folder) {
    Access guard(*this);
    if (!database) return false;
    const std::string text = fullText(folder);
    // Without a category the stored type mask answers from the folder's single row. A filter
    // without types gives mask 0 and matches no folder.
    if (filter.getCategory() < 0) {
        int32 mask = 0;
        for (const FFileType* type : filter.getTypes())
            if (type) mask |= codeForFileType(*type);
        Sqlite::Query row(*database, "SELECT fileTypes FROM files WHERE path = ?1");
        row.bindVariable(1, text);
        return row.next() && (int32(row.getInt(0)) & mask) != 0;
    }
    const Below below(text);
    const int64_t category = uint16(filter.getCategory());
    // Category 3 covers 196608 up to but not including 262144; with subcategory 5 only 196613 is
    // left. The sums are 64-bit because category 32767 already puts the upper bound at 2147483648,
    // one more than an int32 holds.
    int64_t low = category * 65536, high = (category + 1) * 65536;
    if (filter.getSubCategory() >= 0) {
        low += filter.getSubCategory();
        high = low + 1;
    }
    Sqlite::Query count(*database,
                        "SELECT count(*) FROM files WHERE path >= ?1 AND path < ?2 AND categ >= ?3 AND categ < ?4");
    count.bindVariable(1, below.low);
    count.bindVariable(2, below.high);
    count.bindVariable(3, low);
    count.bindVariable(4, high);
    return count.next() && count.getInt(0) > 0;
}

// Only path texts change. Rows refer to their parents by id, so the parent column stays right for
// everything below the moved folder.
void AutoBrowseDB::moveFolderContents(const FPath& oldFolder, const FPath& newPath) {
    Access guard(*this);
    if (!database) return;
    const Below below(fullText(oldFolder));
    std::string target = fullText(newPath);
    // The part kept from the old path begins with '/', so the target must not end in one.
    while (target.size() > 1 && target.back() == '/')
        target.pop_back();
    // Byte positions, so that names in any encoding keep every byte after the moved part.
    Sqlite::Query update(*database, "UPDATE files SET path = ?1 || CAST(substr(CAST(path AS BLOB), ?2) AS TEXT) "
                                    "WHERE path >= ?3 AND path < ?4");
    update.bindVariable(1, target);
    // substr counts from 1, so the length of "/a/old/", which is 7, is the position of its last
    // '/'. Moved to "/b/new", "/a/old/x.wav" keeps "/x.wav" and becomes "/b/new/x.wav".
    update.bindVariable(2, int64_t(below.low.size()));
    update.bindVariable(3, below.low);
    update.bindVariable(4, below.high);
    update.execute();
}

bool AutoBrowseDB::renamePath(const FPath& oldPath, const FPath& newPath) {
    // Called before the lock is taken and before anything changes, and also when the old path has
    // no row.
    if (observer) observer("rename", &oldPath, &newPath);
    Access guard(*this);
    if (!database) return false;
    const int32 id = findId(oldPath);
    // Covers both a missing row and id 0, which is no row at all.
    if (id < 1) return false;
    // The row knows whether it is a folder; a caller's path may not.
    const bool folder = isFolderRow(oldPath);
    // Within a scan this joins the scan's transaction instead of ending it.
    beginTransaction();
    bool answer = true;
    // A different folder text means a move, which needs a new parent id and new type masks on both
    // sides; otherwise the parent stays the same.
    if (oldPath.getFolder().compare(newPath.getFolder()) != 0) {
        FPath* up = parentOf(newPath);
        // The stack clones its levels, so up stays this method's own and is released separately.
        // Folders of the new location without a row get one from addFolderChain. Without a parent
        // the row becomes top-level.
        FolderStack chain(up);
        const int32 parent = up ? addFolderChain(chain) : 0;
        if (parent == -1) {
            // Does not return early: endTransaction below must still run, or the depth would stay
            // raised and nothing would be committed by later calls.
            answer = false;
        } else {
            Sqlite::Query update(*database, "UPDATE files SET parent = ?1, path = ?2 WHERE id = ?3");
            update.bindVariable(1, parent);
            update.bindVariable(2, fullText(newPath));
            update.bindVariable(3, id);
            update.execute();
            if (folder) moveFolderContents(oldPath, newPath);
            // The masks are rebuilt from the path texts, so this has to follow the updates of the
            // row and its contents.
            if (FPath* oldParent = parentOf(oldPath)) {
                updateFolderTypes(*oldParent);
                oldParent->release();
            }
            if (up) updateFolderTypes(*up);
        }
        if (up) up->release();
    } else {
        Sqlite::Query update(*database, "UPDATE files SET path = ?1, filename = ?2 WHERE id = ?3");
        update.bindVariable(1, fullText(newPath));
        update.bindVariable(2, newPath.getName().str() ? newPath.getName().str() : "");
        update.bindVariable(3, id);
        update.execute();
        if (folder) moveFolderContents(oldPath, newPath);
    }
    endTransaction();
    return answer;
}

void AutoBrowseDB::removePath(const FPath& item) {
    if (observer) observer("remove", &item, nullptr);
    Access guard(*this);
    if (!database) return;
    // Deletion, the rebuilt masks and the tokens belong together; inside a running scan this joins
    // the scan's transaction.
    beginTransaction();
    const std::string text = fullText(item);
    if (isFolderRow(item)) {
        const Below below(text);
        Sqlite::Query remove(*database, "DELETE FROM files WHERE path >= ?1 AND path < ?2");
        remove.bindVariable(1, below.low);
        remove.bindVariable(2, below.high);
        remove.execute();
    } else {
        Sqlite::Query remove(*database, "DELETE FROM files WHERE path = ?1");
        remove.bindVariable(1, text);
        remove.execute();
    }
    // Runs after the deletion, so the removed names no longer count towards the masks above.
    if (FPath* up = parentOf(item)) {
        updateFolderTypes(*up);
        up->release();
    }
    if (const auto* url = dynamic_cast<const FUrl*>(&item); url && url->isRoot()) {
        const char* host = url->getHost().str();
        // Goes backwards, so that removing an entry does not shift the ones still to be visited.
        for (int32 i = archiveTokens.getCount() - 1; i >= 0; --i)
            if (std::strcmp(static_cast<CmString*>(archiveTokens.at(i))->str(), host ? host : "") == 0)
                archiveTokens.removeAt(i);
    }
    endTransaction();
}

FPath* AutoBrowseDB::makePath(const char* text, bool isFolder) {
    // The result is a new object whose reference belongs to the caller. For an archive isFolder is
    // not used: the URL text alone describes the path.
    if (isArchiveText(text)) return new FUrl(text);
    return new FNPath(text ? text : "", isFolder ? FPath::kFolder : FPath::kFile);
}

BrowserNode* AutoBrowseDB::makeNode(const FPath& path, int32 categ, BrowserNode* parent) {
    auto* owned = const_cast<FPath*>(&path);
    if (!path.isFolder()) {
        // A file's path is passed on as it is, without a clone, hence the const_cast above;
        // folders get a clone.
        BrowserNode* node = FileNode::createNodeByType(parent, owned);
        // Only the cached pair: listing never writes the user's files.
        if (auto* program = dynamic_cast<VstPatchNode*>(node))
            program->setCachedCategory(int16(categ >> 16), int16(categ & 0xFFFF));
        return node;
    }
    // The node takes over the clone.
    auto* clone = static_cast<FPath*>(path.clone());
    BrowserNode* node;
    if (auto* url = dynamic_cast<FUrl*>(clone)) {
        auto* folder = new AutoBrowseArchiveFolder(parent, clone);
        // An archive's root is named after the mounted archive.
        if (url->isRoot())
            if (auto* files = dynamic_cast<FVstFileSystem*>(IVstFileSystem::getGlobal()))
                if (ArchiveInfo* info = files->getArchiveInfo(url->getHost().str())) {
                    FString name;
                    info->getValue(name, "FriendlyName");
                    if (!name.isEmpty()) folder->setName(name.str());
                }
        node = folder;
    } else {
        node = new AutoBrowseNode(parent, clone);
    }
    return node;
}

// --- file finder ---

namespace {

// The user picks among several files of one name. The title's apostrophe is the program's own
// text, in UTF-8.
constexpr const char* kFinderSkin =
    "<template name=\"alert\" size=\"0,0,300,172\" attach=\"all\">"
    "<listbox name=\"pathList\" size=\"0,0,300,150\" style=\"select border hscroll\" attach=\"all\"/>"
    "<checkbox name=\"acceptFolder\" size=\"0,154,300,172\" attach=\"bottom\" "
    "title=\"Use this folder and don\xC2\xB4t ask again during this import\"/>"
    "</template>";
constexpr int32 kAlertWindowStyle = 0x1001;

std::string folderTextOf(const FPath& path) {
    const char* folder = path.getFolder().str();
    std::string text = folder ? folder : "";
    // Ends the text in exactly one way, so that two files of the same folder compare equal in the
    // accepted list.
    if (text.empty() || text.back() != '/') text.push_back('/');
    return text;
}

// What the list shows for a candidate: its path, or an archive entry's shown name.
std::string shownText(const FPath& candidate) {
    const std::string text = fullText(candidate);
    if (!isArchiveText(text.c_str())) return text;
    IVstFileSystem* files = IVstFileSystem::getGlobal();
    if (!files) return text;
    // Filled with zeros so that an untouched buffer reads as an empty name, in which case the path
    // text is shown.
    char shown[VstPath::kBufferSize] = {};
    files->getDisplayName(shown, VstUrl(text.c_str()));
    return shown[0] ? std::string(shown) : text;
}

} // namespace

AutoBrowseDB::FileFinder::FileFinder(AutoBrowseDB& owner) : db(owner) {
    // Prepares the search by file name but binds nothing; setFileName must come before next().
    Access guard(db);
    if (db.database)
        query = std::make_unique<Sqlite::Query>(*db.database, "SELECT path, folder FROM files WHERE filename = ?1");
}

AutoBrowseDB::FileFinder::~FileFinder() {
    Access guard(db);
    query.reset();
}

void AutoBrowseDB::FileFinder::setFileName(const char* name) {
    Access guard(db);
    if (!query) return;
    // SQLite refuses new values on a statement that is still being stepped, so the reset comes
    // first. It also lets one finder serve many names.
    query->reset();
    query->bindVariable(1, name ? name : "");
}

FPath* AutoBrowseDB::FileFinder::next() {
    Access guard(db);
    if (!query || !query->next()) return nullptr;
    // The caller owns the returned path and must release it.
    return makePath(query->getString(0).c_str(), query->getInt(1) != 0);
}

void AutoBrowseDB::FileFinder::acceptFolder(const FPath& candidate) {
    const std::string folder = folderTextOf(candidate);
    // Keeps each folder once. The list lasts as long as the finder, so the answer holds for the
    // later names it is asked to locate.
    if (std::find(acceptedFolders.begin(), acceptedFolders.end(), folder) != acceptedFolders.end()) return;
    acceptedFolders.insert(acceptedFolders.begin(), folder);
}

// Finds the file for a name. No match gives null and a single one is taken without asking; among
// several, the first in an accepted folder wins, and the user is asked only if there is none. The
// returned path carries a reference for the caller.
FPath* AutoBrowseDB::FileFinder::locate(const char* fileName, const char* storedLocation) {
    if (skipAll || !query) return nullptr;
    std::vector<FPath*> candidates;
    setFileName(fileName);
    // All matches are read before any dialog opens. setFileName and next() lock only for their own
    // duration, so this method holds no lock while the user decides.
    while (FPath* found = next())
        candidates.push_back(found);
    // Releases the candidates on every way out of the method, the early returns included.
    struct Release {
        std::vector<FPath*>& list;
        ~Release() {
            for (FPath* path : list)
                path->release();
        }
    } release{candidates};
    if (candidates.empty()) return nullptr;
    FPath* answer = nullptr;
    if (candidates.size() == 1) {
        answer = candidates.front();
    } else {
        for (FPath* candidate : candidates) {
            const std::string folder = folderTextOf(*candidate);
            if (std::find(acceptedFolders.begin(), acceptedFolders.end(), folder) != acceptedFolders.end()) {
                answer = candidate;
                break;
            }
        }
    }
    if (!answer) {
        FTypes::String message;
        message.format("Found multiple files named \"%s\". Please select a location:\n%s", fileName ? fileName : "",
                       storedLocation ? storedLocation : "");
        // The names used here, "alert", "acceptFolder" and "pathList", must match those in
        // kFinderSkin.
        UCustomAlert alert(kFinderSkin, "alert");
        alert.setWindowStyle(kAlertWindowStyle);
        if (UValue* title = alert.addStringValue(nullptr, 0, "title")) title->fromString(message.str());
        UValue* accept = alert.addBoolValue(nullptr, 100, "acceptFolder");
        auto* list = static_cast<UStringListValue*>(alert.addStringListValue(nullptr, 101, "pathList"));
        // Filled in the order of candidates, so the selected index can be used directly on that
        // vector below.
        for (FPath* candidate : candidates)
            list->addString(shownText(*candidate).c_str());
        UController* controller = UController::getController();
        UWindow* progress = controller ? controller->getProgressModalWindow() : nullptr;
        // The progress window gives up its modal state while the alert asks and gets it back
        // afterwards, whatever was chosen.
        if (progress) controller->endProgressModal(progress);
        if (controller) controller->setWaitCursor(false);
        const int32 choice =
            alert.ask(message.str(), "Select", "Skip sample", UTranslator::translate("Cancel"), nullptr);
        if (progress && controller) controller->beginProgressModal(progress);
        // 1 is "Select" and 3 is "Cancel". "Skip sample" falls through both tests: this call
        // returns null, but the next name is looked up again.
        if (choice == 1) {
            const int32 index = list->getIntValue();
            // Nothing selected counts as skipping the sample.
            if (index >= 0 && index < int32(candidates.size())) {
                answer = candidates[size_t(index)];
                // The check box counts only together with a chosen file, since it is that file's
                // folder that is accepted.
                if (accept && accept->getIntValue() != 0) acceptFolder(*answer);
            }
        } else if (choice == 3) {
            // Makes every later call on this finder return null without searching or asking.
            skipAll = true;
        }
    }
    // Must happen before the Release object goes out of scope, which drops the reference the
    // candidate list holds.
    if (answer) answer->addRef();
    return answer;
}
