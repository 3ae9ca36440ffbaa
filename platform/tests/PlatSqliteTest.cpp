/*
 * Runs the SQLite wrapper against real database files in a temporary folder that the fixture makes
 * and removes. The first test sends values through bound parameters and reads them back, the
 * second collects the ways in which opening, preparing and running can fail, and the third looks
 * at two connections and at a file without write permission. A query belongs to an open database
 * and goes through bind, run and reset before it is used again. Failures come back as false, with
 * the reason in lastError.
 */
#include "platform/PlatSqlite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SqliteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "sqlite-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        file = (root / "test.db").string();
    }
    void TearDown() override {
        std::error_code ignored;
        // Not all tests create ro.db, so the error code absorbs the failure where the file is
        // missing, and cleaning up goes on.
        std::filesystem::permissions(root / "ro.db", std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(root, ignored);
    }
    std::filesystem::path root;
    std::string file;
};

TEST_F(SqliteTest, BoundRowsGoInAndComeBackWithNullsAsZeroAndEmpty) {
    Sqlite::Database db;
    ASSERT_TRUE(db.open(file.c_str())) << db.lastError();
    EXPECT_FALSE(db.hasTable("t"));
    ASSERT_TRUE(db.execute("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, size INTEGER)"));
    EXPECT_TRUE(db.hasTable("t"));
    EXPECT_FALSE(db.hasTable("t' OR '1'='1")) << "a name is a value, never statement text";
    {
        // Parameters are numbered from 1, while the result columns read further down are numbered
        // from 0.
        Sqlite::Query insert(db, "INSERT INTO t (name, size) VALUES (?1, ?2)");
        ASSERT_TRUE(insert.isValid());
        // Texts that would end or bend a statement built from them.
        const std::string names[] = {"it's", "100%_\\", "é/ü", std::string(1024, 'x')};
        // Two to the power of 40 does not fit in 32 bits, so a size cut short on its way in or out
        // would show. It grows by one per row, which gives row 2 the value 2^40 + 1.
        int64_t size = int64_t(1) << 40;
        for (const std::string& name : names) {
            ASSERT_TRUE(insert.bindVariable(1, name));
            ASSERT_TRUE(insert.bindVariable(2, size++));
            ASSERT_TRUE(insert.execute()) << insert.lastError();
            EXPECT_GT(db.lastInsertID(), 0);
            // SQLite refuses new bindings on a statement that has been run and not reset.
            ASSERT_TRUE(insert.reset());
        }
        ASSERT_TRUE(insert.bindNull(1));
        ASSERT_TRUE(insert.bindNull(2));
        ASSERT_TRUE(insert.execute());
        // Four names took the ids 1 to 4, so the row of nulls is number 5, and it is selected by
        // that id below.
        EXPECT_EQ(db.lastInsertID(), 5);
    }
    Sqlite::Query select(db, "SELECT name, size FROM t WHERE id = ?1");
    ASSERT_TRUE(select.bindVariable(1, 2));
    ASSERT_TRUE(select.next());
    EXPECT_EQ(select.getString(0), "100%_\\");
    EXPECT_EQ(select.getInt(1), (int64_t(1) << 40) + 1);
    EXPECT_FALSE(select.next());
    select.reset();
    select.bindVariable(1, 5);
    ASSERT_TRUE(select.next());
    // isNull is what tells a stored null from a real zero, since getInt answers 0 for both.
    EXPECT_TRUE(select.isNull(0));
    EXPECT_EQ(select.getString(0), "");
    EXPECT_EQ(select.getInt(1), 0);

    // No statement here asked for write-ahead logging, so opening the database must have set it.
    Sqlite::Query mode(db, "PRAGMA journal_mode");
    ASSERT_TRUE(mode.next());
    EXPECT_EQ(mode.getString(0), "wal");
}

