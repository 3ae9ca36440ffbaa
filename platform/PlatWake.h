#pragma once

#include <semaphore.h>

namespace plat {

// A counting wake-up whose post neither locks nor blocks, so a real-time thread can wake a
// worker; the worker's wait blocks.
class WakeSignal {
public:
    WakeSignal() { sem_init(&semaphore, 0, 0); }
    ~WakeSignal() { sem_destroy(&semaphore); }
    WakeSignal(const WakeSignal&) = delete;
    WakeSignal& operator=(const WakeSignal&) = delete;

    void post() { sem_post(&semaphore); }
    void wait() {
        while (sem_wait(&semaphore) != 0) {
        }
    }

private:
    sem_t semaphore;
};

} // namespace plat
