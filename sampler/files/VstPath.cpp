/*
 * Keeps a path or URL as one terminated text in a buffer that is allocated on first use, and
 * edits, splits and numbers it. Edits build the new text separately and hand it to store, which
 * either takes it whole or leaves the path without a text. Questions to the disk go through a
 * replaceable DiskQueries object, with the native one as the default. The folder functions at the
 * end return new objects that the caller has to release.
 */
#include "sampler/files/VstPath.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/files/FPath.h"
#include "framework/object/CmTime.h"
#include "platform/PlatFolders.h"
#include "platform/PlatSpecialFolders.h"
#include "sampler/dsp/CountedMemory.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <string>

namespace {

// Seconds from the 1901 epoch of CmTime to 1 January 1904.
constexpr int64 kSecondsFrom1901To1904 = int64(3) * 365 * 86400;

VstPath::DiskQueries& nativeQueries() {
    static VstPath::DiskQueries queries;
    return queries;
}

std::atomic<VstPath::DiskQueries*>& installedQueries() {
    static std::atomic<VstPath::DiskQueries*> queries{nullptr};
    return queries;
}

// Copies a part of a text into out as a terminated text.
void copyPart(char* out, const char* from, size_t length) {
    std::memcpy(out, from, length);
    out[length] = 0;
}

// A text the program itself writes: valid UTF-8 without control characters. The older
// record form never is one, since its volume number is negative and its name length and
// folder number bring control bytes.
bool isPlainText(const unsigned char* bytes, size_t length) {
    size_t i = 0;
    while (i < length) {
        const unsigned char c = bytes[i];
        size_t follow = 0;
        if (c < 0x20) return false;
        if (c < 0x80)
            follow = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        // A sequence cut off by the end is refused: a lead byte that needs one follower but sits
        // last, at i = length - 1, has 0 bytes left.
        if (follow > length - i - 1) return false;
        for (size_t k = 1; k <= follow; ++k)
            if ((bytes[i + k] & 0xC0) != 0x80) return false;
        i += follow + 1;
    }
    return true;
}

} // namespace

// --- disk questions ---

bool VstPath::DiskQueries::exists(const VstPath& path) {
    return !path.isEmpty() && plat::itemExists(path.getPath());
}

bool VstPath::DiskQueries::createFolder(const VstPath& path) {
    if (path.isEmpty()) return false;
    if (plat::folderExists(path.getPath())) return true;
    // The folder may appear between the check above and this call, so EEXIST counts as success,
    // but only if the item is a folder and not a file.
    const int error = plat::makeFolder(path.getPath());
    return error == 0 || (error == EEXIST && plat::folderExists(path.getPath()));
}

int64 VstPath::DiskQueries::getModificationTime(const VstPath& path) {
    // Local time, as the file catalog counts it.
    if (path.isEmpty()) return 0;
    FNPath native(path.getPath(), FPath::kFile);
    CmTime modified;
    if (!FNFileSystem::getNative().getTimes(&native, &modified, nullptr)) return 0;
    // The years 1901 to 1903 have no leap day, so the shift is 1095 days or 94608000 seconds.
    // Times before 1904 become 0, the same answer as for an empty path or a failed query.
    const int64 seconds = int64(modified.getSeconds()) - kSecondsFrom1901To1904;
    return seconds < 0 ? 0 : seconds;
}

// The object is not copied or owned, so it must live as long as it is installed; null brings back
// the native one. Release here pairs with acquire in getDiskQueries, so a thread that sees the
// pointer also sees the object set up.
void VstPath::setDiskQueries(DiskQueries* queries) {
    installedQueries().store(queries, std::memory_order_release);
}

VstPath::DiskQueries& VstPath::getDiskQueries() {
    DiskQueries* queries = installedQueries().load(std::memory_order_acquire);
    return queries ? *queries : nativeQueries();
}

// --- construction ---

VstPath::VstPath(const char* initial) {
    if (initial) VstPath::setPath(initial);
}

VstPath::VstPath(const VstPath& other) : VstPlugObject(other) {
    VstPath::setPath(other.getPath());
}

VstPath::~VstPath() {
    freeNoThrow(text);
}

bool VstPath::isEqual(const CmObject* other) const {
    if (other == this) return true;
    if (!other || !other->isKindOf("VstPath")) return false;
    return *this == *static_cast<const VstPath*>(other);
}

