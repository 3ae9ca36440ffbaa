/*
 * Exercises the content database through its own calls and then reads the files table with plain
 * SQL, so a wrong row shows even where the database's look-ups would hide it. Each test starts on
 * an empty database: the support class deletes the files, and SetUp opens a new instance. Most
 * tests add files with their folder chain, change masks, paths or categories, and compare rows,
 * ids or node answers. Some close the instance, put a prepared file in its place and open it
 * again. The db pointer has to be fetched anew after every destroyInstance.
 */
#include "sampler/editor/browser/AutoBrowseDB.h"
#include "sampler/editor/browser/tests/AutoBrowseTestSupport.h"

#include "sampler/editor/browser/AutoBrowseNode.h"
#include "sampler/editor/browser/ImportNodeFilter.h"
#include "sampler/editor/browser/VstFileNode.h"
#include "sampler/editor/browser/VstPatchNode.h"
#include "sampler/files/VsPatchCategory.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNPath.h"
#include "framework/net/FUrl.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/CmTArray.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSqlite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// One row of the files table. The two flags keep a NULL column apart from a stored 0, since the
// number beside them reads 0 in both cases.
struct Row {
    int64_t id, parent, folder;
    std::string path, filename;
    bool hasCateg;
    int64_t categ;
    bool hasTypes;
    int64_t types;
    bool operator==(const Row&) const = default;
};

// Both bases matter: the support class's constructor has closed any earlier instance and deleted
// its files before SetUp runs, and its destructor does the same after the test.
class AutoBrowseDBTest : public ::testing::Test, public FreshContentDatabase {
protected:
    void SetUp() override {
        db = AutoBrowseDB::instance();
        ASSERT_TRUE(db->isOpen());
    }

    // The caller owns the new path and has to release it.
    static FNPath* path(const char* text, bool folder = false) {
        return new FNPath(text, folder ? FPath::kFolder : FPath::kFile);
    }
    void add(const char* text, int32 categ = -1) { addFile(text, categ); }
    void addArchive(const char* url, int32 categ) { addFile(url, categ); }
    // Reads the whole table under the database's lock. On a fresh database without deletions the
    // row at index i has id i + 1, which the tests use to pick rows by position.
    std::vector<Row> rows() {
        std::lock_guard<std::recursive_mutex> guard(db->getLock());
        std::vector<Row> out;
        Sqlite::Query all(*db->getDatabase(),
                          "SELECT id, parent, folder, path, filename, categ, fileTypes FROM files ORDER BY id");
        while (all.next())
            out.push_back(Row{all.getInt(0), all.getInt(1), all.getInt(2), all.getString(3), all.getString(4),
                              !all.isNull(5), all.getInt(5), !all.isNull(6), all.getInt(6)});
        return out;
    }
    std::vector<std::string> paths() {
        std::vector<std::string> out;
        for (const Row& row : rows())
            out.push_back(row.path);
        return out;
    }
    // Returns -1 when the path has no row and 0 when the row's mask is NULL, so a result of 0 also
    // proves that the row exists.
    int64_t mask(const char* text) {
        for (const Row& row : rows())
            if (row.path == text) return row.types;
        return -1;
    }

    AutoBrowseDB* db = nullptr;
};

