/*
 * Holds the themes, tracks the current one and spreads its colours. Selecting and applying are
 * separate steps: selecting stores the old theme and loads the new one, while applying pushes
 * colours to the scheme and then to the dependents. A preset chosen in the menu is loaded into the
 * current theme and applied at once. The list of themes holds the references and the current
 * pointer only borrows one, so removing a theme must clear it.
 */
#include "framework/ui/drawing/UColorThemeManager.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/IColorThemeDependent.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FPreset.h"
#include "framework/ui/drawing/UColorTheme.h"
#include "framework/ui/drawing/UColorThemePanel.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/values/UPresetListValue.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>

namespace {

const char* nameOrDefault(const char* name) {
    return name && name[0] ? name : UColorThemeManager::kDefaultTheme;
}

// The colour-theme editor's texts.
UTranslatableString editorTexts[] = {{"Color Theme", false}, {"Edit Theme...", false}, {"Close", false},
                                     {"Add Item", false},    {"Rename Item", false},   {"Name:", false}};

// The current theme's state goes with every save of the defaults.
const bool hookAdded = [] {
    // A static initialiser registers the hook, so no start-up call is needed.
    FDefaultPool::addBeforeSaveHook(UColorThemeManager::saveCurrentTheme);
    return true;
}();

} // namespace

const char* UColorThemeManager::getEditorText(int32 index) {
    constexpr int32 count = int32(sizeof(editorTexts) / sizeof(editorTexts[0]));
    return index >= 0 && index < count ? editorTexts[index].getText() : nullptr;
}

UColorThemeManager& UColorThemeManager::get() {
    // Made on first use, so a bitmap or the save hook can call this without earlier set-up.
    static UColorThemeManager manager;
    return manager;
}

bool DependentEntry::isEqual(const CmObject* other) const {
    // The order is left out of the comparison, which lets a removal find an entry without knowing
    // its order.
    const auto* entry = dynamic_cast<const DependentEntry*>(other);
    return entry && entry->dependent == dependent;
}

int32 DependentEntry::compare(const CmObject* other) const {
    const auto* entry = dynamic_cast<const DependentEntry*>(other);
    if (!entry) return CmObject::compare(other);
    return order > entry->order ? 1 : order < entry->order ? -1 : 0;
}

UColorThemeManager::~UColorThemeManager() {
    for (UColorTheme* theme : themes)
        theme->release();
    // The dependents themselves are not owned; only their entries are released.
    for (DependentEntry* entry : dependents)
        entry->release();
}

UColorTheme* UColorThemeManager::getTheme(const char* name, bool create) {
    const FTypes::String wanted(name ? name : "");
    for (UColorTheme* theme : themes)
        if (wanted.compare(theme->getName(), 0) == 0) return theme;
    if (!create) return nullptr;
    auto* theme = new UColorTheme(name);
    themes.push_back(theme);
    return theme;
}

UColorTheme* UColorThemeManager::getCurrentTheme() {
    // A theme made here starts without its stored state; selectTheme loads that.
    if (!current) current = getTheme(kDefaultTheme, true);
    return current;
}

bool UColorThemeManager::removeTheme(const char* name) {
    UColorTheme* theme = getTheme(name, false);
    if (!theme) return false;
    themes.erase(std::find(themes.begin(), themes.end(), theme));
    // Cleared before the release so that it never points at a freed theme; the next request for
    // the current theme finds or makes the default one.
    if (current == theme) current = nullptr;
    theme->release();
    return true;
}

FTypes::String UColorThemeManager::stateGroup(const UColorTheme& theme) {
    FTypes::String group("UColorTheme\\");
    group.append(theme.getName());
    return group;
}

void UColorThemeManager::saveCurrentTheme() {
    storeState(*get().getCurrentTheme());
}

void UColorThemeManager::loadState(UColorTheme& theme) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    if (auto* state = static_cast<FAttributes*>(pool->getObject(stateGroup(theme).str(), kStateKey, "FAttributes", 0)))
        theme.loadAttributes(*state);
}

void UColorThemeManager::storeState(UColorTheme& theme) {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    auto* state = new FAttributes;
    theme.storeAttributes(*state);
    // The store keeps the set on success; on failure it is still ours to release.
    if (!pool->setObject(stateGroup(theme).str(), kStateKey, state, 0)) state->release();
}

void UColorThemeManager::selectTheme(const char* name) {
    // The old state is stored while current still points at it.
    if (current) storeState(*current);
    if (UDesktop* desktop = UDesktop::getDesktop())
        if (UWindow* panel = desktop->findWindowByModel("UColorThemePanel", nullptr)) panel->close();
    current = getTheme(nameOrDefault(name), true);
    loadState(*current);
}

