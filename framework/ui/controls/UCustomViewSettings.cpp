/*
 * Keeps the items and variants of a customisable view and turns them into child views, a menu and
 * saved state. A command or a preset changes hidden bits, order or the variant index, and rebuild
 * then clears the attached view and fills it again from that state. The variant index picks the
 * mode: -1 shows the item list, another value shows one variant in its place. attachView has to
 * come first, since building, clearing and the popup do nothing without a view. Item state travels
 * as one attribute record, which the defaults store, presets and the Default command share.
 */
#include "framework/ui/controls/UCustomViewSettings.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FPreset.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UCustomSettingsDlgController.h"
#include "framework/ui/menus/UCommandMenuItem.h"
#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/menus/UMenu.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/views/UViewLayouter.h"
#include "framework/ui/views/UWindow.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {
UTranslatableString customizeViewText{"Customize View", false};
UTranslatableString showAllText{"Show All", false};
UTranslatableString defaultText{"Default", false};
UTranslatableString setupText{"Setup...", false};

constexpr uint32 kMenuFlags = UMenuItem::kNoMnemonic;

// Holds the list's elements while they are taken out and put back in another order.
class OwnershipSuspended {
public:
    // Remembers the ownership mode and switches the list to none, so that removeAt and removeAll
    // leave the elements alive. Between removal and reinsertion the code holds them by raw
    // pointer.
    explicit OwnershipSuspended(CmLinkedList& list) : list(list), mode(list.getOwnership()) {
        list.setOwnership(CmContainer::kNone);
    }
    // Runs at the end of the scope, when the elements are back in, and makes the list their owner
    // again.
    ~OwnershipSuspended() { list.setOwnership(mode); }
    OwnershipSuspended(const OwnershipSuspended&) = delete;
    OwnershipSuspended& operator=(const OwnershipSuspended&) = delete;

private:
    CmLinkedList& list;
    int16 mode;
};

// Compares addresses, not names, so a clone of an element is not found. -1 means absent.
int32 positionOf(const CmLinkedList& list, const CmObject* object) {
    for (int32 i = 0; i < list.getCount(); ++i)
        if (list.at(i) == object) return i;
    return -1;
}

void addSeparator(UMenu* menu) {
    menu->addItem(new UCommandMenuItem(UMenuItem::kSeparatorTitle, 0));
}
} // namespace

UCustomSettingsItem::UCustomSettingsItem(const char* itemName, const char* itemTitle, const char* itemCondition,
                                         uint16 itemFlags)
    : name(itemName ? itemName : ""), title(itemTitle ? itemTitle : ""), condition(itemCondition ? itemCondition : ""),
      flags(itemFlags) {}

UCustomViewSettings::UCustomViewSettings(const char* settingsName, const char* settingsTitle)
    : name(settingsName ? settingsName : ""), title(settingsTitle ? settingsTitle : "") {
    // Both lists own what they accept, which is why addItem and addVariant release an item just
    // when the list refuses it.
    items.setOwnership(CmContainer::kOwning);
    variants.setOwnership(CmContainer::kOwning);
}

// Clones each item and variant, so hiding or moving in the copy leaves the source alone. The view
// and layouter pointers are carried over, but the delegate is not: the destructor releases it, and
// a copied pointer without its own reference would be released once too often.
UCustomViewSettings::UCustomViewSettings(const UCustomViewSettings& other)
    : CmObject(other), IPresetStorage(), UDelegatingController(), name(other.name), title(other.title),
      flags(other.flags), variant(other.variant), view(other.view), layouter(other.layouter) {
    items.setOwnership(CmContainer::kOwning);
    variants.setOwnership(CmContainer::kOwning);
    for (int32 i = 0; i < other.items.getCount(); ++i)
        items.add(other.items.at(i)->clone());
    for (int32 i = 0; i < other.variants.getCount(); ++i)
        variants.add(other.variants.at(i)->clone());
}

// Drops the reference that attachView took, then clears the link so that the base destructors do
// not meet a released controller.
UCustomViewSettings::~UCustomViewSettings() {
    if (IController* old = getDelegate()) old->release();
    setController(nullptr);
}

UCustomSettingsItem* UCustomViewSettings::getItem(int32 position) const {
    return position >= 0 && position < items.getCount() ? static_cast<UCustomSettingsItem*>(items.at(position))
                                                        : nullptr;
}