TEST_F(AutoBrowseDBTest, AFreshDatabaseNumbersTheRegisteredTypesAndReopensWithThem) {
    CmArray types(0, 10);
    FileNode::getFileTypes(types);
    // The loop below relies on this count and on the order of registration, because a type's code
    // is the bit at its index.
    ASSERT_EQ(types.getCount(), 10) << "nine of the file nodes and the content file";
    int32 code = 1;
    for (int32 i = 0; i < types.getCount(); ++i, code <<= 1) {
        const auto* type = static_cast<const FFileType*>(types.at(i));
        // Index 5 expects 16, the code of index 4, instead of 32. The running code still doubles
        // there, so the shared type leaves a gap and does not shift later types: index 7 is 128
        // and index 9 is 512.
        EXPECT_EQ(db->codeForFileType(*type), i == 4 + 1 ? 16 : code) << "AIFC shares AIFF's extension and row";
    }
    EXPECT_EQ(db->codeForExtension("fxb"), 1);
    EXPECT_EQ(db->codeForExtension("wav"), 8);
    EXPECT_EQ(db->codeForExtension("ksb"), 512);
    EXPECT_EQ(db->codeForExtension("nothing"), 0);
    // Names are matched by their extension whatever its case. A name without a dot has no type and
    // gives 0, the same answer as an unknown extension.
    EXPECT_EQ(db->codeForName("Loop.AIFF"), 16);
    EXPECT_EQ(db->codeForName("x.aiff"), 16);
    EXPECT_EQ(db->codeForName("x.aifc"), 16);
    EXPECT_EQ(db->codeForName("KICK.WAV"), 8);
    EXPECT_EQ(db->codeForName("readme"), 0);
    {
        // The block ends before destroyInstance below, so the queries and the lock on the
        // instance's mutex are gone by the time the instance is.
        std::lock_guard<std::recursive_mutex> guard(db->getLock());
        Sqlite::Query mode(*db->getDatabase(), "PRAGMA journal_mode");
        ASSERT_TRUE(mode.next());
        EXPECT_EQ(mode.getString(0), "wal");
        // The lookups by path, category and name use their indexes.
        const std::pair<const char*, const char*> plans[] = {{"f1", ""}, {"f2", ""}, {"f3", ""}};
        Sqlite::Query byPath(*db->getDatabase(), "EXPLAIN QUERY PLAN SELECT id FROM files WHERE path = ?1");
        Sqlite::Query byCateg(*db->getDatabase(),
                              "EXPLAIN QUERY PLAN SELECT count(*) FROM files WHERE categ >= ?1 AND categ < ?2");
        Sqlite::Query byName(*db->getDatabase(),
                             "EXPLAIN QUERY PLAN SELECT path, folder FROM files WHERE filename = ?1");
        Sqlite::Query* queries[] = {&byPath, &byCateg, &byName};
        for (int i = 0; i < 3; ++i) {
            // Column 3 of a query plan row is its readable detail. Searching for "INDEX f1"
            // accepts both a plain and a covering index, while a full table scan names no index
            // and fails.
            std::string plan;
            while (queries[i]->next())
                plan += queries[i]->getString(3);
            EXPECT_NE(plan.find(std::string("INDEX ") + plans[i].first), std::string::npos) << plan;
        }
    }
    // The files stay on disk here, so the second instance opens the database that the first one
    // wrote and has to find the codes in it.
    AutoBrowseDB::destroyInstance();
    db = AutoBrowseDB::instance();
    EXPECT_EQ(db->codeForExtension("wav"), 8) << "read back";
    EXPECT_EQ(db->codeForExtension("rx2"), 128);
}

TEST_F(AutoBrowseDBTest, AFileBringsItsFolderChainOnceAndItsCategoryOnlyWhenItHasOne) {
    add("/Volumes/A/x.wav");
    // A category packs two numbers into one, the main one times 65536 plus the second: 3 * 65536 +
    // 2 is 196610. The default of -1 is stored as NULL.
    add("/Volumes/A/y.fxp", 3 * 65536 + 2);
    const std::vector<Row> all = rows();
    ASSERT_EQ(all.size(), 5u);
    // The chain is numbered from the top down, before the file that needed it: "/" is 1 with
    // parent 0, "/Volumes" 2, "/Volumes/A" 3. The second file finds the chain in place and takes
    // id 5 with the same parent. Adding files leaves the masks NULL.
    EXPECT_EQ(all[0], (Row{1, 0, 1, "/", "", false, 0, false, 0}));
    EXPECT_EQ(all[1], (Row{2, 1, 1, "/Volumes", "Volumes", false, 0, false, 0}));
    EXPECT_EQ(all[2], (Row{3, 2, 1, "/Volumes/A", "A", false, 0, false, 0}));
    EXPECT_EQ(all[3], (Row{4, 3, 0, "/Volumes/A/x.wav", "x.wav", false, 0, false, 0}));
    EXPECT_EQ(all[4], (Row{5, 3, 0, "/Volumes/A/y.fxp", "y.fxp", true, 3 * 65536 + 2, false, 0}));
    FNPath* folder = path("/Volumes/A", true);
    EXPECT_EQ(db->findId(*folder), 3);
    AutoBrowseDB::FolderIterator below(*db, *folder);
    AutoBrowseDB::Entry entry;
    std::vector<std::string> names;
    while (below.next(entry))
        names.push_back(entry.path->getName().str());
    EXPECT_EQ(names, (std::vector<std::string>{"x.wav", "y.fxp"}));
    folder->release();
    // Without a folder the iterator lists the rows at the top, here just "/".
    AutoBrowseDB::FolderIterator top(*db);
    ASSERT_TRUE(top.next(entry));
    EXPECT_TRUE(entry.folder);
    EXPECT_EQ(FPath::fullTextOf(entry.path), "/");
    EXPECT_FALSE(top.next(entry));
}

