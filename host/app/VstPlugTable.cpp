/*
 * Finds the plug-in module beside the program's other contents, loads it, and runs its whole life
 * from the entry call to effClose. Loading asks the module's entry for an AEffect, checks it,
 * opens it and only then puts it in the table; unloading closes the editor first and keeps the
 * table dense. Calls from the plug-in arrive at a free function, go through the global table and
 * end in one switch, which looks the plug up by its AEffect. Tempo and signature are set on the
 * main thread, and the audio thread turns them into the shared VstTimeInfo once per block.
 */
#include "host/app/VstPlugTable.h"

#include "framework/files/FNPath.h"
#include "framework/foundation/FSharedLibrary.h"
#include "framework/foundation/FTypesString.h"
#include "framework/ui/application/UController.h"
#include "host/app/VstPlug.h"
#include "host/app/VstPlugEditorWind.h"
#include "platform/PlatUtf8.h"
#include "platform/PlatWindows.h"

#include <cmath>
#include <cstdio>
#include <atomic>
#include <cstring>
#include <sys/stat.h>

// Usable before the first setTempoAndSignature: 48000 samples a second, 120 beats a minute, 4/4.
// The rate and the denominator must not be 0, since updateTimeInfo divides by them.
VstTimeInfo VstPlugTable::timeInfo = {0.0, 48000.0, 0.0, 0.0, 120.0, 0.0, 0.0, 0.0, 4, 4, 0, 30, 0, 0};