void UCustomViewSettings::addItem(UCustomSettingsItem* item) {
    if (!item) return;
    // Records the position at the time of adding. moveItemsBefore, moveItemsAfter and applyState
    // do not renumber it, so after a reorder it may differ from the current position; writeState
    // therefore uses its loop counter.
    item->index = int16(items.getCount());
    if (!items.add(item)) item->release();
}

void UCustomViewSettings::addVariant(UCustomSettingsItem* item) {
    if (item && !variants.add(item)) item->release();
}

void UCustomViewSettings::attachView(UView* newView, IController* controller, UViewLayouter* newLayouter) {
    view = newView;
    layouter = newLayouter;
    // The new reference is taken before the old one is dropped. Attaching the same controller
    // again could otherwise destroy it in between.
    if (controller) controller->addRef();
    if (IController* old = getDelegate()) old->release();
    setController(controller);
}

// Searches the items before the variants, so an item wins over a variant of the same name. The
// match is case-sensitive.
UCustomSettingsItem* UCustomViewSettings::findItem(const char* itemName) const {
    if (!itemName) return nullptr;
    for (const CmLinkedList* list : {&items, &variants})
        for (int32 i = 0; i < list->getCount(); ++i) {
            auto* item = static_cast<UCustomSettingsItem*>(list->at(i));
            if (std::strcmp(item->name.str() ? item->name.str() : "", itemName) == 0) return item;
        }
    return nullptr;
}

// An item without a condition is enabled. One with a condition needs a wizard to evaluate it and
// counts as disabled when there is none.
bool UCustomViewSettings::isItemEnabled(UCustomSettingsItem* item) {
    if (!item || item->condition.isEmpty()) return true;
    UIWizard* wizard = UIWizard::peekInstance();
    return wizard && wizard->evaluateCondition(item->condition, this);
}

UView* UCustomViewSettings::createItemView(UCustomSettingsItem* item, IController* controller) {
    UIWizard* wizard = UIWizard::peekInstance();
    if (!item || !wizard) return nullptr;
    UView* made = wizard->createView(item->name.str(), controller);
    // The alternative template is tried just when the first yields no view; if both fail, the
    // caller gets null.
    if (!made && !item->alternative.isEmpty()) made = wizard->createView(item->alternative.str(), controller);
    return made;
}

// Places the views side by side, or below each other with kVertical, and grows bounds around them.
// From empty bounds, views of 100x20 and 50x30 land at x 0 and 100 and give bounds of 150x30; with
// kVertical the second starts at y 20 and the bounds are 100x50.
void UCustomViewSettings::buildViews(URect& bounds) {
    if (!view) return;
    for (int32 i = 0; i < items.getCount(); ++i) {
        auto* item = static_cast<UCustomSettingsItem*>(items.at(i));
        // A skipped item leaves no gap, because bounds grows just by views that were made.
        if (item->isHidden() || !isItemEnabled(item)) continue;
        UView* itemView = createItemView(item, getDelegate());
        if (!itemView) continue;
        URect frame(0, 0, itemView->getWidth(), itemView->getHeight());
        if (flags & kVertical)
            frame.offsetBy(bounds.left, bounds.bottom);
        else
            frame.offsetBy(bounds.right, bounds.top);
        if (bounds.isEmpty())
            bounds = frame;
        else
            bounds.join(frame);
        itemView->setFrame(frame, false);
        view->addView(itemView);
    }
    // With kSizeWindow the layouter is left out, as rebuild then sizes the window from bounds.
    if (layouter && !(flags & kSizeWindow)) {
        layouter->layout(view);
        view->sizeToFit(0, 0);
    }
}

void UCustomViewSettings::clearViews() {
    if (!view) return;
    // The delegate is told while the child views still exist, so it can react before they go.
    if (UIWizard::peekInstance() && getDelegate()) {
        FMessage reset("Reset State");
        reset.setObject("Parent", view, 0);
        getDelegate()->notify(&reset);
    }
    // Asks for the first child anew each time, since removal changes the list. The release drops
    // the creation reference, which buildViews and rebuild leave in place after addView.
    while (UView* child = view->getFirstChild()) {
        view->removeView(child);
        child->release();
    }
}

