/*
 * Keeps a path as two texts, a folder that normally ends in a slash and a name, so that joining
 * them gives the full path. Native texts, file URLs and old file records are taken apart into that
 * pair, and getNativeText joins it again for the platform calls. Questions about the disk go
 * through the object that getDiskQueries returns, which can be replaced while the program runs;
 * default paths go through a similar installed store. makeRelative and resolve are counterparts:
 * one writes leading "../" steps and the other walks them from the same base folder. Kind and file
 * type travel beside the text, and parsing a native text leaves both alone.
 */
#include "framework/files/FNPath.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FHostClasses.h"

#include "platform/PlatFolders.h"
#include "platform/PlatInput.h"
#include "platform/PlatText.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>

CM_IMPLEMENT_CLASS(FNPath, FPath, 0)

namespace {

// The program's 8-bit text is UTF-8 on this platform, as is the file system's.
constexpr uint32 kProgramEncoding = plat::kEncodingUTF8;
constexpr uint32 kNativeEncoding = plat::kEncodingUTF8;
// makeUnique never counts past this.
constexpr int64 kMaxCounter = 999999999;

// Null stands for the built-in queries here, and for no store at all in the pointer below.
std::atomic<FNPath::DiskQueries*> installedQueries{nullptr};
std::atomic<FNPath::DefaultsStore*> installedDefaults{nullptr};

FUnknown* createNativePath() {
    return (new FNPath)->getInterface();
}

// Components that ask the host for a path get a native one.
struct HostClassRegistration {
    // The static object declared with this struct runs this at program start. Both interface ids
    // lead to the same creation function.
    HostClassRegistration() {
        FHostClasses::addRegistrationHook([] { FHostClasses::registerClass(IPath::iid.getData(), createNativePath); });
        FHostClasses::addRegistrationHook([] { FHostClasses::registerClass(IPath2::iid.getData(), createNativePath); });
    }
} hostClassRegistration;

// Converts in place. On failure the text keeps its old content, because it is assigned after the
// conversion has succeeded.
bool convertText(FTypes::String& text, uint32 from, uint32 to) {
    if (text.isEmpty()) return true;
    // UTF-8 to UTF-8 only needs the check that the text is well-formed.
    if (from == plat::kEncodingUTF8 && to == plat::kEncodingUTF8)
        return plat::isValidUtf8(text.str(), size_t(text.length()));
    plat::UText* unicode = plat::UText::create(text.str(), from);
    if (!unicode) return false;
    // A UTF-16 unit never takes more than three bytes in an 8-bit encoding or UTF-8.
    size_t size = unicode->length() * 3 + 1;
    // The size counts the terminator, so c_str() below ends at the converted text and not at the
    // end of the buffer.
    std::string buffer(size, '\0');
    bool ok = unicode->getCString(buffer.data(), size, to);
    unicode->release();
    if (ok) text.assign(buffer.c_str());
    return ok;
}

// Cuts the text to at most limit bytes without splitting a UTF-8 character.
void cutText(FTypes::String& text, int32 limit) {
    // Callers compute the limit by subtraction, so a long extension can push it below zero; the
    // text then becomes empty.
    if (limit < 0) limit = 0;
    if (text.length() <= limit) return;
    int32 cut = limit;
    // The byte at the cut is the first one dropped. If it continues a character, the cut moves
    // back to that character's lead byte: "abcé" with limit 4 would split the two-byte "é", so 3
    // bytes stay.
    while (cut > 0 && (uint8(text[cut]) & 0xC0) == 0x80)
        cut--;
    text.remove(cut);
}

// Where the run of digits that ends the text starts (back to the start of the text at most), or
// -1 when the text does not end in a digit. The value saturates at kMaxCounter.
int32 trailingDigits(const FTypes::String& text, int64& value) {
    // "Take-07" gives start 5 and value 7. Without trailing digits the value is left untouched, so
    // callers set it beforehand.
    int32 end = text.length();
    int32 start = end;
    while (start > 0 && text[start - 1] >= '0' && text[start - 1] <= '9')
        start--;
    if (start == end) return -1;
    value = 0;
    for (int32 i = start; i < end; i++) {
        value = value * 10 + (text[i] - '0');
        // Clamping at each digit keeps the next multiplication by ten far inside 64 bits, however
        // long the run is.
        if (value > kMaxCounter) value = kMaxCounter;
    }
    return start;
}

bool endsWithSlash(const FTypes::String& text) {
    int32 n = text.length();
    return n > 0 && text[n - 1] == '/';
}

// Folder and name equal byte for byte: the disk tells case apart.
bool samePlace(const FPath& a, const FPath& b) {
    return a.getFolder().compare(b.getFolder(), 1) == 0 && a.getName().compare(b.getName(), 1) == 0;
}

// The caller owns the copy and must release it. A copy of an unexpected class is released here and
// reported as null.
FPath* clonePath(const FPath* path) {
    CmObject* copy = path->clone();
    if (copy && copy->isKindOf("FPath")) return static_cast<FPath*>(copy);
    releaseObject(copy);
    return nullptr;
}

// "../" at the position of the text.
bool isParentStep(const FTypes::String& text, int32 position) {
    // The length is tested first, so the three characters read afterwards lie inside the text.
    return text.length() - position >= 3 && text[position] == '.' && text[position + 1] == '.' &&
           text[position + 2] == '/';
}

} // namespace

