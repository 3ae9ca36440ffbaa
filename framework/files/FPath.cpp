/*
 * Keeps a path as two texts, a folder that ends in '/' and a name, and edits it by moving
 * components between them. The full path is the folder directly followed by the name, so methods
 * that extend the folder first see to its separator. descend pushes the name onto the folder,
 * ascend takes the last component back, and setFullPath splits a whole text. No method here asks
 * the disk; subclasses such as FNPath override the virtual ones for that. The Interface methods at
 * the end offer the same operations with result codes and fixed buffers.
 */
#include "framework/files/FPath.h"

#include "framework/files/FileTypeInfo.h"

#include <cstring>

CM_IMPLEMENT_CLASS(FPath, CmObject, 0)

namespace {

constexpr const char* kDirectoryText = "Directory";

// Copies a text into a component's buffer of capacity bytes; a text that does not fit leaves an
// empty text and fails, so the caller never gets a path cut short.
int32 copyOut(char* out, const FTypes::String& text, int32 capacity) {
    if (!out) return kInvalidArgument;
    int32 n = text.length();
    // The longest text that fits has capacity - 1 bytes, as the terminator needs one.
    if (n >= capacity) {
        out[0] = 0;
        return kResultFalse;
    }
    std::memcpy(out, text.str(), size_t(n));
    out[n] = 0;
    return kResultOk;
}

bool endsWithSlash(const FTypes::String& text) {
    int32 n = text.length();
    return n > 0 && text[n - 1] == '/';
}

} // namespace

// The folder is taken as given, without adding a separator: pass "/a/", since "/a" and "b" would
// join to "/ab".
FPath::FPath(const char* name_, const char* folder_, int16 kind_) : name(name_), kind(kind_), folder(folder_) {}

// A folder parent "/" + "usr" gives the folder "/usr/". Any other parent gives only its own
// folder, so the new path becomes its sibling: beside "/a/b.txt" it lies in "/a/".
FPath::FPath(const char* name_, const FPath* parent, int16 kind_) : name(name_), kind(kind_) {
    if (!parent) return;
    folder = parent->folder;
    if (parent->isFolder()) {
        // The root and other folder paths without a name already end in their separator.
        if (!folder.isEmpty() && !endsWithSlash(folder)) folder.append('/');
        if (!parent->name.isEmpty()) {
            folder.append(parent->name);
            folder.append('/');
        }
    }
}

FPath::FPath(const char* fullPath, int16 kind_) {
    // Virtual calls made in a constructor do not reach a subclass's override, so a subclass with
    // its own splitting has to call it from its own constructor.
    FPath::setFullPath(fullPath, kind_);
}

FPath::FPath(const FPath& other)
    : CmObject(other), name(other.name), fileType(other.fileType), hiddenFlags(other.hiddenFlags), kind(other.kind),
      folder(other.folder) {}

FPath& FPath::operator=(const FPath& other) {
    if (this != &other) {
        name = other.name;
        folder = other.folder;
        kind = other.kind;
        fileType.assign(other.fileType);
        hiddenFlags = other.hiddenFlags;
    }
    return *this;
}

FString FPath::getFolderText() const {
    // Unlike the overload with an out parameter, this takes the whole path as a folder: folder
    // "/a/" and name "b" give "/a/b". The root keeps its only slash.
    FString text;
    getFullPath(text);
    int32 n = text.length();
    while (n > 1 && text[n - 1] == '/')
        n--;
    text.remove(n);
    return text;
}

// True for a text that names one entry within a folder and cannot lead out of it or into a deeper
// one.
bool FPath::isPlainName(const char* name) {
    if (!name || !name[0] || std::strchr(name, '/')) return false;
    return std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// Kind, file type and hidden flags do not count.
bool FPath::operator==(const FPath& other) const {
    return name.compare(other.name, 0) == 0 && folder.compare(other.folder, 0) == 0;
}

int32 FPath::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    if (IPath::iid == iid || IPath2::iid == iid) {
        // The caller gets a reference of its own on the path, although the pointer leads to a
        // member of it.
        addRef();
        *obj = static_cast<IPath2*>(&interfacePart);
        return kResultOk;
    }
    return CmObject::queryInterface(iid, obj);
}

bool FPath::isEqual(const CmObject* other) const {
    return other && other->isKindOf("FPath") && *this == *static_cast<const FPath*>(other);
}

// Folder and name are hashed as one run of characters, so the place of the split does not matter.
// The result is below modulus: "ab" with 100 gives 97, then (97 * 64 + 98) % 100 = 6. The int8
// cast makes bytes from 0x80 up count the same whether char is signed or not.
uint32 FPath::hash(uint32 modulus) const {
    if (modulus == 0) return 0;
    uint32 h = 0;
    for (const FString* text : {&folder, &name})
        for (const char* p = text->str(); *p; p++)
            h = (h * 64u + uint32(int32(int8(*p)))) % modulus;
    return h;
}

