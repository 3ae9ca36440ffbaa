// A plain VST 2 host for the desktop tests: one top-level X window titled "Test Host" whose id
// goes to the plug-in's effEditOpen, as hosts on Linux embed an editor. It says it can size its
// window and does so when the plug-in asks (audioMasterSizeWindow), hands the editor idle time,
// and ends on the window manager's close or on SIGTERM, closing the editor and the plug-in first,
// then unloading it: a thread the plug-in started that outlives the unload ends the host with
// status 3 (it would run code that is gone), and so does an X error handler of the plug-in's left
// in place of the host's own.
//
// vst-test-host <plug-in shared object>

#include "platform/PlatVst2.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <dlfcn.h>
#include <poll.h>
#include <signal.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>

namespace {

Display* display = nullptr;
::Window window = 0;
volatile sig_atomic_t ending = 0;
VstTimeInfo timeInfo{};

VstIntPtr callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float) {
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetTime:
        return reinterpret_cast<VstIntPtr>(&timeInfo);
    case audioMasterGetSampleRate:
        return 44100;
    case audioMasterGetBlockSize:
        return 512;
    case audioMasterGetVendorString:
        if (!ptr) return 0;
        std::strcpy(static_cast<char*>(ptr), "Tests");
        return 1;
    case audioMasterGetProductString:
        if (!ptr) return 0;
        std::strcpy(static_cast<char*>(ptr), "Test Host");
        return 1;
    case audioMasterCanDo: {
        if (!ptr) return 0;
        const char* text = static_cast<const char*>(ptr);
        for (const char* known : {"sizeWindow", "sendVstEvents", "sendVstMidiEvent", "receiveVstMidiEvent"})
            if (std::strcmp(text, known) == 0) return 1;
        return 0;
    }
    case audioMasterSizeWindow:
        if (!window || index < 1 || value < 1 || index > 32767 || value > 32767) return 0;
        XResizeWindow(display, window, unsigned(index), unsigned(value));
        XFlush(display);
        return 1;
    default:
        return 0;
    }
}

// The threads of this process.
int countThreads() {
    std::error_code error;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

// The host's own X error handlers, set before the plug-in is loaded.
int hostError(Display*, XErrorEvent*) {
    return 0;
}
int hostIOError(Display*) {
    return 0;
}

void endOnSignal(int) {
    ending = 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vst-test-host <plug-in shared object>\n");
        return 2;
    }
    display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "vst-test-host: no display\n");
        return 1;
    }
    XSetErrorHandler(hostError);
    XSetIOErrorHandler(hostIOError);
    const int threadsBefore = countThreads();
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "vst-test-host: %s\n", dlerror());
        return 1;
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    AEffect* effect = entry ? entry(callback) : nullptr;
    if (!effect || effect->magic != kEffectMagic) {
        std::fprintf(stderr, "vst-test-host: %s gives no plug-in\n", argv[1]);
        return 1;
    }
    auto send = [effect](VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr) {
        return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
    };
    timeInfo.sampleRate = 44100;
    timeInfo.tempo = 120;
    timeInfo.timeSigNumerator = 4;
    timeInfo.timeSigDenominator = 4;
    timeInfo.flags = kVstTempoValid | kVstTimeSigValid;
    send(effOpen);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    send(effSetBlockSize, 0, 512);
    send(effMainsChanged, 0, 1);

    ERect* rect = nullptr;
    send(effEditGetRect, 0, 0, &rect);
    const int width = rect ? rect->right - rect->left : 0, height = rect ? rect->bottom - rect->top : 0;
    if (width < 1 || height < 1) {
        std::fprintf(stderr, "vst-test-host: the plug-in has no editor\n");
        return 1;
    }
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 60, 60, unsigned(width), unsigned(height), 0, 0,
                                 0x303030);
    XStoreName(display, window, "Test Host");
    Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &deleteWindow, 1);
    XSelectInput(display, window, StructureNotifyMask);
    XMapWindow(display, window);
    XSync(display, False);
    send(effEditOpen, 0, 0, reinterpret_cast<void*>(std::uintptr_t(window)));
    std::printf("vst-test-host: editor %dx%d in 0x%lx\n", width, height, window);
    std::fflush(stdout);

    signal(SIGTERM, endOnSignal);
    signal(SIGINT, endOnSignal);
    while (!ending) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == ClientMessage && Atom(event.xclient.data.l[0]) == deleteWindow) ending = 1;
        }
        send(effEditIdle);
        XFlush(display);
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        poll(&wait, 1, 15);
    }
    send(effEditClose);
    send(effMainsChanged, 0, 0);
    send(effClose);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    dlclose(library);
    if (const int left = countThreads() - threadsBefore; left > 0) {
        std::fprintf(stderr, "vst-test-host: %d thread(s) of the plug-in outlive its unload\n", left);
        return 3;
    }
    const bool errorsBack = XSetErrorHandler(hostError) == hostError;
    const bool ioErrorsBack = XSetIOErrorHandler(hostIOError) == hostIOError;
    if (!errorsBack || !ioErrorsBack) {
        std::fprintf(stderr, "vst-test-host: the plug-in's X error handlers outlive its unload\n");
        return 3;
    }
    return 0;
}
