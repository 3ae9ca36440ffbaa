#include "platform/PlatOpen.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {
namespace {

struct Openers {
    std::mutex lock;
    std::vector<std::string> recorded;
    std::vector<pid_t> running;
};

Openers& openers() {
    static Openers state;
    return state;
}

bool isHeadless() {
    const char* value = std::getenv(kHeadlessVariable);
    return value && std::strcmp(value, "1") == 0;
}

// Takes the openers that have ended off the list; with wait, waits for all of them.
void reap(Openers& state, bool wait) {
    for (size_t i = 0; i < state.running.size();) {
        int status = 0;
        pid_t done = 0;
        do {
            done = waitpid(state.running[i], &status, wait ? 0 : WNOHANG);
        } while (done < 0 && errno == EINTR);
        if (done == 0)
            ++i;
        else
            state.running.erase(state.running.begin() + long(i));
    }
}

} // namespace

bool openUrl(const char* url) {
    if (!url || !url[0] || url[0] == '-') return false;
    Openers& state = openers();
    std::lock_guard<std::mutex> hold(state.lock);
    if (isHeadless()) {
        state.recorded.emplace_back(url);
        return true;
    }
    reap(state, false);
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // The opener gets no input and none of the host's other open files.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) return false;
    state.running.push_back(child);
    return true;
}

std::vector<std::string> getOpenedUrls() {
    Openers& state = openers();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.recorded;
}

void clearOpenedUrls() {
    Openers& state = openers();
    std::lock_guard<std::mutex> hold(state.lock);
    state.recorded.clear();
}

void waitForOpeners() {
    Openers& state = openers();
    std::lock_guard<std::mutex> hold(state.lock);
    reap(state, true);
}

} // namespace plat