// The type is worked out on first request, so this getter may change the path and, through an
// override of determineFileType, do more work than it seems.
FFileType& FPath::getFileType() {
    if (isFolder()) {
        if (fileType.getDescription().isEmpty()) fileType.setDescription(kDirectoryText);
    } else if (!fileType.isSet()) {
        determineFileType(true);
    }
    return fileType;
}

void FPath::setName(const char* text) {
    name.assign(text);
}

// Returns the index after the dot: 7 for "readme.txt". With a known type and typeAware, an ending
// counts only if it is one of the type's own, so "v1.2" of a "txt" type has none. Otherwise an
// ending with a blank is taken as part of the name, as in "Mr. Smith".
int32 FPath::findExtension(bool typeAware) const {
    int32 dot = name.findLastChar('.', 1);
    if (dot < 0) return -1;
    int32 position = dot + 1;
    FString candidate = name.substring(position);
    if (typeAware && fileType.isSet()) {
        const FString& dos = fileType.getExtension();
        const FString& unix = fileType.getUnixExtension();
        bool matches =
            (!dos.isEmpty() && candidate.compare(dos, 2) == 0) || (!unix.isEmpty() && candidate.compare(unix, 2) == 0);
        return matches ? position : -1;
    }
    return candidate.findChar(' ', 1) < 0 ? position : -1;
}

bool FPath::getExtension(FTypes::String& out) const {
    int32 position = findExtension(true);
    if (position < 0) return false;
    out = name.substring(position);
    return true;
}

bool FPath::getBaseName(FTypes::String& out, bool typeAware) const {
    int32 position = findExtension(typeAware);
    out = name;
    // The dot goes too: position 7 in "readme.txt" cuts at 6.
    if (position > 0) out.remove(position - 1);
    return true;
}

void FPath::determineFileType(bool) {
    int32 position = findExtension(false);
    FTypes::String extension = position >= 0 ? name.substring(position) : FTypes::String("???");
    fileType.setDosType(extension.str());
    fileType.setUnixType(extension.str());
}

// From folder "/a/" and name "b", descending to "c" gives folder "/a/b/" and name "c". Without a
// name nothing is added to the folder, so no double slash arises.
void FPath::descend(const char* newName, int16 newKind) {
    if (!folder.isEmpty() && !endsWithSlash(folder)) folder.append('/');
    if (!name.isEmpty()) {
        folder.append(name);
        folder.append('/');
    }
    name.assign(newName);
    kind = newKind;
}

// Folder "/a/b/" with name "c" becomes folder "/a/" with name "b". Directly below the root just
// the name is cleared, and a further call returns false. The kind becomes folder even when the
// call fails.
bool FPath::ascend() {
    kind = kFolder;
    if (isRootText(folder.str())) {
        if (name.isEmpty()) return false;
        name.assign(nullptr);
        return true;
    }
    if (folder.isEmpty()) return false;
    // Worked on a copy so that a path that cannot go up keeps its folder.
    FString text(folder);
    int32 n = text.length();
    while (n > 1 && text[n - 1] == '/')
        n--;
    text.remove(n);
    int32 slash = text.findLastChar('/', 1);
    // A relative folder of one component, such as "a/", has no parent to split off.
    if (slash < 0) return false;
    name = text.substring(slash + 1);
    text.remove(slash + 1);
    folder = text;
    return true;
}

bool FPath::isRoot() const {
    FString full(folder);
    full.append(name);
    return isRootText(full.str());
}

bool FPath::isAbsolute() const {
    // A path without any folder counts as absolute here; "a/" does not.
    return folder.isEmpty() || folder[0] == '/';
}

// A folder counts as inside itself. Paths that differ in case sensitivity are not compared at all.
bool FPath::isInside(const FPath* folderPath) const {
    if (!folderPath || !folderPath->isFolder()) return false;
    FString mine, theirs;
    if (!getFullPath(mine) || !folderPath->getFullPath(theirs)) return false;
    int32 n = theirs.length();
    if (n == 0 || n > mine.length()) return false;
    if (isCaseSensitive() != folderPath->isCaseSensitive()) return false;
    if (mine.compare(theirs.str(), n, isCaseSensitive() ? 1 : 2) != 0) return false;
    // /ab is not inside /a: the prefix must end at a separator.
    return n == mine.length() || theirs[n - 1] == '/' || mine[n] == '/';
}

bool FPath::getFolderText(FTypes::String& out) const {
    out = folder;
    return true;
}

