#pragma once

#include "framework/object/CmArray.h"
#include "framework/ui/views/UMatrixDef.h"

#include <string>

class FComponentDescription;
class UColumnList;

// The services list: one row per service component with its switch, texts, web address and
// contact address; a click on the switch starts or stops the service.
class UServicesMatrixDef : public UMatrixDef {
    CM_DECLARE_CLASS(UServicesMatrixDef, UMatrixDef)
public:
    enum : int32 { kActive, kName, kVendor, kFile, kPath, kWebsite, kContact, kVersion, kColumnCount };

    // Filled with the service manager's components.
    UServicesMatrixDef();
    UServicesMatrixDef(const UServicesMatrixDef& other) = default;
    CmObject* clone() const override { return new UServicesMatrixDef(*this); }

    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    bool editCell(URect& cell, int32 column, int32 row, bool byKey) override;
    bool cellMouseMoved(int32 column, int32 row) override;
    void setMatrixView(UMatrixView* view) override;

    int32 countRows() const { return components.getCount(); }
    // A cell's text as shown ("http://" and "mailto:" dropped).
    std::string cellText(int32 column, int32 row) const;
    // The columns, each as wide as its widest text.
    UColumnList* makeColumns() const;

private:
    FComponentDescription* componentAt(int32 row) const;

    CmArray components{0, 10};
};
