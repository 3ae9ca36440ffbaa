#pragma once

#include "framework/foundation/FTypesString.h"
#include "framework/object/CmObject.h"
#include "framework/ui/values/IPresetStorage.h"

#include <vector>

class FPresetList;
class IColorThemeDependent;
class UColorTheme;
class UColorThemeItem;
class UMenu;

// One registration in the theme manager's list of dependents: equal for the same dependent,
// ordered by its order value.
class DependentEntry : public CmObject {
public:
    DependentEntry(IColorThemeDependent* dependent, int16 order) : dependent(dependent), order(order) {}

    bool isEqual(const CmObject* other) const override;
    // 1 when this entry's order is greater, -1 when smaller, 0 when equal.
    int32 compare(const CmObject* other) const override;

    IColorThemeDependent* getDependent() const { return dependent; }
    int16 getOrder() const { return order; }

private:
    IColorThemeDependent* dependent;
    int16 order;
};

// The module's colour themes: the current one, its state in the defaults store, presets of
// themes and the objects that follow its changes.
class UColorThemeManager : public CmObject, public IPresetStorage {
    CM_DECLARE_CLASS(UColorThemeManager, CmObject)
public:
    static constexpr const char* kDefaultTheme = "UColorTheme";
    static constexpr const char* kStateKey = "State";
    static constexpr int32 kEditThemeTag = 10000;

    UColorThemeManager() = default;
    UColorThemeManager(const UColorThemeManager&) = delete;
    // Its themes and dependents are its own: no copies.
    CmObject* clone() const override { return nullptr; }
    UColorThemeManager& operator=(const UColorThemeManager&) = delete;
    ~UColorThemeManager() override;

    // The module's manager.
    static UColorThemeManager& get();
    // The editor's translated texts: 0 "Color Theme", 1 "Edit Theme...", 2 "Close", 3 "Add Item",
    // 4 "Rename Item", 5 "Name:"; null outside.
    static const char* getEditorText(int32 index);

    // Its theme dependents are beside the object's own.
    using CmObject::addDependent;
    using CmObject::removeDependent;

    // With create a missing theme is made and appended.
    UColorTheme* getTheme(const char* name, bool create);
    // Made from the default name when there is none.
    UColorTheme* getCurrentTheme();
    bool hasCurrentTheme() const { return current != nullptr; }
    bool removeTheme(const char* name);
    // Stores the current theme's state, closes the theme panel, then makes the named theme
    // (the default one for null or "") current with its stored state. Does not apply it.
    void selectTheme(const char* name);
    // The scheme takes the theme's "scheme." items, then every dependent is told, in order.
    void applyTheme(UColorTheme* theme, UColorThemeItem* item);
    // Kept sorted by order, after the entries of the same order.
    void addDependent(IColorThemeDependent* dependent, int32 order);
    void removeDependent(IColorThemeDependent* dependent);

    // Brings an open theme panel to the front, else opens a new one in the centre.
    void openPanel();
    // "Color Theme": "Edit Theme..." (tag 10000), then the current theme's presets; the caller
    // owns it.
    UMenu* makeThemeMenu();
    // "MenuSelect": tag 10000 opens the panel, any other loads the current theme's preset of
    // that tag; every "MenuSelect" answers 1, anything else 0.
    int32 notify(FMessage* message) override;
    // The preset list of a theme: its name followed by "ColorTheme", a list with its own file.
    static FPresetList* getPresetList(const UColorTheme& theme);

    // The theme's state under "State" in the group "UColorTheme\<name>".
    static void loadState(UColorTheme& theme);
    static void storeState(UColorTheme& theme);
    // The defaults' before-save hook: the current theme's state, the default theme made current
    // when there is none.
    static void saveCurrentTheme();
    // The defaults group of a theme's state.
    static FTypes::String stateGroup(const UColorTheme& theme);

    // IPresetStorage: a theme's stored form; null for anything else.
    CmObject* savePreset(CmObject* context) override;
    // A theme loads an attribute set; the current one is applied after.
    bool loadPreset(CmObject* context, CmObject* object) override;

private:
    std::vector<UColorTheme*> themes;
    UColorTheme* current = nullptr;
    std::vector<DependentEntry*> dependents;
};
