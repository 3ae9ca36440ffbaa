#pragma once

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Faults of the disk a save must survive, for tests of the code that replaces files.
namespace diskfault {

// While it lives, no file of this process grows past a few bytes: writes beyond fail (EFBIG)
// as writes to a full disk fail (ENOSPC). The file-size signal is ignored meanwhile.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes = 8) {
        getrlimit(RLIMIT_FSIZE, &saved);
        previous = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{bytes, saved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
    }
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
    }

private:
    rlimit saved{};
    void (*previous)(int) = SIG_DFL;
};

// Runs save in a child process that is killed in the middle of its writing: past bytes the
// file-size limit's signal ends it, as a kill or a power cut would. True when the child died so.
inline bool killedWhileWriting(const std::function<void()>& save, rlim_t bytes = 8) {
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit small{};
        getrlimit(RLIMIT_FSIZE, &small);
        small.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &small);
        save();
        _exit(0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) return false;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ;
}

// The names in folder that a replacement left behind: its temporary files.
inline std::vector<std::string> temporaryFiles(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto& item : std::filesystem::directory_iterator(folder, ignored)) {
        const std::string name = item.path().filename().string();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tmp") == 0) names.push_back(name);
    }
    return names;
}

} // namespace diskfault
