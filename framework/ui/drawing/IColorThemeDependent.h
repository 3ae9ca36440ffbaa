#pragma once

class UColorTheme;
class UColorThemeItem;

// Follows the changes of the applied colour theme.
class IColorThemeDependent {
public:
    virtual ~IColorThemeDependent() = default;
    // The item that changed, or null when the whole theme was applied.
    virtual void colorThemeChanged(UColorTheme* theme, UColorThemeItem* item) = 0;
};
