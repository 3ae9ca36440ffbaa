/*
 * Owns and reads the X CLIPBOARD selection over a connection of its own, driven by one worker
 * thread. Callers do not touch that connection while the worker runs: own and disown queue orders,
 * foreignOwner and readForeign post a question, and each pokes an eventfd and waits on a condition
 * variable. The worker performs orders first, then handles X events, then starts the question, and
 * wakes the caller once it is settled. Text, ownership wish, orders and question cross threads
 * under one mutex; the progress of a transfer belongs to the worker. closeClipboard unregisters
 * the object before destroying it.
 */
#include "platform/x11/X11Clipboard.h"

#include "platform/PlatClipboard.h"
#include "platform/PlatLazyCalls.h"
#include "platform/PlatModuleEnd.h"
#include "platform/x11/X11Property.h"
#include "platform/x11/X11Transfer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace plat::x11 {

namespace {

// How long a paste waits for the owner of the clipboard to answer.
constexpr auto kAnswerTimeout = std::chrono::milliseconds(1500);
// Texts larger than this are read in pieces at most (the INCR transfer of the other side).
constexpr std::size_t kMaxText = 64u * 1024 * 1024;

XErrorHandler previousHandler = nullptr;
bool handlerInstalled = false;
// Atomic because Xlib's error handler is process-wide and runs on whichever thread meets the
// error, while open and close change this pointer.
std::atomic<::Display*> clipboardDisplay{nullptr};

// Errors of the clipboard's connection (a requestor window that went) are not fatal.
int onError(::Display* dpy, XErrorEvent* error) {
    if (dpy == clipboardDisplay.load(std::memory_order_acquire)) return 0;
    return previousHandler ? previousHandler(dpy, error) : 0;
}

class Clipboard final : public ScrapBackend {
public:
    explicit Clipboard(::Display* connection) : dpy(connection) {
        // XInternAtoms fills atoms by position, so this list and the Atoms enum must keep the same
        // order and length: names[2] is TARGETS and kTargets is 2.
        const char* names[] = {"CLIPBOARD",
                               "UTF8_STRING",
                               "TARGETS",
                               "TIMESTAMP",
                               "INCR",
                               "SAMPLER_CLIPBOARD",
                               "SAMPLER_CLIPBOARD_TIME",
                               "text/plain;charset=utf-8"};
        XInternAtoms(dpy, const_cast<char**>(names), int(std::size(names)), False, atoms);
        // Never mapped: the window only serves as the identity that owns the selection and as the
        // place where pastes arrive.
        win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), -10, -10, 1, 1, 0, 0, 0);
        // Both the server time needed for owning and the pieces of an incremental paste are
        // learned from PropertyNotify, which comes only with this mask. Selection events need no
        // mask.
        XSelectInput(dpy, win, PropertyChangeMask);
        maxPut = maxPropertyPut(dpy);
        XSetIOErrorExitHandler(dpy, onConnectionLost, this);
        wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        XFlush(dpy);
        // Started last, since the worker uses the window, the atoms and the eventfd at once. From
        // here until the join in the destructor, the connection is the worker's alone.
        worker = std::thread([this] { run(); });
    }

    ~Clipboard() override {
        {
            std::lock_guard<std::mutex> hold(lock);
            stopping = true;
        }
        poke();
        // The join comes before any X call here, so the two threads never use the connection
        // together. If the display went, run has already returned and the join ends at once.
        worker.join();
        // A connection that went cannot be closed; it is left as it is.
        if (!connectionLost.load(std::memory_order_acquire)) {
            XDestroyWindow(dpy, win);
            XCloseDisplay(dpy);
        }
        if (wake >= 0) close(wake);
    }

    Window window() const { return win; }

    // --- ScrapBackend ---

    // Both return once the server knows, so another program's paste right after sees the change.
    void own(const std::string& utf8) override {
        std::unique_lock<std::mutex> hold(lock);
        text = utf8;
        owning = true;
        // The text and the wish to own are stored before the order is queued, because the worker
        // reads them when the server time arrives, not from the order.
        settle(hold, kOwn);
    }

    void disown() override {
        std::unique_lock<std::mutex> hold(lock);
        text.clear();
        owning = false;
        settle(hold, kDisown);
    }

    bool foreignOwner() override { return ask(kAskOwner).ok; }

    bool readForeign(std::string& utf8) override {
        Answer answer = ask(kAskText);
        // The caller's string is replaced on failure too: it ends up empty when the result is
        // false.
        utf8.swap(answer.text);
        return answer.ok;
    }

