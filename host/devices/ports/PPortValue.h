#pragma once

#include "framework/ui/menus/IMenuPopupSelector.h"
#include "framework/ui/values/UMenuValue.h"
#include "framework/ui/views/UMatrixDef.h"
#include "framework/ui/views/UPopupSelector.h"
#include "host/devices/ports/PPortFilter.h"

class CmArray;
class PPort;
class UPoint;

// The option-menu value of a port menu: its items are the registered ports the watched port may
// connect to, tagged with their run-time numbers; its value is the number of the port the
// watched port is connected to, 0 for "Not Connected". The menu is filled only while it is
// shown. Every live value is listed in portValues, which the registry's changes reach.
class PPortValue : public UMenuValue, public IMenuPopupSelector {
    CM_DECLARE_CLASS(PPortValue, UMenuValue)
    CM_DECLARE_CLONE(PPortValue)
public:
    static constexpr const char* kNoneText = "Not Connected";
    static constexpr int32 kMaxRows = 12;

    // The filter lists the other direction than the watched port's, without "alias" ports.
    PPortValue(PPort* watchedPort, const PPortFilter& filter);
    PPortValue(const PPortValue& other);
    PPortValue& operator=(const PPortValue&) = delete;
    ~PPortValue() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(UMenuValue)

    void setWatchedPort(PPort* port);
    PPort* getWatchedPort() const { return watchedPort; }
    const PPortFilter& getFilter() const { return filter; }
    void selectPort(PPort* port);
    void refreshSelection();
    void checkSelection();
    // The registered port the value names, null for none.
    PPort* getSelectedPort() const;

    void update(CmObject* sender, int32 message) override;
    void toString(FTypes::String& out) const override;
    const char* getNoneText() const;
    void buildMenu();
    void clearMenu();
    // The option menu's hooks around its own menu fill and empty it.
    void prepareMenu() override { buildMenu(); }
    void menuClosed() override { clearMenu(); }
    bool popupMenu(const UPoint& where) override;

    // Every live port value, not owning.
    static CmArray& portValues();

private:
    void measurePortColumns(int32& first, int32& second);

    PPort* watchedPort = nullptr;
    PPortFilter filter;
};

// The registry's changes reach the port values: 101 (a user name) refreshes their texts, the
// others their selections too.
void refreshPortValues(PPort* port, int32 code);

// "[ A ] [ B ] " for the first two connections, "..." after them when there are more; false for
// a port without connections.
bool getConnectionsText(PPort* port, FTypes::String& out);

// The rows of a port menu's pop-up list: one per menu item, the ports looked up by number on
// every draw.
class PPortSelectionDef : public UMatrixDef {
    CM_DECLARE_CLASS(PPortSelectionDef, UMatrixDef)
public:
    explicit PPortSelectionDef(PPortValue* value) : value(value) {}
    PPortSelectionDef(const PPortSelectionDef& other) = default;
    CmObject* clone() const override { return new PPortSelectionDef(*this); }

    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    void setMatrixView(UMatrixView* view) override;
    // Whether the row is an item that names a port (not a separator, not past the end).
    bool isPortRow(int32 row) const;
    PPortValue* getValue() const { return value; }

private:
    PPortValue* value;
};

// The pop-up over a port menu's list: a row on a separator is taken as the port row after it.
class PPortPopupSelector : public UMatrixPopupSelector {
public:
    explicit PPortPopupSelector(UMatrixView* view);

    bool findItemAt(const UPoint& where, int32* item, int32* column) override;
    bool getSelectedItem(int32* item, int32* column) override;

private:
    void skipSeparators(int32* item);

    UMatrixView* view;
};
