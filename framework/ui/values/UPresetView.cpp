#include "framework/ui/values/UPresetView.h"

#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/values/UPresetListValue.h"
#include "framework/ui/views/UViewSupport.h"

namespace {

enum : int32 { kMarginMetric = 0, kButtonHeightMetric = 1, kMenuHeightMetric = 3 };
constexpr int32 kFrameStyle = 3, kMenuWidth = 88, kButtonWidth = 78;

UTranslatableString presetsText{"Presets", false};
UTranslatableString storeText{"Store", false};
UTranslatableString removeText{"Remove", false};

int32 metric(int32 index) {
    return schemeOrStandard(nullptr)->getMetric(index);
}

} // namespace

int32 UPresetView::getPreferredWidth(bool wide) {
    return wide ? 4 * metric(kMarginMetric) + 248 : 100;
}

int32 UPresetView::getPreferredHeight(bool wide) {
    const int32 m0 = metric(kMarginMetric), m1 = metric(kButtonHeightMetric);
    return wide ? m1 + m0 + 20 : metric(kMenuHeightMetric) + 2 * m1 + m0 + 34;
}

UPresetView::UPresetView(const UPoint& position, UPresetListValue* list, bool wide)
    : UView(URect(position.x, position.y, position.x + getPreferredWidth(wide), position.y + getPreferredHeight(wide))),
      value(list) {
    if (value) value->addRef();
    const int32 w = getWidth(), h = getHeight();
    auto* group = new UFrame(URect(0, 0, w, h), kFrameStyle);
    group->setName(presetsText.getText());
    addView(group);

    const int32 m0 = metric(kMarginMetric), m1 = metric(kButtonHeightMetric);
    URect store, remove;
    if (wide) {
        // The preset menu's place stays free at the left of the row.
        const int32 storeLeft = m0 + kMenuWidth + m0;
        store = URect(storeLeft, 0, storeLeft + kButtonWidth, m1);
        remove = URect(store.right + m0, 0, store.right + m0 + kButtonWidth, m1);
    } else {
        URect inner(0, 0, w, h);
        inner.inset(m0);
        remove = URect(inner.left, inner.bottom - m1, inner.right, inner.bottom);
        store = URect(inner.left, remove.top - m0 - m1, inner.right, remove.top - m0);
    }
    UScheme* scheme = schemeOrStandard(nullptr);
    const std::pair<URect, int32> buttons[] = {{store, kStoreTag}, {remove, kRemoveTag}};
    for (const auto& [rect, tag] : buttons) {
        UView* made =
            scheme->createControl(0, rect, 1, nullptr, tag == kStoreTag ? storeText.getText() : removeText.getText());
        auto* button = dynamic_cast<UControl*>(made);
        if (!button) {
            if (made) made->release();
            continue;
        }
        button->setController(this, tag);
        group->addView(button);
    }
}

UPresetView::~UPresetView() {
    if (value) value->release();
}

void UPresetView::update(CmObject* sender, int32 message) {
    auto* button = dynamic_cast<UValue*>(sender);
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
