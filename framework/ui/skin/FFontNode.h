#pragma once

#include "framework/ui/skin/FTagNode.h"

#include <string>

class UFont;

// A "font" entry of the scheme, or the font scope of the views below it in a template: a
// comma-separated list of faces with a size, style, text mode and colour. Usable when it has a face
// or a name.
class FFontNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    explicit FFontNode(const char* name = nullptr) : FTagNode(name) {}
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    bool isValid() const override { return !faces.isEmpty() || !name.isEmpty(); }
    FTagNode* newInstance() const override { return new FFontNode; }
    int32 getType() const override { return kFont; }
    bool isKindOfType(int32 type) const override { return type == kFont || type == kUnknown; }

    // Face name, style, size, colour and mode of the font.
    void setFont(const UFont& font);
    // The font table's font, else a built-in face, else the scheme font of the node's name.
    bool makeFont(UFont& out) const;
    // The first face the font table knows, with the node's size, style, mode and colour.
    bool makeTableFont(UFont& out) const;
    // The first face that is a built-in face ("System" ... "Symbol").
    bool makeSystemFont(UFont& out) const;
    // The current scheme's font of the node's name, restyled by the node.
    bool makeSchemeFont(UFont& out) const;

    FString faces;
    int32 size = 12;
    int16 style = 0;
    int16 mode = 0;
    UColor color{0};

private:
    std::vector<std::string> faceList() const;
    void applyTo(UFont& font) const;
};