// --- what a path asks of the disk ---

bool FNPath::DiskQueries::exists(FNPath& path) {
    // A path too long for the platform counts as missing, without the disk being asked.
    FString text;
    return path.getNativeText(text) && plat::itemExists(text.str());
}

bool FNPath::DiskQueries::folderExists(FNPath& path) {
    FString text;
    if (!path.getNativeText(text) || !plat::folderExists(text.str())) return false;
    // A successful query also turns the path into a folder path, which is why the path is not
    // const. Callers that must keep the kind should ask with a copy.
    path.setKind(kFolder);
    return true;
}

// Creates missing levels from the top down. The work is done on a copy, so the caller's path stays
// as it is; for a file, the folder that holds it is created.
bool FNPath::DiskQueries::createFolder(FNPath& path) {
    if (path.getFolder().isEmpty()) return false;
    FNPath target(path);
    if (target.isFile() && !target.ascend()) return false;
    FString text;
    if (!target.getNativeText(text) || text.isEmpty()) return false;
    std::string full(text.str());
    // Starting at 1 skips the leading slash, which would give an empty level. For "/a/b" the
    // levels are "/a" at i = 2 and "/a/b" at i = 4, the end of the text.
    for (size_t i = 1; i <= full.size(); i++) {
        if (i < full.size() && full[i] != '/') continue;
        std::string level = full.substr(0, i);
        if (plat::folderExists(level.c_str())) continue;
        int error = plat::makeFolder(level.c_str());
        // EEXIST is accepted because another thread or process may have made the level after the
        // check above.
        if (error != 0 && error != EEXIST) return false;
    }
    // EEXIST also comes back when a plain file has the name, so the result rests on a final look
    // at the disk.
    return plat::folderExists(full.c_str());
}

bool FNPath::DiskQueries::isAbsolutePath(const FPath& path) {
    // The folder text alone decides: a bare name without a folder is relative, whatever the name
    // holds.
    const FString& folder = path.getFolder();
    if (folder.length() > 2 && folder[0] == '.' && folder[1] == '.') return false;
    return folder[0] == '/';
}

bool FNPath::DiskQueries::isRootText(const char* text) {
    return text && std::strcmp(text, "/") == 0;
}

// Returns whether the name was changed. The cut comes first and cannot be undone by the
// replacements, which swap one character for another.
bool FNPath::DiskQueries::makeValidName(FTypes::String& name, char replacement) {
    bool changed = false;
    if (name.length() > 1024) {
        cutText(name, 1024);
        changed = true;
    }
    // A replacement that is itself forbidden would leave the name illegal.
    char by = (replacement == 0 || replacement == '/' || replacement == '*' || replacement == '?') ? '_' : replacement;
    for (char forbidden : {'/', '*', '?'}) {
        if (name.findChar(forbidden, 1) >= 0) {
            name.replaceChar(forbidden, by);
            changed = true;
        }
    }
    return changed;
}

// Slashes stay, since here they separate folders. With replacement 0, "/a*b/c?/" becomes
// "/axb/cS/".
bool FNPath::DiskQueries::makeValidFolderText(FTypes::String& folder, char replacement) {
    bool changed = false;
    if (folder.findChar('*', 1) >= 0) {
        folder.replaceChar('*', replacement ? replacement : 'x');
        changed = true;
    }
    if (folder.findChar('?', 1) >= 0) {
        folder.replaceChar('?', replacement ? replacement : 'S');
        changed = true;
    }
    return changed;
}