TEST_F(AutoBrowseDBTest, FoldersThatShareAPrefixOrDifferInCaseNeverMeet) {
    // Names with the characters a pattern would read as wild cards.
    for (const char* file : {"/s/Drum_Kits/a.wav", "/s/DrumXKits/b.wav", "/s/drum_kits/c.wav", "/s/Drum_Kits0/d.wav",
                             "/s/100%/e.wav", "/s/it's/f.wav"})
        add(file);
    // Each neighbour of Drum_Kits catches a different wrong match. In a LIKE pattern "_" would
    // also match the X, and LIKE ignores ASCII case, so drum_kits would match too. "0" follows "/"
    // in ASCII, so Drum_Kits0 sits right at the upper edge of a range over the paths below the
    // folder.
    FNPath* drums = path("/s/Drum_Kits", true);
    db->updateFolderTypes(*drums);
    EXPECT_EQ(mask("/s/Drum_Kits"), 8);
    EXPECT_EQ(mask("/s/DrumXKits"), 0) << "untouched: its column stays NULL";
    FNPath* moved = path("/t/Kits", true);
    EXPECT_TRUE(db->renamePath(*drums, *moved));
    const std::vector<std::string> after = paths();
    for (const char* kept :
         {"/s/DrumXKits/b.wav", "/s/drum_kits/c.wav", "/s/Drum_Kits0/d.wav", "/s/100%/e.wav", "/s/it's/f.wav"})
        EXPECT_NE(std::find(after.begin(), after.end(), kept), after.end()) << kept;
    EXPECT_NE(std::find(after.begin(), after.end(), "/t/Kits/a.wav"), after.end());
    db->removePath(*moved);
    const std::vector<std::string> removed = paths();
    EXPECT_EQ(std::count(removed.begin(), removed.end(), "/t/Kits/a.wav"), 0);
    // With a.wav gone and the total down by one, there is no room for another lost row, folder
    // rows included.
    EXPECT_EQ(removed.size(), after.size() - 1) << "only the moved file went";
    FNPath* percent = path("/s/100%", true);
    // Taken as a pattern, "100%" would match more than this folder, and the quote in "it's" would
    // end an SQL literal. Bound values and exact comparison leave that neighbour in place.
    db->removePath(*percent);
    const std::vector<std::string> last = paths();
    EXPECT_EQ(std::find(last.begin(), last.end(), "/s/100%/e.wav"), last.end());
    EXPECT_NE(std::find(last.begin(), last.end(), "/s/it's/f.wav"), last.end());
    percent->release();
    moved->release();
    drums->release();
}

TEST_F(AutoBrowseDBTest, MasksClimbOnlyWhileTheyChange) {
    add("/m/a/b/x.wav");
    add("/m/a/c/Loop.AIFF");
    FNPath* b = path("/m/a/b", true);
    FNPath* c = path("/m/a/c", true);
    db->updateFolderTypes(*b);
    db->updateFolderTypes(*c);
    EXPECT_EQ(mask("/m/a/b"), 8);
    EXPECT_EQ(mask("/m/a/c"), 16);
    // A parent's mask joins the masks below it: 8 for wav and 16 for AIFF give 24. Two updates on
    // the leaf folders are enough to carry it up to "/".
    EXPECT_EQ(mask("/m/a"), 24);
    EXPECT_EQ(mask("/"), 24);
    // Setting an ancestor's mask by hand shows whether the next update reaches it.
    FNPath* root = path("/", true);
    // The value 1 is one that no file here would produce, so it works as a marker on the root.
    db->setFolderTypes(*root, 1);
    db->updateFolderTypes(*b);
    EXPECT_EQ(mask("/"), 1) << "an unchanged mask leaves the ancestors alone";
    add("/m/a/b/y.fxp");
    db->updateFolderTypes(*b);
    EXPECT_EQ(mask("/m/a/b"), 8 | 2);
    // The new fxp turns the folder's mask from 8 into 10, a change, so the climb goes on to the
    // root: 8, 2 and 16 make 26. The marker 1 is replaced and not merged, which would have given
    // 27.
    EXPECT_EQ(mask("/"), 26);
    root->release();
    c->release();
    b->release();
}

