#pragma once

#include "framework/ui/skin/FTagNode.h"

class UFont;

// A "font" entry: a comma-separated list of faces with a size, style, text mode and colour.
class FFontNode : public FTagNode {
    CM_DECLARE_CLASS(FFontNode, FTagNode)
public:
    explicit FFontNode(const char* name) : FTagNode(kFont, name) {}

    // Face name, style, size, colour and mode of the font.
    void setFont(const UFont& font);
    // The first face that is a theme face ("System" ... "Symbol") as that theme font; false when
    // none is.
    bool getThemeFont(UFont& out) const;
    // The first face the font table knows; false when none.
    bool getNamedFont(UFont& out) const;

    FString faces;
    int32 size = 12;
    int16 style = 0;
    int16 mode = 0;
    UColor color{0};

private:
    std::vector<std::string> faceList() const;
    void applyTo(UFont& font) const;
};