bool FNPath::DiskQueries::listNames(FNPath& folder, std::vector<FString>& names) {
    FString text;
    std::vector<std::string> entries;
    if (!folder.getNativeText(text) || !plat::listFolder(text.str(), entries)) return false;
    // Cleared after the listing has succeeded, so a failed call leaves the caller's list as it
    // was.
    names.clear();
    for (const std::string& entry : entries) {
        FString entryName(entry.c_str());
        FNPath::fromNativeText(entryName);
        names.push_back(entryName);
    }
    return true;
}

FFileType* FNPath::DiskQueries::detectType(FNPath& path) {
    FString text;
    if (!path.getNativeText(text)) return nullptr;
    unsigned char head[1024];
    // The first 1024 bytes at most are examined. An empty file gives no type, just like one that
    // cannot be read.
    int64 count = plat::readFileStart(text.str(), head, sizeof head);
    if (count <= 0) return nullptr;
    FMemoryStream stream(head, int32(count));
    return FFileType::detect(&stream);
}

bool FNPath::DiskQueries::getItemFlags(FNPath& path, bool& isPackage, bool& isInvisible, bool& hasTypeCode,
                                       int32& typeCode) {
    FString text;
    plat::ItemInfo info;
    // On failure the output arguments are not written, so callers give them defaults first.
    if (!path.getNativeText(text) || !plat::getItemInfo(text.str(), info)) return false;
    isPackage = info.isPackage;
    isInvisible = info.isInvisible;
    hasTypeCode = info.hasTypeCode;
    typeCode = int32(info.typeCode);
    return true;
}

bool FNPath::DiskQueries::getListedItemFlags(FNPath& path, bool& isPackage, bool& isInvisible, bool& hasTypeCode,
                                             int32& typeCode) {
    // Works from the name and the kind alone, without building the native text as getItemFlags
    // does.
    const plat::ItemInfo info = plat::listedItemInfo(path.getName().str(), path.isFolder());
    isPackage = info.isPackage;
    isInvisible = info.isInvisible;
    hasTypeCode = info.hasTypeCode;
    typeCode = int32(info.typeCode);
    return true;
}

// The pointer is stored without taking ownership, so the object must outlive its use by other
// threads. Null brings the built-in queries back.
void FNPath::setDiskQueries(DiskQueries* queries) {
    installedQueries.store(queries, std::memory_order_release);
}

FNPath::DiskQueries& FNPath::getDiskQueries() {
    static DiskQueries builtIn;
    // Acquire pairs with the release in setDiskQueries: a thread that sees the new pointer also
    // sees the object fully set up.
    DiskQueries* queries = installedQueries.load(std::memory_order_acquire);
    return queries ? *queries : builtIn;
}

void FNPath::setDefaultsStore(DefaultsStore* store) {
    installedDefaults.store(store, std::memory_order_release);
}

// Null when no store is installed; the default path methods test for that.
FNPath::DefaultsStore* FNPath::getDefaultsStore() {
    return installedDefaults.load(std::memory_order_acquire);
}

// --- construction ---

FNPath::FNPath(int16 kind_) {
    kind = kind_;
}

FNPath::FNPath(const char* nativePath, int16 kind_) {
    kind = kind_;
    // A null text sets nothing beyond the kind.
    setNativePath(nativePath);
}

// With a parent of folder "/a/" and name "b" the folder becomes "/a/b/". Without a parent it is
// left unset.
FNPath::FNPath(const char* name_, const FPath* parent, int16 kind_) {
    name.assign(name_);
    kind = kind_;
    if (!parent) return;
    folder = parent->getFolder();
    // The root and other paths without a name already end in their separator.
    appendFolderSlash();
    if (!parent->getName().isEmpty()) {
        folder.append(parent->getName());
        folder.append('/');
    }
}

