#include "framework/ui/controls/UCustomViewLayouts.h"

#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UContextMenu.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UCustomViewSettings.h"
#include "framework/ui/controls/UExtCustomViewSettings.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UValueProxy.h"

#include <cstring>

namespace {
UTranslatableString layoutText{"Layout", false};

} // namespace

// --- UExtCustomView ---

UExtCustomView::UExtCustomView(UCustomViewLayouts* shown, IController* controller, const URect& frame)
    : UCustomView(shown ? shown->createCurrentSettings() : nullptr, controller, frame), layouts(shown) {
    if (layouts) layouts->attachView(this, controller);
}

UExtCustomView::~UExtCustomView() {
    if (!layouts) return;
    layouts->storeCurrentLayout();
    layouts->attachView(nullptr, nullptr);
    layouts->release();
}

void UExtCustomView::setSettings(UCustomViewSettings* value) {
    settings = value;
    setFlag(kOwnRightClick, settings && !isExtended());
}

int32 UExtCustomView::notify(FMessage* message) {
    if (message && message->hasName("ContextMenu") && layouts)
        if (auto* menu = dynamic_cast<UContextMenu*>(message->getObject("ContextMenu"))) {
            menu->addItem(layouts->buildMenu());
            UCustomView::notify(message);
            return 2;
        }
    return UCustomView::notify(message);
}

// --- UCustomViewLayouts ---

UCustomViewLayouts::UCustomViewLayouts(const char* layoutsName) : name(layoutsName ? layoutsName : "") {
    layouts.setOwnership(CmContainer::kOwning);
}

UCustomViewLayouts::~UCustomViewLayouts() {
    view = nullptr;
    if (controller) controller->release();
}

void UCustomViewLayouts::addLayout(UCustomLayoutItem* layout) {
    if (layout && !layouts.add(layout)) layout->release();
}

void UCustomViewLayouts::attachView(UExtCustomView* newView, IController* newController) {
    view = newView;
    if (newController) newController->addRef();
    if (controller) controller->release();
    controller = newController;
}

UCustomLayoutItem* UCustomViewLayouts::findLayout(const char* layoutName) const {
    if (!layoutName) return nullptr;
    for (int32 i = 0; i < layouts.getCount(); ++i) {
        auto* layout = static_cast<UCustomLayoutItem*>(layouts.at(i));
        if (std::strcmp(layout->name.str(), layoutName) == 0) return layout;
    }
    return nullptr;
}

UCustomViewSettings* UCustomViewLayouts::makeSettings(const char* entryName) {
    UIWizard* wizard = UIWizard::peekInstance();
    UCustomViewSettings* made = wizard ? wizard->getCustomSettings(entryName) : nullptr;
    if (!made) return nullptr;
    made->setOwner(this);
    bindValues(made);
    return made;
}

UCustomViewSettings* UCustomViewLayouts::createCurrentSettings() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    const char* stored = pool && !name.isEmpty() ? pool->getString(name.str(), kLayoutKey) : nullptr;
    UCustomLayoutItem* chosen = findLayout(stored);
    for (int32 i = 0; i < layouts.getCount() && !chosen; ++i) {
        auto* layout = static_cast<UCustomLayoutItem*>(layouts.at(i));
        if (layout->flags & UCustomLayoutItem::kDefault) chosen = layout;
    }
    if (!chosen && layouts.getCount() > 0) chosen = static_cast<UCustomLayoutItem*>(layouts.at(0));
    return chosen ? makeSettings(chosen->name.str()) : nullptr;
}

void UCustomViewLayouts::storeCurrentLayout() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool || name.isEmpty()) return;
    UCustomViewSettings* current = view ? view->getSettings() : nullptr;
    pool->setString(name.str(), kLayoutKey, current ? current->getName().str() : "");
}

UMenu* UCustomViewLayouts::buildMenu() {
    auto* menu = new UMenu(layoutText.getText(), UMenuItem::kNoMnemonic);
    UCustomViewSettings* current = view ? view->getSettings() : nullptr;
    for (int32 i = 0; i < layouts.getCount(); ++i) {
        auto* layout = static_cast<UCustomLayoutItem*>(layouts.at(i));
        auto* entry = new UCommandMenuItem(layout->title.str(), i, this);
        entry->setChecked(current && !current->getName().isEmpty() &&
                          std::strcmp(current->getName().str(), layout->name.str()) == 0);
        menu->addItem(entry);
    }
    return menu;
}

void UCustomViewLayouts::selectLayout(UCustomLayoutItem* layout) {
    if (!view || !layout) return;
    if (UCustomViewSettings* old = view->getSettings()) {
        if (std::strcmp(old->getName().str(), layout->name.str()) == 0) return;
        old->storeState();
        old->clearViews();
        old->attachView(nullptr, nullptr, nullptr);
        view->setSettings(nullptr);
        old->release();
        bindValues(nullptr);
    }
    UCustomViewSettings* made = makeSettings(layout->name.str());
    if (!made) return;
    made->attachView(view, controller, nullptr);
    view->setSettings(made);
    bindValues(made);
    if (view->canReceiveAttachEvents()) {
        made->restoreState();
        made->rebuild();
    }
}

bool UCustomViewLayouts::declaresItem(const char* itemName) const {
    UIWizard* wizard = UIWizard::peekInstance();
    if (!wizard || !itemName || !*itemName) return false;
    for (int32 i = 0; i < layouts.getCount(); ++i) {
        UCustomViewSettings* entry =
            wizard->getCustomSettings(static_cast<UCustomLayoutItem*>(layouts.at(i))->name.str());
        const bool declared = entry && entry->findItem(itemName);
        if (entry) entry->release();
        if (declared) return true;
    }
    return false;
}

void UCustomViewLayouts::bindValue(UValueProxy* proxy, const char* valueName, UCustomViewSettings* settings) {
    const size_t prefix = std::strlen(UExtCustomViewSettings::kVisiblePrefix);
    if (!proxy || !valueName || std::strncmp(valueName, UExtCustomViewSettings::kVisiblePrefix, prefix) != 0) return;
    UValue* target = nullptr;
    if (settings && settings->isKindOf("UExtCustomViewSettings"))
        target = static_cast<UExtCustomViewSettings*>(settings)->getItemValue(valueName + prefix);
    proxy->setTarget(target);
}

void UCustomViewLayouts::bindValues(UCustomViewSettings* settings) {
    for (int32 i = 0; i < values.getCount(); ++i)
        if (auto* proxy = dynamic_cast<UValueProxy*>(values.getValueAt(i)))
            bindValue(proxy, values.getNameAt(i), settings);
}

CmObject* UCustomViewLayouts::getValue(const char* valueName) {
    if (!valueName) return nullptr;
    if (UValue* found = values.getValue(valueName)) return found;
    const size_t prefix = std::strlen(UExtCustomViewSettings::kVisiblePrefix);
    if (std::strncmp(valueName, UExtCustomViewSettings::kVisiblePrefix, prefix) != 0 ||
        !declaresItem(valueName + prefix))
        return nullptr;
    UValueProxy* proxy = values.addProxyValue(nullptr, 0, valueName);
    if (proxy && view && view->getSettings()) bindValue(proxy, valueName, view->getSettings());
    return proxy;
}

int32 UCustomViewLayouts::notify(FMessage* message) {
    if (!message || !message->hasName("MenuSelect")) return 0;
    const int64 tag = message->getInt("Tag");
    if (tag >= 0 && tag < layouts.getCount()) selectLayout(static_cast<UCustomLayoutItem*>(layouts.at(int32(tag))));
    return 1;
}