int32 VstPath::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("VstPath")) return -1;
    const char* otherText = static_cast<const VstPath*>(other)->text;
    const int order = std::strcmp(text ? text : "", otherText ? otherText : "");
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// FNV-1a over the bytes, reduced to 0 up to modulus - 1. Equal texts give equal values, and a
// missing text hashes like an empty one. The zero check avoids a division by zero.
uint32 VstPath::hash(uint32 modulus) const {
    if (modulus == 0) return 0;
    uint32 value = 2166136261u;
    for (const char* c = text; c && *c; ++c)
        value = (value ^ uint8(*c)) * 16777619u;
    return value % modulus;
}

// The longest text accepted is kBufferSize - 1 bytes, which leaves room for the terminator that
// the memset provides. A longer one is not truncated: the old text is dropped and the answer is
// false. The buffer always has the full size, so later stores reuse it.
bool VstPath::store(const char* source, size_t length) {
    if (length >= size_t(kBufferSize)) {
        setRawPath(nullptr);
        return false;
    }
    // The source may lie in the own buffer, which is cleared before every store.
    char copy[kBufferSize];
    std::memcpy(copy, source, length);
    if (!text) text = static_cast<char*>(allocNoThrow(kBufferSize));
    if (!text) return false;
    std::memset(text, 0, kBufferSize);
    std::memcpy(text, copy, length);
    return true;
}

// --- texts ---

bool VstPath::setRawPath(const char* other) {
    if (!other) {
        freeNoThrow(text);
        text = nullptr;
        return true;
    }
    return store(other, std::strlen(other));
}

void VstPath::copyPath(char* out) const {
    if (!out) return;
    if (text)
        std::strcpy(out, text);
    else
        out[0] = 0;
}

// Only DOS texts are rewritten: the first two characters go and backslashes turn into slashes, so
// "C:\Samples\Kick.wav" becomes "/Samples/Kick.wav". Anything else is stored unchanged.
bool VstPath::setPath(const char* other) {
    if (!other || getPathKind(other) != kDosText) return setRawPath(other);
    std::string converted(other + 2);
    for (char& c : converted)
        if (c == '\\') c = '/';
    return store(converted.data(), converted.size());
}

bool VstPath::equals(const char* other) const {
    return text && other && std::strcmp(text, other) == 0;
}

bool VstPath::getName(char* out) const {
    if (!text || !out) return false;
    const char* slash = std::strrchr(text, '/');
    if (!slash) {
        out[0] = 0;
        return false;
    }
    std::strcpy(out, slash + 1);
    return true;
}