// Builds the path in the order base folder, sub-folder, and leaves early when a part cannot be
// had. A base number outside the range adds no base folder, so the sub-folder then stands alone.
FNPath::FNPath(const char* name_, int32 baseFolder, int16 kind_, const char* subFolder, bool create) {
    kind = kind_;
    // A ".." part in either text could lead out of the base folder, so both are refused before
    // anything is set, and the name stays unset.
    if (hasParentStep(name_) || hasParentStep(subFolder)) return;
    name.assign(name_);
    DiskQueries& disk = getDiskQueries();
    if (baseFolder >= kPreferencesFolder && baseFolder <= kFourthFolder) {
        std::string native = plat::getBaseFolder(baseFolder);
        if (native.empty()) return;
        folder.assign(native.c_str());
        fromNativeText(folder);
        appendFolderSlash();
        FNPath probe(native.c_str(), kFolder);
        if (!disk.folderExists(probe)) {
            if (create) disk.createFolder(probe);
            // The disk is asked again after creation, since that is what decides. Leaving here
            // keeps the base folder's text and omits the sub-folder.
            if (!disk.folderExists(probe)) return;
        }
    }
    if (subFolder && subFolder[0]) {
        folder.append(subFolder);
        if (create) {
            FString native(folder);
            toNativeText(native);
            FNPath probe(native.str(), kFolder);
            if (!disk.folderExists(probe) && !disk.createFolder(probe)) {
                // Without its separator the name would run on into the sub-folder's name.
                appendFolderSlash();
                return;
            }
        }
        appendFolderSlash();
    }
}

FNPath::FNPath(const FNPath* base, const FPath* target) {
    makeRelative(base, target);
}

FNPath::FNPath(const FNPath& other) : FPath(other), volumeReference(other.volumeReference) {}

FNPath& FNPath::operator=(const FNPath& other) {
    FPath::operator=(other);
    volumeReference = other.volumeReference;
    return *this;
}

// Takes over what any FPath offers. The volume reference belongs to FNPath and keeps its value,
// unlike in the assignment operator.
void FNPath::assign(const FPath& other) {
    name = other.getName();
    kind = other.getKind();
    fileType.assign(other.getStoredFileType());
    folder = other.getFolder();
}

void FNPath::appendFolderSlash() {
    // An empty folder must stay empty, as a lone slash would turn a relative path into one at the
    // root.
    if (!folder.isEmpty() && !endsWithSlash(folder)) folder.append('/');
}

// Looks at whole parts between slashes: "a/../b" matches, while "a..b" and "..." do not.
bool FNPath::hasParentStep(const char* text) {
    if (!text) return false;
    for (const char* p = text; *p;) {
        const char* end = std::strchr(p, '/');
        size_t n = end ? size_t(end - p) : std::strlen(p);
        if (n == 2 && p[0] == '.' && p[1] == '.') return true;
        p += n;
        if (*p == '/') p++;
    }
    return false;
}

// --- identity ---

bool FNPath::operator==(const FNPath& other) const {
    return samePlace(*this, other);
}

bool FNPath::isEqual(const CmObject* other) const {
    return other && other->isKindOf("FNPath") && samePlace(*this, *static_cast<const FNPath*>(other));
}

// Compares in mode 2 first and settles ties with mode 1, the exact comparison samePlace uses. A
// result of 0 therefore agrees with isEqual.
int32 FNPath::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("FNPath")) return -1;
    const auto* path = static_cast<const FNPath*>(other);
    if (int32 order = folder.compare(path->folder, 2)) return order;
    if (int32 order = name.compare(path->name, 2)) return order;
    if (int32 order = folder.compare(path->folder, 1)) return order;
    return name.compare(path->name, 1);
}

// --- stored forms ---

bool FNPath::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return true;
    FString text;
    int32 format = 0;
    int16 storedKind = 0;
    if (text.readStream(*stream)) {
        name = text;
        fileType.read(archive);
        if (stream->readInt32(&format) && stream->readInt16(&storedKind)) {
            kind = storedKind;
            if (format == 2 || format == 1) {
                if (text.readStream(*stream)) {
                    folder = text;
                    // Format 1 separates folders with backslashes, while the rest of the class
                    // expects slashes.
                    if (format == 1) folder.replaceChar('\\', '/');
                }
            } else if (format == 0) {
                // The classic volume form names the folder by volume and folder number, which
                // nothing on this platform can resolve: the folder stays as it was.
                int16 volume = 0, unused = 0;
                int32 folderId = 0;
                uint8 volumeName[32];
                // These fields are read to be discarded: 2 + 4 + 2 + 32 = 40 bytes, which moves
                // the stream to the end of the record.
                if (stream->readInt16(&volume) && stream->readInt32(&folderId) && stream->readInt16(&unused))
                    stream->read(volumeName, sizeof volumeName);
            } else {
                folder.assign(nullptr);
            }
        }
    }
    // A stored folder may lack its last slash. Without it "/a/b" and "c" would join to "/a/bc".
    if (!folder.isEmpty() && !endsWithSlash(folder) && !name.isEmpty()) folder.append('/');
    return true;
}

