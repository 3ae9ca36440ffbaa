#include "sampler/files/SamplerHelpers.h"

#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "platform/PlatClipboard.h"
#include "platform/PlatFolders.h"
#include "platform/PlatLanguage.h"
#include "platform/PlatOpen.h"
#include "platform/PlatSpecialFolders.h"
#include "platform/PlatVolume.h"
#include "sampler/files/IVstFileSystem.h"
#include "sampler/files/VstPath.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

const char* skipBlanks(const char* c) {
    while (*c == ' ')
        ++c;
    return c;
}

// The note of an octave read at text: a digit 0-8, or -1 / -2; -1 when none is there.
int32 octaveNote(const char* text, int32 semitone) {
    if (*text >= '0' && *text <= '8') return std::min(semitone + 12 * (*text - '0' + 2), 127);
    if (*text == '-' && text[1] == '1') return semitone + 12;
    if (*text == '-' && text[1] == '2') return semitone;
    return -1;
}

} // namespace

// --- note names ---

void getNoteName(int32 note, char* out) {
    static const char* const names[12] = {"C ", "C#", "D ", "D#", "E ", "F ", "F#", "G ", "G#", "A ", "A#", "B"};
    if (!out) return;
    if (note < 0)
        std::snprintf(out, size_t(kNoteNameSize), "?");
    else
        std::snprintf(out, size_t(kNoteNameSize), "%s%2d", names[note % 12], note / 12 - 2);
}

int32 parseNoteName(const char* text) {
    if (!text || !text[0]) return -1;
    if (isDigit(text[0])) {
        const size_t length = std::strlen(text);
        if (length > 3) return -1;
        int32 value = 0;
        for (size_t i = 0; i < length; ++i) {
            if (!isDigit(text[i])) return -1;
            value = value * 10 + (text[i] - '0');
        }
        return value > 127 ? -1 : value;
    }
    // a to g; anything else is B, the German H.
    static const int32 bases[7] = {33, 35, 24, 26, 28, 29, 31};
    const char letter = lowerCase(text[0]);
    int32 base = letter >= 'a' && letter <= 'g' ? bases[letter - 'a'] : 35;
    const char* c = skipBlanks(text + 1);
    if (*c == '#' || *c == 'b') {
        base += *c == '#' ? 1 : -1;
        c = skipBlanks(c + 1);
    }
    if (*c == '-') {
        c = skipBlanks(c + 1);
        if (*c == '1') return base - 12;
        if (*c == '2') return base >= 24 ? base - 24 : 0;
        return 0;
    }
    if (*c >= '0' && *c <= '8') return std::min(base + 12 * (*c - '0'), 127);
    return base;
}

int32 parseNoteInName(const char* text, bool numeric) {
    if (!text || !text[0]) return -1;
    if (numeric) {
        const char* c = text;
        while (*c && !isDigit(*c))
            ++c;
        int32 value = 0;
        while (isDigit(*c) && value <= 127)
            value = value * 10 + (*c++ - '0');
        return value >= 1 && value <= 127 ? value : -1;
    }
    static const int32 semitones[7] = {9, 11, 0, 2, 4, 5, 7};
    const size_t length = std::strlen(text);
    for (size_t i = 0; i + 1 < length; ++i) {
        const char letter = lowerCase(text[i]);
        if (letter < 'a' || letter > 'g') continue;
        int32 semitone = semitones[letter - 'a'];
        const char next = text[i + 1];
        const char* octave = text + i + 1;
        if (next == '#' && letter != 'e' && letter != 'b') {
            ++semitone;
            ++octave;
        } else if (next == 'b' && letter != 'c' && letter != 'f') {
            --semitone;
            ++octave;
        } else if (next == '_' && i > 0 && text[i - 1] == '_') {
            ++octave;
            if (*octave == ' ') ++octave;
        } else if (*octave == ' ') {
            ++octave;
        }
        const int32 note = octaveNote(octave, semitone);
        if (note >= 0) return note;
    }
    return -1;
}

// --- text and numbers ---

void formatByteSize(char* out, double bytes) {
    static const char* const units[3] = {"Bytes", "KB", "MB"};
    if (!out) return;
    double value = std::isfinite(bytes) && bytes > 0 ? bytes : 0;
    int32 divisions = 0;
    while (value > 1024 && divisions < 3) {
        value /= 1024;
        ++divisions;
    }
    if (divisions < 3) {
        // At most 1024 here.
        std::snprintf(out, size_t(kByteSizeTextSize), "%d %s", int32(value + 0.5), units[divisions]);
        return;
    }
    // The decimal point is '.' whatever locale the host has set.
    char* end = out + kByteSizeTextSize - 4;
    const auto result = std::to_chars(out, end, value, std::chars_format::fixed, 2);
    char* at = result.ec == std::errc() ? result.ptr : out;
    std::memcpy(at, " GB", 4);
}

bool formatVersion(int32 major, int32 minor, int32 release, int32 build, int32 stage, char* out, int32 size) {
    static const char* const stages[5] = {"Release", "Alpha", "Beta", "RC", "PreRelease"};
    if (!out || size < 1) return false;
    if (stage < 0 || stage > 4) {
        out[0] = 0;
        return false;
    }
    if (stage == 0)
        std::snprintf(out, size_t(size), "%d.%d.%d.%d", major, minor, release, build);
    else
        std::snprintf(out, size_t(size), "%d.%d.%d.%d %s", major, minor, release, build, stages[stage]);
    return true;
}

