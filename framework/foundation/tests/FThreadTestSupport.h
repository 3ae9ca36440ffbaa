#pragma once

#include "framework/foundation/FThread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

// Ends the test process when a test is still running after the limit, so that a deadlock fails
// the run instead of hanging it.
class TestWatchdog {
public:
    explicit TestWatchdog(int seconds = 30)
        : watcher([this, seconds] {
              std::unique_lock<std::mutex> hold(mutex);
              if (finished.wait_for(hold, std::chrono::seconds(seconds), [this] { return done; })) return;
              const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
              std::fprintf(stderr, "%s.%s is still running after %d s: deadlock?\n",
                           test ? test->test_suite_name() : "?", test ? test->name() : "?", seconds);
              std::fflush(stderr);
              std::_Exit(1);
          }) {}
    ~TestWatchdog() {
        {
            std::lock_guard<std::mutex> hold(mutex);
            done = true;
        }
        finished.notify_one();
        watcher.join();
    }
    TestWatchdog(const TestWatchdog&) = delete;
    TestWatchdog& operator=(const TestWatchdog&) = delete;

private:
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::thread watcher;
};

// A thread whose body is a function.
class FunctionThread : public FThread {
public:
    explicit FunctionThread(std::function<int32()> body) : body(std::move(body)) {}
    int32 run() override { return body(); }

private:
    std::function<int32()> body;
};

// Polls until the condition holds; the watchdog ends a test that would wait for ever.
template <class Condition> void pollUntil(Condition condition) {
    while (!condition())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}
