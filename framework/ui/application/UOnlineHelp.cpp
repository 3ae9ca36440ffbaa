/*
 * Turns help topics into pages of the program's help book and opens them, and opens PDF manuals by
 * name. loadHelpMap makes the global help if there is none and has parseHelpMap fill its sections
 * and its map from topic to "[section]page". showTopic records the topic and passes it to the
 * global's showHelp, which looks it up, finds the book's folder and opens the page. Until a map
 * with at least one section has been loaded, showHelp only reports that the manual is missing.
 * openManual does not use the map; it tries file names in the documentation folder.
 */
#include "framework/ui/application/UOnlineHelp.h"

#include "framework/attributes/FXmlParser.h"
#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FStream.h"
#include "framework/foundation/FTerminator.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/ULanguage.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/menus/UKeyCode.h"
#include "platform/PlatOpen.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Owns one reference to the help it points to; setGlobal and terminate give it back.
UOnlineHelp* UOnlineHelp::global = nullptr;
std::vector<std::string> UOnlineHelp::shownTopics;

namespace {

FTerminator helpTerminator(UOnlineHelp::terminate, "UOnlineHelp");

constexpr const char* kNotFound = "Could not find the manual !\n";

const FFileType& pdfType() {
    // Built on first use, so it does not depend on the order in which static objects are made.
    static const FFileType type("PDF File", "PDF ", "pdf", "pdf", "pdf");
    return type;
}

// Reads the string after the key "CFBundleHelpBookName" of an Info.plist.
class HelpBookNameReader : public FXmlParser {
public:
    using FXmlParser::FXmlParser;
    bool found = false;
    std::string name;

protected:
    // Text is collected afresh for each element, and a non-empty current marks that one is open.
    bool startElement(const char* element, const CmArray&, bool, void*) override {
        current = element;
        text.clear();
        return true;
    }
    bool endElement(const char* element, void*) override {
        // For a key CFBundleHelpBookName followed by a string "My Help", the end of the key sets
        // keyMatched and the end of the string stores the name. A value of another type in between
        // cancels the match, and once a name is found later strings are ignored.
        if (std::strcmp(element, "key") == 0) {
            keyMatched = text == "CFBundleHelpBookName";
        } else if (keyMatched && !found && std::strcmp(element, "string") == 0) {
            found = true;
            name = text;
        } else if (std::strcmp(element, "dict") != 0 && std::strcmp(element, "plist") != 0) {
            keyMatched = false;
        }
        // Without this, the white space between elements would be added to text.
        current.clear();
        return true;
    }
    void characters(const char* part, int32 length, void*) override {
        // Appends, so that text delivered in several parts stays whole.
        if (!current.empty() && length > 0) text.append(part, size_t(length));
    }

private:
    std::string current;
    std::string text;
    bool keyMatched = false;
};

// The Contents folder with names descended into it.
FNPath contentsChild(const char* folder) {
    FNPath path(UController::getContentsPath());
    path.descend(folder, FPath::kFolder);
    return path;
}

std::string nativeText(const FNPath& path) {
    char buffer[FNPath::kMaxNativePath];
    return path.getNativePath(buffer) ? std::string(buffer) : std::string();
}

// The help book's name: the bundle's Info.plist value, or "<program> Help" without an Info.plist.
bool helpBookName(std::string& out) {
    FNPath plist(UController::getContentsPath());
    plist.descend("Info.plist", FPath::kFile);
    FNFileSystem& files = FNFileSystem::getNative();
    // The fallback name is for a missing Info.plist only: one that cannot be opened, or that lacks
    // the key, makes the function fail.
    if (files.exists(&plist)) {
        FStream* stream = files.openRead(&plist, 1, nullptr);
        if (!stream) return false;
        HelpBookNameReader reader(stream);
        reader.parse();
        files.closeStream(stream);
        if (!reader.found) return false;
        out = reader.name;
        return true;
    }
    const UController* controller = UController::getController();
    out = std::string(controller ? controller->getApplicationName() : "") + " Help";
    return true;
}

} // namespace

void UOnlineHelp::setGlobal(UOnlineHelp* help) {
    if (help == global) return;
    // The new help gets its reference before the old one loses its own, in case the old one was
    // keeping the new one alive.
    if (help) help->addRef();
    if (global) global->release();
    global = help;
}

bool UOnlineHelp::showTopic(const char* topic) {
    if (!global || !topic) return false;
    shownTopics.emplace_back(topic);
    global->showHelp(topic);
    // True means the topic was handed on; the result of showHelp is not reported.
    return true;
}

