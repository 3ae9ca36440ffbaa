/*
 * Keeps named sets of key commands as XML files in a folder of the user's settings, and lists,
 * writes, deletes, loads and cycles through them. Whatever takes a row goes through
 * collectAlternateSets, which reads the folder anew and sorts it by name, so a row holds good
 * until the files in the folder change. Paths are reference counted: the collecting helpers hand
 * them out with a reference that the receiver has to release. The cycling position is the one
 * thing remembered between calls.
 */
#include "framework/edit/GAlternateKeySets.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/edit/GCommandManager.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FInitializer.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCommonDialog.h"
#include "framework/ui/views/UPopupWindow.h"
#include "platform/PlatUtf8.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr const char* kFolderName = "Alt_Keycommands";
// The longest name a Linux folder holds, well within the 1023 characters of a whole name.
constexpr size_t kMaxFileName = 255;

// Row that the next cycleAlternateSet tries. It is a position and not a name, so adding or
// deleting a set can change which one comes next.
int32 cyclingIndex = 0;

FNPath* setFolder(int32 baseFolder) {
    return new FNPath(kFolderName, baseFolder, FPath::kFolder, nullptr, false);
}

// The text after the last dot has to match the extension of the XML type. A name without a dot, or
// whose last dot is its first character, is no set.
bool isSetFile(const FString& name) {
    const char* text = name.str();
    const char* dot = text ? std::strrchr(text, '.') : nullptr;
    const FString& extension = FXmlArchive::getFileType().getExtension();
    return dot && dot != text && extension.compare(dot + 1, 1) == 0;
}

// Cuts at the last dot, so "Keys.v2.xml" gives "Keys.v2"; a name whose last dot comes first stays
// whole.
FString baseName(const FString& fileName) {
    std::string text(fileName.str() ? fileName.str() : "");
    const size_t dot = text.rfind('.');
    if (dot != std::string::npos && dot > 0) text.resize(dot);
    return FString(text.c_str());
}

// The typed name as one file name inside the folder: no folder steps, no leading dots, at most
// kMaxFileName bytes with the extension of the XML type (an extension of another kind replaced),
// never cut inside a UTF-8 sequence.
bool setFileName(const FString& typed, FString& out) {
    std::string name(typed.str() ? typed.str() : "");
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '*' || c == '?' || c == 0) c = '_';
    // Runs after the separators were replaced: "../x" has become ".._x" and ends as "_x". A name
    // made of dots alone ends up empty and is refused below.
    while (!name.empty() && name[0] == '.')
        name.erase(0, 1);
    const std::string extension = FXmlArchive::getFileType().getExtension().str();
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot); // the type's own extension is put back below
    // Leaves room for the dot and the extension: with three letters that is 255 - 3 - 1 = 251
    // bytes.
    name.resize(plat::utf8PrefixLength(name.data(), name.size(), kMaxFileName - extension.size() - 1));
    if (name.empty()) return false;
    out.assign((name + "." + extension).c_str());
    return true;
}

// True when the archive could be read and the global manager accepted the attributes; a file that
// does not open changes nothing.
bool loadSet(FNPath* path) {
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    FStream* stream = fileSystem ? fileSystem->openRead(path, FFileSystem::kModeRead, nullptr) : nullptr;
    if (!stream) return false;
    auto* attributes = new FAttributes;
    bool loaded = false;
    {
        // The inner block ends the archive before the stream under it is closed.
        FXmlArchive archive(stream, false);
        loaded = archive.readAttributes(GCommandManager::kKeyCommandsRoot, *attributes) &&
                 GCommandManager::global().loadAttributes(*attributes);
    }
    attributes->release();
    fileSystem->closeStream(stream);
    return loaded;
}

// Hands the path of that row to the caller with its reference and releases the others. A row below
// 0 or past the end matches nothing and gives null.
FNPath* setAt(int32 row) {
    std::vector<FNPath*> paths;
    collectAlternateSets(paths);
    FNPath* found = nullptr;
    for (int32 i = 0; i < int32(paths.size()); i++) {
        if (i == row)
            found = paths[size_t(i)];
        else
            paths[size_t(i)]->release();
    }
    return found;
}

FInitializer installer(installAlternateSets, "GCommandEditController", nullptr);

} // namespace

