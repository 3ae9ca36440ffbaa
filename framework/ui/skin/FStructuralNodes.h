#pragma once

#include "framework/ui/drawing/UPoint.h"
#include "framework/ui/skin/FTagNode.h"

class UIScript;

// The class part every node class of the tag table shares: a new empty instance, the type id and
// the kinship through the base class.
#define F_SKIN_NODE_ROW(ClassName, BaseName, TypeId)                                                                   \
    FTagNode* newInstance() const override {                                                                           \
        return new ClassName;                                                                                          \
    }                                                                                                                  \
    int32 getType() const override {                                                                                   \
        return TypeId;                                                                                                 \
    }                                                                                                                  \
    bool isKindOfType(int32 type) const override {                                                                     \
        return type == TypeId || BaseName::isKindOfType(type);                                                         \
    }

// A comment of the skin text, held in the name.
class FCommentNode : public FTagNode {
public:
    explicit FCommentNode(const char* text = nullptr) : FTagNode(text) {}
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FCommentNode, FTagNode, kComment)
};

// The "header" section: infos, includes, translations and the preview bitmap.
class FHeaderNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FHeaderNode, FTagNode, kHeader)
};

// A name/value entry of the header ("Skin-Name", "Author").
class FInfoNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FInfoNode, FTagNode, kInfo)

    FString value;
};

// Another skin file merged into this one, held in the name with "/" separators; followed when the
// condition is empty or holds.
class FIncludeNode : public FTagNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FIncludeNode, FTagNode, kInclude)

    FString condition;
};

// A translation file of the skin, loaded once the header has been read.
class FTranslationsNode : public FIncludeNode {
public:
    F_SKIN_NODE_ROW(FTranslationsNode, FIncludeNode, kTranslations)
};

class FResourcesNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FResourcesNode, FTagNode, kResources)
};

class FTemplatesNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FTemplatesNode, FTagNode, kTemplates)
};

class FScriptsNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FScriptsNode, FTagNode, kScripts)
};

// A script: the element's character data is its source.
// A named script: its source, and the script compiled from it on first use (owned), which a new
// text, new attributes or a read record drop.
class FScriptNode : public FTagNode {
public:
    FScriptNode() = default;
    ~FScriptNode() override;
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void setText(const char* text) override;
    const char* getText() const override { return source.str(); }
    F_SKIN_NODE_ROW(FScriptNode, FTagNode, kScript)

    UIScript* getCompiled() const { return compiled; }
    // Takes over the caller's reference (null allowed); the previous script is released.
    void setCompiled(UIScript* script);

private:
    FString source;
    UIScript* compiled = nullptr;
};

class FDefinitionsNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FDefinitionsNode, FTagNode, kDefinitions)
};

// A named integer that frame expressions read as "def.name".
class FDefinitionNode : public FTagNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FDefinitionNode, FTagNode, kDefine)

    int32 value = 0;
};

// Content that counts only when the condition (held in the name) holds.
class FVariantNode : public FTagNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FVariantNode, FTagNode, kVariant)
};

// "set": its word (held in the name) counts as defined while its children are built.
class FConditionNode : public FTagNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FConditionNode, FTagNode, kSet)
};

// Builds its children with the sub-controller of its name.
class FControllerNode : public FTagNode {
public:
    F_SKIN_NODE_ROW(FControllerNode, FTagNode, kController)
};

// A named text value of its parent, held in the data.
class FPropertyNode : public FTagNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FPropertyNode, FTagNode, kProperty)
};

// Builds its children once per value of a loop variable (held in the name).
class FForLoopNode : public FTagNode {
public:
    void readAttributes(const CmArray& attributes) override;
    void writeAttributes(CmArray& attributes) const override;
    F_SKIN_NODE_ROW(FForLoopNode, FTagNode, kFor)

    UPoint range;
    UPoint offset;
    FString condition;
    int32 step = 1;
    int32 style = 0;
};