bool UOnlineHelp::terminate() {
    if (global) global->release();
    // With the pointer cleared, a second call releases nothing and showTopic answers false.
    global = nullptr;
    return true;
}

const char* UOnlineHelp::lookup(const char* topic) const {
    if (!map || !topic) return nullptr;
    const auto it = map->find(topic);
    // The text belongs to the map, so the pointer must not be kept beyond the next parseHelpMap,
    // which replaces the map.
    return it == map->end() ? nullptr : it->second.c_str();
}

const char* UOnlineHelp::getSection(int32 index) const {
    return index >= 0 && index < getSectionCount() ? sections[size_t(index)].c_str() : nullptr;
}

bool UOnlineHelp::loadHelpMap() {
    FNPath path(UController::getContentsPath());
    path.descend("Help", FPath::kFolder);
    path.descend("help map.txt", FPath::kFile);
    // Made before the file is opened, so a global help exists even when the map is missing. The
    // reference from new is the one global owns.
    if (!global) global = new UOnlineHelp;
    FNFileSystem& files = FNFileSystem::getNative();
    FStream* stream = files.openRead(&path, 1, nullptr);
    if (!stream) return false;
    global->helpFolder.assign(path);
    // Drops the file name, leaving the folder that contains the map.
    global->helpFolder.ascend();
    const bool ok = global->parseHelpMap(*stream);
    files.closeStream(stream);
    return ok;
}

// Reads lines of the form "topic: page", grouped under "<section>" headings, one byte at a time.
// With "<Basics>" as the first heading, the line "intro : a.html" stores "[0]a.html" under
// "intro". Lines starting with "//" are skipped, and so are lines without a colon or without a
// page.
bool UOnlineHelp::parseHelpMap(FStream& stream) {
    map = std::make_shared<Map>();
    enum class State { kLineStart, kTopic, kValueWait, kValue, kComment };
    State state = State::kLineStart;
    std::string prefix, topic, value;
    // Spaces are only counted until another character follows, so those inside a text are kept and
    // those at its end are dropped: "a b " becomes "a b".
    size_t pendingSpaces = 0;
    bool angle = false;
    bool slashPending = false;
    // A topic or value longer than kMaxText drops its line.
    auto append = [&](std::string& text, char c) {
        if (text.size() + pendingSpaces + 1 > kMaxText) {
            state = State::kComment;
            return;
        }
        text.append(pendingSpaces, ' ');
        text.push_back(c);
        pendingSpaces = 0;
    };
    auto startTopic = [&](char first) {
        topic.clear();
        value.clear();
        pendingSpaces = 0;
        angle = first == '<';
        topic.push_back(first);
        state = State::kTopic;
    };

    uint8 chunk[4096];
    bool atEnd = false;
    while (!atEnd) {
        int32 got = 0;
        // The zero byte put in here runs through the states like any other, which stores a last
        // line that has no line break.
        if (stream.read(chunk, int32(sizeof(chunk)), &got) != 0 || got <= 0) {
            // The end of the file counts once as a last byte 0.
            got = 1;
            chunk[0] = 0;
            atEnd = true;
        }
        for (int32 i = 0; i < got; ++i) {
            const char c = char(chunk[i]);
            // A byte 0 inside the file ends its line like the end of the file.
            const bool lineEnd = c == '\r' || c == '\n' || c == 0;
            // A slash at the start of a line needs the next byte to be understood. Keeping it in a
            // flag lets the two bytes fall into different chunks.
            if (slashPending) {
                slashPending = false;
                if (c == '/') {
                    state = State::kComment;
                } else if (!lineEnd) {
                    startTopic('/');
                    append(topic, c);
                }
                continue;
            }
            switch (state) {
            case State::kLineStart:
                // Also swallows the second byte of a CR LF pair, since the first has already ended
                // the line.
                if (lineEnd || c == ' ') break;
                if (c == '/')
                    slashPending = true;
                else
                    startTopic(c);
                break;
            case State::kTopic:
                if (angle && c == '>') {
                    prefix.assign(1, '[');
                    prefix += std::to_string(sections.size());
                    prefix += ']';
                    // The first character is the "<" that startTopic stored.
                    sections.push_back(topic.substr(1));
                    angle = false;
                    // Back to the line start without waiting for a line end, so an entry may
                    // follow the heading on the same line.
                    state = State::kLineStart;
                } else if (c == ':') {
                    pendingSpaces = 0;
                    state = State::kValueWait;
                } else if (c == ' ') {
                    ++pendingSpaces;
                } else if (lineEnd) {
                    state = State::kLineStart;
                } else {
                    append(topic, c);
                }
                break;
            case State::kValueWait:
                if (lineEnd) {
                    state = State::kLineStart;
                } else if (c != ' ') {
                    value = prefix;
                    pendingSpaces = 0;
                    // Must come before append, which may switch the state to kComment for a text
                    // that is too long; set afterwards, it would undo that.
                    state = State::kValue;
                    append(value, c);
                }
                break;
            case State::kValue:
                // A second colon ends the whole parse with false; the entries stored before it
                // stay in the map.
                if (c == ':') return false;
                if (c == ' ') {
                    ++pendingSpaces;
                } else if (lineEnd) {
                    // emplace does not overwrite, so the first of several lines with the same
                    // topic counts.
                    if (!topic.empty() && !value.empty()) map->emplace(topic, value);
                    pendingSpaces = 0;
                    state = State::kLineStart;
                } else {
                    append(value, c);
                }
                break;
            case State::kComment:
                if (lineEnd) state = State::kLineStart;
                break;
            }
        }
    }
    return true;
}

