#pragma once

// Lays out copies of the test component as bundle folders in a fresh temporary folder, which
// stands in for the program's Contents folder and the user's component folder for the length of
// a test. The code's entry and exit calls are logged there, so tests can tell when it was loaded.

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace testbundle {

namespace fs = std::filesystem;

inline const std::string kComponent = SAMPLER_TEST_COMPONENT;

// Sets an environment variable (null unsets it) until the end of the scope.
class ScopedVariable {
public:
    ScopedVariable(const char* variableName, const char* value) : name(variableName) {
        const char* old = std::getenv(name);
        hadValue = old != nullptr;
        if (old) previous = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedVariable() {
        if (hadValue)
            setenv(name, previous.c_str(), 1);
        else
            unsetenv(name);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name;
    std::string previous;
    bool hadValue = false;
};

// Removes every cache and "Available" group of the components from the global defaults.
inline void forgetComponentDefaults() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    std::vector<std::pair<std::string, int32>> groups;
    for (CmLinkedListNode* node = pool->getGroups().getHead(); node; node = node->next) {
        auto* group = static_cast<FDefaults*>(node->element);
        if (group->getName().compare("Components", 10, 1) == 0)
            groups.emplace_back(group->getName().str(), group->getVersion());
    }
    for (const auto& [name, version] : groups)
        pool->removeDefaults(name.c_str(), version);
}

class Sandbox {
public:
    Sandbox()
        : root(makeRoot()), contents("SAMPLER_CONTENTS_DIR", root.c_str()),
          user("SAMPLER_COMPONENTS_DIR", (root / "User").c_str()),
          log("SAMPLER_TEST_COMPONENT_LOG", (root / "log.txt").c_str()),
          flags("SAMPLER_TEST_COMPONENT_FLAGS", nullptr) {
        forgetComponentDefaults();
    }
    ~Sandbox() {
        forgetComponentDefaults();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // <root>/<folder>/<name>.bundle/Contents/x86_64-linux/<name> as a copy of source; the code's path.
    std::string layOut(const std::string& folder, const std::string& name, const std::string& source = kComponent) {
        fs::path code = bundle(folder, name) / "Contents" / "x86_64-linux" / name;
        fs::create_directories(code.parent_path());
        fs::copy_file(source, code, fs::copy_options::overwrite_existing);
        return code.string();
    }
    // A bundle whose code is a plain text file.
    std::string layOutText(const std::string& folder, const std::string& name) {
        fs::path code = bundle(folder, name) / "Contents" / "x86_64-linux" / name;
        fs::create_directories(code.parent_path());
        std::ofstream(code) << "not a shared object\n";
        return code.string();
    }
    fs::path bundle(const std::string& folder, const std::string& name) const {
        return root / folder / (name + ".bundle");
    }
    // How many lines of the log are that word ("entry", "exit").
    int count(const std::string& word) const {
        std::ifstream in(root / "log.txt");
        int n = 0;
        for (std::string line; std::getline(in, line);)
            n += line == word;
        return n;
    }

    const fs::path root;

private:
    static fs::path makeRoot() {
        std::string pattern = (fs::temp_directory_path() / "components-XXXXXX").string();
        return mkdtemp(pattern.data()) ? fs::path(pattern) : fs::path();
    }

    ScopedVariable contents;
    ScopedVariable user;
    ScopedVariable log;
    ScopedVariable flags;
};

} // namespace testbundle