namespace {

// A longer text is cut at size - 1 bytes and still terminated; a null text gives an empty one.
void copyText(char* target, std::size_t size, const char* text) {
    std::snprintf(target, size, "%s", text ? text : "");
}

bool isFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

VstPlugTable::VstPlugTable(const char* moduleName, bool bundle)
    : bundleFlag(bundle), wantedName(moduleName ? moduleName : "") {
    // The newest table becomes the one the host callback answers from, so it has to exist before a
    // plug-in's entry is called.
    global = this;
    findModules();
}

// The plug-ins go while the table is still global, because effEditClose and effClose may call back
// into the host. The pointer is cleared only if no later table has taken it over.
VstPlugTable::~VstPlugTable() {
    unloadAll();
    if (global == this) global = nullptr;
}

std::string VstPlugTable::getBundleModulePath() {
    FTypes::String contents;
    UController::getContentsPath().getNativeText(contents);
    std::string path = contents.str();
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path + "/" + kBundleModule;
}

// Starts from an empty state, so after an early return there are no modules and load(0) gives
// null.
void VstPlugTable::findModules() {
    moduleCount = 0;
    baseFolder[0] = 0;
    if (!bundleFlag) return;
    const std::string path = getBundleModulePath();
    if (!isFolder(path)) return;
    copyText(moduleNames[0].data(), kModuleNameSize, kBundleModule);
    // Cuts the module's name off the path but keeps the slash: "/A/Contents/plugin.vst" becomes
    // "/A/Contents/", to which load can append a file name directly.
    copyText(baseFolder.data(), kBaseFolderSize, path.substr(0, path.size() - std::strlen(kBundleModule)).c_str());
    moduleCount = 1;
}

const char* VstPlugTable::getModuleName(int32 index) const {
    return index >= 0 && index < moduleCount ? moduleNames[std::size_t(index)].data() : nullptr;
}

// Returns a plug that is open and in the table, or null with nothing added to it. The caller
// borrows the pointer; unload releases it.
VstPlug* VstPlugTable::load(int32 moduleIndex) {
    if (moduleIndex < 0 || moduleIndex >= moduleCount || loadedCount >= kMaxModules - 1) return nullptr;
    const char* file = moduleNames[std::size_t(moduleIndex)].data();
    auto* plug = new VstPlug;
    std::string baseName = file;
    if (const std::size_t dot = baseName.rfind('.'); dot != std::string::npos) baseName.erase(dot);
    plug->setName(baseName.c_str());
    std::string path = std::string(baseFolder.data()) + file;
    // "plugin.vst" stays as it is, while "synth" would become "synth.vst". The length is tested
    // first because size() - 4 would wrap around for a shorter path.
    if (path.size() < 4 || path.compare(path.size() - 4, 4, ".vst") != 0) path += ".vst";

    plug->module = new FSharedLibrary(path.c_str(), false);
    if (!plug->module->loaded) {
        plug->release();
        return nullptr;
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    auto entry = reinterpret_cast<Entry>(plug->module->getSymbol("VSTPluginMain"));
    if (!entry) {
        plug->release();
        return nullptr;
    }
    plug->moduleIndex = moduleIndex;
    AEffect* effect = nullptr;
    // A plug-in may ask for idle time while it is made, before the table knows it.
    idleRequested = false;
    // An exception from the entry must not leave this function; it is treated like an entry that
    // returned null.
    try {
        effect = entry(VstPlugHostCallback);
    } catch (...) {
        effect = nullptr;
    }
    // Callbacks made during the entry found no plug in findLoaded, so their wish for idle time is
    // passed on here. The flag is then cleared so that it does not count for the next load.
    if (idleRequested) plug->needsIdle = true;
    idleRequested = false;
    // The magic number is compared before the first dispatch, so nothing is called through a
    // structure that is not an AEffect.
    if (!effect || effect->magic != kEffectMagic) {
        plug->release();
        return nullptr;
    }
    plug->effect = effect;
    plug->dispatch(effOpen);
    // The throw state is read after each call, since the next call would replace it. The remaining
    // calls are still made after a throw; the result is judged once at the end.
    bool failed = plug->lastCallThrew();
    plug->setSampleRate(44100.0f);
    failed = failed || plug->lastCallThrew();
    plug->setBlockSize(1024);
    failed = failed || plug->lastCallThrew();
    // Until the plug is in the table, an audioMasterWantMidi call finds no plug and changes
    // nothing. This answer is therefore the starting value, which a later call can override.
    plug->wantsMidi = plug->canDo("receiveVstMidiEvent");
    failed = failed || plug->lastCallThrew();
    if (failed) {
        plug->dispatch(effClose);
        plug->effect = nullptr;
        plug->release();
        return nullptr;
    }
    // A plug's slot equals its index in loaded; unload restores this after moving entries.
    plug->slot = loadedCount;
    loaded[std::size_t(loadedCount++)] = plug;
    return plug;
}

// The pointer is compared with the table's entries before it is used, so null or a plug already
// unloaded just gives false.
bool VstPlugTable::unload(VstPlug* plug) {
    int32 at = -1;
    for (int32 i = 0; i < loadedCount; ++i)
        if (loaded[std::size_t(i)] == plug) at = i;
    if (at < 0) return false;
    // The editor has to close before effClose, while the effect can still take effEditClose. The
    // plug also stays in the table during both calls, so its callbacks still find it.
    closeEditor(plug);
    plug->dispatch(effClose);
    plug->effect = nullptr;
    // Closes the gap and renumbers: with three plugs loaded, unloading slot 1 moves the plug from
    // slot 2 to slot 1, empties entry 2 and leaves a count of 2.
    for (int32 i = at; i + 1 < loadedCount; ++i) {
        loaded[std::size_t(i)] = loaded[std::size_t(i + 1)];
        loaded[std::size_t(i)]->slot = i;
    }
    loaded[std::size_t(--loadedCount)] = nullptr;
    plug->release();
    return true;
}

void VstPlugTable::unloadAll() {
    // Each unload shifts the rest down, so the next plug is again at 0 and the loop ends when the
    // count reaches 0.
    while (loadedCount > 0)
        unload(loaded[0]);
}

VstPlug* VstPlugTable::getPlug(int32 slot) const {
    return slot >= 0 && slot < loadedCount ? loaded[std::size_t(slot)] : nullptr;
}

VstPlug* VstPlugTable::findLoaded(AEffect* effect) const {
    for (int32 i = 0; i < loadedCount; ++i)
        if (loaded[std::size_t(i)]->effect == effect) return loaded[std::size_t(i)];
    return nullptr;
}

// A second call for an open editor only brings its window forward. On failure no editor window
// stays attached to the plug.
bool VstPlugTable::openEditor(VstPlug* plug) {
    if (!plug) return false;
    if (plug->editorWindow) {
        plug->editorWindow->activate();
        return true;
    }
    ERect* rect = nullptr;
    // The size is asked for before effEditOpen, as the native window must exist before the plug-in
    // can open its editor inside it.
    plug->dispatch(effEditGetRect, 0, 0, &rect);
    if (plug->lastCallThrew() || !rect) return false;
    const int32 width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0) return false;
    // Steps the starting position by 20 for each slot: slot 0 starts at 20, 50 and slot 2 at 60,
    // 90.
    const int32 left = 20 + 20 * plug->slot, top = 50 + 20 * plug->slot;
    const char* name = getModuleName(plug->moduleIndex);
    auto* window = new VstPlugEditorWind(URect(left, top, left + width, top + height), plug, name ? name : "");
    // Set before effEditOpen so that an audioMasterSizeWindow call made while the editor opens
    // already finds the window.
    plug->editorWindow = window;
    if (!window->createNativeWindow()) {
        plug->editorWindow = nullptr;
        window->release();
        return false;
    }
    plug->nativeEditorWindow = window->getParentForPlugIn();
    window->followPlugInSize();
    plug->dispatch(effEditOpen, 0, 0, plug->nativeEditorWindow);
    if (plug->lastCallThrew()) {
        plug->editorWindow = nullptr;
        plug->nativeEditorWindow = nullptr;
        window->forgetPlug();
        window->release();
        return false;
    }
    window->center();
    window->show();
    return true;
}

// The plug-in closes its editor while the native window still exists. The links between plug and
// window are cut next, and the qualified call then closes the window without running the override
// in VstPlugEditorWind, which belongs to closing by the user.
void VstPlugTable::closeEditor(VstPlug* plug) {
    if (!plug || !plug->editorWindow) return;
    VstPlugEditorWind* window = plug->editorWindow;
    plug->dispatch(effEditClose);
    plug->editorWindow = nullptr;
    plug->nativeEditorWindow = nullptr;
    window->forgetPlug();
    window->UWindow::close();
}

namespace {
// The main thread sets these while the audio thread reads them for each block.
template <class T> void storeShared(T& field, T value) {
    // Relaxed order keeps each single field whole but does not tie fields together: a block may
    // see a new tempo with the previous signature.
    std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}
template <class T> T loadShared(T& field) {
    return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}
} // namespace

// Each argument is judged alone: a tempo of 5 with a numerator of 3 keeps the old tempo and still
// sets the 3.
void VstPlugTable::setTempoAndSignature(double sampleRate, double tempo, int32 numerator, int32 denominator) {
    if (sampleRate >= 16000) storeShared(timeInfo.sampleRate, sampleRate);
    if (tempo >= 10) storeShared(timeInfo.tempo, tempo);
    // A signature part of 0 would make the bar position undefined.
    if (numerator >= 1) storeShared(timeInfo.timeSigNumerator, VstInt32(numerator));
    if (denominator >= 1) storeShared(timeInfo.timeSigDenominator, VstInt32(denominator));
}

void VstPlugTable::updateTimeInfo(double samplePosition, double nanoseconds, double ppqPosition, bool playing) {
    VstTimeInfo& time = timeInfo;
    const double rate = loadShared(time.sampleRate), tempo = loadShared(time.tempo);
    const double numerator = double(loadShared(time.timeSigNumerator));
    const double denominator = double(loadShared(time.timeSigDenominator));
    time.samplePos = samplePosition;
    // Built anew for each block, so a time in nanoseconds from an earlier block does not stay
    // marked as valid.
    VstInt32 flags = kVstTempoValid | kVstTimeSigValid;
    if (nanoseconds != -1) {
        time.nanoSeconds = nanoseconds;
        flags |= kVstNanosValid;
    }
    // At 48000 samples a second and 120 beats a minute, sample 96000 is 2 seconds in, which gives
    // 4 quarter notes.
    time.ppqPos = ppqPosition != -1 ? ppqPosition : samplePosition / rate * tempo / 60.0;
    flags |= kVstPpqPosValid;
    // The bar's length in quarter notes: 4 for 4/4, 3 for 6/8. At position 5.5 in 4/4 the
    // remainder is 1.5, so the bar started at 4.
    const double bar = numerator / denominator * 4.0;
    time.barStartPos = time.ppqPos - std::fmod(time.ppqPos, bar);
    flags |= kVstBarsValid;
    if (playing) flags |= kVstTransportPlaying;
    time.flags = flags;
}

void VstPlugTable::setCurrentFile(const char* nativePath) {
    // The zero fill also supplies the terminator, because at most kChunkFileSize - 1 bytes are
    // copied over it.
    currentFile.fill(0);
    if (!nativePath) return;
    // Cut at a whole UTF-8 character when the path does not fit.
    const std::size_t length = plat::utf8PrefixLength(nativePath, std::strlen(nativePath), kChunkFileSize - 1);
    std::memcpy(currentFile.data(), nativePath, length);
}

VstIntPtr VstPlugHostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    VstPlugTable* table = VstPlugTable::getGlobal();
    return table ? VstPlugTable::hostDispatcher(effect, opcode, index, value, ptr, opt) : 0;
}