TEST_F(AutoBrowseDBTest, RenamesAndMovesRewriteEveryByteBelowTheFolder) {
    add("/a/b/a.wav");
    add("/a/b/c/d.wav");
    // This folder shares its first bytes with "/a/b" but is not below it, so the move of "/a/b"
    // further down has to pass it by.
    add("/a/bé/ü.wav");
    FNPath* wav = path("/a/b/a.wav");
    FNPath* aif = path("/a/b/a.aif");
    const std::vector<Row> before = rows();
    ASSERT_TRUE(db->renamePath(*wav, *aif));
    std::vector<Row> renamed = rows();
    // Index 3 is a.wav, after "/", "/a" and "/a/b". Comparing the whole row shows that id, parent,
    // category and mask survive the rename.
    Row expected = before[3];
    expected.path = "/a/b/a.aif";
    expected.filename = "a.aif";
    EXPECT_EQ(renamed[3], expected) << "path and filename only";
    EXPECT_FALSE(db->renamePath(*wav, *aif)) << "no row any more";

    FNPath* from = path("/a/b", true);
    FNPath* to = path("/x/y", true);
    // Moving a folder rewrites its own row and all rows below it, including the file renamed a
    // moment ago and the nested folder c.
    ASSERT_TRUE(db->renamePath(*from, *to));
    const std::vector<std::string> moved = paths();
    for (const char* text : {"/x/y", "/x/y/a.aif", "/x/y/c", "/x/y/c/d.wav", "/a/bé/ü.wav"})
        EXPECT_NE(std::find(moved.begin(), moved.end(), text), moved.end()) << text;
    // And back under a name with more bytes than characters.
    FNPath* accented = path("/a/bé", true);
    FNPath* plain = path("/a/e", true);
    // In UTF-8 the old prefix "/a/bé" has 5 characters but 6 bytes. Cutting 6 characters from
    // "/a/bé/ü.wav" would take the slash as well and leave "/a/eü.wav", so length and cut must
    // count in the same unit.
    ASSERT_TRUE(db->renamePath(*accented, *plain));
    const std::vector<std::string> back = paths();
    EXPECT_NE(std::find(back.begin(), back.end(), "/a/e/ü.wav"), back.end());
    for (FPath* p : {static_cast<FPath*>(wav), static_cast<FPath*>(aif), static_cast<FPath*>(from),
                     static_cast<FPath*>(to), static_cast<FPath*>(accented), static_cast<FPath*>(plain)})
        p->release();
}

TEST_F(AutoBrowseDBTest, ARenameDuringAScanStaysInsideTheScansTransaction) {
    add("/r/a.wav");
    db->beginTransaction();
    add("/r/b.wav");
    FNPath* a = path("/r/a.wav");
    FNPath* c = path("/r/c.wav");
    // A rename that opened and committed a transaction of its own would also commit the b.wav row
    // added before it.
    EXPECT_TRUE(db->renamePath(*a, *c));
    add("/r/d.wav");
    // A second connection sees nothing of the open transaction.
    Sqlite::Database other;
    ASSERT_TRUE(other.open(file.c_str()));
    Sqlite::Query count(other, "SELECT count(*) FROM files WHERE path = '/r/b.wav'");
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.getInt(0), 0) << "the rename committed nothing";
    // Ends the statement and with it the second connection's read snapshot. The next call then
    // runs the count afresh and can see what endTransaction committed.
    count.reset();
    db->endTransaction();
    ASSERT_TRUE(count.next());
    EXPECT_EQ(count.getInt(0), 1);
    a->release();
    c->release();
}

