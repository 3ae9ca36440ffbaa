/*
 * Moves key bindings and macros between a command manager and files. The calls that ask the user
 * for a path pass it on to the calls that work on a path; those open the stream, run an XML
 * archive over it and close it again. Import tries XML first and, for key commands, falls back to
 * the line-based text form on the same stream. Text parsing returns a result code instead of
 * showing an alert itself, so the alert can wait until the file is closed.
 */
#include "framework/edit/GKeyCommandFile.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlArchive.h"
#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GMacroCommand.h"
#include "framework/files/FFileSystem.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FPath.h"
#include "framework/files/FStream.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/application/UTranslator.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr const char* kMacroRoot = "MacroCommands";
constexpr const char* kHeader = "# Key Commands File";
constexpr const char* kVersionPrefix = "# Version:";
constexpr const char* kNotAKeyFile = "This is not a key commands file!";
constexpr const char* kWrongVersion = "Can not import this version of key commands file!";
constexpr size_t kMaxLine = 1023;
constexpr float kNewestVersion = 1.1f;

// Lines up to a line feed; a carriage return directly before it ends the text there, anywhere
// else it is an ordinary character. Longer lines are cut; the text ends at a NUL byte, as the
// C texts it is handled as.
class LineReader {
public:
    explicit LineReader(FStream& stream) : stream(stream) {}

    // False at the end of the data.
    bool next(std::string& line) {
        line.clear();
        bool any = false;
        bool cut = false;
        for (;;) {
            // Both positions start at 0, so the first pass fills the buffer. Characters left at
            // the end of the data still come out as a last line; only a call that gets no byte at
            // all answers false, which tells an empty line from the end.
            if (position == filled && !refill()) break;
            any = true;
            const char c = buffer[position++];
            if (c == '\n') break;
            // Keeps one character beyond the limit so that a carriage return there can still be
            // dropped: 1023 characters plus the line ending store 1024, lose the return and stay
            // whole. Once something was cut, the last character kept did not stand before the line
            // feed, and the resize below removes it.
            if (line.size() < kMaxLine + 1)
                line.push_back(c);
            else
                cut = true;
        }
        if (!any) return false;
        if (!line.empty() && line.back() == '\r' && !cut) line.pop_back();
        if (line.size() > kMaxLine) line.resize(kMaxLine);
        const size_t zero = line.find('\0');
        if (zero != std::string::npos) line.resize(zero);
        return true;
    }

private:
    bool refill() {
        FStreamer& streamer = stream;
        const int64 got = streamer.read(buffer.data(), int64(buffer.size()));
        position = 0;
        // A read error counts as the end of the data, like an empty read.
        filled = got > 0 ? size_t(got) : 0;
        return filled > 0;
    }

    FStream& stream;
    std::array<char, 4096> buffer{};
    size_t position = 0;
    size_t filled = 0;
};

bool beginsWith(const std::string& text, const char* prefix) {
    return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// "# Version: %f" read in the C locale; 0 when it does not read.
float versionOf(const std::string& line) {
    const char* text = line.c_str() + std::strlen(kVersionPrefix);
    // from_chars skips no blanks and accepts no plus sign, so both are passed over by hand. The
    // caller has checked the prefix, which keeps the starting offset inside the line.
    while (*text == ' ' || *text == '\t')
        text++;
    if (*text == '+') text++;
    float version = 0;
    const char* end = line.c_str() + line.size();
    if (std::from_chars(text, end, version).ec != std::errc()) return 0;
    return version;
}

// The pieces between double quotes, empty ones dropped.
std::vector<std::string> piecesOf(const std::string& line) {
    // The text between two quoted parts is a piece as well: "File" "Save" "Ctrl+S" gives File, a
    // blank, Save, a blank, Ctrl+S. Hence readText takes pieces 0, 2 and 4.
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= line.size()) {
        size_t quote = line.find('"', start);
        if (quote == std::string::npos) quote = line.size();
        if (quote > start) pieces.push_back(line.substr(start, quote - start));
        // Without a further quote this lands one past the size and ends the loop.
        start = quote + 1;
    }
    return pieces;
}

