#pragma once

#include "framework/foundation/FTypes.h"

#include <memory>
#include <vector>

class FPath;
class UIDescription;

// The skins the application knows: skin packs by path, the current one and a default skin path.
// One global manager may exist; the application's teardown deletes it.
class FSkinManager {
public:
    FSkinManager();
    FSkinManager(const FSkinManager&) = delete;
    FSkinManager& operator=(const FSkinManager&) = delete;
    ~FSkinManager();

    // Null until one is made.
    static FSkinManager* getInstance() { return global; }
    static void deleteInstance();

    // Copies the path into the list unless an equal one is there.
    void addSkin(const FPath* path);
    // A skin pack with an equal path is in the list.
    bool containsSkin(const FPath* path) const;
    // The description at the path parses and, when it names an application, names this one; with
    // reportErrors the refusal is shown in an alert.
    bool validateSkin(FPath* path, bool reportErrors);
    // Adds the path when new and makes it the current skin.
    void setCurrentSkin(const FPath* path, UIDescription* description);
    const FPath* getCurrentSkin() const { return current; }
    const FPath* getDefaultSkinPath() const { return defaultPath.get(); }
    void setDefaultSkinPath(const FPath* path);
    // The path of the first skin pack, null without one.
    const FPath* getFirstSkinPath() const { return skins.empty() ? nullptr : skins.front().get(); }
    int32 getSkinCount() const { return int32(skins.size()); }

private:
    std::vector<std::unique_ptr<FPath>> skins;
    std::unique_ptr<FPath> defaultPath;
    const FPath* current = nullptr;

    static FSkinManager* global;
};
