/*
 * Finds the ReWire bundle on disk, opens it once for the process and fills a table of entry points
 * per side by symbol name. Opening a side runs in a fixed order under one lock: load, resolve the
 * symbols, then call the library's own open; a failure at a later step undoes the earlier ones.
 * Closing asks the library first and gives up the use count last. The helpers whose names end in
 * Locked expect the caller to hold the lock, while lookup and the two table getters take none.
 */
#include "host/rewire/ReWireLibrary.h"

#include "platform/PlatLibrary.h"

#include <cstdlib>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ReWireLibrary {

namespace {

// Non-null exactly while useCount is above zero; both change together under the lock.
void* library = nullptr;
std::int32_t useCount = 0;
// A filled open slot also marks this side as open, so a failed open has to clear the table.
PanelEntries panelEntries;
DeviceEntries deviceEntries;
// Loading and opening run on main threads; the entry points are read on others once set.
std::mutex lock;

bool isFolder(const std::string& path) {
    struct stat status {};
    return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Gives "/a" for "/a/b", and "/" for "/a", for "/" and for a name without a slash, so climbing
// stops at the root.
std::string parentOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The folder that holds the running program's bundle (X.app/Contents/x86_64-linux/program), or
// the program's own folder when it lies in none.
std::string programFolder() {
    char buffer[4096];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return std::string();
    // readlink writes no terminator, so the string is built from the returned length.
    const std::string folder = parentOf(std::string(buffer, std::size_t(length)));
    const std::string code = parentOf(folder);
    const std::string contents = parentOf(code);
    // With the program in /opt/X.app/Contents/x86_64-linux, contents is /opt/X.app and the result
    // is /opt. The sizes are compared first because the parent of "/" is "/" again.
    if (folder.size() > code.size() && folder.substr(code.size()) == std::string("/") + plat::kBundleCodeFolder &&
        code.size() > contents.size() && code.substr(contents.size()) == "/Contents")
        return parentOf(contents);
    return folder;
}

// The bundle's major version: the first number of CFBundleVersion, the top byte of the version
// number.
int majorVersion(const std::string& bundle) {
    const std::string text = plat::getBundleInfoString(bundle.c_str(), "CFBundleVersion");
    if (text.empty() || text[0] < '0' || text[0] > '9') return -1;
    // atoi stops at the first character that is no digit: "1.8.2" gives 1.
    return std::atoi(text.c_str());
}

template <class Proc> bool resolve(Proc& slot, const char* name) {
    slot = reinterpret_cast<Proc>(lookup(name));
    return slot != nullptr;
}

bool resolvePanel() {
    PanelEntries& e = panelEntries;
    // &= does not short-circuit: a missing symbol makes the result false, but the remaining slots
    // are still looked up.
    bool all = true;
    all &= resolve(e.open, "RWPOpenImp");
    all &= resolve(e.isCloseOK, "RWPIsCloseOKImp");
    all &= resolve(e.close, "RWPCloseImp");
    all &= resolve(e.isMixerRunning, "RWIsReWireMixerAppRunningImp");
    all &= resolve(e.loadDevice, "RWPLoadDeviceImp");
    all &= resolve(e.unloadDevice, "RWPUnloadDeviceImp");
    all &= resolve(e.connect, "RWPComConnectImp");
    all &= resolve(e.checkConnection, "RWPComCheckConnectionImp");
    all &= resolve(e.disconnect, "RWPComDisconnectImp");
    all &= resolve(e.doesMessageFit, "RWPComDoesMessageFitImp");
    all &= resolve(e.send, "RWPComSendImp");
    all &= resolve(e.read, "RWPComReadImp");
    all &= resolve(e.bytesAvailable, "RWPComBytesAvailableImp");
    all &= resolve(e.registerDevice, "RWPRegisterDeviceImp");
    all &= resolve(e.unregisterDevice, "RWPUnregisterDeviceImp");
    return all;
}

bool resolveDevice() {
    DeviceEntries& e = deviceEntries;
    bool all = true;
    all &= resolve(e.open, "RWDOpenImp");
    all &= resolve(e.isCloseOK, "RWDIsCloseOKImp");
    all &= resolve(e.close, "RWDCloseImp");
    all &= resolve(e.isMixerRunning, "RWIsReWireMixerAppRunningImp");
    all &= resolve(e.createPipe, "RWDComCreateImp");
    all &= resolve(e.checkConnection, "RWDComCheckConnectionImp");
    all &= resolve(e.destroyPipe, "RWDComDestroyImp");
    all &= resolve(e.doesMessageFit, "RWDComDoesMessageFitImp");
    all &= resolve(e.send, "RWDComSendImp");
    all &= resolve(e.read, "RWDComReadImp");
    all &= resolve(e.bytesAvailable, "RWDComBytesAvailableImp");
    return all;
}

// Needs the lock held; calling load() from openInterface instead would lock the non-recursive
// mutex twice. One name is sought in all folders before the next name is tried, so a debugging
// bundle in the last folder wins over a plain one in the first.
std::int32_t loadLocked() {
    if (library) {
        ++useCount;
        return kReWireSuccess;
    }
    for (const char* name : kBundleNames) {
        const std::string bundle = findBundle(name);
        if (bundle.empty()) continue;
        // The first bundle found is the one: another major version is refused, not passed over.
        if (majorVersion(bundle) != 1) return kReWireNotFound;
        library = plat::openBundle(bundle.c_str());
        if (!library) return kReWireNotFound;
        useCount = 1;
        return kReWireSuccess;
    }
    return kReWireNotFound;
}

std::int32_t releaseLocked() {
    if (useCount > 0 && --useCount == 0 && library) {
        plat::closeLibrary(library);
        library = nullptr;
    }
    return kReWireSuccess;
}

template <class Entries, class Resolve> std::int32_t openInterface(Entries& entries, Resolve resolveAll) {
    std::lock_guard<std::mutex> guard(lock);
    // A second open of the same side is refused before the use count is touched, so it needs no
    // matching close.
    if (entries.open) return kReWireAlreadyOpen;
    const std::int32_t loaded = loadLocked();
    if (loaded != kReWireSuccess) return loaded;
    if (!resolveAll()) {
        entries = Entries{};
        releaseLocked();
        return kReWireMissingEntry;
    }
    const std::int32_t opened = entries.open(kReWireInterfaceVersion);
    if (opened != kReWireSuccess) {
        entries = Entries{};
        releaseLocked();
    }
    return opened;
}

template <class Entries> std::int32_t closeInterface(Entries& entries) {
    std::lock_guard<std::mutex> guard(lock);
    if (!entries.close) return kReWireError;
    // The library's close runs while its code is still loaded. If it refuses, the table and the
    // use count stay as they are and the close can be tried again.
    const std::int32_t closed = entries.close();
    if (closed == kReWireSuccess) {
        entries = Entries{};
        releaseLocked();
    }
    return closed;
}

} // namespace

std::string findBundle(const char* name) {
    std::string folders[5];
    folders[0] = programFolder();
    if (const char* dir = std::getenv("SAMPLER_REWIRE_DIR"); dir && dir[0]) folders[1] = dir;
    // A relative XDG_DATA_HOME is passed over in favour of HOME; if neither serves, the slot stays
    // empty and the loop skips it.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        folders[2] = std::string(data) + "/ReWire";
    else if (const char* home = std::getenv("HOME"); home && home[0])
        folders[2] = std::string(home) + "/.local/share/ReWire";
    folders[3] = "/usr/local/lib/ReWire";
    folders[4] = "/usr/lib/ReWire";
    for (const std::string& folder : folders) {
        if (folder.empty()) continue;
        const std::string path = folder + "/" + name;
        if (isFolder(path)) return path;
    }
    return std::string();
}

std::string findFragment(const char*) {
    return std::string();
}

std::int32_t load() {
    std::lock_guard<std::mutex> guard(lock);
    return loadLocked();
}

std::int32_t release() {
    std::lock_guard<std::mutex> guard(lock);
    return releaseLocked();
}

void* lookup(const char* name) {
    // Takes no lock, because resolve calls it while openInterface already holds it.
    return library && name ? plat::findOwnSymbol(library, name) : nullptr;
}

std::int32_t openPanelInterface() {
    return openInterface(panelEntries, resolvePanel);
}
std::int32_t closePanelInterface() {
    return closeInterface(panelEntries);
}
std::int32_t openDeviceInterface() {
    return openInterface(deviceEntries, resolveDevice);
}
std::int32_t closeDeviceInterface() {
    return closeInterface(deviceEntries);
}
const PanelEntries& panel() {
    // The live table, not a copy: after a successful close its slots are null, so test a slot
    // before calling through it.
    return panelEntries;
}
const DeviceEntries& device() {
    return deviceEntries;
}

bool isLoaded() {
    std::lock_guard<std::mutex> guard(lock);
    return library != nullptr;
}

} // namespace ReWireLibrary
