// Linked into every test program: what a test stores stays out of the user's folders. Unless the
// run names them, the preferences and application-support folders are fresh temporary folders of
// this process, removed at its end, so no test reads what another one left.

#include "platform/PlatFolders.h"
#include "platform/PlatSpecialFolders.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

struct TestFolders {
    std::filesystem::path root;
    TestFolders() {
        std::string pattern = (std::filesystem::temp_directory_path() / "sampler-test-XXXXXX").string();
        if (!mkdtemp(pattern.data())) return;
        root = pattern;
        use(plat::kPreferencesFolderVariable, root / "Preferences");
        use(plat::kApplicationSupportFolderVariable, root / "Application Support");
    }
    ~TestFolders() {
        std::error_code ignored;
        if (!root.empty()) std::filesystem::remove_all(root, ignored);
    }
    static void use(const char* variable, const std::filesystem::path& folder) {
        if (std::getenv(variable)) return;
        std::error_code ignored;
        std::filesystem::create_directories(folder, ignored);
        setenv(variable, folder.c_str(), 0);
    }
};

// Before any other static object of the program asks for a folder.
__attribute__((init_priority(101))) TestFolders testFolders;

} // namespace
