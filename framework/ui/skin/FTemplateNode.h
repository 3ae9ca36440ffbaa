#pragma once

#include "framework/ui/skin/FViewNode.h"

class IWindowShape;

// The root of a reusable view tree, with what a window or dialog made from it needs: background,
// window shape, style, dialog buttons, help topic and size limits.
class FTemplateNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    enum : int32 { kButtonOk = 0x1, kButtonCancel = 0x2 };

    FTemplateNode() = default;
    ~FTemplateNode() override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FTemplateNode, FViewNode, kTemplate)
    FTemplateNode* getTemplate() const override { return const_cast<FTemplateNode*>(this); }

    // "ok" 0x1, "cancel" 0x2.
    int32 getButtons() const { return buttons; }
    const char* getHelp() const { return help.str(); }
    const char* getTitle() const { return title.str(); }
    // The preset word's bits OR the window flags of "style"; 0 without "style".
    int32 getWindowStyle() const { return int32(windowStyle); }
    int32 getWindowStylePreset() const { return windowStylePreset; }
    int32 getBackgroundStyle() const { return int32(backgroundStyle); }
    // Minimum width and height, maximum width and height; (0, 0, 0, 0) for none.
    URect getSizeLimit() const { return sizeLimit; }
    const FString& getBackground() const { return background; }
    const FString& getShape() const { return shape; }
    IWindowShape* getWindowShape() const { return windowShape; }
    // Holds the new shape (adding a reference) after releasing the previous one.
    void setWindowShape(IWindowShape* shape);

private:
    FString background;
    FString shape;
    uint8 buttons = 0;
    uint32 windowStyle = 0;
    int32 windowStylePreset = 0;
    uint32 backgroundStyle = 0;
    IWindowShape* windowShape = nullptr;
    FString help;
    URect sizeLimit;
};