// Inside a transaction a scan's file rows are written several at a time: every row still gets the
// id and place it would get alone, and every use of the database sees the rows added before it.
TEST_F(AutoBrowseDBTest, AScansFileRowsKeepTheirOrderAndAreSeenByWhateverFollows) {
    // The stack starts at "/s", whose chain takes ids 1 and 2. Files 0 to 39 get 3 to 42, "/s/sub"
    // gets 43 and files 40 to 79 get 44 to 83.
    FNPath* top = path("/s", true);
    FNPath* sub = path("/s/sub", true);
    AutoBrowseDB::FolderStack stack(top);
    std::vector<std::string> expected{"/", "/s"};
    db->beginTransaction();
    for (int file = 0; file < 80; ++file) {
        // The scan goes into a folder and comes back out, as it walks.
        if (file == 40) {
            // The subfolder's row has to land between file 39 and file 40, so rows still waiting
            // for "/s" must be written before it.
            stack.push(*sub);
            expected.push_back("/s/sub");
        }
        if (file == 70) stack.pop();
        const std::string text = (file >= 40 && file < 70 ? "/s/sub/" : "/s/") + std::to_string(file) + ".wav";
        FNPath* item = path(text.c_str());
        // Only file 5 has a category, which puts one bound value between NULLs and shows whether
        // it leaks into the rows after it.
        db->addFile(*item, file == 5 ? 7 : -1, stack);
        item->release();
        expected.push_back(text);
        if (file == 20) {
            FNPath* found = path("/s/20.wav");
            // Two folder rows and files 0 to 19 come first, so file 20 has id 23.
            EXPECT_EQ(db->findId(*found), 23) << "a look-up during the scan finds the rows before it";
            found->release();
        }
    }
    db->endTransaction();
    const std::vector<Row> all = rows();
    EXPECT_EQ(paths(), expected);
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].id, int64_t(i + 1)) << all[i].path;
        // Files below "/s/sub/" have parent 43. The first two rows have parents 0 and 1, and the
        // rest have parent 2, among them "/s/sub" itself, since its path lacks the trailing slash
        // of the prefix.
        EXPECT_EQ(all[i].parent, all[i].path.rfind("/s/sub/", 0) == 0 ? 43 : i < 2 ? int64_t(i) : 2) << all[i].path;
    }
    // Index 7 is file 5, after the two folder rows and files 0 to 4.
    EXPECT_EQ(all[7].path, "/s/5.wav");
    EXPECT_TRUE(all[7].hasCateg);
    EXPECT_EQ(all[7].categ, 7);
    EXPECT_FALSE(all[8].hasCateg);
    top->release();
    sub->release();
}

TEST_F(AutoBrowseDBTest, ArchivesKeepTheirTokensAndCategoriesUntilTheirRootGoes) {
    addArchive("archive://T/Bass/b1.fxp", 2 * 65536 + 1);
    addArchive("archive://T/Bass/b2.fxp", 1 * 65536 + 0);
    addArchive("archive://T/Bass/b3.fxp", -1);
    addArchive("archive://U/Keys/k.fxp", 2 * 65536 + 1);
    add("/disk/p.fxp", 5 * 65536);
    EXPECT_TRUE(db->hasArchive("T"));
    EXPECT_TRUE(db->hasArchive("U"));
    CmTArray<long> categories;
    db->getArchiveCategories(categories);
    // Five files give two entries: b1 and k share 131073, b3 has no category, and the disk file's
    // 5 * 65536 is no archive category. The list is in ascending order.
    ASSERT_EQ(categories.getCount(), 2);
    EXPECT_EQ(categories.at(0), 65536);
    EXPECT_EQ(categories.at(1), 2 * 65536 + 1);

    ImportNodeFilter filter;
    FNPath* disk = path("/disk", true);
    FUrl bass("archive://T/Bass/");
    // A second part of -1 accepts every category with main number 2, so b1 matches. With (2, 2)
    // the exact 131074 is asked for, and no row has it.
    filter.setCategory(2, -1);
    EXPECT_FALSE(db->folderMatches(filter, *disk));
    EXPECT_TRUE(db->folderMatches(filter, bass));
    filter.setCategory(2, 2);
    EXPECT_FALSE(db->folderMatches(filter, bass));
    filter.setCategory(5, 0);
    EXPECT_TRUE(db->folderMatches(filter, *disk));
    // Clearing the category leaves the type test alone to decide. That test reads the stored
    // masks, so the folder's mask has to be updated first.
    filter.setCategory(-1, -1);
    filter.setTypeEnabled(&VstFileTypes::program(), true);
    db->updateFolderTypes(*disk);
    EXPECT_TRUE(db->folderMatches(filter, *disk));
    filter.setTypeEnabled(&VstFileTypes::program(), false);
    filter.setTypeEnabled(&VstFileTypes::wave(), true);
    EXPECT_FALSE(db->folderMatches(filter, *disk));
    disk->release();

    // Reopening finds the archives from their top rows.
    AutoBrowseDB::destroyInstance();
    db = AutoBrowseDB::instance();
    EXPECT_TRUE(db->hasArchive("T"));
    FUrl root("archive://T");
    ASSERT_TRUE(root.isRoot());
    // Removing the root drops the archive's token together with its rows. The other archive keeps
    // both.
    db->removePath(root);
    EXPECT_FALSE(db->hasArchive("T"));
    EXPECT_TRUE(db->hasArchive("U"));
    for (const std::string& text : paths())
        EXPECT_EQ(text.find("archive://T/"), std::string::npos) << text;
}

