/*
 * Offers file dialogs behind the NavDialog interface in three ways: a zenity child process, a
 * dialog built by a registered window factory, or a scripted one that plays queued answers.
 * createNavDialog asks activeNavDriver which to use and hands it the callbacks. The caller sets a
 * location and a type entry, calls run, which returns once the dialog has ended, and then reads
 * userAction and getReply. The script queue, the records of shown dialogs, the driver choice and
 * the factory are process-wide state behind one mutex.
 */
#include "platform/PlatFileDialogs.h"

#include "platform/PlatOpen.h"
#include "platform/PlatWindows.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace plat {
namespace {

// Shared by the functions below, which hold lock for each access. The lock is not recursive, so
// callbacks and the window factory are called only after it is released. Scripts leave pending
// from the front as dialogs run; records join shown as dialogs are destroyed.
struct Scripts {
    std::mutex lock;
    std::deque<NavScript> pending;
    std::vector<NavShown> shown;
    bool createFails = false;
    NavDriver driver = NavDriver::kAutomatic;
    NavWindowFactory windowFactory;
};

// A function-local static is built on first use, even when several threads arrive at once, so
// static initialisers elsewhere may already call in.
Scripts& scripts() {
    static Scripts state;
    return state;
}

// An unset variable matches nothing; the comparison is exact, case included.
bool envIs(const char* name, const char* value) {
    const char* text = std::getenv(name);
    return text && std::strcmp(text, value) == 0;
}

std::int32_t acceptAction(NavKind kind) {
    return kind == NavKind::kGetFile ? kNavActionOpen : kind == NavKind::kPutFile ? kNavActionSave : kNavActionChoose;
}

// The folder of a location: the location when it is a folder, else its parent.
std::string folderOf(const std::string& location) {
    // The error code overload reports a failed check as "not a folder" instead of throwing. A file
    // yet to be created, "/a/new.wav", therefore gives "/a".
    std::error_code error;
    if (location.empty() || std::filesystem::is_directory(location, error)) return location;
    return std::filesystem::path(location).parent_path().string();
}

// Plays a script: the messages a user's session would send, in order, then the end.
class ScriptedDialog : public NavDialog {
public:
    ScriptedDialog(NavKind kind, const NavOptions& options, std::uint32_t fileType, NavEventProc events,
                   NavFilterProc filter)
        : events(std::move(events)), filter(std::move(filter)) {
        shown.kind = kind;
        shown.options = options;
        shown.fileType = fileType;
        window = createWindow(kWindowMovableModal, 0, {100, 100, 620, 700});
        window->title = options.title;
    }
    // The record is stored here rather than at the end of run, so it holds changes made up to the
    // last moment; getShownNavDialogs lists a dialog only once it is destroyed. The inner block
    // releases the lock before the window is disposed of.
    ~ScriptedDialog() override {
        {
            Scripts& state = scripts();
            std::lock_guard<std::mutex> hold(state.lock);
            state.shown.push_back(shown);
        }
        disposeWindow(window);
    }