bool FNPath::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    name.writeStream(*stream);
    fileType.write(archive);
    stream->writeInt32(kBinaryFormat);
    stream->writeInt16(kind);
    folder.writeStream(*stream);
    // Single writes are not tested; the archive's status covers them together.
    return archive.getStatus() == 0;
}

// Leaves out what loadAttributes assumes by itself: an empty folder and the kind kFile.
bool FNPath::storeAttributes(FAttributes& attributes) {
    attributes.setString("Name", name, true);
    if (!folder.isEmpty()) attributes.setString("Path", folder, true);
    if (kind != kFile) attributes.setInt("Type", kind);
    if (!isFolder() && fileType.isSet()) attributes.storeObject("FileType", &fileType);
    attributes.setInt("PathType", kBinaryFormat);
    return true;
}

bool FNPath::loadAttributes(FAttributes& attributes) {
    FString text;
    // Without a name the object is left as it was. Once a name is found, a missing "Path" empties
    // the folder.
    if (!attributes.getString("Name", text)) return true;
    name = text;
    if (!attributes.getString("Path", folder)) folder.assign(nullptr);
    int64 storedKind = kFile;
    attributes.getInt("Type", storedKind);
    kind = int16(storedKind);
    if (!isFolder() && attributes.getAttributes("FileType")) attributes.restoreObject("FileType", &fileType);
    // A missing "PathType" counts as 1, the form with backslashes.
    int64 pathType = 1;
    attributes.getInt("PathType", pathType);
    if (pathType == 1) folder.replaceChar('\\', '/');
    if (!folder.isEmpty() && !endsWithSlash(folder) && !name.isEmpty()) folder.append('/');
    return true;
}

// --- native texts ---

bool FNPath::toNativeText(FTypes::String& text) {
    return convertText(text, kProgramEncoding, kNativeEncoding);
}

bool FNPath::fromNativeText(FTypes::String& text) {
    return convertText(text, kNativeEncoding, kProgramEncoding);
}

// The length must stay below kMaxNativePath to leave room for the terminator. It is tested again
// after the conversion, which may lengthen a text when the encodings differ. On failure the output
// is emptied.
bool FNPath::getNativeText(FTypes::String& out) const {
    FString full(folder);
    full.append(name);
    if (full.length() < kMaxNativePath) {
        toNativeText(full);
        if (full.length() < kMaxNativePath) {
            out = full;
            return true;
        }
    }
    out.assign(nullptr);
    return false;
}

// The buffer must hold kMaxNativePath bytes. On failure it receives an empty string, so it is
// terminated in either case.
bool FNPath::getNativePath(char* out) const {
    if (!out) return false;
    FString text;
    bool ok = getNativeText(text);
    std::memcpy(out, text.str(), size_t(text.length()) + 1);
    return ok;
}

// Splits at the last slash after dropping one trailing slash: "/a/b/" gives folder "/a/" and name
// "b". "/a" gives folder "/" and name "a", and a bare "b" has an empty folder. The kind is not
// touched.
bool FNPath::setNativePath(const char* nativePath) {
    if (!nativePath) return false;
    if (std::strcmp(nativePath, "/") == 0) {
        folder.assign("/");
        name.assign(nullptr);
        return true;
    }
    FString text(nativePath);
    fromNativeText(text);
    int32 n = text.length();
    if (n > 0 && text[n - 1] == '/') text.remove(n - 1);
    int32 slash = text.findLastChar('/', 1);
    // An empty text is treated like the root. No slash found is -1, so substring(slash + 1) starts
    // at 0 there.
    if (text.isEmpty() || slash == 0) {
        folder.assign("/");
        name = text.substring(slash + 1);
    } else if (slash > 0) {
        // The name has to be taken before the next line cuts it off the text.
        name = text.substring(slash + 1);
        text.remove(slash + 1);
        folder = text;
    } else {
        folder.assign(nullptr);
        name = text;
    }
    return true;
}

bool FNPath::createCFURL(FTypes::String& url) const {
    FString text;
    if (!getNativeText(text)) return false;
    // The URL is made differently for a directory, so the item must exist for its kind to be
    // known. The URL argument stays unchanged on failure.
    bool isDirectory = plat::folderExists(text.str());
    if (!isDirectory && !plat::itemExists(text.str())) return false;
    std::string made = plat::makeFileUrl(text.str(), isDirectory);
    if (made.empty()) return false;
    url.assign(made.c_str());
    return true;
}

