#pragma once

#include "framework/ui/menus/UKeyCode.h"
#include "framework/ui/skin/FViewNode.h"

// "customview": a customisable view laid out with these margins and spacing. A "spacing" that is
// not four integers is an expression evaluated once when the node is resolved.
class FCustomViewNode : public FViewNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    // The spacing expression, then the frame and the children.
    void resolve() override;
    F_SKIN_NODE_ROW(FCustomViewNode, FViewNode, kCustomView)

    UPoint margins;
    UPoint spacing;
    FString spacingExpression;
};

// "customsettings": the declaration of a customisable view's settings, its items and (extended)
// groups as children. The title is kept as written and translated when settings are made.
class FCustomSettingsNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    enum : uint32 { kExtended = 0x8, kDefault = 0x100 };

    explicit FCustomSettingsNode(const char* nodeName = nullptr) : FTagNode(nodeName) {}
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FCustomSettingsNode, FTagNode, kCustomSettings)

    uint32 style = 0;
    FString title;
    FString category;
};

// "customitem": one item of a customisable view. The group is a group name for extended settings
// and a decimal number for plain ones; command and shortcut serve extended settings only. The
// title is kept as written and translated once, when settings are made.
class FCustomItemNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    enum : uint32 { kVariant = 0x8 };

    explicit FCustomItemNode(const char* nodeName = nullptr) : FTagNode(nodeName) {}
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FCustomItemNode, FTagNode, kCustomItem)

    FString title;
    FString alternative;
    FString group;
    uint32 style = 0;
    FString condition;
    FString command;
    UKeyCode shortcut;
};

// "customgroup": a group of extended settings inside its parent group.
class FCustomGroupNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FCustomGroupNode, FTagNode, kCustomGroup)

    // The parent group's name ("parent"; the node's own parent is its settings node).
    FString parentName;
    uint32 style = 0;
    uint32 attachment = 0;
};