private:
    enum Atoms { kClipboard, kUtf8, kTargets, kTimestamp, kIncr, kPasteProperty, kTimeProperty, kTextPlain, kCount };
    enum Command { kOwn, kDisown };
    struct Order {
        Command command;
        std::uint64_t ticket;
    };
    enum Question { kNone, kAskOwner, kAskText };
    struct Answer {
        bool ok = false;
        std::string text;
    };

    // One question at a time, answered by the worker; no answer in time counts as none.
    Answer ask(Question question) {
        // Held for the whole wait, so a second caller cannot overwrite asked and answer while the
        // first still needs them.
        std::lock_guard<std::mutex> one(asking);
        std::unique_lock<std::mutex> hold(lock);
        if (stopping) return {};
        asked = question;
        answered = false;
        answer = Answer();
        pokeLocked();
        // There is no limit of its own here: the worker ends a silent transfer at its deadline,
        // and a long incremental one may rightly take more than 1500 ms in all.
        cv.wait(hold, [this] { return answered || stopping; });
        asked = kNone;
        return answered ? std::move(answer) : Answer();
    }

    // Queues an order and waits, with the lock released, until its ticket is settled. After 1500
    // ms it returns anyway with the order still queued or under way, so a stalled server delays
    // the caller but does not hang it.
    void settle(std::unique_lock<std::mutex>& hold, Command command) {
        const std::uint64_t ticket = ++commandsSent;
        commands.push_back({command, ticket});
        pokeLocked();
        cv.wait_for(hold, kAnswerTimeout, [&] { return commandsSettled >= ticket || stopping; });
    }

    void settled(std::uint64_t ticket) {
        std::lock_guard<std::mutex> hold(lock);
        // Tickets can settle out of order. If own has ticket 2 and still awaits its server time
        // while disown has ticket 3 and settles at once, the later settled(2) must not take the
        // count back from 3.
        if (ticket > commandsSettled) commandsSettled = ticket;
        cv.notify_all();
    }

    void poke() {
        std::lock_guard<std::mutex> hold(lock);
        pokeLocked();
    }
    void pokeLocked() {
        const std::uint64_t one = 1;
        // The eventfd adds up its writes, so several pokes before the worker looks cost one
        // wake-up. The lasting state is in the fields under lock; the poke only ends the poll.
        if (wake >= 0) (void)!write(wake, &one, sizeof one);
    }

    void finish(bool ok, std::string result = {}) {
        std::lock_guard<std::mutex> hold(lock);
        answer.ok = ok;
        answer.text = std::move(result);
        answered = true;
        reading = kIdle;
        cv.notify_all();
    }

    // --- the worker ---

    void run() {
        const int fd = ConnectionNumber(dpy);
        for (;;) {
            Question question = kNone;
            std::deque<Order> todo;
            {
                std::lock_guard<std::mutex> hold(lock);
                if (stopping) break;
                // Orders are taken out under the lock and performed without it, because perform
                // ends in settled, which takes the same non-recursive mutex.
                todo.swap(commands);
                // questionTaken keeps a question from being started twice: asked stays set until
                // the caller wakes, and the loop may come round many times before that.
                if (asked != kNone && !answered && reading == kIdle && !questionTaken) {
                    question = asked;
                    questionTaken = true;
                }
            }
            if (connectionLost.load(std::memory_order_acquire)) {
                broken();
                return;
            }
            for (const Order& order : todo)
                perform(order);
            while (XPending(dpy) > 0) {
                XEvent event;
                XNextEvent(dpy, &event);
                handle(event);
            }
            if (question != kNone) start(question);
            XFlush(dpy);
            int timeout = -1;
            if (reading != kIdle) {
                const auto left = deadline - std::chrono::steady_clock::now();
                if (left <= std::chrono::steady_clock::duration::zero()) {
                    std::fprintf(stderr, "X11: the clipboard's owner did not answer\n");
                    endQuestion(false);
                    continue;
                }
                // The cast rounds down, so one is added: with 0.4 ms left the timeout is 1 rather
                // than 0, which would make the loop spin until the deadline. With 12.7 ms left it
                // is 13.
                timeout = int(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
            }
            // Round trips such as XGetSelectionOwner may have moved events from the socket into
            // Xlib's queue. The poll sees only the socket and could sleep while they wait, so they
            // are handled first.
            if (XPending(dpy) > 0) continue;
            pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
            const int ready = poll(fds, wake >= 0 ? 2 : 1, timeout);
            if (ready > 0 && (fds[1].revents & POLLIN)) {
                // One read sets the counter back to zero however many pokes it holds; without it
                // the poll would return at once every time.
                std::uint64_t count = 0;
                (void)!read(wake, &count, sizeof count);
            }
            if (connectionLost.load(std::memory_order_acquire) ||
                (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR)))) {
                std::fprintf(stderr, "X11: the clipboard's connection went\n");
                broken();
                return;
            }
        }
        if (serverOwner) XSetSelectionOwner(dpy, atoms[kClipboard], None, CurrentTime);
        XSync(dpy, False);
    }

    // Xlib would end the process when the display goes; the clipboard stops instead.
    static void onConnectionLost(::Display*, void* self) {
        static_cast<Clipboard*>(self)->connectionLost.store(true, std::memory_order_release);
    }

    // The display went: nothing more is offered or read.
    void broken() {
        // Also set when the poll saw the hang-up before Xlib did, so the destructor does not try
        // to close the connection.
        connectionLost.store(true, std::memory_order_release);
        std::lock_guard<std::mutex> hold(lock);
        stopping = true;
        // A caller waiting in ask gets an empty, failed answer, and callers in settle are released
        // by stopping.
        answered = asked != kNone;
        answer = Answer();
        cv.notify_all();
    }

    void endQuestion(bool ok, std::string result = {}) {
        questionTaken = false;
        finish(ok, std::move(result));
    }

    void perform(const Order& order) {
        if (order.command == kOwn) {
            // A selection is owned from a server time: a property change tells it.
            XChangeProperty(dpy, win, atoms[kTimeProperty], XA_STRING, 8, PropModeAppend, nullptr, 0);
            // The zero-length append changes nothing but makes the server send a PropertyNotify
            // with its time. Those events come in the order of the requests, so the first ticket
            // in the queue belongs to the first event.
            timeTickets.push_back(order.ticket);
            return;
        }
        // Only a selection held here is given up. Setting the owner to None without this test
        // would take the clipboard away from another program that owns it by now.
        if (serverOwner) {
            serverOwner = false;
            XSetSelectionOwner(dpy, atoms[kClipboard], None, CurrentTime);
            XSync(dpy, False);
        }
        settled(order.ticket);
    }

    bool wantsToOwn() {
        std::lock_guard<std::mutex> hold(lock);
        return owning;
    }

    void start(Question question) {
        // Answered after the round trip, when any notice of a lost selection has been read.
        const Window owner = XGetSelectionOwner(dpy, atoms[kClipboard]);
        while (XPending(dpy) > 0) {
            XEvent event;
            XNextEvent(dpy, &event);
            handle(event);
        }
        // What this process copied last is its own, even before the server made it the owner.
        const bool foreign = owner != None && owner != win && !wantsToOwn();
        // A question about the owner ends here either way. A request for text ends here, as
        // failed, when the clipboard is empty or this process's own; only a foreign owner is asked
        // to convert.
        if (question == kAskOwner || !foreign) {
            endQuestion(question == kAskOwner && foreign);
            return;
        }
        received.begin();
        asText = atoms[kUtf8];
        XConvertSelection(dpy, atoms[kClipboard], asText, atoms[kPasteProperty], win, CurrentTime);
        reading = kAwaitNotify;
        deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
    }

    void handle(XEvent& event) {
        switch (event.type) {
        case SelectionRequest:
            serve(event.xselectionrequest);
            break;
        case SelectionClear:
            // After a disown serverOwner is already false, so a late notice does not count as
            // another program's claim.
            if (event.xselectionclear.selection == atoms[kClipboard] && serverOwner) lost();
            break;
        case SelectionNotify:
            if (reading == kAwaitNotify && event.xselection.requestor == win &&
                event.xselection.selection == atoms[kClipboard])
                notified(event.xselection);
            break;
        case PropertyNotify:
            propertyChanged(event.xproperty);
            break;
        default:
            break;
        }
    }

    // Another program took the clipboard: what this process had on it goes.
    void lost() {
        serverOwner = false;
        {
            std::lock_guard<std::mutex> hold(lock);
            owning = false;
            text.clear();
        }
        // Runs on the worker's thread with the lock released. A call from there into ask would
        // wait for the very thread that has to answer.
        scrapTakenByOtherProgram();
    }

    void propertyChanged(const XPropertyEvent& event) {
        if (event.window != win) return;
        if (event.atom == atoms[kTimeProperty] && event.state == PropertyNewValue) {
            if (timeTickets.empty()) return;
            const std::uint64_t ticket = timeTickets.front();
            timeTickets.pop_front();
            // The wish is read again because a disown may have come between the append and this
            // event. The ticket is settled in either case, so the caller is not left waiting.
            if (wantsToOwn()) {
                XSetSelectionOwner(dpy, atoms[kClipboard], win, event.time);
                // The server silently ignores a claim older than the selection's last change, so
                // ownership is confirmed by asking. serve compares later requests with the time
                // kept here.
                serverOwner = XGetSelectionOwner(dpy, atoms[kClipboard]) == win;
                if (serverOwner) ownedSince = event.time;
            }
            settled(ticket);
            return;
        }
        // The first write of the paste property arrives while still in kAwaitNotify and is skipped
        // here; notified reads that one. Deleting the property also raises an event, which the
        // state test filters out.
        if (reading == kAwaitPieces && event.atom == atoms[kPasteProperty] && event.state == PropertyNewValue) {
            std::string piece;
            Atom type = None;
            if (!takeProperty(piece, type)) return endQuestion(false);
            switch (received.add(piece)) {
            case IncrementalTransfer::kComplete:
                return endQuestion(true, selectionText(received.data(), asText == XA_STRING));
            case IncrementalTransfer::kTooLarge:
                XDeleteProperty(dpy, win, atoms[kPasteProperty]);
                return endQuestion(false);
            case IncrementalTransfer::kMore:
                break;
            }
            // Each piece starts a new 1500 ms, so the limit is on the silence between pieces and
            // not on the whole transfer.
            deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
        }
    }

    void notified(const XSelectionEvent& event) {
        if (event.property == None) {
            // An owner that has no UTF-8 may still give Latin-1.
            if (asText == atoms[kUtf8]) {
                asText = XA_STRING;
                // The deadline is not renewed, so both attempts share the 1500 ms that start set.
                XConvertSelection(dpy, atoms[kClipboard], asText, atoms[kPasteProperty], win, CurrentTime);
                return;
            }
            return endQuestion(false);
        }
        std::string bytes;
        Atom type = None;
        if (!takeProperty(bytes, type)) return endQuestion(false);
        if (type == atoms[kIncr]) {
            // The owner sends pieces, each after the last one was deleted (which takeProperty did).
            reading = kAwaitPieces;
            received.begin();
            deadline = std::chrono::steady_clock::now() + kAnswerTimeout;
            return;
        }
        endQuestion(true, selectionText(bytes, asText == XA_STRING));
    }

    // Reads and deletes the paste property; false when it cannot be read as 8-bit data.
    bool takeProperty(std::string& out, Atom& type) {
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 4-byte units: 64 MiB / 4 = 16777216. The server deletes the property
        // only if this read reached its end.
        if (XGetWindowProperty(dpy, win, atoms[kPasteProperty], 0, long(kMaxText / 4), True, AnyPropertyType, &type,
                               &format, &count, &after, &data) != Success)
            return false;
        std::unique_ptr<unsigned char, int (*)(void*)> hold(data, XFree);
        // Tested before the format, since an INCR property holds a 32-bit number and would fail
        // the 8-bit check below. The string is left empty; only the type matters to notified.
        if (type == atoms[kIncr]) return true;
        // Bytes left over mean more than 64 MiB, and such a text is refused whole rather than cut.
        if (after > 0 || (count > 0 && format != 8)) return false;
        out.assign(reinterpret_cast<const char*>(data), count);
        return true;
    }

    void serve(const XSelectionRequestEvent& request) {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = dpy;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        // None tells the requestor it was refused; it stays so unless a branch below has written
        // the data.
        reply.property = None;
        // Obsolete clients name no property: the target serves.
        const Atom property = request.property != None ? request.property : request.target;
        std::string offered;
        bool owned = false;
        {
            std::lock_guard<std::mutex> hold(lock);
            owned = owning;
            // Copied under the lock so the X calls below run without it and a caller can replace
            // the text meanwhile.
            offered = text;
        }
        // A request dated before the ownership is meant for an earlier owner: with ownedSince at
        // 5000, time 4990 is refused and 5000 is served.
        if (request.selection == atoms[kClipboard] && owned && serverOwner &&
            (request.time == CurrentTime || request.time >= ownedSince)) {
            if (request.target == atoms[kTargets]) {
                const Atom targets[] = {atoms[kTargets], atoms[kTimestamp], atoms[kUtf8], atoms[kTextPlain]};
                XChangeProperty(dpy, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(targets), int(std::size(targets)));
                reply.property = property;
            } else if (request.target == atoms[kTimestamp]) {
                // Xlib takes format 32 data as an array of long, even where long has 64 bits, so a
                // 32-bit integer would be wrong here.
                const long stamp = long(ownedSince);
                XChangeProperty(dpy, request.requestor, property, XA_INTEGER, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&stamp), 1);
                reply.property = property;
            } else if ((request.target == atoms[kUtf8] || request.target == atoms[kTextPlain]) &&
                       offered.size() <= maxPut && offered.size() <= std::size_t(INT_MAX)) {
                // Larger texts than one request carries are refused, never cut.
                XChangeProperty(dpy, request.requestor, property, request.target, 8, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered.data()), int(offered.size()));
                reply.property = property;
            }
        }
        // Sent on refusal too, or the requestor would wait for its own timeout. If its window is
        // gone, the resulting error ends in onError, which ignores it.
        XSendEvent(dpy, request.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    }

    ::Display* dpy;
    Window win = 0;
    Atom atoms[kCount] = {};
    std::size_t maxPut = 0;
    int wake = -1;
    std::atomic<bool> connectionLost{false};
    std::thread worker;

    // Shared with the callers, under lock.
    std::mutex lock;
    std::condition_variable cv;
    std::mutex asking;
    bool stopping = false;
    std::string text;
    bool owning = false;
    std::deque<Order> commands;
    std::uint64_t commandsSent = 0;
    std::uint64_t commandsSettled = 0;
    Question asked = kNone;
    bool answered = false;
    Answer answer;

    // The worker's own.
    enum Reading { kIdle, kAwaitNotify, kAwaitPieces };
    Reading reading = kIdle;
    bool questionTaken = false;
    bool serverOwner = false;
    std::deque<std::uint64_t> timeTickets;
    Time ownedSince = 0;
    Atom asText = None;
    IncrementalTransfer received{kMaxText};
    std::chrono::steady_clock::time_point deadline;
};