// Cuts at the last dot, so "Kick.01.wav" gives "Kick.01". Unlike getName, a text without a slash
// is taken as the name.
std::string VstPath::getBaseName() const {
    const char* slash = text ? std::strrchr(text, '/') : nullptr;
    std::string name = slash ? slash + 1 : (text ? text : "");
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

bool VstPath::setName(const char* name) {
    if (!text || !name) return false;
    const char* slash = std::strrchr(text, '/');
    if (!slash) return false;
    std::string result(text, size_t(slash - text) + 1);
    result += name;
    return store(result.data(), result.size());
}

bool VstPath::setPathText(const char* other) {
    const bool stored = setRawPath(other);
    return other && stored;
}

bool VstPath::appendName(const char* name) {
    if (isEmpty() || !name) return false;
    std::string result(text);
    if (result.back() != '/') result += '/';
    result += name;
    return store(result.data(), result.size());
}

// A folder text loses its closing slash, then its last name, and gets a slash again: "/a/b/"
// becomes "/a/b", "/a" and finally "/a/". From "/a/" the result is the root "/", while the
// relative "a/" is refused and stays unchanged.
bool VstPath::removeLastComponent() {
    if (!text) return false;
    std::string result(text);
    if (result.size() < 2 || result.find('/') == std::string::npos) return false;
    const bool absolute = result[0] == '/';
    if (result.back() == '/')
        result.pop_back();
    else
        result.resize(result.rfind('/'));
    const size_t slash = result.rfind('/');
    // A relative text has no parent to name; an absolute one ends at the root.
    if (slash == std::string::npos && !absolute) return false;
    result.resize(slash == std::string::npos ? 0 : slash);
    result += '/';
    return store(result.data(), result.size());
}

// The result goes through setPath, so a DOS folder text is converted as well.
bool VstPath::prependFolder(const char* folder) {
    if (!folder) return false;
    std::string result(folder);
    if (!isEmpty()) {
        if (result.empty() || result.back() != '/') result += '/';
        result += text;
    }
    return setPath(result.c_str());
}

// The path is changed before the disk is asked, so it names the subfolder even when creating the
// folder fails.
bool VstPath::createSubFolder(const char* name) {
    if (isEmpty() || !name) return false;
    std::string result(text);
    if (result.back() != '/') result += '/';
    result += name;
    result += '/';
    if (!store(result.data(), result.size())) return false;
    return getDiskQueries().createFolder(*this);
}

bool VstPath::exists() const {
    return getDiskQueries().exists(*this);
}

bool VstPath::makeUnique() {
    if (isEmpty()) return false;
    return !exists() || makeNumbered([](const VstPath& candidate) { return !candidate.exists(); });
}

// Puts numbers from 1 to limit - 1 before the extension: "/a/Kick.wav" is tried as "/a/Kick1.wav",
// then "/a/Kick2.wav". The dot is searched only behind the last slash, so a dot in a folder name
// does not split it. isFree sees this object holding the candidate; if none is free, the path is
// left without a text.
bool VstPath::makeNumbered(const std::function<bool(const VstPath&)>& isFree, int32 limit) {
    if (isEmpty()) return false;
    const char* slash = std::strrchr(text, '/');
    const std::string folder(text, slash ? size_t(slash - text) + 1 : 0);
    const std::string component(slash ? slash + 1 : text);
    const size_t dot = component.rfind('.');
    const std::string base = dot == std::string::npos ? component : component.substr(0, dot);
    const std::string extension = dot == std::string::npos ? std::string() : component.substr(dot);
    for (int32 counter = 1; counter < limit; ++counter) {
        const std::string candidate = folder + base + std::to_string(counter) + extension;
        if (!store(candidate.data(), candidate.size())) return false;
        if (isFree(*this)) return true;
    }
    setRawPath(nullptr);
    return false;
}

int32 VstPath::getBufferSize() const {
    return text ? int32(std::strlen(text)) + 1 : kBufferSize;
}

uint32 VstPath::getModificationDate() const {
    if (isEmpty()) return 0;
    const int64 date = getDiskQueries().getModificationTime(*this);
    if (date < 0) return 0;
    return date > int64(UINT32_MAX) ? UINT32_MAX : uint32(date);
}

// An unreadable date counts as 0, so a file with a later date is newer than a missing one, and
// equal dates are not newer.
bool VstPath::isNewerThan(const VstPath& other) const {
    if (isEmpty() || other.isEmpty()) return false;
    return getModificationDate() > other.getModificationDate();
}

// --- URLs ---

bool VstPath::isUrl() const {
    return text && std::strstr(text, "://");
}

// This and the two getters below empty out first, so it holds a terminated text even when the
// answer is false. An empty part also answers false.
bool VstPath::getScheme(char* out) const {
    if (!out) return false;
    out[0] = 0;
    const char* marker = text ? std::strstr(text, "://") : nullptr;
    if (!marker) return false;
    copyPart(out, text, size_t(marker - text));
    return marker != text;
}

bool VstPath::getHost(char* out) const {
    if (!out) return false;
    out[0] = 0;
    const char* marker = text ? std::strstr(text, "://") : nullptr;
    if (!marker) return false;
    const char* host = marker + 3;
    const char* slash = std::strchr(host, '/');
    if (!slash) return false;
    copyPart(out, host, size_t(slash - host));
    return slash != host;
}

bool VstPath::getUrlPath(char* out) const {
    if (!out) return false;
    out[0] = 0;
    const char* marker = text ? std::strstr(text, "://") : nullptr;
    if (!marker) return false;
    const char* slash = std::strchr(marker + 3, '/');
    if (!slash) return false;
    std::strcpy(out, slash + 1);
    return out[0] != 0;
}

// Needs a scheme and a non-empty path behind the host, but the old host itself may be empty, since
// getHost is not consulted.
bool VstPath::setHost(const char* host) {
    if (!host) return false;
    char scheme[kBufferSize];
    char urlPath[kBufferSize];
    if (!getScheme(scheme) || !getUrlPath(urlPath)) return false;
    const std::string result = std::string(scheme) + "://" + host + "/" + urlPath;
    return setPathText(result.c_str());
}

// The DOS forms are tested first, so a single letter before a colon is read as a drive even when
// "://" follows. Relative names, empty texts and null all end up as kFileSpec.
int32 VstPath::getPathKind(const char* other) {
    if (!other) return kFileSpec;
    if (other[0] == '\\' && other[1] == '\\') return kDosText;
    const unsigned char first = uint8(other[0]);
    if (first && other[1] == ':' && ((first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z'))) return kDosText;
    if (other[0] == '/' || std::strstr(other, "://")) return kPosixText;
    return kFileSpec;
}

// --- plain operations ---

VstPath& VstPath::assign(const VstPath& other) {
    if (&other != this) setPath(other.getPath());
    return *this;
}

bool VstPath::operator==(const VstPath& other) const {
    return text && other.text && std::strcmp(text, other.text) == 0;
}

// A null argument leaves the path as it was, while a failed conversion clears it. Both branches
// store the text raw, without the DOS rewriting of setPath.
bool VstPath::setFromFPath(const FPath* path) {
    if (!path) return false;
    if (path->isKindOf("FNPath")) {
        char native[FNPath::kMaxNativePath];
        if (!static_cast<const FNPath*>(path)->getNativePath(native)) {
            setRawPath(nullptr);
            return false;
        }
        return setPathText(native);
    }
    FTypes::String full;
    path->getFullPath(full);
    return setPathText(full.str());
}

// --- stored form ---

int64 VstPath::takeStoredForm(const char* block, int64 count) {
    if (!block || count <= 0) {
        setRawPath(nullptr);
        return -1;
    }
    const size_t available = size_t(count);
    const size_t length = strnlen(block, available);
    // Every stored form holds a terminator within what was read: a text without one is longer
    // than the buffer or was cut short.
    if (length == available) {
        setRawPath(nullptr);
        return -1;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(block);
    // A relative name such as "Kick.wav" has the kind kFileSpec, just like the older record, so
    // isPlainText tells them apart.
    if (getPathKind(block) != kFileSpec || length == 0 || isPlainText(bytes, length)) {
        if (!setPath(block)) {
            setRawPath(nullptr);
            return -1;
        }
        // Counts the bytes in the block, not those kept: "C:\a.wav" is stored as the 6 characters
        // "/a.wav" but answers 8 + 1 = 9.
        return int64(length) + 1;
    }
    // The older form: the record, then a terminated text, which is skipped.
    if (available <= size_t(kFileSpecSize)) {
        setRawPath(nullptr);
        return -1;
    }
    // The record holds its name as a length byte followed by the characters. Only that name is
    // used: a length of 8 and "Kick.wav" give "/Kick.wav".
    const size_t nameLength = bytes[kFileSpecNameOffset];
    if (nameLength == 0 || nameLength > size_t(kMaxFileSpecName)) {
        setRawPath(nullptr);
        return -1;
    }
    const size_t trailing = strnlen(block + kFileSpecSize, available - kFileSpecSize);
    if (trailing == available - kFileSpecSize) {
        setRawPath(nullptr);
        return -1;
    }
    std::string fallback("/");
    fallback.append(block + kFileSpecNameOffset + 1, nameLength);
    if (!store(fallback.data(), fallback.size())) return -1;
    return int64(kFileSpecSize) + int64(trailing) + 1;
}

// --- VstUrl ---

VstUrl::VstUrl(const char* url) {
    setRawPath(url);
}

// Starts from an empty VstPath, because the base copy constructor would run setPath and could
// rewrite the text as a DOS path.
VstUrl::VstUrl(const VstUrl& other) : VstPath() {
    setRawPath(other.getPath());
}

VstUrl::~VstUrl() = default;

// --- free functions ---

bool makeLegalFileName(char* name) {
    if (!name) return false;
    bool changed = false;
    bool leading = true;
    for (char* c = name; *c; ++c) {
        const unsigned char byte = uint8(*c);
        if (leading && byte == ' ') {
            *c = '_';
            changed = true;
            continue;
        }
        leading = false;
        if (byte < 0x20 || byte >= 0x80 || std::strchr("/\\:*?\"><|'", byte)) {
            *c = '_';
            changed = true;
        }
    }
    // "." and ".." name the folder itself and its parent, never an item of their own.
    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) {
        for (char* c = name; *c; ++c)
            *c = '_';
        changed = true;
    }
    return changed;
}

// Only builds the path; whether the folder exists is not checked.
VstPath* getResourcesFolder(const char* pluginDirectory) {
    if (!pluginDirectory || !pluginDirectory[0]) return nullptr;
    auto* folder = new VstPath(pluginDirectory);
    if (folder->appendName("Resources")) return folder;
    folder->release();
    return nullptr;
}

// A non-null name wins over productName even when it is empty, and then the answer is null. The
// folder is created if needed, and the returned path ends with a slash.
VstPath* getApplicationSupportFolder(const char* productName, const char* name) {
    const char* folderName = name ? name : productName;
    if (!folderName || !folderName[0] || std::strlen(folderName) > size_t(VstPath::kMaxFileSpecName)) return nullptr;
    const std::string support = plat::getSpecialFolder(plat::kApplicationSupportFolder, true);
    if (support.empty()) return nullptr;
    auto* folder = new VstPath(support.c_str());
    if (folder->createSubFolder(folderName)) return folder;
    folder->release();
    return nullptr;
}
