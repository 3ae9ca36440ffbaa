/*
 * Checks the folder, item, alias and file-URL functions of PlatFolders against real environment
 * variables and real files. Folder lookups are steered through ScopedVariable, which changes the
 * environment of the whole process and restores it at the end of its block, so each case sees its
 * own settings. Item tests run in a fresh temporary folder that PlatFolderItems creates before and
 * deletes after the test body. The application name is process-wide as well, so tests that change
 * it save it first and set it back last.
 */
#include "platform/PlatFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace plat;

namespace {

// Sets an environment variable for the scope and puts the old value back.
class ScopedVariable {
public:
    // Copies the old value before changing the variable, since the pointer from getenv need not
    // survive setenv. A null value unsets the variable, which is a different case from setting it
    // to an empty string.
    ScopedVariable(const char* variable, const char* value) : name(variable) {
        if (const char* old = std::getenv(variable)) previous = old;
        if (value)
            setenv(variable, value, 1);
        else
            unsetenv(variable);
    }
    // Objects in one block are destroyed in reverse order, so nested changes of the same variable
    // unwind to the value that was there first.
    ~ScopedVariable() {
        if (previous)
            setenv(name.c_str(), previous->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    // A copy would restore the variable a second time, possibly after a later change.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Own copy, so the destructor does not depend on the caller's pointer.
    std::string name;
    // Empty when the variable did not exist, so the destructor unsets it instead of leaving an
    // empty string behind.
    std::optional<std::string> previous;
};

// A fresh folder below the system's temporary folder, removed with everything in it.
class PlatFolderItems : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable
        // string and holds the real name afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "platfolders-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root); }
    std::string at(const std::string& relative) const { return root + "/" + relative; }
    // The temporary stream closes at the end of the statement, so the content has reached the file
    // before the next query. A failure to open or write is not reported here.
    void writeFile(const std::string& path, const std::string& content) const { std::ofstream(path) << content; }

    std::string root;
};

} // namespace

TEST(PlatFoldersTest, ApplicationNameRefusesNamesThatLeaveTheFolder) {
    std::string before = getApplicationName();
    // The cast gives null the same type as the literals, without which the element type of the
    // list could not be deduced.
    for (const char* bad : {static_cast<const char*>(nullptr), "", ".", "..", "a/b", "/"}) {
        EXPECT_FALSE(setApplicationName(bad)) << (bad ? bad : "null");
        // A refused name must leave the earlier one in place.
        EXPECT_EQ(getApplicationName(), before);
    }
    EXPECT_TRUE(setApplicationName("Sampler Test"));
    EXPECT_EQ(getApplicationName(), "Sampler Test");
    EXPECT_TRUE(setApplicationName(before.c_str()));
}

TEST(PlatFoldersTest, ApplicationNameStartsUninitialized) {
    // Only meaningful while nothing in this process has set it.
    if (getApplicationName() != "Uninitialized") GTEST_SKIP() << "the name was set earlier in this process";
    EXPECT_EQ(getApplicationName(), "Uninitialized");
}

TEST(PlatFoldersTest, PreferencesFolderFollowsOverrideThenXdgThenHome) {
    std::string before = getApplicationName();
    ASSERT_TRUE(setApplicationName("App"));
    {
        // The override wins over XDG_CONFIG_HOME, is used without the application name appended,
        // and loses all its trailing slashes.
        ScopedVariable prefs(kPreferencesFolderVariable, "/override/prefs//");
        ScopedVariable xdg("XDG_CONFIG_HOME", "/xdg");
        EXPECT_EQ(getBaseFolder(kPreferencesFolder), "/override/prefs");
    }
    {
        // An override that is not absolute counts as not set. The next choice does get the
        // application name, and "/xdg/" plus "App" gives one slash between them.
        ScopedVariable prefs(kPreferencesFolderVariable, "relative/ignored");
        ScopedVariable xdg("XDG_CONFIG_HOME", "/xdg/");
        EXPECT_EQ(getBaseFolder(kPreferencesFolder), "/xdg/App");
    }
    {
        ScopedVariable prefs(kPreferencesFolderVariable, nullptr);
        // A relative XDG_CONFIG_HOME is passed over too, which leaves .config below HOME.
        ScopedVariable xdg("XDG_CONFIG_HOME", "not-absolute");
        ScopedVariable home("HOME", "/home/someone");
        EXPECT_EQ(getBaseFolder(kPreferencesFolder), "/home/someone/.config/App");
    }
    EXPECT_TRUE(setApplicationName(before.c_str()));
}

TEST(PlatFoldersTest, TemporaryAndContentsFolders) {
    {
        // Three steps in order of precedence: the override, then TMPDIR, then the fixed "/tmp".
        // Each later block unsets what would win before it.
        ScopedVariable temp(kTemporaryFolderVariable, "/sandbox/tmp/");
        EXPECT_EQ(getBaseFolder(kTemporaryFolder), "/sandbox/tmp");
    }
    {
        ScopedVariable temp(kTemporaryFolderVariable, nullptr);
        ScopedVariable tmpdir("TMPDIR", "/var/tmp");
        EXPECT_EQ(getBaseFolder(kTemporaryFolder), "/var/tmp");
    }
    {
        ScopedVariable temp(kTemporaryFolderVariable, nullptr);
        ScopedVariable tmpdir("TMPDIR", nullptr);
        EXPECT_EQ(getBaseFolder(kTemporaryFolder), "/tmp");
    }
    {
        ScopedVariable contents(kContentsFolderVariable, "/bundle/Contents");
        EXPECT_EQ(getBaseFolder(kContentsFolder), "/bundle/Contents");
    }
    {
        ScopedVariable contents(kContentsFolderVariable, nullptr);
        EXPECT_EQ(getBaseFolder(kContentsFolder), findContentsFolder(getModulePath()));
        EXPECT_FALSE(getBaseFolder(kContentsFolder).empty());
    }
    // The fourth folder and unknown selectors give an empty string, not a fallback folder.
    EXPECT_EQ(getBaseFolder(kFourthFolder), "");
    EXPECT_EQ(getBaseFolder(0), "");
    EXPECT_EQ(getBaseFolder(99), "");
}

// Walks the rule by example: the nearest parent named Contents wins however deep the module lies
// below it. Without one, the answer is the folder holding the module, so "/sampler" gives "/".
// Relative and empty paths give an empty string.
TEST(PlatFoldersTest, ContentsFolderIsTheNearestContentsAboveTheModule) {
    struct Case {
        const char* module;
        const char* contents;
    } cases[] = {
        {"/opt/Sampler.bundle/Contents/x86_64-linux/sampler", "/opt/Sampler.bundle/Contents"},
        {"/opt/Sampler.bundle/Contents/x86_64-linux/lib/libsampler.so", "/opt/Sampler.bundle/Contents"},
        {"/usr/lib/sampler/libsampler.so", "/usr/lib/sampler"},
        {"/Contents/sampler", "/Contents"},
        {"/sampler", "/"},
        {"relative/sampler", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(findContentsFolder(c.module), c.contents) << c.module;
}

TEST(PlatFoldersTest, ModulePathIsThisProgram) {
    std::string module = getModulePath();
    // Must stop the test on failure, as the next check reads the first character.
    ASSERT_FALSE(module.empty());
    EXPECT_EQ(module[0], '/');
    EXPECT_TRUE(itemExists(module.c_str()));
}

TEST_F(PlatFolderItems, ItemQueries) {
    writeFile(at("file.txt"), "hello");
    EXPECT_TRUE(itemExists(at("file.txt").c_str()));
    EXPECT_FALSE(folderExists(at("file.txt").c_str()));
    EXPECT_TRUE(folderExists(root.c_str()));
    EXPECT_FALSE(itemExists(at("missing").c_str()));
    EXPECT_FALSE(itemExists(nullptr));
    EXPECT_FALSE(folderExists(""));

    // The result is 0 or an errno value. An existing folder is reported as EEXIST, and missing
    // parents are not created, hence ENOENT.
    EXPECT_EQ(makeFolder(at("sub").c_str()), 0);
    EXPECT_EQ(makeFolder(at("sub").c_str()), EEXIST);
    EXPECT_EQ(makeFolder(at("no/such/parent").c_str()), ENOENT);

    std::vector<std::string> names;
    ASSERT_TRUE(listFolder(root.c_str(), names));
    // Directory entries come in no fixed order, so they are sorted before comparing.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"file.txt", "sub"}));
    EXPECT_FALSE(listFolder(at("missing").c_str(), names));

    char head[3] = {};
    // Returns the number of bytes read, here the 3 that fit of the 5 in "hello". Missing items,
    // folders and FIFOs give -1.
    EXPECT_EQ(readFileStart(at("file.txt").c_str(), head, sizeof head), 3);
    EXPECT_EQ(std::string(head, 3), "hel");
    EXPECT_EQ(readFileStart(at("missing").c_str(), head, sizeof head), -1);
    EXPECT_EQ(readFileStart(root.c_str(), head, sizeof head), -1);
    // A FIFO without a writer would block a plain read for ever.
    ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
    EXPECT_EQ(readFileStart(at("fifo").c_str(), head, sizeof head), -1);
    // Nor do the other ways in: each answers at once.
    EXPECT_TRUE(itemExists(at("fifo").c_str()));
    EXPECT_FALSE(isFileToRead(at("fifo").c_str()));
    EXPECT_EQ(openFileToRead(at("fifo").c_str()), nullptr);
    EXPECT_EQ(openFileToRead(root.c_str()), nullptr);
    EXPECT_FALSE(isFileToRead(at("missing").c_str()));
    EXPECT_TRUE(isFileToRead(at("file.txt").c_str()));
    // The caller owns the stream and closes it.
    std::FILE* file = openFileToRead(at("file.txt").c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(std::fread(head, 1, 3, file), 3u);
    std::fclose(file);
}

TEST_F(PlatFolderItems, InvisibleItemsAndCodesThatHaveNowhereToLive) {
    writeFile(at(".hidden"), "");
    writeFile(at("seen"), "");
    ItemInfo info;
    ASSERT_TRUE(getItemInfo(at(".hidden").c_str(), info));
    EXPECT_TRUE(info.isInvisible);
    EXPECT_FALSE(info.isPackage);
    EXPECT_FALSE(info.hasTypeCode);
    ASSERT_TRUE(getItemInfo(at("seen").c_str(), info));
    EXPECT_FALSE(info.isInvisible);
    // A trailing slash does not keep the folder from being recognised.
    ASSERT_TRUE(getItemInfo((root + "/").c_str(), info));
    EXPECT_TRUE(info.isFolder);
    EXPECT_FALSE(getItemInfo(at("missing").c_str(), info));

    // Starting at 7 shows that the zeros below were written by the call and not left over.
    std::uint32_t type = 7, creator = 7;
    EXPECT_TRUE(getTypeAndCreator(at("seen").c_str(), type, creator));
    EXPECT_EQ(type, 0u);
    EXPECT_EQ(creator, 0u);
    // Setting codes succeeds for an existing item although reading them gives zeros; only a
    // missing item makes either call fail.
    EXPECT_TRUE(setTypeAndCreator(at("seen").c_str(), 0x57415645, 0x4B783031));
    EXPECT_FALSE(getTypeAndCreator(at("missing").c_str(), type, creator));
    EXPECT_FALSE(setTypeAndCreator(at("missing").c_str(), 1, 1));
    EXPECT_EQ(getResourceForkSize(at("seen").c_str()), 0);
}

TEST_F(PlatFolderItems, TimesComeFromTheFileSystem) {
    writeFile(at("dated"), "x");
    // The first stamp is the access time, the second the modification time. They differ so that
    // mixing them up would show.
    timespec stamps[2] = {{1000000000, 0}, {1234567890, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, at("dated").c_str(), stamps, 0), 0);
    ItemTimes times;
    ASSERT_TRUE(getItemTimes(at("dated").c_str(), times));
    EXPECT_EQ(times.modified, 1234567890);
    // utimensat cannot set a creation time, so only its presence can be checked.
    EXPECT_GT(times.created, 0);
    EXPECT_FALSE(getItemTimes(at("missing").c_str(), times));
}

TEST_F(PlatFolderItems, AliasesAreSymbolicLinks) {
    ASSERT_EQ(makeFolder(at("target").c_str()), 0);
    writeFile(at("target/file"), "");
    ASSERT_EQ(symlink(at("target").c_str(), at("folder-link").c_str()), 0);
    // A relative link target is resolved from the folder of the link, so chain leads through
    // folder-link to target in two steps.
    ASSERT_EQ(symlink("folder-link", at("chain").c_str()), 0);
    ASSERT_EQ(symlink(at("nowhere").c_str(), at("broken").c_str()), 0);
    ASSERT_EQ(symlink(at("loop-b").c_str(), at("loop-a").c_str()), 0);
    ASSERT_EQ(symlink(at("loop-a").c_str(), at("loop-b").c_str()), 0);

    char real[PATH_MAX];
    // The temporary folder may itself lie behind a link, so the expected path is fully resolved
    // first.
    ASSERT_NE(realpath(at("target").c_str(), real), nullptr);
    std::string target = "unchanged";
    EXPECT_TRUE(isSymbolicLink(at("chain").c_str()));
    EXPECT_TRUE(resolveAlias(at("chain").c_str(), target));
    EXPECT_EQ(target, real);
    EXPECT_TRUE(folderExists(at("folder-link").c_str()));

    // Broken links, loops, plain files and missing items all fail, and a failed call leaves the
    // output string alone.
    target = "unchanged";
    EXPECT_FALSE(resolveAlias(at("broken").c_str(), target));
    EXPECT_FALSE(resolveAlias(at("loop-a").c_str(), target));
    EXPECT_FALSE(resolveAlias(at("target/file").c_str(), target));
    EXPECT_FALSE(resolveAlias(at("missing").c_str(), target));
    EXPECT_EQ(target, "unchanged");
}

TEST(PlatFoldersTest, FileUrls) {
    struct Case {
        const char* path;
        bool folder;
        const char* url;
    } cases[] = {
        {"/a/b", false, "file:///a/b"},
        {"/a/b c", false, "file:///a/b%20c"},
        {"/a/b", true, "file:///a/b/"},
        {"/", true, "file:///"},
        {"/x/100%?#", false, "file:///x/100%25%3F%23"},
        {"/\xE6\x97\xA5\xE6\x9C\xAC", false, "file:///%E6%97%A5%E6%9C%AC"},
        {"relative", false, ""},
    };
    // Each path goes to a URL and back. A folder gains one closing slash, which survives the way
    // back, so "/a/b" returns as "/a/b/" while "/" stays as it is. Reserved characters and each
    // byte of a UTF-8 sequence become percent escapes.
    for (const Case& c : cases) {
        std::string url = makeFileUrl(c.path, c.folder);
        EXPECT_EQ(url, c.url) << c.path;
        // A relative path has no URL, so there is nothing to convert back.
        if (url.empty()) continue;
        std::string back;
        ASSERT_TRUE(fileUrlToPath(url.c_str(), back)) << url;
        EXPECT_EQ(back, std::string(c.path) + (c.folder && std::string(c.path) != "/" ? "/" : "")) << url;
    }
}

TEST(PlatFoldersTest, FileUrlsThatNameNoLocalPath) {
    std::string path = "unchanged";
    // The scheme is matched without regard to case, localhost counts as this machine, %2F decodes
    // to a slash, and the query and fragment are dropped.
    EXPECT_TRUE(fileUrlToPath("FILE://localhost/a%2Fb?query#frag", path));
    EXPECT_EQ(path, "/a/b");
    path = "unchanged";
    // Refused are null, another scheme or host, a path that is not absolute, cut or non-hex
    // escapes, an escaped zero byte, which would end a C string early, and a URL without a path.
    for (const char* bad : {static_cast<const char*>(nullptr), "http://host/a", "file://other/a", "file:relative",
                            "file:///a%2", "file:///a%zz", "file:///a%00b", "file://"})
        EXPECT_FALSE(fileUrlToPath(bad, path)) << (bad ? bad : "null");
    EXPECT_EQ(path, "unchanged");
}