void UCustomViewSettings::rebuild() {
    if (!view) return;
    clearViews();
    UWindow* window = view->getWindow();
    const bool sizesWindow = (flags & kSizeWindow) != 0;
    bool wasSuspended = false;
    if (window && !sizesWindow) {
        // Drawing may already be suspended by a caller. The earlier state is kept, and drawing
        // resumes below just if it was running before, so an outer suspension stays in force.
        wasSuspended = window->isDrawingSuspended();
        window->setDrawingSuspended(true);
    }
    // Settings without items have nothing to show in item mode, so they change over to the first
    // variant.
    if (items.getCount() == 0 && variant == -1) variant = 0;
    URect bounds;
    if (variant == -1) {
        buildViews(bounds);
    } else {
        // An index past the last variant, for instance one restored from the defaults, gives null
        // and the view stays empty.
        auto* shown = variant < variants.getCount() ? static_cast<UCustomSettingsItem*>(variants.at(variant)) : nullptr;
        if (UView* made = shown ? createItemView(shown, getDelegate()) : nullptr) {
            view->addView(made);
            bounds = URect(0, 0, made->getWidth(), made->getHeight());
        }
        updateValues();
    }
    if (!window) return;
    if (sizesWindow) {
        window->setSize(UPoint(bounds.right, bounds.bottom));
    } else if (!wasSuspended) {
        view->invalidateAll();
        window->setDrawingSuspended(false);
        window->update(true);
    }
}

// Leaves the variant index alone. While a variant is shown the new hidden bit has no visible
// effect, so handleMenuSelection sets the index to -1 first.
void UCustomViewSettings::showItem(UCustomSettingsItem* item, bool show) {
    if (!item) return;
    item->setHidden(!show);
    rebuild();
}

void UCustomViewSettings::showAll() {
    for (int32 i = 0; i < items.getCount(); ++i)
        static_cast<UCustomSettingsItem*>(items.at(i))->setHidden(false);
    rebuild();
}

// Moves the listed items one by one and looks up the anchor again after each removal, because its
// position may have shifted. With items A B C D, anchor B and list D A, the steps give A D B C and
// then D A B C, so the list's order is kept.
void UCustomViewSettings::moveItemsBefore(UCustomSettingsItem* anchor, CmLinkedList& list) {
    if (!anchor) return;
    OwnershipSuspended hold(items);
    for (int32 i = 0; i < list.getCount(); ++i) {
        CmObject* each = list.at(i);
        if (each == anchor || positionOf(items, each) < 0) continue;
        items.removeAt(positionOf(items, each));
        const int32 at = positionOf(items, anchor);
        // If the anchor is not among the items, the element goes to the end instead of being lost.
        if (at < 0 || !items.insertAt(at, each)) items.add(each);
    }
}

// Works like moveItemsBefore, but each element lands right behind the anchor and pushes earlier
// ones back. With items A B C D, anchor B and list D A, the steps give A B D C and then B A D C.
void UCustomViewSettings::moveItemsAfter(UCustomSettingsItem* anchor, CmLinkedList& list) {
    if (!anchor) return;
    OwnershipSuspended hold(items);
    for (int32 i = 0; i < list.getCount(); ++i) {
        CmObject* each = list.at(i);
        if (each == anchor || positionOf(items, each) < 0) continue;
        items.removeAt(positionOf(items, each));
        const int32 at = positionOf(items, anchor);
        if (at < 0 || !items.insertAt(at + 1, each)) items.add(each);
    }
}

bool UCustomViewSettings::writeState(FAttributes* record) {
    if (!record) return false;
    for (int32 p = 0; p < items.getCount(); ++p) {
        auto* item = static_cast<UCustomSettingsItem*>(items.at(p));
        auto* entry = new FAttributes;
        // Written for hidden items alone; applyState reads a missing value as 0, which means
        // shown.
        if (item->isHidden()) entry->setInt("Hidden", 1);
        entry->setInt("Order", p);
        record->setAttributes(item->name.str(), entry, 1);
    }
    return true;
}