// Returns true on each path, so the result does not tell whether anything was copied.
bool installAlternateSets() {
    auto* fileSystem = dynamic_cast<FNFileSystem*>(FNFileSystem::getGlobal());
    if (!fileSystem) return true;
    FNPath* user = setFolder(FNPath::kPreferencesFolder);
    FNPath* factory = setFolder(FNPath::kContentsFolder);
    // The bundle's folder is checked before the user's is created. Otherwise a bundle without sets
    // would leave an empty folder behind, which later starts would take for the user's own.
    if (!fileSystem->folderExists(user) && fileSystem->folderExists(factory) && fileSystem->createFolder(user))
        fileSystem->copyFolderContents(factory, user, -1);
    user->release();
    factory->release();
    return true;
}

void collectAlternateSets(std::vector<FNPath*>& paths) {
    FNPath* folder = setFolder(FNPath::kPreferencesFolder);
    std::vector<FString> names;
    if (FNPath::getDiskQueries().listNames(*folder, names)) {
        // Compares bytes of the whole file name: "Zoom.xml" comes before "alpha.xml", and "A
        // 2.xml" before "A.xml" because a space is less than a dot.
        std::sort(names.begin(), names.end(),
                  [](const FString& a, const FString& b) { return std::strcmp(a.str(), b.str()) < 0; });
        for (const FString& name : names) {
            if (!isSetFile(name)) continue;
            auto* path = new FNPath(name.str(), folder, FPath::kFile);
            // A folder can carry the extension too; it is dropped here so that it takes up no row.
            if (FNPath::getDiskQueries().folderExists(*path)) {
                path->release();
                continue;
            }
            paths.push_back(path);
        }
    }
    folder->release();
}

// The position in this list is the row that removeAlternateSet and applyAlternateSet expect.
std::vector<FString> listAlternateSets() {
    std::vector<FNPath*> paths;
    collectAlternateSets(paths);
    std::vector<FString> names;
    for (FNPath* path : paths) {
        names.push_back(baseName(path->getName()));
        path->release();
    }
    return names;
}

bool writeAlternateSet(const std::function<bool(FAttributes&)>& store) {
    FString typed;
    if (!UCommonDialog::askString("Name", "Name", "", typed)) return false;
    FString fileName;
    if (!setFileName(typed, fileName)) return false;
    auto* attributes = new FAttributes;
    // An empty std::function tests as false, so the default argument leads to the global manager's
    // own settings.
    const bool stored = store ? store(*attributes) : GCommandManager::global().storeAttributes(*attributes);
    bool written = false;
    FFileSystem* fileSystem = FNFileSystem::getGlobal();
    if (stored && fileSystem) {
        FNPath* folder = new FNPath(kFolderName, FNPath::kPreferencesFolder, FPath::kFolder, nullptr, true);
        auto* path = new FNPath(fileName.str(), folder, FPath::kFile);
        if (FStream* stream = fileSystem->openWrite(path, FFileSystem::kModeWrite, nullptr)) {
            {
                FXmlArchive archive(stream, true);
                written = archive.writeAttributes(GCommandManager::kKeyCommandsRoot, *attributes);
            }
            fileSystem->closeStream(stream);
        }
        path->release();
        folder->release();
    }
    attributes->release();
    return written;
}

bool removeAlternateSet(int32 row) {
    FNPath* path = setAt(row);
    if (!path) return false;
    bool removed = false;
    // 1 is the answer for the first button, "Remove"; with another answer the file stays and the
    // result is false.
    if (UAlert::ask("Do you want to remove this key command set?", "Remove", "Cancel") == 1)
        if (FFileSystem* fileSystem = FNFileSystem::getGlobal()) removed = fileSystem->remove(path);
    path->release();
    return removed;
}

bool applyAlternateSet(int32 row) {
    FNPath* path = setAt(row);
    if (!path) return false;
    const bool loaded = loadSet(path);
    path->release();
    return loaded;
}

bool cycleAlternateSet() {
    std::vector<FNPath*> paths;
    collectAlternateSets(paths);
    if (paths.empty()) return false;
    // Sets may have been deleted since the last call: with position 2 and two files left, cycling
    // starts again at 0.
    if (cyclingIndex < 0 || cyclingIndex >= int32(paths.size())) cyclingIndex = 0;
    FNPath* path = paths[size_t(cyclingIndex)];
    if (loadSet(path)) {
        const FString name = baseName(path->getName());
        const std::string note = std::string("'").append(name.str()).append("' Key Commands Loaded");
        UPopupWindow::showText(note.c_str(), 1400);
        // Moves on after a successful load, wrapping at the end: three sets give 0, 1, 2, 0. After
        // a failed load the position stays and no note is shown.
        cyclingIndex = (cyclingIndex + 1) % int32(paths.size());
    }
    for (FNPath* each : paths)
        each->release();
    return true;
}

void resetAlternateSetCycle() {
    cyclingIndex = 0;
}