TEST_F(SqliteTest, BadStatementsAndBadFilesAnswerFalseWithAReason) {
    Sqlite::Database closed;
    EXPECT_FALSE(closed.execute("CREATE TABLE t (a)"));
    // A query on a database that was not opened can still be built and called: it is invalid, and
    // its calls answer false or 0.
    Sqlite::Query none(closed, "SELECT 1");
    EXPECT_FALSE(none.isValid());
    EXPECT_FALSE(none.next());
    EXPECT_FALSE(none.execute());
    EXPECT_EQ(none.getInt(0), 0);

    Sqlite::Database db;
    ASSERT_TRUE(db.open(file.c_str()));
    EXPECT_FALSE(db.execute("CREATE TABLE"));
    EXPECT_FALSE(db.lastError().empty());
    // Unknown tables and columns are found while the statement is prepared, so the query is
    // invalid before it runs. A broken constraint, as below, appears only when a valid statement
    // is executed.
    Sqlite::Query bad(db, "SELECT nothing FROM nowhere");
    EXPECT_FALSE(bad.isValid());
    EXPECT_FALSE(bad.lastError().empty());
    ASSERT_TRUE(db.execute("CREATE TABLE u (k TEXT UNIQUE)"));
    Sqlite::Query twice(db, "INSERT INTO u VALUES ('a')");
    EXPECT_TRUE(twice.execute());
    twice.reset();
    EXPECT_FALSE(twice.execute()) << "a constraint failure is reported";
    EXPECT_NE(twice.lastError().find("UNIQUE"), std::string::npos) << twice.lastError();

    // Not a database, and nowhere to create one.
    const std::string text = (root / "text.db").string();
    std::ofstream(text) << "this is not a database file, but some text that is long enough to look like a header";
    Sqlite::Database notSqlite;
    // SQLite by itself puts off reading a file until it is first used, so a refusal at this point
    // means that open has already looked at the content.
    EXPECT_FALSE(notSqlite.open(text.c_str()));
    EXPECT_FALSE(notSqlite.isOpen());
    EXPECT_FALSE(notSqlite.lastError().empty());
    Sqlite::Database missing;
    // Missing parent folders are not created for a database.
    EXPECT_FALSE(missing.open((root / "no" / "such" / "folder.db").c_str()));
    EXPECT_FALSE(missing.open(""));
    // A FIFO at the name is refused at once, without waiting for a writer.
    const std::string fifo = (root / "fifo.db").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    Sqlite::Database piped;
    EXPECT_FALSE(piped.open(fifo.c_str()));
    EXPECT_FALSE(piped.lastError().empty());
}

TEST_F(SqliteTest, ASecondConnectionWaitsForTheWriterAndAReadOnlyFileRefusesWrites) {
    Sqlite::Database writer, reader;
    ASSERT_TRUE(writer.open(file.c_str()));
    ASSERT_TRUE(writer.execute("CREATE TABLE t (a INTEGER)"));
    ASSERT_TRUE(reader.open(file.c_str()));
    // IMMEDIATE takes the write lock at once and not at the first write.
    ASSERT_TRUE(writer.execute("BEGIN IMMEDIATE"));
    ASSERT_TRUE(writer.execute("INSERT INTO t VALUES (1)"));
    // The reader sees the last committed state while the writer holds its transaction.
    Sqlite::Query count(reader, "SELECT count(*) FROM t");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.getInt(0), 0);
    // The count has returned its row but is not finished, and would keep its view of the data.
    // Resetting it lets the next call see the committed row.
    count.reset();
    ASSERT_TRUE(writer.execute("COMMIT"));
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.getInt(0), 1);

    const std::filesystem::path readOnly = root / "ro.db";
    {
        // The block closes the database before its mode changes. Closing the last connection moves
        // the logged writes into the main file, so the table is there for a reader without write
        // access.
        Sqlite::Database made;
        ASSERT_TRUE(made.open(readOnly.c_str()));
        ASSERT_TRUE(made.execute("CREATE TABLE t (a INTEGER)"));
    }
    namespace fs = std::filesystem;
    fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // mkdtemp leaves the folder to its owner alone. The search bit lets another user reach the
    // file by name, but not create files beside it.
    fs::permissions(root, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // 0 when the file, readable but not writable, refuses the open or the write with a reason.
    auto refusal = [&] {
        // Confirms the setup first: 1 means that the file is unreadable or still writable for this
        // user, so a refusal would prove nothing.
        if (access(readOnly.c_str(), R_OK) != 0 || access(readOnly.c_str(), W_OK) == 0) return 1;
        Sqlite::Database locked;
        // Either step may be the one that refuses. Code 2 means that both went through, 3 that the
        // refusal came without a reason.
        if (locked.open(readOnly.c_str()) && locked.execute("INSERT INTO t VALUES (1)")) return 2;
        return locked.lastError().empty() ? 3 : 0;
    };
    if (geteuid() != 0) {
        EXPECT_EQ(refusal(), 0);
        return;
    }
    // Root writes whatever the mode says: the refusal is asked of another user, in a child.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // setuid called by root replaces the real user as well, and that is the one access goes by.
    // The group has to change while the process is still root, and code 4 reports that the switch
    // failed.
    if (child == 0) _exit(setgid(65534) == 0 && setuid(65534) == 0 ? refusal() : 4);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