// Keeps the rule that a folder with any text ends in its separator.
void FPath::setFolder(const char* text) {
    folder.assign(text);
    if (!folder.isEmpty() && !endsWithSlash(folder)) folder.append('/');
}

std::string FPath::fullTextOf(const FPath* path) {
    FTypes::String text;
    if (!path || !path->getFullPath(text) || !text.str()) return std::string();
    return text.str();
}

bool FPath::getFullPath(FTypes::String& out) const {
    if (!getFolderText(out)) return false;
    out.append(name);
    return true;
}

bool FPath::setFullPath(const char* text, int16 newKind) {
    if (!text) return false;
    kind = newKind;
    folder.assign(text);
    // The root is a folder whatever kind was asked for. The test is virtual, so a subclass can
    // recognise further roots.
    if (isRootText(text)) {
        kind = kFolder;
        return true;
    }
    if (folder.isEmpty()) return true;
    // One closing slash is dropped before the split, so "/a/b/" and "/a/b" both give folder "/a/"
    // and name "b".
    int32 n = folder.length();
    if (folder[n - 1] == '/') folder.remove(n - 1);
    int32 slash = folder.findLastChar('/', 1);
    if (slash < 0) {
        // No folder at all: the text is the name.
        name = folder;
        folder.assign(nullptr);
        return true;
    }
    name = folder.substring(slash + 1);
    folder.remove(slash + 1);
    return true;
}

bool FPath::isRootText(const char* text) const {
    return text && std::strcmp(text, "/") == 0;
}

FPath* FPath::fromInterface(FUnknown* unknown) {
    CmObject* object = CmObject::fromUnknown(unknown);
    return object && object->isKindOf("FPath") ? static_cast<FPath*>(object) : nullptr;
}

// --- the IPath2 part ---

int32 FPath::Interface::getFullPath(char* out) {
    FString text;
    path.getFullPath(text);
    return copyOut(out, text, kMaxPathText);
}

int32 FPath::Interface::setFullPath(const char* text, int32 type) {
    path.setFullPath(text, kindFromType(type));
    return kResultOk;
}

int32 FPath::Interface::setName(const char* text) {
    path.setName(text);
    return kResultOk;
}

int32 FPath::Interface::getName(char* out) {
    return copyOut(out, path.getName(), kMaxPathText);
}

int32 FPath::Interface::getFolder(char* out) {
    FString text;
    path.getFolderText(text);
    return copyOut(out, text, kMaxPathText);
}

// A kind that none of the tests knows is reported as 0, like a file.
int32 FPath::Interface::getType(int32* out) {
    if (!out) return kInvalidArgument;
    *out = path.isFile() ? 0 : path.isFolder() ? 1 : path.isLink() ? 2 : path.isPackage() ? 3 : 0;
    return kResultOk;
}

int32 FPath::Interface::descend(const char* name, int32 type) {
    path.descend(name, kindFromType(type));
    return kResultOk;
}

int32 FPath::Interface::ascend() {
    // Success is reported at the root as well, where the path stays as it is.
    path.ascend();
    return kResultOk;
}

int32 FPath::Interface::getFileType(FileTypeInfo* out) {
    if (!out) return kInvalidArgument;
    path.getFileType().toInfo(out);
    return kResultOk;
}

int32 FPath::Interface::setFileType(const FileTypeInfo* in) {
    if (!in) return kInvalidArgument;
    FFileType type;
    type.fromInfo(in);
    path.setFileType(type);
    return kResultOk;
}

int32 FPath::Interface::makeUnique() {
    path.makeUnique();
    return kResultOk;
}

int32 FPath::Interface::clone(IPath2** out) {
    if (!out) return kInvalidArgument;
    *out = nullptr;
    // A copy that is an FPath is not released here: its reference goes to the caller with the
    // interface. Any other copy is given back, and out stays null.
    CmObject* copy = path.clone();
    if (copy && copy->isKindOf("FPath"))
        *out = static_cast<FPath*>(copy)->getInterface();
    else
        releaseObject(copy);
    return kResultOk;
}

int32 FPath::Interface::appendExtension(bool replaceExisting) {
    path.appendExtension(replaceExisting);
    return kResultOk;
}

int32 FPath::Interface::getExtension(char* out) {
    if (!out) return kInvalidArgument;
    FString text;
    // Without an extension, or with one too long for the buffer, out is left untouched, whereas
    // copyOut would empty it.
    if (!path.getExtension(text) || text.length() >= kMaxExtensionText) return kResultFalse;
    return copyOut(out, text, kMaxExtensionText);
}

int32 FPath::Interface::getBaseName(char* out) {
    FString text;
    // Cuts at the last dot without regard to the file type, whereas getExtension does regard it.
    path.getBaseName(text, false);
    return copyOut(out, text, kMaxPathText);
}
