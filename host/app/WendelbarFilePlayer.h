#pragma once

#include "platform/PlatMidi.h"
#include "sampler/plugin/render/RenderSupport.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Plays a standard MIDI file into the program: an in-process MIDI source "MIDI File" that the
// collector connects to, fed from a thread of its own with the file's events at their times on the
// host clock. It tells when it is done: two seconds after the last event.
class WendelbarFilePlayer {
public:
    static constexpr const char* kSourceName = "MIDI File";
    // The source's unique ID, so its port has a name of its own ("1296647238").
    static constexpr std::int32_t kUniqueID = 0x4D494446;
    static constexpr double kTailSeconds = 2.0;

    WendelbarFilePlayer() = default;
    ~WendelbarFilePlayer();
    WendelbarFilePlayer(const WendelbarFilePlayer&) = delete;
    WendelbarFilePlayer& operator=(const WendelbarFilePlayer&) = delete;

    // Reads the file's channel messages; false (the reason said on stderr, naming the file) when
    // it is no MIDI file it can play.
    bool load(const char* path);
    // Adds the source; the system MIDI sees it when it next lists its sources.
    void addSource();
    // The name of the source's port in the studio.
    static std::string getPortName();
    // Starts sending; done runs on the player's thread once the tail is over.
    void start(std::function<void()> done);
    // Stops the thread (if it runs) and removes the source.
    void stop();

    bool isFinished() const { return finished.load(std::memory_order_acquire); }
    // Main thread: says on stderr, once per channel and program, that notes the player sent a
    // while ago fell on a program that holds nothing; programOf(channel) answers such a program
    // (from 1) or 0.
    void reportSilentPrograms(const std::function<int(int)>& programOf);
    std::size_t countEvents() const { return events.size(); }

private:
    struct Event {
        double seconds;
        std::vector<std::uint8_t> bytes;
    };
    void run(std::function<void()> done);
    // False when stopped before the time came.
    bool waitUntil(std::uint64_t hostTime);

    std::vector<Event> events;
    std::string filePath;
    // The host time in nanoseconds of each channel's last note not yet looked at, 0 for none.
    std::atomic<std::uint64_t> noteNanos[16] = {};
    render::SilentPrograms said;
    plat::midi::Ref source = 0;
    std::thread thread;
    std::mutex lock;
    std::condition_variable wake;
    bool stopping = false;
    std::atomic<bool> finished{false};
};