// Reads a big-endian record: volume in bytes 0 and 1, parent folder number in 2 to 5, name length
// in 6, then the name. The caller must supply 7 bytes plus the name, of which 63 at most are read.
bool FNPath::setFSSpec(const uint8* spec) {
    if (!spec) return false;
    constexpr int32 kRootFolderId = 2;
    // The sign is kept: bytes FF FE give 65534 as unsigned and -2 as the volume number.
    const int16 volume = int16(uint16(spec[0]) << 8 | spec[1]);
    const int32 parent = int32(uint32(spec[2]) << 24 | uint32(spec[3]) << 16 | uint32(spec[4]) << 8 | spec[5]);
    const uint8 length = std::min<uint8>(spec[6], 63);
    const std::string raw(reinterpret_cast<const char*>(spec + 7), length);
    // The name must be one plain part. A slash or dots would point to another folder, and a zero
    // byte would cut the text short in the C string below.
    if (raw.empty() || raw == "." || raw == ".." || raw.find('/') != std::string::npos ||
        raw.find('\0') != std::string::npos)
        return false;
    std::string root;
    // A folder number cannot be turned into a path here, except for the root folder's, whose path
    // the volume gives.
    if (parent != kRootFolderId || !plat::getVolumeRoot(volume, root) || root.empty()) return false;
    FTypes::String text(raw.c_str());
    if (!toNativeText(text)) return false;
    if (root.back() != '/') root += '/';
    // The conversion above has also rejected names that are not well-formed UTF-8.
    root += text.str();
    if (!setNativePath(root.c_str())) return false;
    setVolumeReference(volume);
    return true;
}

bool FNPath::setCFURL(const char* url) {
    std::string path;
    return plat::fileUrlToPath(url, path) && setNativePath(path.c_str());
}

// --- FPath behaviour for the disk ---

bool FNPath::isAbsolute() const {
    return getDiskQueries().isAbsolutePath(*this);
}

bool FNPath::isRootText(const char* text) const {
    return getDiskQueries().isRootText(text);
}

// Joins the parts without the length limit and conversion of getNativeText.
bool FNPath::getFullPath(FTypes::String& out) const {
    out = folder;
    out.append(name);
    return true;
}

bool FNPath::setFullPath(const char* text, int16 newKind) {
    // The new kind is set even if the text is null and the call returns false.
    kind = newKind;
    return setNativePath(text);
}

bool FNPath::makeLegal(char replacement) {
    DiskQueries& disk = getDiskQueries();
    disk.makeValidName(name, replacement);
    disk.makeValidFolderText(folder, replacement);
    return true;
}

bool FNPath::itemExists() {
    DiskQueries& disk = getDiskQueries();
    return isFolder() ? disk.folderExists(*this) : disk.exists(*this);
}

// Tries numbered names until one is free. "Take-07.wav" continues with "Take-08.wav", and
// "mix.wav" starts at "mix-01.wav". When it returns false, the name may hold the last candidate
// tried.
bool FNPath::makeUnique() {
    if (name.isEmpty()) name.assign(kUntitledText);
    if (!itemExists()) return true;

    FString extension;
    bool hasExtension = getExtension(extension);
    FString base;
    getBaseName(base, false);
    if (base.isEmpty()) base.assign("file");

    int64 n = 1;
    int64 value = 0;
    int32 digits = trailingDigits(base, value);
    // Digits count as a counter when a dash precedes them; in "mix2" they belong to the name,
    // giving "mix2-01". Testing digits > 0 keeps the index from going below zero.
    if (digits > 0 && base[digits - 1] == '-') {
        n = value + 1;
        base.remove(digits - 1);
    }
    // Keeps the name within 1024 bytes: with a two-digit number, 1020 for base and extension, 3
    // for "-01" and 1 for the dot. Numbers above 100 reserve two bytes more.
    int32 limit = hasExtension ? 1020 - extension.length() - (n > 100 ? 2 : 0) : (n > 100 ? 1019 : 1021);
    cutText(base, limit);

    const bool folderPath = isFolder();
    bool scanned = false;
    // The bound also keeps the number within int and the text within its buffer. A name that
    // already ends in "-999999999" starts past it and fails at once.
    while (n <= kMaxCounter) {
        char number[20];
        std::snprintf(number, sizeof number, "-%02d", int(n));
        name = base;
        name.append(number);
        if (hasExtension) {
            name.append('.');
            name.append(extension);
        }
        n++;
        if (!itemExists()) return true;
        if (scanned || folderPath || folder.isEmpty()) continue;
        // Once, the highest number already used beside the file.
        scanned = true;
        FNPath parent(folder.str(), kFolder);
        std::vector<FString> names;
        // If the folder cannot be listed, counting goes on one by one.
        if (!getDiskQueries().listNames(parent, names)) continue;
        // The prefix compared leaves out the last three bytes of the base. For bases of up to
        // three bytes the span is not positive, so all names in the folder count.
        int32 span = base.length() - 3;
        int64 highest = 0;
        for (const FString& entry : names) {
            bool counts = true;
            for (int32 i = 0; i < span && i < entry.length() && counts; i++)
                counts = FTypes::String::charToLower(entry[i]) == FTypes::String::charToLower(base[i]);
            if (!counts) continue;
            FNPath probe;
            probe.setName(entry.str());
            FString entryBase;
            probe.getBaseName(entryBase, false);
            int64 used = 0;
            // One more than the number found: with "Take-08" and "Take-12" present, the next try
            // is 13. Since the loop still asks the disk, an unrelated name caught by the prefix
            // merely skips numbers.
            if (trailingDigits(entryBase, used) >= 0 && used + 1 > highest) highest = used + 1;
        }
        if (highest > 0) {
            n = highest;
            if (highest > 100) {
                // A longer number needs room, so the base is shortened before the next candidate
                // is built from it.
                limit -= 2;
                cutText(base, limit);
            }
        }
    }
    return false;
}