std::mutex& openLock() {
    static std::atomic<std::mutex*> lock{nullptr};
    return moduleSingleton(lock);
}
Clipboard* running = nullptr;

} // namespace

bool openClipboard() {
    std::lock_guard<std::mutex> hold(openLock());
    if (running) return true;
    if (!loadLazyLibrary(kX11Library)) return false;
    ::Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return false;
    // The handler outlives closeClipboard, so reopening must not install it again: previousHandler
    // would then be onError itself, and an error on another display would recurse without end.
    if (!handlerInstalled) {
        handlerInstalled = true;
        previousHandler = XSetErrorHandler(onError);
        // Given back when this module goes (see the backend's handlers).
        atModuleEnd(
            [](void*) {
                // If someone installed a handler after this one, the swap returns theirs and it is
                // put back; only onError is really removed.
                if (XErrorHandler now = XSetErrorHandler(previousHandler); now != onError) XSetErrorHandler(now);
                handlerInstalled = false;
            },
            nullptr);
    }
    // Set before the constructor runs, so errors of its first requests are already recognised as
    // the clipboard's.
    clipboardDisplay.store(dpy, std::memory_order_release);
    running = new Clipboard(dpy);
    setScrapBackend(running);
    return true;
}

void closeClipboard() {
    std::lock_guard<std::mutex> hold(openLock());
    if (!running) return;
    // Another backend may have been registered since, and that one is left in place.
    if (scrapBackend() == running) setScrapBackend(nullptr);
    delete running;
    running = nullptr;
    clipboardDisplay.store(nullptr, std::memory_order_release);
}

std::uint64_t clipboardWindow() {
    std::lock_guard<std::mutex> hold(openLock());
    return running ? running->window() : 0;
}

} // namespace plat::x11
