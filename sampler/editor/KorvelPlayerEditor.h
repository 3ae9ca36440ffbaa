#pragma once

#include "framework/edit/GCommandManager.h"
#include "sampler/editor/KorvelEditor.h"

class ArchiveInfoCache;
class BrowserNode;
class UMenu;
class VstSamplerPatch;

// The player edition's editor: the sampler's editor with its one page, a main menu of its own,
// the "Player" commands and the buttons of its options, content and outputs dialogs.
class KorvelPlayerEditor : public KorvelEditor {
    CM_DECLARE_CLASS(KorvelPlayerEditor, KorvelEditor)
public:
    enum : int32 { kShowOptionsTag = 500, kAboutContentTag = 501, kOutputsEditTag = 502 };
    // The tag of the description's link items in the main menu.
    static constexpr int32 kLinkItemTag = 100;
    // The player's page inside the editor's window.
    static constexpr int32 kPageWidth = 769, kPageHeight = 460;
    static constexpr const char* kCategory = "Player";
    static constexpr const char* kPlayerGroup = "Player";
    static constexpr const char* kShowCategoriesKey = "showContentCategories";
    // The window's content: the player's page with its 16 parts.
    static constexpr const char* kWindowTemplate = "playerEditor";
    // The editor's web pages: settings of this edition.
    static constexpr const char* kWebsiteAddress = "https://www.morvantic.example/korvelplayer";
    static constexpr const char* kAssociationAddress = "www.imsta.org";

    explicit KorvelPlayerEditor(VstSampler* plugIn);
    ~KorvelPlayerEditor() override;
    KorvelPlayerEditor(const KorvelPlayerEditor&) = delete;
    KorvelPlayerEditor& operator=(const KorvelPlayerEditor&) = delete;

    // Takes the archive-info cache, initialises "Player" / "showContentCategories" from the skin,
    // builds the editor with the player's global and options pages, mounts the stored archives and
    // adds the three dialog values; true.
    bool setUp();
    bool isSetUp() const { return setUpDone; }

    // The window shows the player's page and no page switch leaves it (the shipped editor); off,
    // the editor's seven pages from the macro page on, as the editor's own tests drive them.
    void setPlayerPageOnly(bool state);
    bool isPlayerPageOnly() const { return playerPageOnly; }
    const char* getWindowTemplate() const override;
    // "playerBackground": the page's fill in the scheme's "playerBack" (light grey without it),
    // as the editor's window lets the host's show through; else the editor's views.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    bool showsPage(int32 page) const override { return !playerPageOnly || page == kGlobalPage; }
    static void getDefaultSize(URect& rect) { rect = URect(0, 0, kPageWidth, kPageHeight); }

    // The main menu, popped up at the mouse.
    void showMainMenu();
    // A new menu of the main menu's items (the caller releases it).
    UMenu* buildMainMenu();
    // The "Player" commands, then the editor's own.
    bool performCommand(const char* category, const char* name) override;
    // The mounted content archives, or the alert that none is mounted.
    void showContentInformation();
    // 500 and 502 run the options and outputs dialogs, 501 the content information.
    void update(CmObject* sender, int32 message) override;
    using KorvelEditor::update;
    // Link items open the description's link of their title.
    int32 menuItemSelected(UMenuItem* item) override;
    ArchiveInfoCache* getArchiveInfoCache() const { return archiveInfo; }

protected:
    // The player's own "global" and "options" pages; the editor's others.
    VsEditorController* makePage(const char* name) override;
    void pagesMadeForEdition() override;

private:
    ArchiveInfoCache* archiveInfo = nullptr;
    bool setUpDone = false;
    bool playerPageOnly = true;
};

// The player's key-command table, which replaces every command of the global manager.
const GKeyCommandEntry* getPlayerKeyCommands(int32& count);
// Every command and key command of the manager replaced by the table; true. The start-up
// hook "KorvelPlayerCommands" that runs it follows the editor shell's own key commands.
bool installPlayerKeyCommands(GCommandManager& manager = GCommandManager::global());

// The content pop-up at the screen point, over the content tree restricted to the category (main,
// sub) when restrict is set: the node of the chosen row with one reference, or null.
BrowserNode* browseContent(const UPoint& where, bool restrict, int16 mainCategory, int16 subCategory,
                           VstSamplerPatch* program);
