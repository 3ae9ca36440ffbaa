#pragma once

#include "framework/ui/skin/FViewNode.h"

#include <memory>

// A "control" element: a control made by a class the application registers by name. It keeps a
// copy of the element's whole attribute list for that class.
class FControlNode : public FViewNode {
public:
    bool readStream(FStream& stream) override;
    bool writeStream(FStream& stream) const override;
    FControlNode() = default;
    ~FControlNode() override;
    void readAttributes(const CmArray& attributes) override;
    // The kept attributes, then the common ones over them, and "class" when none was kept.
    void writeAttributes(CmArray& attributes) const override;
    // When the kept list holds a "class" record, whatever its value.
    bool isValid() const override;
    F_SKIN_NODE_ROW(FControlNode, FViewNode, kControl)

    // The "class" text; true when it is not empty.
    bool getClassName(FTypes::String& out) const;
    // Decimal; false when missing or empty (a text without a number gives 0).
    bool getIntAttribute(const char* name, int32& out) const;
    // True when not empty.
    bool getAttribute(const char* name, FTypes::String& out) const;
    // "" when missing.
    const char* getAttributeText(const char* name) const;

    // "just": "center" is 0, else the justification words; false when missing or empty.
    bool getJustification(int32& bits) const;
    // "style" with the text-display words; false and 0 when missing or empty.
    bool getDisplayStyle(int32& bits) const;
    // The text-display words OR the edit words.
    bool getEditStyle(int32& bits) const;
    // The switch kind OR the switch options.
    bool getSwitchStyle(int32& value) const;

    const CmArray* getAttributes() const { return attributes; }

private:
    // Null until the element's attributes were read.
    CmArray* attributes = nullptr;
};

// A new owning list holding a clone of every attribute record, in order.
CmArray* copyAttributeList(const CmArray& attributes);
