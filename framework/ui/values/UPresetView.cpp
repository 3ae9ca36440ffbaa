/*
 * Builds a group with a preset menu and two buttons, and turns button messages into calls on the
 * preset list value. The menu is the one link to that value: getValue asks it anew on each call,
 * so no second pointer has to be kept in step. The buttons carry tags and report to this view,
 * whose update picks the action. The size functions and build read the same metrics and have to
 * change together.
 */
#include "framework/ui/values/UPresetView.h"

#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/foundation/FPreset.h"
#include "framework/ui/values/UPresetListValue.h"
#include "framework/ui/values/UPresetOptionMenu.h"
#include "framework/ui/views/UViewSupport.h"

namespace {

enum : int32 { kMarginMetric = 0, kButtonHeightMetric = 1, kMenuHeightMetric = 3 };
constexpr int32 kFrameStyle = 3, kMenuWidth = 88, kButtonWidth = 78;
constexpr int32 kMenuStyle = 0x10020;

UTranslatableString presetsText{"Presets", false};
UTranslatableString storeText{"Store", false};
UTranslatableString removeText{"Remove", false};

int32 metric(int32 index) {
    // The constructors need the size for the base class's rectangle, before this view exists, so
    // the metrics come from schemeOrStandard(nullptr) and not from the view.
    return schemeOrStandard(nullptr)->getMetric(index);
}

} // namespace

int32 UPresetView::getPreferredWidth(bool wide) {
    // Wide, the menu and two buttons take 88 + 78 + 78 = 244 units, and the four margins are the
    // left edge, two gaps and the right edge. That leaves 4 units over; a margin of 8 gives 280 in
    // all.
    return wide ? 4 * metric(kMarginMetric) + 248 : 100;
}

int32 UPresetView::getPreferredHeight(bool wide) {
    const int32 m0 = metric(kMarginMetric), m1 = metric(kButtonHeightMetric);
    return wide ? m1 + m0 + 20 : metric(kMenuHeightMetric) + 2 * m1 + m0 + 34;
}

UPresetView::UPresetView(const UPoint& position, UPresetListValue* list, bool wide)
    : UView(URect(position.x, position.y, position.x + getPreferredWidth(wide), position.y + getPreferredHeight(wide))) {
    build(list, wide);
}

UPresetView::UPresetView(const UPoint& position, CmObject* target, const char* listName, bool wide)
    : UView(URect(position.x, position.y, position.x + getPreferredWidth(wide), position.y + getPreferredHeight(wide))) {
    FPresetList* list = FPresetPool::getGlobal().getPresetList(listName, 0, nullptr);
    auto* made = new UPresetListValue(target, list, UPresetListValue::kModeObject);
    build(made, wide);
    // The menu made in build holds its own reference by now, so the creator's one is given up
    // here.
    made->release();
}

void UPresetView::build(UPresetListValue* list, bool wide) {
    const int32 w = getWidth(), h = getHeight();
    auto* group = new UFrame(URect(0, 0, w, h), kFrameStyle);
    group->setName(presetsText.getText());
    addView(group);

    const int32 m0 = metric(kMarginMetric), m1 = metric(kButtonHeightMetric), m3 = metric(kMenuHeightMetric);
    URect menuRect, store, remove;
    if (wide) {
        // One row at the top of the group's client area.
        menuRect = URect(m0, 0, m0 + kMenuWidth, m1);
        store = URect(menuRect.right + m0, 0, menuRect.right + m0 + kButtonWidth, m1);
        remove = URect(store.right + m0, 0, store.right + m0 + kButtonWidth, m1);
    } else {
        const URect& client = group->getClientRect();
        URect inner(0, 0, client.getWidth(), client.getHeight());
        inner.inset(m0);
        // Narrow, the rectangles stack from the bottom up, each placed from the top of the one
        // below. With a client height of 120, margin 8, button height 20 and menu height 18,
        // Remove spans 92 to 112, Store 64 to 84 and the menu 38 to 56.
        remove = URect(inner.left, inner.bottom - m1, inner.right, inner.bottom);
        store = URect(inner.left, remove.top - m0 - m1, inner.right, remove.top - m0);
        menuRect = URect(inner.left, store.top - m0 - m3, inner.right, store.top - m0);
    }
    menu = new UPresetOptionMenu(menuRect, kMenuStyle, list);
    group->addView(menu);

    UScheme* scheme = schemeOrStandard(nullptr);
    const std::pair<URect, int32> buttons[] = {{store, kStoreTag}, {remove, kRemoveTag}};
    for (const auto& [rect, tag] : buttons) {
        UView* made =
            scheme->createControl(0, rect, 1, nullptr, tag == kStoreTag ? storeText.getText() : removeText.getText());
        auto* button = dynamic_cast<UControl*>(made);
        if (!button) {
            // A view that is no UControl cannot report by tag; it never joins the view tree, so it
            // is released here.
            if (made) made->release();
            continue;
        }
        button->setController(this, tag);
        group->addView(button);
    }
}

UPresetListValue* UPresetView::getValue() const {
    UValue* shown = menu ? menu->getValue() : nullptr;
    return shown && shown->isKindOf("UPresetListValue") ? static_cast<UPresetListValue*>(shown) : nullptr;
}

void UPresetView::update(CmObject* sender, int32 message) {
    auto* button = dynamic_cast<UValue*>(sender);
    UPresetListValue* value = getValue();
    // A value of 0 goes to the base class, so a button that goes to 1 and back to 0 acts once.
    if (!button || !value || button->getValue() == 0) {
        UView::update(sender, message);
        return;
    }
    if (button->getTag() == kStoreTag)
        value->storePreset(nullptr);
    else if (button->getTag() == kRemoveTag)
        value->removePreset();
    else
        UView::update(sender, message);
}
