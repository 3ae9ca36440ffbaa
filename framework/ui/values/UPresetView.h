#pragma once

#include "framework/ui/views/UView.h"

class UPresetListValue;
class UPresetOptionMenu;

// The ready-made preset row: a "Presets" group holding the preset list value's option menu and its
// Store and Remove buttons (tags 1000 and 1001). Wide, everything sits in one row; narrow, the
// menu sits above the two buttons.
class UPresetView : public UView {
    CM_DECLARE_CLASS(UPresetView, UView)
public:
    enum : int32 { kStoreTag = 1000, kRemoveTag = 1001 };

    // The option menu takes a reference to the value.
    UPresetView(const UPoint& position, UPresetListValue* value, bool wide);
    // Over a new value of the global pool's in-memory list of that name, loading into the target.
    UPresetView(const UPoint& position, CmObject* target, const char* listName, bool wide);
    UPresetView(const UPresetView&) = delete;
    UPresetView& operator=(const UPresetView&) = delete;
    // Its buttons report to it by tag: copies are refused.
    CmObject* clone() const override { return nullptr; }

    static int32 getPreferredWidth(bool wide);
    static int32 getPreferredHeight(bool wide);

    // Store asks for a name and stores the target's state; Remove removes the selected preset.
    void update(CmObject* sender, int32 message) override;

    // The menu's value when it is a preset list value.
    UPresetListValue* getValue() const;
    UPresetOptionMenu* getMenu() const { return menu; }

private:
    void build(UPresetListValue* value, bool wide);

    // A child of the group; the view tree owns it.
    UPresetOptionMenu* menu = nullptr;
};