void FNPath::appendExtension(bool replaceExisting) {
    if (fileType.isSet() && findExtension(true) >= 0) return;
    const FString& extension = fileType.getExtension();
    // A type without extension has nothing to append (no bare trailing dot).
    if (extension.isEmpty()) return;
    if (replaceExisting) {
        int32 position = findExtension(false);
        // The position is that of the extension's first character, so one less removes the dot
        // too: in "song.wav" 5 leads to a cut at 4.
        if (position > 0) name.remove(position - 1);
    }
    // 1023 bytes for name and extension plus the dot keep the same limit of 1024.
    cutText(name, 1023 - extension.length());
    name.append('.');
    name.append(extension);
}

void FNPath::determineFileType(bool byContent) {
    // The type has to be settled first, because determineTypeByName clears it and would wipe a
    // type code set below.
    if (!determineTypeByName(byContent) || name.isEmpty()) return;
    bool isPackage = false, isInvisible = false, hasTypeCode = false;
    int32 typeCode = 0;
    if (!getDiskQueries().getItemFlags(*this, isPackage, isInvisible, hasTypeCode, typeCode)) return;
    if (isPackage) kind = kPackage;
    if (isInvisible) hiddenFlags |= kHiddenFlag;
    // Where the system keeps no type codes the type's own stays.
    if (hasTypeCode) fileType.setMacType(typeCode);
}

void FNPath::determineFileTypeByName() {
    determineTypeByName(false);
}

// Returns false for a folder, whose type is cleared and left that way. The extension is looked up
// first; the content is read when that finds nothing and the caller allows it.
bool FNPath::determineTypeByName(bool byContent) {
    fileType.clear();
    if (isFolder()) return false;
    DiskQueries& disk = getDiskQueries();
    int32 position = findExtension(false);
    FString extension;
    if (position >= 0) extension = name.substring(position);
    FFileType* found = position >= 0 ? FFileType::findType(extension.str()) : nullptr;
    if (!found && byContent) found = disk.detectType(*this);
    if (found) {
        fileType.assign(*found);
    } else {
        const char* text = position >= 0 ? extension.str() : "???";
        fileType.setDosType(text);
        fileType.setUnixType(text);
    }
    return true;
}

// --- default paths ---

void FNPath::storeDefaultPath(const char* key) const {
    DefaultsStore* store = getDefaultsStore();
    if (!key || !key[0] || !store) return;
    FString full;
    getFullPath(full);
    store->setString(kDefaultPathsGroup, 0, key, full.str());
}

bool FNPath::restoreDefaultPath(const char* key) {
    DefaultsStore* store = getDefaultsStore();
    FString text;
    if (!key || !key[0] || !store || !store->getString(kDefaultPathsGroup, key, text)) return false;
    // Parsing into a separate path keeps this one's kind. The file type is replaced by the fresh
    // path's, so the old type does not stay with the new name.
    FNPath parsed;
    parsed.setNativePath(text.str());
    name = parsed.name;
    folder = parsed.folder;
    fileType.assign(parsed.fileType);
    return true;
}

