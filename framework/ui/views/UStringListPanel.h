#pragma once

#include "framework/foundation/FUID.h"
#include "framework/foundation/FUnknown.h"
#include "framework/object/CmObject.h"

class UDocWindow;
class UStringList;

// A window with a list of text lines that other modules open by class identifier.
class IStringListPanel : public FUnknown {
public:
    // 0, or 1 when already open.
    virtual int32 open(const char* title) = 0;
    // These answer 0, or 5 when the panel is not open.
    virtual int32 show(bool visible) = 0;
    virtual int32 addString(const char* text) = 0;
    virtual int32 removeAll() = 0;
    // 0 when not open.
    virtual int32 getCount() = 0;

    // The class identifier is the same.
    static constexpr FUID iid{0xB7FB7C20, 0x9E0311D5, 0xBECC00A0, 0xC9A636BC};
    static constexpr int32 kNotOpen = 5;

protected:
    ~IStringListPanel() = default;
};

// The host class behind IStringListPanel: a document window holding a string list. A window
// that is shown when the last reference goes stays open with its list.
class UStringListPanel : public CmObject, public IStringListPanel {
public:
    UStringListPanel() = default;
    UStringListPanel(const UStringListPanel&) = delete;
    UStringListPanel& operator=(const UStringListPanel&) = delete;
    ~UStringListPanel() override;

    int32 queryInterface(const TUID iid, void** obj) override;
    CM_DELEGATE_REFCOUNT(CmObject)

    int32 open(const char* title) override;
    int32 show(bool visible) override;
    int32 addString(const char* text) override;
    int32 removeAll() override;
    int32 getCount() override;

    UDocWindow* getWindow() const { return window; }
    UStringList* getList() const { return list; }

private:
    UStringList* list = nullptr;
    UDocWindow* window = nullptr;
};
