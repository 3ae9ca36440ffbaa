/*
 * Wraps a SQLite connection and its prepared statements in two classes that release them when
 * destroyed. Opening first probes an existing file read-only for its schema version, then either
 * keeps that connection or closes it and opens the file for writing. A query prepares its
 * statement on construction, takes bound values, is stepped row by row or run to its end, and can
 * be reset for another round. Failures come back as false with a text in error, and calls on a
 * closed database or an unprepared statement fail quietly instead of reaching SQLite.
 */
#include "platform/PlatSqlite.h"

#include "platform/PlatLazyCalls.h"

#include <sqlite3.h>

#include <cstdio>
#include <sys/stat.h>

namespace Sqlite {

namespace {
constexpr int kBusyTimeoutMilliseconds = 5000;
}

Database::~Database() {
    close();
}

bool Database::open(const char* path, int64_t newestVersion, Threads threads) {
    // Lets the same object be opened again: the previous connection is dropped and readOnly goes
    // back to false.
    close();
    error.clear();
    if (!path || !*path) {
        error = "no database path";
        return false;
    }
    if (!plat::loadLazyLibrary(plat::kSqliteLibrary)) {
        error = "cannot load the database library ";
        error += plat::kSqliteLibrary;
        return false;
    }
    // Something other than a file at the name (a FIFO would keep the open waiting) is no database.
    struct stat status {};
    if (stat(path, &status) == 0 && !S_ISREG(status.st_mode)) {
        std::fprintf(stderr, "%s: skipped: not a regular file\n", path);
        error = "not a regular file";
        return false;
    }
    // An existing file is looked at read-only first: one of a newer schema is never changed,
    // not even switched to write-ahead mode.
    if (sqlite3_open_v2(path, &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        int64_t version = 0;
        bool known = false;
        {
            // The inner block finalizes this statement before the probing connection is closed
            // below.
            Query query(*this, "PRAGMA user_version");
            known = query.next();
            version = query.getInt(0);
        }
        // With newestVersion 3, a stored 4 stays read-only while a 3 goes on to the writable open.
        // A version that cannot be read also goes on, so that the second open reports what is
        // wrong.
        if (known && version > newestVersion) {
            sqlite3_extended_result_codes(handle, 1);
            sqlite3_busy_timeout(handle, kBusyTimeoutMilliseconds);
            readOnly = true;
            // Set although the open succeeds, so callers must judge by the result and not by
            // whether error is empty.
            error = "schema version " + std::to_string(version) + " is newer than this program's " +
                    std::to_string(newestVersion) + ": opened read-only";
            return true;
        }
    }
    // SQLite usually hands out a handle even when opening fails, so the probe's must be released
    // either way before the next open overwrites it.
    close();
    const int code = sqlite3_open_v2(path, &handle,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                         (threads == Threads::kCallersLock ? SQLITE_OPEN_NOMUTEX : 0),
                                     nullptr);
    if (code != SQLITE_OK) {
        // Must come before close, because the message is read from the handle.
        noteError(code);
        close();
        return false;
    }
    sqlite3_extended_result_codes(handle, 1);
    // Set before the first statements, since the switch to write-ahead mode may itself meet a lock
    // held by another connection.
    sqlite3_busy_timeout(handle, kBusyTimeoutMilliseconds);
    // A file that is not a database fails here, on its first read.
    if (!run("PRAGMA journal_mode=WAL") || !run("PRAGMA synchronous=NORMAL")) {
        const std::string reason = error;
        close();
        error = reason;
        return false;
    }
    return true;
}

// May be called repeatedly. With sqlite3_close_v2, a connection that still has unfinalized
// statements lingers until the last of them is finalized, so a Query may outlive this call.
void Database::close() {
    readOnly = false;
    if (!handle) return;
    sqlite3_close_v2(handle);
    handle = nullptr;
}

void Database::noteError(int code) {
    // The handle is null when SQLite could not even allocate one; then only the code can be put
    // into words.
    error = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code);
}

bool Database::run(const char* sql) {
    if (!handle) {
        error = "database not open";
        return false;
    }
    char* message = nullptr;
    // Runs all statements in the text, one after another, up to the first failure. There is no
    // callback, so rows they produce are dropped.
    const int code = sqlite3_exec(handle, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        // The message belongs to SQLite's allocator: it is copied first and then released with
        // sqlite3_free, which accepts null.
        error = message ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        return false;
    }
    return true;
}

// False also covers a failed lookup, not just a missing table.
bool Database::hasTable(const char* name) {
    Query query(*this, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    return query.bindVariable(1, name) && query.next();
}

int64_t Database::lastInsertID() const {
    return handle ? sqlite3_last_insert_rowid(handle) : 0;
}

Query::Query(Database& owner, const char* sql, int) : database(owner) {
    if (!database.handle) {
        error = "database not open";
        return;
    }
    const int code = sqlite3_prepare_v2(database.handle, sql, -1, &statement, nullptr);
    if (code != SQLITE_OK) {
        error = sqlite3_errmsg(database.handle);
        statement = nullptr;
    }
}

Query::~Query() {
    if (statement) sqlite3_finalize(statement);
}

// Row and done are successes of a step, not errors. The database may have been closed since the
// statement was prepared, hence the fallback to the code's general text.
bool Query::check(int code) {
    if (code == SQLITE_OK || code == SQLITE_ROW || code == SQLITE_DONE) return true;
    error = database.handle ? sqlite3_errmsg(database.handle) : sqlite3_errstr(code);
    return false;
}

bool Query::bindVariable(int index, int64_t value) {
    return statement && check(sqlite3_bind_int64(statement, index, value));
}

bool Query::bindVariable(int index, const char* text) {
    if (!text) return bindNull(index);
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's buffer may go away
    // before the query runs. The -1 means the text ends at its first zero byte.
    return statement && check(sqlite3_bind_text(statement, index, text, -1, SQLITE_TRANSIENT));
}

// The length comes from the string, so zero bytes inside it are kept.
bool Query::bindVariable(int index, const std::string& text) {
    return statement &&
           check(sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

bool Query::bindNull(int index) {
    return statement && check(sqlite3_bind_null(statement, index));
}

// False means either the end of the rows or a failure; only a failure sets error.
bool Query::next() {
    if (!statement) return false;
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW) return true;
    check(code);
    return false;
}

int64_t Query::getInt(int column) const {
    return statement ? sqlite3_column_int64(statement, column) : 0;
}

std::string Query::getString(int column) const {
    if (!statement) return std::string();
    // The text is fetched before its length because this call may convert the value, and the byte
    // count has to be that of the converted text. A NULL column gives an empty string, which
    // isNull can tell apart.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    if (!text) return std::string();
    return std::string(text, size_t(sqlite3_column_bytes(statement, column)));
}

bool Query::isNull(int column) const {
    return !statement || sqlite3_column_type(statement, column) == SQLITE_NULL;
}

// Steps to the end and discards the rows, so a statement that returns some still has its full
// effect.
bool Query::execute() {
    if (!statement) return false;
    int code;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    return check(code);
}

bool Query::reset() {
    if (!statement) return false;
    // reset answers the last step's error; that one was reported already.
    sqlite3_reset(statement);
    // Resetting alone keeps the old values. Clearing them makes a parameter that is not bound
    // again read as NULL in the next run.
    sqlite3_clear_bindings(statement);
    return true;
}

} // namespace Sqlite
