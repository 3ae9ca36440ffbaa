/*
 * Wraps POSIX shared memory and named semaphores for two processes that meet under an agreed name.
 * Both sides pass the name through makeIpcName, so they arrive at the same system name. The
 * creating side removes any leftover and makes a new object; the opening side accepts only one
 * that exists. Closing gives up this process's handle, while the name stays until it is unlinked.
 */
#include "platform/PlatIpc.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <semaphore.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// The thread sanitizer does not see the ordering a timed wait on a semaphore gives; it is told.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define SAMPLER_IPC_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define SAMPLER_IPC_TSAN 1
#endif
#ifdef SAMPLER_IPC_TSAN
#include <sanitizer/tsan_interface.h>
#define IPC_RELEASE(address) __tsan_release(address)
#define IPC_ACQUIRE(address) __tsan_acquire(address)
#else
#define IPC_RELEASE(address) ((void)(address))
#define IPC_ACQUIRE(address) ((void)(address))
#endif

namespace plat {

bool makeIpcName(const char* name, std::string& out) {
    // Cleared first, so a refused name leaves an empty string. As an example of the mapping, "a/b"
    // becomes "/a_b", the same as "a_b" would.
    out.clear();
    if (!name || !name[0]) return false;
    const std::size_t length = std::strlen(name);
    if (length > NAME_MAX) return false;
    // Room for the leading slash, up to NAME_MAX characters and the closing zero.
    char path[NAME_MAX + 2];
    path[0] = '/';
    for (std::size_t i = 0; i < length; ++i)
        path[i + 1] = name[i] == '/' ? '_' : name[i];
    path[length + 1] = 0;
    out = path;
    return true;
}

namespace {

// Takes over the descriptor: it is closed when mapping fails and kept in out when it succeeds, so
// callers must not close it themselves.
bool mapSegment(int fd, std::size_t length, SharedMapping& out) {
    void* address = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (address == MAP_FAILED) {
        close(fd);
        return false;
    }
    out.fd = fd;
    out.address = address;
    out.length = length;
    return true;
}

} // namespace

bool createSharedMemory(const char* name, std::size_t length, SharedMapping& out) {
    // Overwrites out without closing it, so it must not hold a live mapping.
    out = SharedMapping{};
    std::string path;
    if (length == 0 || !makeIpcName(name, path)) return false;
    shm_unlink(path.c_str());
    // O_EXCL makes the call fail rather than join a segment that appeared since the unlink.
    const int fd = shm_open(path.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    if (fd < 0) return false;
    // A new segment has length 0 and must be given its size before its pages can be touched; the
    // system fills it with zeros.
    if (ftruncate(fd, off_t(length)) != 0) {
        close(fd);
        shm_unlink(path.c_str());
        return false;
    }
    if (!mapSegment(fd, length, out)) {
        shm_unlink(path.c_str());
        return false;
    }
    return true;
}

bool openSharedMemory(const char* name, std::size_t length, SharedMapping& out) {
    out = SharedMapping{};
    std::string path;
    if (length == 0 || !makeIpcName(name, path)) return false;
    // Without O_CREAT a missing segment is an error and not silently made.
    const int fd = shm_open(path.c_str(), O_RDWR, 0600);
    if (fd < 0) return false;
    struct stat status {};
    // A segment another user made is not this link's, whatever its mode says.
    if (fstat(fd, &status) != 0 || status.st_uid != getuid() || status.st_size < off_t(length)) {
        close(fd);
        return false;
    }
    return mapSegment(fd, length, out);
}

void closeSharedMemory(SharedMapping& mapping) {
    if (mapping.address) munmap(mapping.address, mapping.length);
    if (mapping.fd >= 0) close(mapping.fd);
    // Resetting the fields makes a second call do nothing.
    mapping = SharedMapping{};
}

bool unlinkSharedMemory(const char* name) {
    std::string path;
    return makeIpcName(name, path) && shm_unlink(path.c_str()) == 0;
}

void* createSemaphore(const char* name) {
    std::string path;
    if (!makeIpcName(name, path)) return nullptr;
    sem_unlink(path.c_str());
    // A count of 0 makes the first wait block until somebody posts.
    sem_t* semaphore = sem_open(path.c_str(), O_CREAT | O_EXCL, 0600, 0u);
    return semaphore == SEM_FAILED ? nullptr : semaphore;
}

void* openSemaphore(const char* name) {
    std::string path;
    if (!makeIpcName(name, path)) return nullptr;
    sem_t* semaphore = sem_open(path.c_str(), 0);
    return semaphore == SEM_FAILED ? nullptr : semaphore;
}

bool postSemaphore(void* semaphore) {
    if (!semaphore) return false;
    // Must come before the post, since a waiter may run as soon as the count rises.
    IPC_RELEASE(semaphore);
    return sem_post(static_cast<sem_t*>(semaphore)) == 0;
}

bool waitSemaphore(void* semaphore) {
    if (!semaphore) return false;
    while (sem_wait(static_cast<sem_t*>(semaphore)) != 0)
        if (errno != EINTR) return false;
    IPC_ACQUIRE(semaphore);
    return true;
}

bool waitSemaphoreFor(void* semaphore, int milliseconds) {
    if (!semaphore) return false;
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    // Carries surplus nanoseconds into seconds, as the field must stay below one billion:
    // 900,000,000 plus 250 ms is 1,150,000,000, which adds one second and leaves 150,000,000. A
    // negative time counts as 0.
    const long long total = (long long)deadline.tv_nsec + (long long)(milliseconds < 0 ? 0 : milliseconds) * 1000000LL;
    deadline.tv_sec += time_t(total / 1000000000LL);
    deadline.tv_nsec = long(total % 1000000000LL);
    // The deadline is absolute, so starting again after a signal does not lengthen the wait.
    // Running out of time answers false, as any other error does.
    while (sem_clockwait(static_cast<sem_t*>(semaphore), CLOCK_MONOTONIC, &deadline) != 0)
        if (errno != EINTR) return false;
    IPC_ACQUIRE(semaphore);
    return true;
}

bool tryWaitSemaphore(void* semaphore) {
    if (!semaphore) return false;
    while (sem_trywait(static_cast<sem_t*>(semaphore)) != 0)
        if (errno != EINTR) return false;
    IPC_ACQUIRE(semaphore);
    return true;
}

void closeSemaphore(void* semaphore) {
    if (semaphore) sem_close(static_cast<sem_t*>(semaphore));
}

bool unlinkSemaphore(const char* name) {
    std::string path;
    return makeIpcName(name, path) && sem_unlink(path.c_str()) == 0;
}

} // namespace plat
