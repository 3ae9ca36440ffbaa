/*
 * Starts other programs without a shell, in two ways. Openers and launched programs run on by
 * themselves: spawn notes their process ids in the shared Openers state, and reap later collects
 * those that ended. runProgramForOutput instead waits for its own child, reads its output through
 * a pipe and leaves that shared state alone. In a headless session openUrl and launchProgram
 * record the request in place of starting anything.
 */
#include "platform/PlatOpen.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {
namespace {

struct Openers {
    std::mutex lock;
    std::vector<std::string> recorded;
    std::vector<std::vector<std::string>> launched;
    std::vector<pid_t> running;
};

Openers& openers() {
    static Openers state;
    return state;
}

// Takes the openers that have ended off the list; with wait, waits for all of them.
void reap(Openers& state, bool wait) {
    for (size_t i = 0; i < state.running.size();) {
        int status = 0;
        pid_t done = 0;
        do {
            // WNOHANG answers 0 for a child that still runs; without it the call blocks until that
            // child ends.
            done = waitpid(state.running[i], &status, wait ? 0 : WNOHANG);
        } while (done < 0 && errno == EINTR);
        // The index stays put after an erase because the next id moves into its place. An error
        // such as a child already collected elsewhere also takes the id off the list.
        if (done == 0)
            ++i;
        else
            state.running.erase(state.running.begin() + long(i));
    }
}

// Starts the program without a shell, with no input and none of the host's other open files; with
// an output descriptor, that becomes its standard output. The process id, or 0.
pid_t spawnProgram(const std::vector<std::string>& arguments, int outputFd) {
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return 0;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (outputFd >= 0) posix_spawn_file_actions_adddup2(&actions, outputFd, STDOUT_FILENO);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
    // Closes descriptors 3 and up in the child, including those the host opened without
    // close-on-exec. It comes after the dup2 above, which still needs outputFd open.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
#endif
    // posix_spawnp takes writable char pointers, so argv points into these copies, which must
    // outlive the call.
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv;
    for (std::string& argument : copies)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    // The error comes back as the result, not through errno.
    const int error = posix_spawnp(&child, copies[0].c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? child : 0;
}

// Spawns an opener and keeps it to be reaped; the caller holds the lock. The process id, or 0.
pid_t spawn(Openers& state, const std::vector<std::string>& arguments) {
    // Each new launch collects the children that ended before it, so they do not pile up as
    // zombies.
    reap(state, false);
    const pid_t child = spawnProgram(arguments, -1);
    if (child == 0) return 0;
    state.running.push_back(child);
    return child;
}

} // namespace

bool openUrl(const char* url) {
    if (!url || !url[0] || url[0] == '-') return false;
    Openers& state = openers();
    std::lock_guard<std::mutex> hold(state.lock);
    if (isHeadlessSession()) {
        state.recorded.emplace_back(url);
        return true;
    }
    return spawn(state, {"xdg-open", url}) != 0;
}

long launchProgram(const std::vector<std::string>& arguments) {
    if (arguments.empty() || arguments[0].empty() || arguments[0][0] == '-') return 0;
    Openers& state = openers();
    std::lock_guard<std::mutex> hold(state.lock);
    if (isHeadlessSession()) {
        state.launched.push_back(arguments);
        return -1;
    }
    return spawn(state, arguments);
}

bool isProgramRunning(long processId) {
    if (processId <= 0) return false;
    Openers& state = openers();
    std::lock_guard<std::mutex> hold(state.lock);
    // Reaping first drops the ids of ended children, so a finished program is not reported as
    // running.
    reap(state, false);
    for (pid_t child : state.running)
        if (child == pid_t(processId)) return true;
    return false;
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

std::vector<std::vector<std::string>> getLaunchedPrograms() {
    Openers& state = openers();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.launched;
}

void clearLaunchedPrograms() {
    Openers& state = openers();
    std::lock_guard<std::mutex> hold(state.lock);
    state.launched.clear();
}

void waitForOpeners() {
    Openers& state = openers();
    std::lock_guard<std::mutex> hold(state.lock);
    // The lock is held for the whole wait, so other calls that use the opener state block until
    // the last child has ended.
    reap(state, true);
}

bool runProgramForOutput(const std::vector<std::string>& arguments, std::string& output, int& exitStatus,
                         std::size_t maxOutput) {
    return runProgramForOutput(arguments, output, exitStatus, maxOutput, nullptr);
}

bool runProgramForOutput(const std::vector<std::string>& arguments, std::string& output, int& exitStatus,
                         std::size_t maxOutput, const std::function<bool()>& pass) {
    output.clear();
    exitStatus = -1;
    if (arguments.empty() || arguments[0].empty() || arguments[0][0] == '-') return false;
    int pipeEnds[2];
    // Close-on-exec keeps both ends out of other programs started meanwhile; the child's standard
    // output is a duplicate without that flag.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return false;
    const pid_t child = spawnProgram(arguments, pipeEnds[1]);
    // The parent must give up its write end, or the read below would not see end of file once the
    // child has finished.
    close(pipeEnds[1]);
    if (child == 0) {
        close(pipeEnds[0]);
        return false;
    }
    constexpr int kPassInterval = 30; // ms
    bool ended = false;
    char chunk[4096];
    for (;;) {
        if (pass) {
            pollfd readable{pipeEnds[0], POLLIN, 0};
            const int ready = poll(&readable, 1, kPassInterval);
            if (ready < 0 && errno != EINTR) break;
            // A timeout (0) or an interrupted poll gives the caller a turn without reading, since
            // a read could block while the program is silent.
            if (ready <= 0) {
                if (!pass()) {
                    ended = true;
                    kill(child, SIGTERM);
                    break;
                }
                continue;
            }
        }
        const ssize_t got = read(pipeEnds[0], chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        // Past the limit the pipe is still drained, so that the child does not stall on a full
        // pipe. With maxOutput 10 and 8 bytes held, a read of 5 adds 2.
        if (output.size() < maxOutput) output.append(chunk, std::min(std::size_t(got), maxOutput - output.size()));
        if (pass && !pass()) {
            ended = true;
            kill(child, SIGTERM);
            break;
        }
    }
    // Closing the read end before the wait means a child still writing gets a broken pipe rather
    // than blocking for good.
    close(pipeEnds[0]);
    int status = 0;
    pid_t done = 0;
    do {
        done = waitpid(child, &status, 0);
    } while (done < 0 && errno == EINTR);
    // A child ended by a signal has no exit code, so exitStatus stays -1.
    if (done == child && WIFEXITED(status)) exitStatus = WEXITSTATUS(status);
    if (ended) output.clear();
    return !ended;
}

bool isProgramInPath(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path || !name || !name[0] || std::strchr(name, '/')) return false;
    const std::string folders = path;
    size_t start = 0;
    // For "/bin::/usr/bin" the steps start at 0, 5 and 6, giving "/bin", an empty entry that is
    // skipped, and "/usr/bin"; start then becomes 15, past the length of 14, and the loop ends.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && access((folder + "/" + name).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

bool isHeadlessSession() {
    const char* value = std::getenv(kHeadlessVariable);
    return value && std::strcmp(value, "1") == 0;
}

} // namespace plat