std::string rewrittenKey(std::string key, float version) {
    // Up to version 1.0 a bare sign means the key on the pad, so "/" turns into "Pad /"; in a
    // newer file "/" stays as it is.
    if (version <= 1.0f)
        for (const char* pad : {"/", "*", "-", "+", "."})
            if (key == pad) key = std::string("Pad ") + pad;
    // A text naming both Shift and an arrow is emptied whatever the version, which leaves the
    // command without a key.
    if (key.find("Arrow") != std::string::npos && key.find("Shift") != std::string::npos) key.clear();
    return key;
}

enum TextResult { kRead, kNotAKeyFileResult, kWrongVersionResult };

void report(TextResult result) {
    if (result == kNotAKeyFileResult) UAlert::inform(UTranslator::translate(kNotAKeyFile));
    if (result == kWrongVersionResult) UAlert::inform(UTranslator::translate(kWrongVersion));
}

TextResult readText(GCommandManager& manager, FStream& stream);

FFileSystem* fileSystem() {
    return FNFileSystem::getGlobalOrNative();
}

bool isOfType(FPath* path, const FFileType& type) {
    const char* name = path ? path->getName().str() : nullptr;
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    return dot && type.getExtension().compare(dot + 1, 1) == 0;
}

// The chosen path with a reference for the caller, and whether the macro type was chosen; null
// when cancelled.
FPath* choose(int32 mode, const char* title, bool withMacros, bool& macroType) {
    CmLinkedList types;
    // The list owns its entries, so it gets copies and not the static types themselves.
    types.setOwnership(CmContainer::kOwning);
    types.add(new FFileType(getKeyCommandsFileType()));
    // Second in the list, hence index 1 in the test of the chosen type.
    if (withMacros) types.add(new FFileType(getMacroCommandsFileType()));
    int32 typeIndex = -1;
    FPath* chosen = UFileSelector::choose(mode, UTranslator::translate(title), &types, nullptr, &typeIndex);
    // The type chosen in the dialog, or the one the file's name says.
    if (chosen) macroType = withMacros && (typeIndex == 1 || isOfType(chosen, getMacroCommandsFileType()));
    return chosen;
}

} // namespace

const FFileType& getKeyCommandsFileType() {
    // Built on the first call, so code that runs during static initialisation can use it too.
    static const FFileType type("Key Commands File", "TEXT", "key", "key");
    return type;
}

const FFileType& getMacroCommandsFileType() {
    static const FFileType type("Macro Commands File", "TEXT", "mac", "mac");
    return type;
}

bool readKeyCommandsText(GCommandManager& manager, FStream& stream) {
    const TextResult result = readText(manager, stream);
    report(result);
    return result == kRead;
}