// Hidden bits are applied item by item, even from a partial record. The order is taken over as a
// whole or not at all: a missing entry, a missing or repeated order, or a fixed item that would
// move keeps the present sequence.
bool UCustomViewSettings::applyState(FAttributes* record) {
    if (!record) return false;
    // The stored orders of the items, sorted rather than used as slot numbers: an order read
    // from a damaged file may be near 2^31.
    struct Slot {
        int32 order;
        int32 position;
    };
    std::vector<Slot> slots;
    bool complete = true, unchanged = true;
    for (int32 p = 0; p < items.getCount(); ++p) {
        auto* item = static_cast<UCustomSettingsItem*>(items.at(p));
        const FAttributes* entry = item->name.str() ? record->getAttributes(item->name.str()) : nullptr;
        if (!entry) {
            complete = false;
            continue;
        }
        int64 hidden = 0;
        entry->getInt("Hidden", hidden);
        item->setHidden(hidden > 0 && !item->isFixed());
        int32 order = 0;
        if (!entry->getInt("Order", order)) {
            complete = false;
            continue;
        }
        // Negative orders count as 0, so -1 and 0 in one record collide and the stored order is
        // dropped.
        const int32 k = std::max(order, 0);
        if (std::any_of(slots.begin(), slots.end(), [k](const Slot& s) { return s.order == k; }))
            complete = false;
        else
            slots.push_back({k, p});
        if (order != p) {
            unchanged = false;
            if (item->isFixed()) complete = false;
        }
    }
    if (complete && !unchanged) {
        // Just the relative order matters, so gaps do no harm: A, B and C with orders 7, 0 and 3
        // become B, C, A.
        std::sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) { return a.order < b.order; });
        std::vector<CmObject*> reordered;
        for (const Slot& s : slots)
            reordered.push_back(items.at(s.position));
        OwnershipSuspended hold(items);
        items.removeAll();
        for (CmObject* each : reordered)
            items.add(each);
    }
    // Applying item state returns to item mode. A caller that wants a variant has to set it
    // afterwards, as restoreState does.
    variant = -1;
    return true;
}

// True means that a variant index was found. With false, hidden bits and order may still have been
// applied from a record that lacks it.
bool UCustomViewSettings::restoreState() {
    if (name.isEmpty()) return false;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    // The pool keeps its record; no reference is taken.
    CmObject* stored = pool ? pool->getObject(name.str(), kStateKey, "FAttributes", 0) : nullptr;
    if (!stored) return false;
    auto* record = static_cast<FAttributes*>(stored);
    applyState(record);
    int16 storedVariant = -1;
    const bool found = record->getInt(kVariantKey, storedVariant);
    if (found) variant = storedVariant;
    return found;
}

void UCustomViewSettings::storeState() {
    if (name.isEmpty()) return;
    FDefaultPool* pool = FDefaultPool::getGlobal();
    if (!pool) return;
    auto* record = new FAttributes;
    writeState(record);
    record->setInt(kVariantKey, variant);
    // Once stored, the record belongs to the pool; if the pool refuses it, the reference is
    // dropped here.
    if (!pool->setObject(name.str(), kStateKey, record, 0)) record->release();
}

// The variant index is left out of a preset, in contrast to storeState, so loading one shows the
// items.
CmObject* UCustomViewSettings::savePreset(CmObject*) {
    auto* record = new FAttributes;
    writeState(record);
    return record;
}

bool UCustomViewSettings::loadPreset(CmObject*, CmObject* attributes) {
    if (!attributes || !attributes->isKindOf("FAttributes")) return false;
    applyState(static_cast<FAttributes*>(attributes));
    rebuild();
    changed(1);
    return true;
}

