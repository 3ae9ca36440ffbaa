#pragma once

#include "framework/foundation/FWorkClass.h"
#include "framework/foundation/tests/FThreadTestSupport.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// What happened to the jobs of a test, in order, as "perform A", "end A", "cancel A", "free A".
class JobLog {
public:
    void note(const std::string& event) {
        std::lock_guard<std::mutex> hold(mutex);
        events.push_back(event);
    }
    std::vector<std::string> snapshot() {
        std::lock_guard<std::mutex> hold(mutex);
        return events;
    }
    int count(const std::string& event) {
        std::lock_guard<std::mutex> hold(mutex);
        return int(std::count(events.begin(), events.end(), event));
    }
    // The names of the performed jobs, in order.
    std::vector<std::string> performed() {
        std::vector<std::string> names;
        for (const std::string& event : snapshot())
            if (event.rfind("perform ", 0) == 0) names.push_back(event.substr(8));
        return names;
    }
    bool happenedBefore(const std::string& first, const std::string& second) {
        std::vector<std::string> all = snapshot();
        auto a = std::find(all.begin(), all.end(), first);
        auto b = std::find(all.begin(), all.end(), second);
        return a != all.end() && b != all.end() && a < b;
    }
    void waitFor(const std::string& event) {
        pollUntil([&] { return count(event) > 0; });
    }

private:
    std::mutex mutex;
    std::vector<std::string> events;
};

// A job that logs what is done to it. A held job's perform waits until it is released, or, when
// it honours cancel, until it is cancelled. Each perform after the first returns at once.
class LoggedJob : public FWorkClass {
public:
    LoggedJob(JobLog& log, std::string name, bool held = false, bool honoursCancel = true)
        : log(log), name(std::move(name)), held(held), honoursCancel(honoursCancel) {}

    void perform(int32 parameter) override {
        log.note("perform " + name);
        if (parameter != 0) log.note("parameter " + std::to_string(parameter));
        if (held && performs++ == 0) {
            std::unique_lock<std::mutex> hold(mutex);
            gate.wait(hold, [this] { return released || (honoursCancel && cancelled); });
        }
        log.note("end " + name);
    }
    void cancel() override {
        log.note("cancel " + name);
        std::lock_guard<std::mutex> hold(mutex);
        cancelled = true;
        gate.notify_all();
    }
    void free() override {
        log.note("free " + name);
        delete this;
    }
    // Lets a held perform return; the job may be gone once this returns.
    void release() {
        std::lock_guard<std::mutex> hold(mutex);
        released = true;
        gate.notify_all();
    }

private:
    JobLog& log;
    std::string name;
    bool held;
    bool honoursCancel;
    int performs = 0;
    std::mutex mutex;
    std::condition_variable gate;
    bool released = false;
    bool cancelled = false;
};
