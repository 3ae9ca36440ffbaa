#pragma once

#include "framework/ui/views/UView.h"

class UPresetListValue;

// The ready-made preset row: a "Presets" group holding the preset list value's Store and Remove
// buttons (tags 1000 and 1001). Wide, everything sits in one row.
class UPresetView : public UView {
    CM_DECLARE_CLASS(UPresetView, UView)
public:
    enum : int32 { kStoreTag = 1000, kRemoveTag = 1001 };

    // Takes a reference to the value.
    UPresetView(const UPoint& position, UPresetListValue* value, bool wide);
    UPresetView(const UPresetView&) = delete;
    UPresetView& operator=(const UPresetView&) = delete;
    ~UPresetView() override;
    // Its buttons report to it by tag: copies are refused.
    CmObject* clone() const override { return nullptr; }

    static int32 getPreferredWidth(bool wide);
    static int32 getPreferredHeight(bool wide);

    // Store asks for a name and stores the target's state; Remove removes the selected preset.
    void update(CmObject* sender, int32 message) override;

    UPresetListValue* getValue() const { return value; }

private:
    UPresetListValue* value = nullptr;
};