// A null theme means the current one, a null item the whole theme. The scheme takes the full theme
// even when an item is given; the item only narrows what the dependents are told. Passing another
// theme applies its colours without making it current.
void UColorThemeManager::applyTheme(UColorTheme* theme, UColorThemeItem* item) {
    if (!theme) theme = getCurrentTheme();
    UController* controller = UController::getController();
    if (controller) controller->setWaitCursor(true);
    UScheme* scheme = UScheme::getApplicationScheme();
    if (!scheme) scheme = UScheme::getCurrentScheme();
    if (scheme) scheme->applyColorTheme(theme);
    // A dependent may unregister while it is told: each is looked up again.
    for (size_t i = 0; i < dependents.size(); ++i)
        dependents[i]->getDependent()->colorThemeChanged(theme, item);
    if (controller) controller->setWaitCursor(false);
}

void UColorThemeManager::addDependent(IColorThemeDependent* dependent, int32 order) {
    if (!dependent) return;
    // Orders outside 16 bits are clamped rather than wrapped: 40000 becomes 32767, not -25536.
    auto* entry = new DependentEntry(dependent, int16(std::clamp<int32>(order, -32768, 32767)));
    // The first entry with a greater order is the insertion point: adding order 0 to 0, 0, 5 puts
    // it third.
    const auto after = std::find_if(dependents.begin(), dependents.end(),
                                    [entry](const DependentEntry* d) { return d->compare(entry) > 0; });
    dependents.insert(after, entry);
}

void UColorThemeManager::removeDependent(IColorThemeDependent* dependent) {
    // The probe's order of 0 plays no part, as equality looks at the dependent alone. One entry
    // goes per call, so a dependent added twice must be removed twice.
    const DependentEntry probe(dependent, 0);
    const auto it = std::find_if(dependents.begin(), dependents.end(),
                                 [&probe](const DependentEntry* d) { return d->isEqual(&probe); });
    if (it == dependents.end()) return;
    DependentEntry* entry = *it;
    dependents.erase(it);
    entry->release();
}

CmObject* UColorThemeManager::savePreset(CmObject* context) {
    if (!context || !context->isTypeOf("UColorTheme")) return nullptr;
    auto* attributes = new FAttributes;
    static_cast<UColorTheme*>(context)->storeAttributes(*attributes);
    return attributes;
}

bool UColorThemeManager::loadPreset(CmObject* context, CmObject* object) {
    // A wrong type is passed over and still answers true.
    if (!context || !context->isTypeOf("UColorTheme") || !object || !object->isTypeOf("FAttributes")) return true;
    auto* theme = static_cast<UColorTheme*>(context);
    theme->loadAttributes(*static_cast<FAttributes*>(object));
    // Another theme just keeps the loaded colours until it is applied.
    if (theme == current) applyTheme(theme, nullptr);
    return true;
}

void UColorThemeManager::openPanel() {
    UDesktop* desktop = UDesktop::getDesktop();
    if (desktop)
        if (UWindow* open = desktop->findWindowByModel("UColorThemePanel", nullptr)) {
            open->bringToFront();
            return;
        }
    // The panel plane holds the window until it is closed.
    auto* panel = new UColorThemePanel;
    panel->createNativeWindow();
    if (UController* controller = UController::getController()) controller->showPanel(panel);
    panel->center();
    panel->show();
}

FPresetList* UColorThemeManager::getPresetList(const UColorTheme& theme) {
    FTypes::String name(theme.getName());
    name.append("ColorTheme");
    return FPresetPool::getGlobal().getPresetList(name.str(), 1, nullptr);
}

UMenu* UColorThemeManager::makeThemeMenu() {
    auto* menu = new UMenu(getEditorText(0));
    // The manager is the command's target, so a choice comes back through notify with its tag.
    menu->addCommand(getEditorText(1), kEditThemeTag, this);
    FPresetList* presets = getPresetList(*getCurrentTheme());
    if (presets && (presets->getPresetCount() > 0 || presets->getSubListCount() > 0))
        UPresetListValue::buildPresetMenu(presets, -1, this, menu, true);
    return menu;
}

int32 UColorThemeManager::notify(FMessage* message) {
    if (!message || !message->hasName(UPresetListValue::kMenuSelect)) return 0;
    const auto tag = int32(message->getInt(UPresetListValue::kTagArgument));
    // The edit tag is tested before the presets, so no preset may use 10000.
    if (tag == kEditThemeTag) {
        openPanel();
        return 1;
    }
    UColorTheme* theme = getCurrentTheme();
    int32 index = -1;
    // The tag is turned back into a list and an index in it; a tag that leads to no preset changes
    // nothing but still answers 1.
    if (FPresetList* list = UPresetListValue::resolveIndex(tag, getPresetList(*theme), index))
        if (CmObject* data = list->getPresetObject(index)) loadPreset(theme, data);
    return 1;
}