    // Takes one script under the lock, then plays it unlocked, so a callback may queue scripts or
    // open another dialog without deadlock.
    void run() override {
        NavScript script;
        {
            Scripts& state = scripts();
            std::lock_guard<std::mutex> hold(state.lock);
            if (state.pending.empty()) {
                // With nothing queued the dialog counts as cancelled, so a run without a user ends
                // instead of waiting.
                script.cancel = true;
                shown.unanswered = true;
            } else {
                script = state.pending.front();
                state.pending.pop_front();
            }
        }
        NavCallback customize = make(kNavCBCustomize);
        // The rectangle goes out empty, at the custom area's top left corner. Whatever the
        // callback leaves in it is kept, and make copies it into each later message.
        customize.customRect = {kNavCustomLeft, kNavCustomTop, kNavCustomLeft, kNavCustomTop};
        send(customize);
        shown.customRect = customize.customRect;
        send(kNavCBStart);
        send(kNavCBAdjustRect);
        // setLocation stores the folder without listing it, so a location set before run or during
        // the messages above shows up here.
        list();
        for (const NavStep& step : script.steps)
            play(step);
        if (shown.unanswered)
            std::fprintf(stderr, "file dialog \"%s\": no answer to give, cancelled\n", shown.options.title.c_str());
        // The steps have been played by now, even for a cancelling script. hasReply stays false,
        // so getReply refuses.
        if (script.cancel) {
            send(kNavCBCancel);
            action = kNavActionCancel;
            return;
        }
        reply.selection = script.selection;
        reply.saveFileName = script.saveFileName;
        reply.option = script.option;
        // A save script may give one whole path: selection {"/a/b.wav"} with no name becomes
        // selection {"/a"} and name "b.wav". A script that names the file keeps its selection as
        // given.
        if (shown.kind == NavKind::kPutFile && reply.saveFileName.empty() && reply.selection.size() == 1) {
            const std::filesystem::path whole(reply.selection.front());
            reply.selection = {whole.parent_path().string()};
            reply.saveFileName = whole.filename().string();
        }
        hasReply = true;
        action = acceptAction(shown.kind);
    }
    std::int32_t userAction() const override { return action; }
    bool getReply(NavReply& out) override {
        if (!hasReply) return false;
        out = reply;
        return true;
    }
    void setLocation(const std::string& path) override { shown.location = folderOf(path); }
    void selectCustomType(std::int32_t entry, std::uint32_t creator) override {
        shown.selectedEntry = entry;
        shown.menuCreator = creator;
    }
    void setSaveExtensionHidden(bool hidden) override { shown.extensionHidden = hidden; }
    void* getWindow() const override { return window; }

private:
    // Common start of each message: the current custom area and the dialog's window. The caller
    // fills in what is particular to the message.
    NavCallback make(std::int32_t message) const {
        NavCallback callback;
        callback.message = message;
        callback.customRect = shown.customRect;
        callback.dialogWindow = window;
        return callback;
    }
    void send(NavCallback& callback) {
        // Recorded before the call and also without an event callback, so the record has the full
        // order of messages.
        shown.messages.push_back(callback.message);
        if (events) events(callback);
    }
    void send(std::int32_t message) {
        NavCallback callback = make(message);
        send(callback);
    }
    // A step is a plain event unless its case replaces the message. The location or entry is
    // stored before the callback runs, so one the callback sets through setLocation or
    // selectCustomType wins.
    void play(const NavStep& step) {
        NavCallback callback = make(kNavCBEvent);
        switch (step.kind) {
        case NavStep::kSelectEntry:
            callback.message = kNavCBSelectEntry;
            callback.item = step.path;
            break;
        case NavStep::kNewLocation:
            callback.message = kNavCBNewLocation;
            callback.item = step.path;
            shown.location = folderOf(step.path);
            break;
        case NavStep::kPopupSelect:
            callback.message = kNavCBPopupMenuSelect;
            callback.menuIndex = step.index;
            shown.selectedEntry = step.index;
            break;
        case NavStep::kClick:
            callback.eventKind = kNavEventMouseDown;
            callback.eventWindow = window;
            callback.x = step.x;
            callback.y = step.y;
            break;
        case NavStep::kUpdate:
            callback.eventKind = kNavEventUpdate;
            callback.eventWindow = window;
            break;
        case NavStep::kIdle:
            break;
        }
        send(callback);
        // Listed after the callback, since the filter's answers may depend on what the callback
        // has just changed.
        if (step.kind == NavStep::kNewLocation || step.kind == NavStep::kPopupSelect) list();
    }
    // What the browser shows of the location: every item the object filter lets through.
    void list() {
        // Cleared first, so an empty location or a folder that cannot be opened leaves an empty
        // list, not the previous one.
        shown.listed.clear();
        if (shown.location.empty()) return;
        std::error_code error;
        std::vector<std::filesystem::directory_entry> entries;
        for (const auto& entry : std::filesystem::directory_iterator(shown.location, error))
            entries.push_back(entry);
        // Directory iteration has no defined order; sorting makes the list repeatable. Names
        // compare by character code, so "B" comes before "a".
        std::sort(entries.begin(), entries.end(),
                  [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
        for (const auto& entry : entries) {
            const bool folder = entry.is_directory(error);
            // Files are dropped before the filter is asked, so when choosing a folder it sees
            // folders only.
            if (shown.kind == NavKind::kChooseFolder && !folder) continue;
            if (!filter || filter(entry.path().string(), folder)) shown.listed.push_back(entry.path().filename());
        }
    }

    NavEventProc events;
    NavFilterProc filter;
    NavShown shown;
    WindowRef window = nullptr;
    std::int32_t action = kNavActionNone;
    NavReply reply;
    bool hasReply = false;
};

// While another program's dialog is up, the program's own windows are drawn as they change and
// take no input; a quit request (a signal) ends the wait.
bool drawWhileWaiting() {
    // Asked before drawing and again after it, so a quit that arrives during the redraw ends the
    // wait at this call rather than the next.
    if (quitRequestPending() || quitSignalReceived()) return false;
    drawWindowsWhileWaiting(true);
    return !quitRequestPending() && !quitSignalReceived();
}

// zenity --file-selection: no custom area and no object filter; runs modally.
class ZenityDialog : public NavDialog {
public:
    ZenityDialog(NavKind kind, const NavOptions& options, NavEventProc events)
        : kind(kind), options(options), events(std::move(events)) {}

    // Sends the start message, blocks until zenity ends and turns its output into a reply. Only
    // cancelling sends a further message.
    void run() override {
        NavCallback start;
        start.message = kNavCBStart;
        if (events) events(start);
        std::string output;
        int status = -1;
        bool ran = false;
        runWithModalQuitSignals([&] {
            // The arguments are built after the start message, so a location or entry set by its
            // callback still counts.
            ran = runProgramForOutput(zenityArguments(kind, options, location, selectedEntry), output, status,
                                      std::size_t(1) << 20, drawWhileWaiting);
        });
        // A program that could not run and a non-zero exit status both count as cancelled, as does
        // empty output below.
        if (!ran || status != 0) {
            cancel();
            return;
        }
        std::vector<std::string> lines;
        size_t begin = 0;
        // One path per line, with empty lines skipped. The last needs no line break: for "/a\n/b"
        // the second search finds none, end becomes the output's size, and begin passes it to end
        // the loop.
        while (begin < output.size()) {
            size_t end = output.find('\n', begin);
            if (end == std::string::npos) end = output.size();
            if (end > begin) lines.push_back(output.substr(begin, end - begin));
            begin = end + 1;
        }
        if (lines.empty()) {
            cancel();
            return;
        }
        if (kind == NavKind::kPutFile) {
            const std::filesystem::path chosen(lines.front());
            // The reply has the same form as a scripted save: the folder as selection, the name
            // apart.
            reply.selection = {chosen.parent_path().string()};
            reply.saveFileName = chosen.filename().string();
        } else if (kind == NavKind::kChooseFolder) {
            reply.selection = {lines.front()};
        } else {
            reply.selection = (options.flags & kNavAllowMultipleFiles) ? lines : std::vector<std::string>{lines.front()};
        }
        hasReply = true;
        action = acceptAction(kind);
    }
    std::int32_t userAction() const override { return action; }
    bool getReply(NavReply& out) override {
        if (!hasReply) return false;
        out = reply;
        return true;
    }
    // Kept as given; zenityArguments reduces it to a folder.
    void setLocation(const std::string& path) override { location = path; }
    void selectCustomType(std::int32_t entry, std::uint32_t) override { selectedEntry = entry; }
    void setSaveExtensionHidden(bool) override {}
    // The window belongs to the zenity process, so callers must cope with null.
    void* getWindow() const override { return nullptr; }

private:
    // The action is set after the callback, so userAction still answers kNavActionNone inside it.
    void cancel() {
        NavCallback callback;
        callback.message = kNavCBCancel;
        if (events) events(callback);
        action = kNavActionCancel;
    }

    NavKind kind;
    NavOptions options;
    NavEventProc events;
    std::string location;
    // -1 stands for no chosen entry and leaves the filters in popup order.
    std::int32_t selectedEntry = -1;
    std::int32_t action = kNavActionNone;
    NavReply reply;
    bool hasReply = false;
};

// zenity reads "Name | pattern pattern": a bar in the name would end it early.
std::string filterArgument(const NavPopupItem& item) {
    // For example, the name "WAV|AIFF" with patterns *.wav and *.aif gives "--file-filter=WAV/AIFF
    // | *.wav *.aif".
    std::string text = item.text;
    std::replace(text.begin(), text.end(), '|', '/');
    std::string argument = "--file-filter=" + text + " |";
    for (const std::string& pattern : item.patterns)
        argument += " " + pattern;
    return argument;
}

} // namespace

std::vector<std::string> zenityArguments(NavKind kind, const NavOptions& options, const std::string& location,
                                         std::int32_t selectedEntry) {
    std::vector<std::string> arguments{"zenity", "--file-selection", "--title=" + options.title};
    if (kind == NavKind::kPutFile) arguments.emplace_back("--save");
    if (kind == NavKind::kChooseFolder) arguments.emplace_back("--directory");
    if (kind == NavKind::kGetFile && (options.flags & kNavAllowMultipleFiles)) {
        arguments.emplace_back("--multiple");
        // A real line break as separator lets run split one path and several in the same way.
        arguments.emplace_back("--separator=\n");
    }
    std::string start = folderOf(location);
    if (!start.empty()) {
        // The closing slash makes zenity open the folder itself instead of taking its last part
        // for a file name. "/a" becomes "/a/", and saving "x.wav" gives "/a/x.wav".
        if (start.back() != '/') start += '/';
        if (kind == NavKind::kPutFile) start += options.saveFileName;
        arguments.push_back("--filename=" + start);
    }
    if (kind != NavKind::kChooseFolder && !(options.flags & kNavNoTypePopup)) {
        // zenity starts with the first filter: the selected entry goes first.
        const auto count = std::int32_t(options.popup.size());
        // With three entries and entry 1 selected the order is 1, 0, 2. An index out of range adds
        // nothing here, and the loop then keeps the popup's order.
        if (selectedEntry >= 0 && selectedEntry < count) arguments.push_back(filterArgument(options.popup[size_t(selectedEntry)]));
        for (std::int32_t i = 0; i < count; ++i)
            if (i != selectedEntry) arguments.push_back(filterArgument(options.popup[size_t(i)]));
    } else if (kind == NavKind::kGetFile && options.popup.size() == 1) {
        // Without a type popup, a sole entry still limits what can be opened.
        arguments.push_back(filterArgument(options.popup.front()));
    }
    return arguments;
}

// Returns null only for a forced failure or when the window factory itself returns null, so
// callers must check.
std::unique_ptr<NavDialog> createNavDialog(NavKind kind, const NavOptions& options, std::uint32_t fileType,
                                           NavEventProc eventProc, NavFilterProc filterProc) {
    {
        Scripts& state = scripts();
        std::lock_guard<std::mutex> hold(state.lock);
        if (state.createFails) return nullptr;
    }
    const NavDriver driver = activeNavDriver();
    if (driver == NavDriver::kZenity) return std::make_unique<ZenityDialog>(kind, options, std::move(eventProc));
    if (driver == NavDriver::kWindow) {
        NavWindowFactory factory;
        {
            Scripts& state = scripts();
            std::lock_guard<std::mutex> hold(state.lock);
            // Copied out and called unlocked, since a factory that used this state would otherwise
            // deadlock.
            factory = state.windowFactory;
        }
        if (factory) return factory(kind, options, fileType, std::move(eventProc), std::move(filterProc));
    }
    // Also reached when the window driver is chosen but no factory is registered.
    return std::make_unique<ScriptedDialog>(kind, options, fileType, std::move(eventProc), std::move(filterProc));
}

void setNavWindowFactory(NavWindowFactory factory) {
    Scripts& state = scripts();
    std::lock_guard<std::mutex> hold(state.lock);
    state.windowFactory = std::move(factory);
}

void setNavDriver(NavDriver driver) {
    Scripts& state = scripts();
    std::lock_guard<std::mutex> hold(state.lock);
    state.driver = driver;
}

// The first match decides: a driver set by setNavDriver, the environment variable, a headless
// session, zenity in the path, then the window factory if there is one. Scripts are the last
// resort.
NavDriver activeNavDriver() {
    bool withWindows = false;
    {
        Scripts& state = scripts();
        std::lock_guard<std::mutex> hold(state.lock);
        if (state.driver != NavDriver::kAutomatic) return state.driver;
        withWindows = bool(state.windowFactory);
    }
    if (envIs("SAMPLER_FILE_DIALOGS", "zenity")) return NavDriver::kZenity;
    if (envIs("SAMPLER_FILE_DIALOGS", "window")) return NavDriver::kWindow;
    if (envIs("SAMPLER_FILE_DIALOGS", "scripted") || isHeadlessSession()) return NavDriver::kScripted;
    if (isProgramInPath("zenity")) return NavDriver::kZenity;
    return withWindows ? NavDriver::kWindow : NavDriver::kScripted;
}

// Each script answers one dialog, in the order pushed, at the time that dialog runs.
void pushNavScript(const NavScript& script) {
    Scripts& state = scripts();
    std::lock_guard<std::mutex> hold(state.lock);
    state.pending.push_back(script);
}

void clearNavScripts() {
    Scripts& state = scripts();
    std::lock_guard<std::mutex> hold(state.lock);
    state.pending.clear();
}

std::size_t pendingNavScripts() {
    Scripts& state = scripts();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.pending.size();
}

// Returns a copy, in the order the dialogs were destroyed.
std::vector<NavShown> getShownNavDialogs() {
    Scripts& state = scripts();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.shown;
}

void clearShownNavDialogs() {
    Scripts& state = scripts();
    std::lock_guard<std::mutex> hold(state.lock);
    state.shown.clear();
}

// Stays in force for each later createNavDialog until set to false.
void setNavCreateFails(bool fails) {
    Scripts& state = scripts();
    std::lock_guard<std::mutex> hold(state.lock);
    state.createFails = fails;
}

} // namespace plat
