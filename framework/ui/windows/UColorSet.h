#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"
#include "framework/ui/drawing/UColor.h"

#include <vector>

// A named list of named colours with a second list of default entries it can be reset to: the
// data behind the colour-set view and pop-up. Dependents are told with changed(1).
class UColorSet : public CmObject {
    CM_DECLARE_CLASS(UColorSet, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(UColorSet)
public:
    enum : uint16 {
        kFixedSize = 0x1,
        kEntryChanged = 0x2,
        kEntriesAddedOrRemoved = 0x4,
        kSetNameChanged = 0x8,
        kDeferred = 0x10
    };

    explicit UColorSet(const char* name = nullptr) : setName(name ? name : "") {}
    UColorSet(const UColorSet& other) = default;
    UColorSet& operator=(const UColorSet&) = delete;

    int32 count() const { return int32(colors.size()); }
    // White for an index outside the entries; one colour object shared by all sets.
    const UColor& getColor(int32 index) const;
    void setColor(int32 index, const UColor& color);
    // "Index out of range!" for an index outside the entries.
    const FString& getEntryName(int32 index) const;
    void setEntryName(int32 index, const char* text);
    int32 indexOf(const UColor& color) const;
    // The last entry of that name; index is -1 when none matches.
    bool findName(const char* text, int32& index) const;
    const UColor& getColorByName(const char* text) const;
    void setColorByName(const char* text, const UColor& color);
    // An index outside the entries appends.
    void insert(const char* text, const UColor& color, int32 index);
    void remove(int32 index);
    void removeAll();

    const FString& getSetName() const { return setName; }
    void setSetName(const char* text);
    void storeAsDefault();
    void resetToDefault();
    int32 getDefaultCount() const { return int32(defaultColors.size()); }
    // Holds notifications back; releasing sends one for everything changed meanwhile.
    void deferChanges(bool defer);
    void lighten(int32 amount);
    void darken(int32 amount);
    void saturate(int32 amount);
    void desaturate(int32 amount);

    uint16 getFlags() const { return flags; }
    bool isFixedSize() const { return (flags & kFixedSize) != 0; }
    void setFixedSize(bool state) { flags = state ? uint16(flags | kFixedSize) : uint16(flags & ~kFixedSize); }

    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
    bool write(FArchive& archive) override;
    // Stops at the first element the stream cannot give and answers false.
    bool read(FArchive& archive) override;

private:
    void notifyChanges();
    void mark(uint16 bit) { flags = uint16(flags | bit); }
    void unmark(uint16 bit) { flags = uint16(flags & ~bit); }
    // Every entry through its hue, lightness and saturation.
    void adjust(int32 component, int32 delta);

    std::vector<uint32> colors;
    std::vector<uint32> defaultColors;
    std::vector<FString> names;
    std::vector<FString> defaultNames;
    FString setName;
    uint16 flags = 0;
};