TEST_F(AutoBrowseDBTest, FolderNodesListTheRowsAndKeepTheirFilterAnswerForAGeneration) {
    add("/n/a/x.wav");
    add("/n/b.fxp");
    addArchive("archive://T/Keys/k.fxp", 1 * 65536);
    FNPath* n = path("/n", true);
    // The node receives a clone, so n stays with the test and is released separately at the end.
    auto* node = new AutoBrowseNode(nullptr, static_cast<FPath*>(n->clone()));
    CmArray children(0, 10);
    children.setOwnership(CmContainer::kOwning);
    node->getChildren(children);
    ASSERT_EQ(children.getCount(), 2);
    std::vector<std::string> kinds;
    for (int32 i = 0; i < children.getCount(); ++i)
        kinds.push_back(children.at(i)->getClassName());
    EXPECT_EQ(kinds, (std::vector<std::string>{"AutoBrowseNode", "VstProgramNode"}));
    FUrl keys("archive://T/Keys/");
    CmArray archived(0, 10);
    archived.setOwnership(CmContainer::kOwning);
    // Builds the node for an archive folder straight from its address, with no parent node. Its
    // children come from the rows below that address.
    auto* archiveNode = db->makeNode(keys, 0, nullptr);
    EXPECT_STREQ(archiveNode->getClassName(), "AutoBrowseArchiveFolder");
    archiveNode->getChildren(archived);
    ASSERT_EQ(archived.getCount(), 1);
    auto* program = static_cast<VstPatchNode*>(archived.at(0));
    VsPatchCategory pair;
    ASSERT_TRUE(program->getCategory(pair));
    EXPECT_EQ(pair.main, 1) << "the category comes from the row, not from the file";
    archiveNode->release();

    ImportNodeFilter filter;
    filter.setTypeEnabled(&VstFileTypes::wave(), true);
    FNPath* a = path("/n/a", true);
    // The folder's mask becomes 8 before the first question, so the wave filter accepts it.
    db->updateFolderTypes(*a);
    auto* folder = static_cast<AutoBrowseNode*>(children.at(0));
    EXPECT_TRUE(folder->passesFilter(&filter));
    // The state holds the answer together with the generation it belongs to: the generation itself
    // for a pass, and the generation plus one for a refusal, as the last check shows.
    EXPECT_EQ(folder->getFilterState(), filter.getGeneration());
    db->setFolderTypes(*a, 0);
    EXPECT_TRUE(folder->passesFilter(&filter)) << "kept for the generation, no query";
    filter.changed(1);
    EXPECT_FALSE(folder->passesFilter(&filter)) << "a new generation asks again";
    EXPECT_EQ(folder->getFilterState(), filter.getGeneration() + 1);
    a->release();
    node->release();
    n->release();
}

TEST_F(AutoBrowseDBTest, AFileThatIsNoDatabaseLeavesTheContentDatabaseEmptyAndQuiet) {
    AutoBrowseDB::destroyInstance();
    removeFiles();
    // A SQLite file begins with a fixed header text. These 4096 bytes do not, so opening fails,
    // and the calls below have to return empty results or do nothing.
    std::ofstream(file) << std::string(4096, 'x');
    db = AutoBrowseDB::instance();
    EXPECT_FALSE(db->isOpen());
    add("/q/a.wav");
    FNPath* a = path("/q/a.wav");
    EXPECT_EQ(db->findId(*a), 0);
    EXPECT_FALSE(db->renamePath(*a, *a));
    db->removePath(*a);
    AutoBrowseDB::FolderIterator none(*db);
    AutoBrowseDB::Entry entry;
    EXPECT_FALSE(none.next(entry));
    // The folders' masks, their moves and the archives' categories: nothing to change or list.
    FNPath* q = path("/q", true);
    db->setFolderTypes(*q, 8);
    db->addFolderTypes(*q, 8);
    db->updateFolderTypes(*q);
    db->moveFolderContents(*q, *a);
    CmTArray<long> categories;
    db->getArchiveCategories(categories);
    EXPECT_EQ(categories.getCount(), 0);
    CmLinkedList nodes;
    nodes.setOwnership(CmContainer::kOwning);
    db->getArchiveCategoryNodes(nodes, 1, nullptr);
    EXPECT_EQ(nodes.getCount(), 0);
    q->release();
    a->release();
}

