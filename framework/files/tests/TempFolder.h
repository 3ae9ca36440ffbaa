#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// A fresh folder under the system's temporary folder for one test, removed afterwards (with any
// permissions the test took away given back first).
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "files-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        std::error_code ignored;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 root, std::filesystem::directory_options::skip_permission_denied, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
            if (!it->is_symlink() && it->is_directory(ignored)) chmod(it->path().c_str(), 0755);
        chmod(root.c_str(), 0755);
        for (const std::string& folder : lockedFolders)
            chmod(folder.c_str(), 0755);
        std::filesystem::remove_all(root, ignored);
    }

    std::string at(const std::string& relative) const { return root + "/" + relative; }
    void touch(const std::string& relative, const std::string& content = "") const {
        std::ofstream(at(relative), std::ios::binary) << content;
    }
    void folder(const std::string& relative) const { std::filesystem::create_directories(at(relative)); }
    void link(const std::string& target, const std::string& relative) const {
        std::filesystem::create_symlink(target, at(relative));
    }
    // Takes every permission away from a folder (given back at the end).
    void lock(const std::string& relative) {
        lockedFolders.push_back(at(relative));
        chmod(at(relative).c_str(), 0);
    }

    // Runs the check where permissions count: as this process when it is not privileged, else in
    // a child process that gives up its privileges first. The temporary folder is opened to others
    // so that the unprivileged child can reach it.
    bool asUnprivileged(const std::function<bool()>& check) const {
        if (geteuid() != 0) return check();
        chmod(root.c_str(), 0755);
        pid_t child = fork();
        if (child < 0) return false;
        if (child == 0) {
            if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
            _exit(check() ? 0 : 1);
        }
        int status = 0;
        if (waitpid(child, &status, 0) != child) return false;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string root;
    std::vector<std::string> lockedFolders;
};