uint32 packVersion(int32 major, int32 minor, int32 release, int32 build, int32 stage) {
    return (uint32(stage) & 0x7) << 29 | (uint32(major) & 0x1F) << 24 | (uint32(minor) & 0xFF) << 16 |
           (uint32(release) & 0xFF) << 8 | (uint32(build) & 0xFF);
}

// --- clipboard ---

void clearClipboard() {
    plat::clearClipboard();
}

bool putClipboardText(const char* text) {
    if (!text || !text[0]) return false;
    const size_t length = std::strlen(text);
    if (length > size_t(INT32_MAX)) return false;
    return plat::setClipboardText(text, length);
}

int32 getClipboardText(char** out) {
    if (!out) return 0;
    *out = nullptr;
    std::string text;
    if (!plat::getClipboardText(text) || text.empty() || text.size() > size_t(INT32_MAX)) return 0;
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) return 0;
    std::memcpy(copy, text.data(), text.size());
    copy[text.size()] = 0;
    *out = copy;
    return int32(text.size());
}

bool hasClipboardText() {
    // Only a text that getClipboardText hands out counts.
    std::string text;
    return plat::getClipboardText(text) && !text.empty() && text.size() <= size_t(INT32_MAX);
}

// --- files and URLs ---

bool openURL(const char* url) {
    return plat::openUrl(url);
}

bool openFileURL(const VstPath* path) {
    if (!path || path->isEmpty()) return false;
    std::string text = path->getPath();
    std::replace(text.begin(), text.end(), '\\', '/');
    const std::string url = plat::makeFileUrl(text.c_str(), text.back() == '/');
    return !url.empty() && plat::openUrl(url.c_str());
}

namespace {

const char* languageFolder(const std::string& code) {
    static const struct {
        const char* code;
        const char* folder;
    } folders[] = {{"de", "deu"}, {"fr", "fra"}, {"it", "ita"}, {"es", "esp"}, {"nl", "dut"}};
    for (const auto& entry : folders)
        if (code == entry.code) return entry.folder;
    return "eng";
}

bool openDocumentationIn(const char* fileName, const char* folder, bool outermost) {
    const std::string contents = plat::getBaseFolder(plat::kContentsFolder);
    if (contents.empty()) return false;
    VstPath path(contents.c_str());
    if (!path.appendName("Documentation") || !path.appendName(folder) || !path.appendName(fileName)) return false;
    if (path.exists()) return openFileURL(&path);
    if (outermost && openDocumentationIn(fileName, "eng", false)) return true;
    // Up from Documentation/<folder>/fileName to Documentation/.
    if (!path.removeLastComponent() || !path.appendName(fileName)) return false;
    return path.exists() && openFileURL(&path);
}

} // namespace

bool openDocumentation(const char* fileName, const char* language) {
    if (!fileName || !fileName[0]) return false;
    if (language && language[0]) return openDocumentationIn(fileName, language, true);
    return openDocumentationIn(fileName, languageFolder(plat::getUserLanguageCode()), true);
}

bool getPreferencesFolderPath(char* out, int32 size) {
    if (!out || size < 1) return false;
    out[0] = 0;
    std::string folder = plat::getSpecialFolder(plat::kPreferencesSpecialFolder, false);
    if (folder.empty()) return false;
    if (folder.back() != '/') folder += '/';
    if (folder.size() >= size_t(size)) return false;
    std::memcpy(out, folder.c_str(), folder.size() + 1);
    return true;
}

bool getVolumeFreeBytes(const VstPath* path, int64* out) {
    if (!out) return false;
    uint64 free = 0;
    if (!path || path->isEmpty() || !plat::getVolumeFreeBytes(path->getPath(), free)) {
        *out = 2147483647;
        return false;
    }
    *out = free > uint64(INT64_MAX) ? INT64_MAX : int64(free);
    return true;
}

bool deleteFile(const VstPath* path) {
    if (!path || path->isEmpty()) return false;
    FNPath native(path->getPath(), FPath::kFile);
    return FNFileSystem::getNative().remove(&native);
}

bool copyVstFile(const VstPath* source, const VstPath* destination, int32 flags, IVstCopyProgress* progress) {
    if (!source || !destination) return false;
    return IVstFileSystem::getGlobal()->copyFile(*source, *destination, flags, progress);
}

bool isFreeToWrite(const VstPath* path, bool folder) {
    if (!path || path->isEmpty()) return false;
    if (path->isUrl()) return true;
    std::string text(path->getPath());
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    struct stat status {};
    if (lstat(text.c_str(), &status) != 0) return errno == ENOENT;
    return folder ? S_ISDIR(status.st_mode) : S_ISREG(status.st_mode) && status.st_nlink == 1;
}

// --- memory and time ---

void compactMemory() {}

double getUpTimeNanoseconds() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return double(std::chrono::duration_cast<std::chrono::nanoseconds>(since).count());
}
