#pragma once

#include "framework/ui/skin/ISkinDependent.h"
#include "framework/ui/views/UPanel.h"

class UColorThemeView;

// The floating theme editor: the current theme's list and a Close button. It closes itself when
// the skin it was made for goes.
class UColorThemePanel : public UPanel, public ISkinDependent {
    CM_DECLARE_CLASS(UColorThemePanel, UPanel)
public:
    static constexpr int32 kStyle = 12499;
    static constexpr int32 kWidth = 400, kHeight = 300;
    static constexpr int32 kCloseTag = 0;

    // For the current theme, made from the default name when there is none.
    UColorThemePanel();
    // Its views and native window are its own: copies are refused.
    CmObject* clone() const override { return nullptr; }

    // The Close button posts "closeWindow" to the panel.
    void update(CmObject* sender, int32 message) override;
    using UPanel::update;
    void skinChanged() override;

    UColorThemeView* getThemeView() const { return themeView; }

private:
    UColorThemeView* themeView = nullptr;
};