namespace {

TextResult readText(GCommandManager& manager, FStream& stream) {
    LineReader reader(stream);
    std::string line;
    // The first line is passed over whatever it holds; the second must begin with the header.
    if (!reader.next(line) || !reader.next(line) || !beginsWith(line, kHeader)) return kNotAKeyFileResult;
    float version = 0;
    const bool more = reader.next(line);
    if (more && beginsWith(line, kVersionPrefix)) version = versionOf(line);
    // Written as a negation so that NaN is refused along with 0, the value for a missing or
    // unreadable version line. "1.1" parses to the same float as the limit and passes.
    if (!(version > 0 && version <= kNewestVersion)) return kWrongVersionResult;

    std::string category, name, keyText;
    bool cleared = false;
    while (reader.next(line)) {
        if (!line.empty() && line[0] == '#') continue;
        const std::vector<std::string> pieces = piecesOf(line);
        if (!pieces.empty()) {
            category = pieces[0];
            name.clear();
        }
        if (pieces.size() > 2) {
            name = pieces[2];
            // With fewer than five pieces the key stays empty, so the command does not inherit the
            // key of the line before.
            keyText.clear();
        }
        if (pieces.size() > 4) keyText = pieces[4][0] == '\r' || pieces[4][0] == '\n' ? "" : pieces[4];
        GCommand* command = manager.findCommand(category.c_str(), name.c_str());
        if (!command) continue;
        // The old bindings go only when the first known command turns up, so a file that names
        // none leaves the manager's bindings as they were.
        if (!cleared) {
            manager.clearKeyCommands();
            cleared = true;
        }
        UKeyCode key;
        key.fromString(rewrittenKey(keyText, version).c_str(), false);
        // The key is taken from an earlier holder before this command gets it; an empty key has no
        // holder to look for.
        if (!key.isEmpty()) manager.removeKeyCommandByKey(key);
        manager.addKeyCommand(category.c_str(), name.c_str(), key);
        manager.setMenuShortcut(command, key);
    }
    return kRead;
}

} // namespace

bool importKeyCommandsFile(GCommandManager& manager, FPath* path, bool macroType) {
    FFileSystem* files = fileSystem();
    FStream* stream = path ? files->openRead(path, FFileSystem::kModeRead, nullptr) : nullptr;
    if (!stream) return false;
    auto* attributes = new FAttributes;
    bool loaded = false;
    if (macroType) {
        FXmlArchive archive(stream, false);
        // Macros have no text form to fall back on, so a failed read is final and shows no alert
        // here.
        loaded = archive.readAttributes(kMacroRoot, *attributes) && manager.loadAttributes(*attributes);
        files->closeStream(stream);
        attributes->release();
        return loaded;
    }
    {
        FXmlArchive archive(stream, false);
        loaded = archive.readAttributes(GCommandManager::kKeyCommandsRoot, *attributes) &&
                 manager.loadAttributes(*attributes);
    }
    attributes->release();
    if (loaded) {
        files->closeStream(stream);
        return true;
    }
    // The archive has moved the stream, so the text form starts over from position 0. A stream
    // that can't go back there is reported as not being a key commands file.
    const TextResult result = stream->seek(0, 0) == 0 ? readText(manager, *stream) : kNotAKeyFileResult;
    files->closeStream(stream);
    report(result); // after the file has been closed
    return result == kRead;
}

bool exportKeyCommandsFile(GCommandManager& manager, FPath* path, bool macroType) {
    FFileSystem* files = fileSystem();
    FStream* stream = path ? files->openWrite(path, FFileSystem::kModeWrite, nullptr) : nullptr;
    if (!stream) return false;
    auto* attributes = new FAttributes;
    bool written = false;
    {
        FXmlArchive archive(stream, true);
        if (macroType) {
            manager.storeMacros(*attributes);
            written = archive.writeAttributes(kMacroRoot, *attributes);
        } else {
            manager.storeAttributes(*attributes);
            written = archive.writeAttributes(GCommandManager::kKeyCommandsRoot, *attributes);
        }
    }
    attributes->release();
    files->closeStream(stream);
    return written;
}

bool importKeyCommands(GCommandManager& manager) {
    bool macroType = false;
    FPath* path = choose(UFileSelector::kOpen, "Import Key Commands", true, macroType);
    if (!path) return false;
    const bool loaded = importKeyCommandsFile(manager, path, macroType);
    path->release();
    return loaded;
}

bool exportKeyCommands(GCommandManager& manager) {
    bool macroType = false;
    // The macro type is offered only when the manager has a macro category; import offers it
    // always.
    FPath* path = choose(UFileSelector::kSave, "Export Key Commands",
                         manager.findCategory(GMacroCommand::kCategory) != nullptr, macroType);
    if (!path) return false;
    const bool written = exportKeyCommandsFile(manager, path, macroType);
    path->release();
    return written;
}