namespace {

// Reads in binary mode so that no byte is translated. A file that cannot be opened gives an empty
// string.
std::string bytesOf(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A database file as another program left it: rollback journal, schema version 0 or 99, one
// file row and the given type codes.
void writeDatabase(const std::filesystem::path& file, int64_t version,
                   const std::vector<std::pair<const char*, int64_t>>& codes) {
    // A failed ASSERT leaves just this helper, not the test that called it.
    Sqlite::Database made;
    ASSERT_TRUE(made.open(file.string().c_str()));
    // The rollback journal mode is recorded in the file's header, so a later switch to write-ahead
    // mode would change the bytes.
    ASSERT_TRUE(made.execute("PRAGMA journal_mode=DELETE"));
    ASSERT_TRUE(made.execute("CREATE TABLE files (id INTEGER PRIMARY KEY, parent INTEGER, folder INTEGER, "
                             "path TEXT, categ INTEGER, filename TEXT, fileTypes INTEGER)"));
    ASSERT_TRUE(made.execute("INSERT INTO files VALUES (1, 0, 0, '/k/a.wav', NULL, 'a.wav', 8)"));
    ASSERT_TRUE(made.execute("CREATE TABLE fileTypes (ext TEXT, code INTEGER)"));
    Sqlite::Query insert(made, "INSERT INTO fileTypes (ext, code) VALUES (?1, ?2)");
    for (const auto& [ext, code] : codes) {
        // SQLite refuses new bindings on a statement that has run until it is reset.
        insert.reset();
        insert.bindVariable(1, ext);
        insert.bindVariable(2, code);
        ASSERT_TRUE(insert.execute());
    }
    // A new database already has user_version 0, so just the newer version needs to be written.
    if (version == 99) {
        ASSERT_TRUE(made.execute("PRAGMA user_version = 99"));
    }
}

} // namespace

TEST_F(AutoBrowseDBTest, ADatabaseOfANewerSchemaIsReadButNeverChanged) {
    AutoBrowseDB::destroyInstance();
    removeFiles();
    writeDatabase(file, 99, {{"wav", 8}});
    // Taken before the instance opens the file and compared after it has closed, so that changes
    // made on opening or closing count too.
    const std::string before = bytesOf(file);
    db = AutoBrowseDB::instance();
    ASSERT_TRUE(db->isOpen());
    EXPECT_TRUE(db->isReadOnly());
    FNPath* a = path("/k/a.wav");
    EXPECT_EQ(db->findId(*a), 1) << "its rows are read";
    EXPECT_EQ(db->codeForExtension("wav"), 8);
    // Neither the addition nor the removal may reach the file, although both are called as on a
    // writable database.
    add("/k/b.wav");
    db->removePath(*a);
    a->release();
    AutoBrowseDB::destroyInstance();
    EXPECT_EQ(bytesOf(file), before) << "not a byte changed, nor switched to write-ahead mode";
    EXPECT_FALSE(std::filesystem::exists(file.string() + "-wal"));
}

TEST_F(AutoBrowseDBTest, TypeCodesOutsideTheMaskAreRefused) {
    AutoBrowseDB::destroyInstance();
    removeFiles();
    // A code has to be a single bit within the mask. INT64_MAX and 3 have several bits, -128 is
    // negative, and 1 << 31 is 2147483648, one more than an int32 can hold. A refused code reads
    // as 0, like an unknown extension.
    writeDatabase(file, 0, {{"fxb", 1}, {"wav", INT64_MAX}, {"aif", 3}, {"rx2", -128}, {"ksb", int64_t(1) << 31}});
    db = AutoBrowseDB::instance();
    ASSERT_TRUE(db->isOpen());
    EXPECT_FALSE(db->isReadOnly());
    EXPECT_EQ(db->codeForExtension("fxb"), 1);
    for (const char* refused : {"wav", "aif", "rx2", "ksb"})
        EXPECT_EQ(db->codeForExtension(refused), 0) << refused;
}

} // namespace