// --- relative paths ---

int32 FNPath::countParentSteps() const {
    int32 steps = 0;
    for (int32 position = 0; isParentStep(folder, position); position += 3)
        steps++;
    return steps;
}

// Climbs from the target's folder until base or one of its parents is met. From base "/a/b/c" to
// "/a/d/f.wav", "d/" is collected, "/a" is met after two steps up, and the folder becomes
// "../../d/". Without a meeting point the target is copied as it is.
bool FNPath::makeRelative(const FNPath* base, const FPath* target) {
    if (!base || !target || !base->isFolder() || !target->isAbsolute()) return false;
    // One copy keeps the target's parts for the end, while the other is moved upwards.
    FPath* described = clonePath(target);
    FPath* parent = clonePath(target);
    if (!described || !parent) {
        releaseObject(described);
        releaseObject(parent);
        return false;
    }
    // This refers into the copy, so it must be used before that copy is released.
    const FFileType& type = described->getFileType();
    auto takePlainCopy = [&] {
        name = described->getName();
        kind = described->getKind();
        fileType.assign(type);
        folder = described->getFolder();
    };

    bool plain = false;
    FString text;
    if (samePlace(*base, *target)) {
        // resolve reads "." as the base itself.
        name.assign(".");
        folder.assign(nullptr);
        kind = described->getKind();
        fileType.assign(type);
        described->release();
        parent->release();
        return true;
    }
    parent->ascend();
    // Fixed before the climb: a target directly in the root has no folder names to collect, so a
    // single comparison round decides.
    const bool atRoot = parent->isRoot();
    if (!samePlace(*parent, *base)) {
        for (;;) {
            if (!atRoot) {
                // Inserting at the front, slash first and then the name, keeps the folders in
                // order as the climb goes up.
                text.insert(0, "/");
                text.insert(0, parent->getName());
                if (!parent->ascend()) {
                    plain = true;
                    break;
                }
            }
            // Each round starts again from base, so the steps count the full way up to the current
            // parent.
            FNPath walk(*base);
            int32 steps = 0;
            bool met = false;
            for (;;) {
                if (samePlace(walk, *parent)) {
                    met = true;
                    break;
                }
                if (walk.isRoot() || !walk.ascend()) break;
                steps++;
            }
            if (met) {
                for (int32 i = 0; i < steps; i++)
                    text.insert(0, "../");
                break;
            }
            if (atRoot) {
                plain = true;
                break;
            }
        }
    }
    if (plain) {
        takePlainCopy();
    } else {
        folder = text;
        name = described->getName();
        kind = described->getKind();
        fileType.assign(type);
    }
    described->release();
    parent->release();
    return true;
}

bool FNPath::makeRelativeTo(const FNPath* base) {
    // The copy is needed because makeRelative writes to this object, which is also the target.
    FNPath target(*this);
    return makeRelative(base, &target);
}

// The caller owns the result and must release it. Null means there is no base or the path is
// already absolute. For "../../d/" and "f.wav" from "/a/b/c" it climbs to "/a", then descends to
// "d" and the file.
FNPath* FNPath::resolve(const FNPath* base) const {
    if (!base || isAbsolute()) return nullptr;
    auto* resolved = new FNPath(*base);
    resolved->fileType.assign(fileType);
    int32 position = 0;
    for (; isParentStep(folder, position); position += 3)
        resolved->ascend();
    if (name.compare(".", 1) == 0) return resolved;
    // A name of ".." is one more step up, beyond those in the folder text.
    if (name.compare("..", 1) == 0) {
        resolved->ascend();
        return resolved;
    }
    int32 n = folder.length();
    while (position < n) {
        int32 end = position;
        while (end < n && folder[end] != '/')
            end++;
        // Doubled slashes give empty parts, which are skipped.
        if (end > position) resolved->descend(folder.substring(position, end - position).str(), kFolder);
        position = end + 1;
    }
    resolved->descend(name.str(), kind);
    return resolved;
}

bool FNPath::makeAbsolute(const FNPath* base) {
    // If it cannot be resolved, this path stays unchanged.
    FNPath* resolved = resolve(base);
    if (!resolved) return false;
    name = resolved->name;
    kind = resolved->kind;
    fileType.assign(resolved->fileType);
    folder = resolved->folder;
    resolved->release();
    return true;
}
