#pragma once

#include <cstddef>
#include <string>

namespace plat {

// POSIX shared memory and named semaphores under the names a ReWire-style link uses. A name
// becomes "/" + name with every '/' replaced by '_'; names that would exceed the system's limit
// for one path component are refused alike by the creating and the opening side.
bool makeIpcName(const char* name, std::string& out);

// One mapped segment; fd stays open until it is closed.
struct SharedMapping {
    int fd = -1;
    void* address = nullptr;
    std::size_t length = 0;
};

// Creates the segment afresh (a stale one of the same name is removed first), mode 0600, of the
// given length, mapped read-write and shared.
bool createSharedMemory(const char* name, std::size_t length, SharedMapping& out);
// Opens an existing segment read-write and maps length bytes; refused when the segment is
// shorter than that, so no access can pass its end.
bool openSharedMemory(const char* name, std::size_t length, SharedMapping& out);
void closeSharedMemory(SharedMapping& mapping);
bool unlinkSharedMemory(const char* name);

// A named semaphore handle; null on failure. Created with count 0 and mode 0600 after a stale one
// of the same name is removed.
void* createSemaphore(const char* name);
void* openSemaphore(const char* name);
bool postSemaphore(void* semaphore);
// Waits without a limit; false on an error.
bool waitSemaphore(void* semaphore);
// Waits at most the given milliseconds on the monotonic clock; true when it was posted.
bool waitSemaphoreFor(void* semaphore, int milliseconds);
// Takes one count when there is one, without waiting.
bool tryWaitSemaphore(void* semaphore);
void closeSemaphore(void* semaphore);
bool unlinkSemaphore(const char* name);

} // namespace plat
