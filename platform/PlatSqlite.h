#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

// The companion database library: one database file and its prepared statements. Statement
// texts are fixed texts of the program (string literals); every value they use is bound, so no
// path, name or extension ever becomes part of a statement. Errors answer false and leave their
// text in lastError; a NULL column reads as 0 or "".
namespace Sqlite {

class Database {
public:
    Database() = default;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;
    ~Database();

    // How the connection is shared between threads.
    enum class Threads {
        kSerialized,  // the library locks around every call (as it was built)
        kCallersLock, // every use of the connection and its statements is under one lock of the
                      // caller's, so the library takes none of its own
    };
    // Opens (creating) the file read-write, in write-ahead mode with a busy timeout, so another
    // connection on the same file waits for its turn instead of failing. A file whose schema
    // version (its user_version) is above newestVersion belongs to a newer program: it is opened
    // read-only and left exactly as it is, with the reason in lastError.
    bool open(const char* path, int64_t newestVersion = INT64_MAX, Threads threads = Threads::kSerialized);
    bool isOpen() const { return handle != nullptr; }
    bool isReadOnly() const { return readOnly; }
    void close();

    template <std::size_t N> bool execute(const char (&sql)[N]) { return run(sql); }
    bool hasTable(const char* name);
    int64_t lastInsertID() const;
    const std::string& lastError() const { return error; }

    sqlite3* getHandle() const { return handle; }

private:
    friend class Query;
    bool run(const char* sql);
    void noteError(int code);

    sqlite3* handle = nullptr;
    bool readOnly = false;
    std::string error;
};

class Query {
public:
    // Prepares the statement; a statement that does not prepare (or a closed database) makes a
    // query whose every call answers false.
    template <std::size_t N> Query(Database& database, const char (&sql)[N]) : Query(database, sql, 0) {}
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;
    ~Query();

    bool isValid() const { return statement != nullptr; }
    // 1-based parameter indexes; texts are UTF-8 (or the path class's 8-bit texts), copied.
    bool bindVariable(int index, int64_t value);
    bool bindVariable(int index, int value) { return bindVariable(index, int64_t(value)); }
    bool bindVariable(int index, const char* text);
    bool bindVariable(int index, const std::string& text);
    bool bindNull(int index);
    // Steps to the next result row; false at the end or on an error.
    bool next();
    // 0-based columns of the current row.
    int64_t getInt(int column) const;
    std::string getString(int column) const;
    bool isNull(int column) const;
    // Runs a statement that returns no rows to its end.
    bool execute();
    // Ready to be bound and run again; the bindings are cleared.
    bool reset();
    const std::string& lastError() const { return error; }

private:
    Query(Database& database, const char* sql, int);
    bool check(int code);

    Database& database;
    sqlite3_stmt* statement = nullptr;
    std::string error;
};

} // namespace Sqlite
