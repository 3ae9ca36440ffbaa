#pragma once

#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UMatrixDef.h"

// A value standing for a table: its table definition, whose columns a skin's "matrix" adds. The
// rows and cells come with the preset menus and plug-in views.
class UMatrixValue : public UValue {
    CM_DECLARE_CLASS(UMatrixValue, UValue)
public:
    UMatrixValue() : definition(new UMatrixDef) {}
    UMatrixValue(const UMatrixValue&) = delete;
    UMatrixValue& operator=(const UMatrixValue&) = delete;
    ~UMatrixValue() override { definition->release(); }
    CmObject* clone() const override { return nullptr; }
    UMatrixDef* getTableDefinition() const { return definition; }

private:
    UMatrixDef* definition;
};
