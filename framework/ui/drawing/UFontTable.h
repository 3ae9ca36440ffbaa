#pragma once

#include "framework/ui/drawing/UFont.h"

#include <vector>

class GAction;
class UStringListValue;

// Decides which fonts a font list shows.
class IFontFilter {
public:
    virtual ~IFontFilter() = default;
    virtual bool acceptsFont(const UFontDesc* font) = 0;
};

// The program's list of installed fonts, sorted by name, with the default font ("Lucida Grande",
// "Osaka" for Japanese users) and the recently used fonts of the font menus. One process-wide
// table, made on first use.
class UFontTable : public CmObject {
    CM_DECLARE_CLASS(UFontTable, CmObject)
public:
    UFontTable();
    UFontTable(const UFontTable&) = delete;
    UFontTable& operator=(const UFontTable&) = delete;
    ~UFontTable() override;

    static UFontTable* getInstance();
    static bool deleteInstance();

    // Null when no font is installed.
    const UFontDesc* getDefaultFont() const { return defaultFont; }
    // An installed name ignoring case, else the first installed name that occurs inside the given
    // one, ignoring case; null when none.
    const UFontDesc* findFont(const char* name) const;
    // Byte for byte; -1 for none, null or empty.
    int32 indexOfFont(const char* name) const;
    int32 getFontCount() const { return int32(installed.size()); }
    const UFontDesc* getFontAt(int32 index) const;
    // The installed font whose name is the action's name, for actions of the category "Text Font".
    const UFontDesc* findFontForAction(const GAction* action) const;

    const std::vector<UFontDesc*>& getRecentFonts() const { return recent; }
    int32 getRecentFontCount() const { return int32(recent.size()); }
    const UFontDesc* getRecentFontAt(int32 index) const;
    bool isRecentFontAt(int32 index, const char* name) const;
    void clearRecentFonts();
    // Appends the font (a copy of the default when null) unless a font of that name is there,
    // telling the dependents; the index of the font of that name.
    int32 addRecent(const UFontDesc* font);
    // The installed font of the font's name, or a new description of it; 0 for no name.
    int32 addRecentFont(const UFont& font);
    int32 addRecentFontName(const char* name);
    // The installed recent fonts, "~-~" when the list has a maximum, then every installed font.
    bool fillFontList(UStringListValue* list, IFontFilter* filter) const;

    // The name record of a font that best fits the wanted platform, script and language (-1 for
    // any; a script needs a platform): records that fit win, then Macintosh before Unicode names,
    // then the script and language order. The chosen record's index, platform, script and
    // language are written back; the name is copied when a buffer or a length is given.
    // 0, -50 for a script without platform, -1 for a font without name records.
    static int32 findFontName(int32 fontId, int32 nameCode, int32& platform, int32& script, int32& language,
                              int32 bufferSize, char* buffer, int32* length, int32* index);

private:
    void loadFonts();

    std::vector<UFontDesc*> installed;
    std::vector<UFontDesc*> recent;
    const UFontDesc* defaultFont = nullptr;
};