bool UOnlineHelp::showHelp(const char* topic) {
    if (!topic) return false;
    UController* controller = UController::getController();
    constexpr int32 kShowTopic = UKeyCode::kShift | UKeyCode::kOption | UKeyCode::kCommand;
    // With Shift, Option and Command all held, the topic's own name is shown in place of its page.
    if (controller && (controller->getModifiers() & kShowTopic) == kShowTopic) {
        UAlert::inform(topic);
        return true;
    }
    if (sections.empty()) {
        UAlert::inform(UTranslator::translate(kNotFound));
        return false;
    }
    const char* value = lookup(topic);
    int32 section = 0;
    const char* page = value;
    if (value && value[0] == '[') {
        const char* close = std::strchr(value, ']');
        if (close) {
            // For "[1]a.html" strtol stops at the bracket and gives 1, and the page becomes
            // "a.html". A number past the end is cut to the last section: with two sections, 7
            // becomes 1.
            section = int32(std::strtol(value + 1, nullptr, 10));
            if (section < 0) section = 0;
            if (section >= getSectionCount()) section = getSectionCount() - 1;
            page = close + 1;
        }
    }
    if (section < 0 || section >= getSectionCount()) return false;
    std::string book;
    if (!helpBookName(book)) return false;
    FNPath folder = contentsChild("Resources");
    folder.descend(book.c_str(), FPath::kFolder);
    const std::string bookFolder = nativeText(folder);
    if (bookFolder.empty()) return false;
    // A mapped topic wins over the special names below, so a map entry "toc" opens its own page.
    if (value) return plat::openUrl((bookFolder + "/pgs/" + page).c_str());
    if (std::strcmp(topic, "toc") == 0) {
        // The book's start page, else the book itself.
        FNPath start(folder);
        start.descend("index.html", FPath::kFile);
        return plat::openUrl(FNFileSystem::getNative().exists(&start) ? nativeText(start).c_str() : bookFolder.c_str());
    }
    // With no map entry, "index" answers true without opening anything and other topics answer
    // false.
    return std::strcmp(topic, "index") == 0;
}

bool UOnlineHelp::openManual(const char* name) {
    if (!name || !name[0]) return false;
    ULanguage& language = ULanguage::get();
    const char* code = language.getLanguageCode(language.getLanguage());
    // English has no suffix. For German and the name "Manual", "Manual_de" is tried first and then
    // "Manual".
    const bool withCode = code && code[0] && std::strcmp(code, "us") != 0;
    FNFileSystem& files = FNFileSystem::getNative();
    FNPath path;
    // Leaves path at the file tried last, which is the one opened on success or named in the alert
    // on failure.
    auto tryName = [&](const std::string& fileName) {
        path = contentsChild("documentation");
        path.descend(fileName.c_str(), FPath::kFile);
        path.setFileType(pdfType());
        path.appendExtension(false);
        return files.exists(&path);
    };
    bool found = withCode && tryName(std::string(name) + "_" + code);
    if (!found) found = tryName(name);
    if (!found) {
        showManualNotFound(path);
        return false;
    }
    const std::string text = nativeText(path);
    return !text.empty() && plat::openUrl(text.c_str());
}

void UOnlineHelp::showManualNotFound(FPath& path) {
    FTypes::String full;
    path.getFullPath(full);
    // The untranslated message ends in a line break, which puts the path on a line of its own.
    const std::string message = std::string(UTranslator::translate(kNotFound)) + full.str();
    UAlert::inform(message.c_str());
}
