/*
 * Decides once which window system stands behind the window model and keeps the extra hints a
 * window system needs for each window. startWindowSystem makes the choice under a lock and
 * publishes it through atomics, so windowBackend can be read without locking. The setters write
 * into the hint record of a window and then tell the backend, which reads the record back through
 * windowHints. With no backend the hints are still kept and the model runs headless.
 */
#include "platform/PlatWindowBackend.h"

#include "platform/PlatModuleEnd.h"
#include "platform/PlatOpen.h"

#ifdef SAMPLER_HAVE_X11
#include "platform/x11/X11Backend.h"
#include "platform/x11/X11Clipboard.h"
#endif

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

namespace plat {

namespace {

// The choice is read from any thread that asks for the displays; the rest is the main thread's.
struct BackendState {
    std::mutex choosing;
    std::atomic<bool> chosen{false};
    std::atomic<WindowBackend*> backend{nullptr};
    std::map<WindowRef, WindowHints> hints;
};

std::atomic<BackendState*> state{nullptr};

BackendState& backendState() {
    return moduleSingleton(state);
}

#ifdef SAMPLER_HAVE_X11
// Whether the clipboard's end is registered with the module's end.
std::atomic<bool> clipboardEnds{false};
#endif

// A headless session wins over DISPLAY, and a DISPLAY that is set but empty counts as not set.
bool wantsWindowSystem() {
    if (isHeadlessSession()) return false;
    const char* display = std::getenv("DISPLAY");
    return display && *display;
}

} // namespace

void startWindowSystem() {
    BackendState& state = backendState();
    if (state.chosen.load(std::memory_order_acquire)) return;
    std::lock_guard<std::mutex> guard(state.choosing);
    // A second look under the lock: another thread may have finished choosing between the first
    // look and the lock, and the display must not be opened twice.
    if (state.chosen.load(std::memory_order_relaxed)) return;
#ifdef SAMPLER_HAVE_X11
    if (wantsWindowSystem()) {
        state.backend.store(x11::openBackend(), std::memory_order_release);
        // Copy and paste reach other programs through the same display. The clipboard's thread
        // runs this module's code: it is stopped and joined before the module goes.
        if (state.backend.load(std::memory_order_relaxed) && x11::openClipboard() &&
            !clipboardEnds.exchange(true, std::memory_order_acq_rel))
            atModuleEnd(
                [](void*) {
                    x11::closeClipboard();
                    clipboardEnds.store(false, std::memory_order_release);
                },
                nullptr);
    }
#else
    (void)wantsWindowSystem;
#endif
    // Set last and with release order, so a thread that sees the choice made also sees the
    // backend. It is set when no display opened too, so a failure isn't tried again on each call.
    state.chosen.store(true, std::memory_order_release);
}

WindowBackend* windowBackend() {
    return backendState().backend.load(std::memory_order_acquire);
}

void setWindowBackend(WindowBackend* backend) {
    backendState().backend.store(backend, std::memory_order_release);
    // A given backend counts as the choice, which keeps startWindowSystem from replacing it; null
    // leaves the choice open again.
    backendState().chosen.store(backend != nullptr, std::memory_order_release);
}

void resetWindowSystem() {
    backendState().backend.store(nullptr, std::memory_order_release);
    backendState().chosen.store(false, std::memory_order_release);
}

void forgetWindowHints(WindowRef window) {
    BackendState& state = backendState();
    state.hints.erase(window);
    // Clears the links of other windows, which would otherwise keep pointing at a deleted one.
    for (auto& [other, hints] : state.hints)
        if (hints.transientFor == window) hints.transientFor = nullptr;
}

WindowHints windowHints(WindowRef window) {
    const auto& hints = backendState().hints;
    // Looks up without inserting, so asking about an unknown window leaves no record behind.
    const auto found = hints.find(window);
    return found == hints.end() ? WindowHints() : found->second;
}

namespace {
WindowHints* hintsOf(WindowRef window) {
    // Makes the record on first use; a null window gets none, and the setters then do nothing.
    return window ? &backendState().hints[window] : nullptr;
}

// The hints are the model's too: the backend hears of them as of any other change.
void hintsChanged(WindowRef window) {
    if (WindowBackend* backend = windowBackend(); backend && window) backend->changed(window);
}
} // namespace

void setWindowSizeLimits(WindowRef window, std::int32_t minWidth, std::int32_t minHeight, std::int32_t maxWidth,
                         std::int32_t maxHeight) {
    if (WindowHints* hints = hintsOf(window)) {
        // Negative limits become 0, which means no limit.
        hints->minWidth = std::max(0, minWidth);
        hints->minHeight = std::max(0, minHeight);
        hints->maxWidth = std::max(0, maxWidth);
        hints->maxHeight = std::max(0, maxHeight);
    }
    hintsChanged(window);
}

void setWindowTransientFor(WindowRef window, WindowRef owner) {
    // A window can't stand over itself: its own reference is stored as none.
    if (WindowHints* hints = hintsOf(window)) hints->transientFor = owner == window ? nullptr : owner;
    hintsChanged(window);
}

void setWindowModal(WindowRef window, bool modal) {
    if (WindowHints* hints = hintsOf(window)) hints->modal = modal;
    hintsChanged(window);
}

void requestWindowAttention(WindowRef window, bool attention) {
    if (WindowHints* hints = hintsOf(window)) hints->attention = attention;
    hintsChanged(window);
}

void setWindowHostWindow(WindowRef window, std::uint64_t hostWindow) {
    if (WindowHints* hints = hintsOf(window)) hints->hostWindow = hostWindow;
    hintsChanged(window);
}

void setWindowOverHostWindow(WindowRef window, std::uint64_t hostWindow, std::int32_t left, std::int32_t top) {
    if (WindowHints* hints = hintsOf(window)) {
        hints->overHostWindow = hostWindow;
        hints->overLeft = left;
        hints->overTop = top;
    }
    hintsChanged(window);
}

} // namespace plat
