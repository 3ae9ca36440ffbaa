#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace plat {

// Set to "1", opening is recorded instead of launched (tests and sessions without a desktop).
constexpr const char* kHeadlessVariable = "SAMPLER_HEADLESS";
// The session is headless: kHeadlessVariable is "1".
bool isHeadlessSession();

// Hands a URL or document path to the desktop's opener (xdg-open, found through PATH) as its
// only argument, without a shell; the opener runs on by itself. True when it was started (or
// recorded); false for a null or empty text, a text beginning with '-' (which the opener would
// take as an option) or when it could not be started.
bool openUrl(const char* url);

// Starts a program with an argument vector (arguments[0] the program, found through PATH when
// it holds no '/'), without a shell; it runs on by itself. The process id, or 0 when it could not
// be started (an empty vector or program text, a program text beginning with '-'). Headless
// sessions record the vector and answer -1.
long launchProgram(const std::vector<std::string>& arguments);
// A program this layer started is still running (not reaped). Headless launches never run.
bool isProgramRunning(long processId);

// Runs a program with an argument vector (as launchProgram, no shell, no input) and waits for
// it, collecting what it writes to its standard output (at most maxOutput bytes; the rest is
// read and dropped). False when it could not be started; exitStatus is its exit code, or -1 when
// it did not exit normally. Not recorded in headless sessions: callers choose to run it.
bool runProgramForOutput(const std::vector<std::string>& arguments, std::string& output, int& exitStatus,
                         std::size_t maxOutput = 1 << 20);
// The same, calling pass while the program runs (between reads, at least every 30 ms), so that
// the caller's windows stay drawn: when pass answers false the program is ended (SIGTERM) and
// the answer is false.
bool runProgramForOutput(const std::vector<std::string>& arguments, std::string& output, int& exitStatus,
                         std::size_t maxOutput, const std::function<bool()>& pass);

// A program of that name is an executable file in one of the PATH folders.
bool isProgramInPath(const char* name);

// What headless sessions have opened and launched, oldest first.
std::vector<std::string> getOpenedUrls();
void clearOpenedUrls();
std::vector<std::vector<std::string>> getLaunchedPrograms();
void clearLaunchedPrograms();

// Waits until every opener started so far has ended, and reaps it. Openers that ended are also
// reaped by each later openUrl.
void waitForOpeners();

} // namespace plat