UMenu* UCustomViewSettings::buildItemMenu() {
    auto* menu = new UMenu(customizeViewText.getText(), kMenuFlags);
    bool anyHidden = false;
    for (int32 p = 0; p < items.getCount(); ++p) {
        auto* item = static_cast<UCustomSettingsItem*>(items.at(p));
        if (item->isFixed()) continue;
        // The tag is the item's position plus one, with fixed items counted although they get no
        // entry. If the first item is fixed, the second gets tag 2, which handleMenuSelection
        // turns back into position 1.
        auto* entry = new UCommandMenuItem(item->title.str(), p + 1, this);
        UKeyCode key;
        if (getItemShortcut(item, key)) entry->setShortcut(key);
        entry->setChecked(variant == -1 && !item->isHidden());
        entry->setEnabled(isItemEnabled(item));
        anyHidden = anyHidden || item->isHidden();
        menu->addItem(entry);
    }
    if (items.getCount() > 0) {
        addSeparator(menu);
        auto* all = new UCommandMenuItem(showAllText.getText(), kShowAllTag, this);
        // Also enabled while a variant is shown, since the command is a way back to the items.
        all->setEnabled(anyHidden || variant != -1);
        menu->addItem(all);
        menu->addItem(new UCommandMenuItem(defaultText.getText(), kDefaultTag, this));
    }
    if (variants.getCount() > 0) {
        if (menu->countItems() > 0) addSeparator(menu);
        for (int32 v = 0; v < variants.getCount(); ++v) {
            auto* each = static_cast<UCustomSettingsItem*>(variants.at(v));
            auto* entry = new UCommandMenuItem(each->title.str(), kFirstVariantTag + v, this);
            entry->setChecked(v == variant);
            menu->addItem(entry);
        }
    }
    if (!name.isEmpty()) {
        FPresetList* presets = FPresetPool::getGlobal().getPresetList(name.str(), 0, nullptr);
        // At most 21 presets are listed, with tags 2002 to 2022; the next tag, 2023, belongs to
        // the setup entry.
        const int32 count = presets ? std::min(presets->getPresetCount(), int32(kMaxMenuPresets)) : 0;
        if (count > 0) addSeparator(menu);
        for (int32 i = 0; i < count; ++i)
            menu->addItem(new UCommandMenuItem(presets->getPresetName(i), kFirstPresetTag + i, this));
    }
    UIWizard* wizard = UIWizard::peekInstance();
    if (wizard && wizard->peekDescription() && wizard->peekDescription()->findTemplate(kSetupTemplate)) {
        addSeparator(menu);
        menu->addItem(new UCommandMenuItem(setupText.getText(), kSetupTag, this));
    }
    return menu;
}

// The tag ranges must match those given out in buildItemMenu: 1 to 1000 items, 1001 show all, 1002
// to 2000 variants, 2001 default, 2002 to 2022 presets, 2023 setup. The variant index is set
// before a rebuild, which reads it.
void UCustomViewSettings::handleMenuSelection(UMenuItem* entry) {
    if (!entry) return;
    const int32 tag = entry->getTag();
    if (tag == kShowAllTag) {
        variant = -1;
        showAll();
    } else if (tag >= 1 && tag <= 1000) {
        variant = -1;
        // Passing the hidden state as the new visibility toggles the item.
        if (UCustomSettingsItem* item = getItem(tag - 1)) showItem(item, item->isHidden());
    } else if (tag == kDefaultTag) {
        UIWizard* wizard = UIWizard::peekInstance();
        // Fresh settings of the same name supply the default state. Just their record is carried
        // over, so this object keeps its view, its delegate and its own items.
        if (UCustomViewSettings* fresh = wizard ? wizard->getCustomSettings(name.str()) : nullptr) {
            FAttributes record;
            fresh->writeState(&record);
            loadPreset(nullptr, &record);
            fresh->release();
        }
    } else if (tag >= kFirstVariantTag && tag < kDefaultTag) {
        if (tag - kFirstVariantTag < variants.getCount()) variant = int16(tag - kFirstVariantTag);
        rebuild();
    } else if (tag >= kFirstPresetTag && tag < kFirstPresetTag + kMaxMenuPresets) {
        if (name.isEmpty()) return;
        FPresetList* presets = FPresetPool::getGlobal().getPresetList(name.str(), 0, nullptr);
        const int32 index = tag - kFirstPresetTag;
        if (presets && index < presets->getPresetCount())
            if (CmObject* preset = presets->getPresetObject(index)) loadPreset(nullptr, preset);
    } else if (tag == kSetupTag) {
        auto* dialog = new UCustomSettingsDlgController(kSetupTemplate, this);
        dialog->runModal(kSetupDialogStyle, setupText.getText());
        dialog->release();
    }
}

bool UCustomViewSettings::popupItemMenu(const UPoint& where) {
    if (!view || !getDelegate()) return false;
    // The extra reference keeps the view alive while the popup runs and the chosen command
    // rebuilds its contents.
    UView* held = view;
    held->addRef();
    UMenu* menu = buildItemMenu();
    UMenuItem* chosen = nullptr;
    int32 tag = 0;
    menu->popup(where.x, where.y, -1, &tag, UMenu::kNoTag, &chosen);
    // The command has to run before the menu is released, as the chosen entry belongs to the menu.
    if (chosen) handleMenuSelection(chosen);
    menu->release();
    held->release();
    return true;
}
