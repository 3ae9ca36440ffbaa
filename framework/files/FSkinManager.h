#pragma once

#include "framework/files/FNPath.h"
#include "framework/object/CmArray.h"

class FPath;
class FSkinPack;
class UIDescription;
class UMenu;
class UStringListValue;

// The skin packs of the installation: found in the skin folder, checked against the running
// application, kept in a list with the current one and a default skin path, offered as a list
// value and as the "Skins" menu, whose choice the manager loads. One process-wide manager may
// exist; the application's teardown deletes it.
class FSkinManager : public CmObject {
    CM_DECLARE_CLASS(FSkinManager, CmObject)
    CM_DECLARE_CLASS_RECORD()
public:
    static constexpr const char* kSelectMessage = "MenuSelect";
    static constexpr const char* kLoadMessage = "loadSkin";

    // The first one made becomes the process-wide manager.
    FSkinManager();
    FSkinManager(const FSkinManager&) = delete;
    FSkinManager& operator=(const FSkinManager&) = delete;
    // Cancels its posted messages.
    ~FSkinManager() override;
    // Clones of the packs, the same default skin path, the clone of the current pack as current.
    CmObject* clone() const override;

    // Null until one is made.
    static FSkinManager* getInstance() { return global; }
    static void deleteInstance();

    // Null outside 0 .. count - 1.
    FSkinPack* at(int32 index) const;
    int32 countPacks() const { return packs.getCount(); }
    // An XML file, a resource file, or a folder holding "skin.xml".
    bool isSkinCandidate(FPath* path) const;
    // The pack's skin parses and, when its header names an "Application", that text holds the
    // running application's name in any letter case; the pack takes the skin's infos. With
    // showErrors a refusal is shown in an alert.
    bool validatePack(FSkinPack* pack, bool showErrors);
    bool validate(FPath* path, bool showErrors);
    // The alert that the file at path is no skin of this application.
    static void showInvalid(const FPath* path);
    bool contains(FPath* path) const;
    // True for a path already in the list (not validated again); otherwise the pack is appended
    // when it is valid.
    bool addSkin(FPath* path);
    // Adds the packs of the skin folder (the first of "Skins" in the contents folder and "skins"
    // beside and above the bundle that exists), the one of that base name being the default; the
    // application's own "skin.mrf" or "skin.xml" of its resources when the folder gave none.
    // Answers the number of packs.
    int32 scanSkins(const char* defaultName);
    // The pack of the path becomes current (appended first when new, with the description's
    // infos).
    void setCurrent(FPath* path, UIDescription* description);
    FSkinPack* getCurrent() const { return current; }
    // The default pack's path; null when no pack of the default name was found.
    const FPath* getDefaultSkinPath() const;
    void setDefaultSkinPath(const FPath* path);

    // One title per pack, the current one selected; a new value for the caller.
    UStringListValue* buildSkinList() const;
    // The process-wide manager's packs as menu items of the target (tag: the index), the current
    // one checked; a new menu for the caller, titled "Skins".
    static UMenu* buildSkinMenu(CmObject* target);

    // "MenuSelect" with the tag of a pack posts "loadSkin" with its path to this manager (and is
    // handled for any tag); "loadSkin" loads the path through the application.
    int32 notify(FMessage* message) override;

private:
    int32 indexOf(const FSkinPack* pack) const;

    CmArray packs{0, 10};
    FSkinPack* current = nullptr;
    FNPath defaultSkinPath;

    static FSkinManager* global;
};