VstIntPtr VstPlugTable::hostDispatcher(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                       float) {
    VstPlugTable* table = global;
    return table ? table->answer(effect, opcode, index, value, ptr) : 0;
}

VstIntPtr VstPlugTable::answer(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr) {
    // Null while the plug-in is still being loaded, so the cases that use plug test it first.
    VstPlug* plug = findLoaded(effect);
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterWantMidi:
        if (plug) plug->wantsMidi = value != 0;
        return 0;
    case audioMasterGetTime:
        // The plug-in gets the address of the shared structure, not a copy, so it sees what
        // updateTimeInfo last wrote.
        return reinterpret_cast<VstIntPtr>(&timeInfo);
    case audioMasterIdle:
        // The plug-in runs a loop of its own (a dialog): the program's windows are drawn meanwhile.
        if (UController* controller = UController::getController(); controller && controller->isMainThread())
            plat::drawWindowsWhileWaiting(false);
        return 0;
    case audioMasterNeedIdle:
        idleRequested = true;
        if (plug) plug->needsIdle = true;
        return 0;
    case audioMasterGetAutomationState:
        return 1;
    case audioMasterGetVendorString:
        if (!ptr) return 0;
        // The plug-in provides the buffer and passes no length: this text and the product's must
        // fit the 64 bytes VST 2 gives such strings.
        std::strcpy(static_cast<char*>(ptr), "Morvantic");
        return 1;
    case audioMasterGetProductString:
        if (!ptr) return 0;
        std::strcpy(static_cast<char*>(ptr), "VST RQ Slave");
        return 1;
    case audioMasterGetVendorVersion:
        return 1000;
    case audioMasterCanDo: {
        if (!ptr) return 0;
        const char* text = static_cast<const char*>(ptr);
        static constexpr const char* kCanDo[] = {"sendVstEvents", "sendVstMidiEvent", "receiveVstEvents",
                                                 "receiveVstMidiEvent", "sizeWindow", ""};
        for (const char* known : kCanDo)
            if (std::strcmp(text, known) == 0) return 1;
        // Depends on setSlaveMode having been called before the plug-in asks, which is why the
        // application sets it before it loads the plug-in.
        return slaveMode && std::strcmp(text, "MorvanticRewireSlaveMode") == 0 ? 1 : 0;
    }
    case audioMasterGetLanguage:
        return 1;
    case audioMasterSizeWindow:
        // The editor's window takes the size the plug-in's editor gives itself (the macro page's
        // is smaller), so that no strip of the old size stays around it.
        if (!plug || !plug->editorWindow || index < 1 || value < 1 || index > 32767 || value > 32767) return 0;
        // index carries the width and value the height; the limits tested above make the narrowing
        // to int32 exact.
        plug->editorWindow->setSize(UPoint(index, int32(value)));
        return 1;
    case audioMasterGetChunkFile:
        // The path as NUL-terminated UTF-8, as the plug-in reads it, within kChunkFileSize bytes.
        if (!ptr || !hasCurrentFile()) return 0;
        std::memcpy(ptr, currentFile.data(), std::strlen(currentFile.data()) + 1);
        return 1;
    default:
        return 0;
    }
}
