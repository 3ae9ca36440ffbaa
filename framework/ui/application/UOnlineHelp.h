#pragma once

#include "framework/files/FNPath.h"
#include "framework/object/CmObject.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class FStream;

// The program's online help: a map from help topics to pages of its help book, read from
// "help map.txt", and its PDF manuals. One global object once the map has been loaded; every
// help request does nothing before.
class UOnlineHelp : public CmObject {
    CM_DECLARE_CLASS(UOnlineHelp, CmObject)
    CM_DECLARE_CLONE(UOnlineHelp)
public:
    // Topics and values (with their section prefix) hold at most this many characters.
    static constexpr size_t kMaxText = 255;

    UOnlineHelp() = default;
    // Shares the map; copies the folder and the sections.
    UOnlineHelp(const UOnlineHelp& other) = default;
    UOnlineHelp& operator=(const UOnlineHelp&) = delete;

    // Loads or reloads "help map.txt" from the "Help" folder of Contents, creating the global
    // object first. False when the file is missing or a value held a second colon.
    static bool loadHelpMap();
    // The manual "documentation/<name>[_<code>].pdf" of Contents, falling back to the name
    // without language code; the alert of a missing manual and false when neither exists.
    static bool openManual(const char* name);
    static void showManualNotFound(FPath& path);
    static UOnlineHelp* getGlobal() { return global; }
    // Replaces the global object (retained), releasing the one before; null removes it.
    static void setGlobal(UOnlineHelp* help);
    // The help asked for a topic (F1 in a window); false without online help. The topics asked
    // are recorded.
    static bool showTopic(const char* topic);
    static const std::vector<std::string>& getShownTopics() { return shownTopics; }
    // The shut-down hook: releases the global object.
    static bool terminate();

    // Opens the page of the topic; Shift-Option-Command shows the topic text instead. True when
    // a page was opened, the topic shown, or the topic is "index".
    bool showHelp(const char* topic);

    // Parses a help map into a fresh map, sections appending to those read before; false when
    // a second colon stopped the reading.
    bool parseHelpMap(FStream& stream);

    // The stored value of a topic ("[n]" prefix included); null when the topic is not mapped.
    const char* lookup(const char* topic) const;
    int32 getSectionCount() const { return int32(sections.size()); }
    const char* getSection(int32 index) const;
    const FNPath& getHelpFolder() const { return helpFolder; }

private:
    using Map = std::map<std::string, std::string>;

    static UOnlineHelp* global;
    static std::vector<std::string> shownTopics;

    FNPath helpFolder{FPath::kFolder};
    std::shared_ptr<Map> map;
    std::vector<std::string> sections;
};
