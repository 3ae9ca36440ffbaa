#pragma once

#include "framework/ui/values/UMenuValue.h"

#include <functional>

// The "select" value of a quick-control slot: the shared parameter menu in tag mode, so the value
// is the chosen target. Keeps UMenuValue's class identity.
class VsQuickMenuValue : public UMenuValue {
public:
    static constexpr int32 kFirstEffectTarget = 355;
    static constexpr int32 kLastEffectTarget = 411;
    // The current name of an effect target; false keeps the item's title.
    using TargetNamer = std::function<bool(int32 target, FTypes::String& name)>;

    VsQuickMenuValue(UMenu* menu, bool tagMode) : UMenuValue(menu, tagMode) {}
    VsQuickMenuValue(const VsQuickMenuValue& other) = default;
    ~VsQuickMenuValue() override;
    CmObject* clone() const override { return new VsQuickMenuValue(*this); }
    // Just before the menu shows: the quick-controls page that owns the value retitles its effect
    // targets.
    void prepareMenu() override;

    // Retitles every item of the menu and its submenus whose tag is an effect target, so the
    // menu shows the current program's effect names.
    static void retitleEffectTargets(UMenu* menu, const TargetNamer& namer);
};
