#pragma once

#include "framework/object/CmArray.h"
#include "framework/ui/views/UMatrixDef.h"
#include "host/devices/ports/PPortFilter.h"

class PPort;
class UColumnList;

// The port setup table: the registered ports the filter passes, visible or hidden, sorted by
// device and direction, with their device, direction, system name, user name, visibility and
// state. The user renames ports in "Show As" and hides or shows them in "Visible". Follows the
// registry while it exists.
class PPortSetupDef : public UMatrixDef {
    CM_DECLARE_CLASS(PPortSetupDef, UMatrixDef)
public:
    enum : int32 { kDevice = 0, kDirection, kSystemName, kShowAs, kVisible, kState, kColumnCount };
    static constexpr const char* kHideQuestion = "The port is currently used!\nHiding it will disconnect it.";

    explicit PPortSetupDef(const PPortFilter& filter);
    PPortSetupDef(const PPortSetupDef&) = delete;
    PPortSetupDef& operator=(const PPortSetupDef&) = delete;
    ~PPortSetupDef() override;
    CmObject* clone() const override { return nullptr; }

    void fillPorts();
    void update(CmObject* sender, int32 message) override;
    void setMatrixView(UMatrixView* view) override;
    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    bool editCell(URect& cell, int32 column, int32 row, bool byKey) override;

    int32 countPorts() const { return ports.getCount(); }
    // The listed port of the row while it is registered; null otherwise.
    PPort* getPort(int32 row) const;
    const PPortFilter& getFilter() const { return filter; }

    // The table's six columns; the caller owns the list.
    static UColumnList* createPortSetupColumns();

protected:
    CmArray ports{0, 10};
    PPortFilter filter;
    // The row whose "Show As" text is being edited, -1 for none.
    int32 editRow = -1;
};
