/*
 * Keeps colours as RGB numbers in one vector and their names in a parallel one, with a second such
 * pair for the defaults. The editing methods set a change bit in flags and call notifyChanges(),
 * which sends one changed() and clears the bits, or does nothing while kDeferred is set.
 * removeAll() and resetToDefault() raise kDeferred first and then restore the earlier state, so
 * they also work inside a caller's own deferral. Colours are handed out through one shared object,
 * so a result must be copied before the next getColor() on any set.
 */
#include "framework/ui/windows/UColorSet.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

#include <algorithm>

CM_IMPLEMENT_CLASS(UColorSet, CmObject, 0)

namespace {

UColor& sharedColor() {
    static UColor color;
    return color;
}

// Only the colour's low 24 bits are a colour; stored values above them are cut.
constexpr uint32 kRGBMask = 0xFFFFFF;

} // namespace

const UColor& UColorSet::getColor(int32 index) const {
    UColor& out = sharedColor();
    if (index < 0 || index >= count())
        out.setStandardColor(1);
    else
        out.setRGB(colors[size_t(index)]);
    // Kind -1 marks a plain RGB colour; indexOf() turns down other kinds, so the out-of-range
    // colour is given it too.
    out.kind = -1;
    return out;
}

void UColorSet::setColor(int32 index, const UColor& color) {
    // Out of range ends here, before a change bit is set, so dependents hear nothing.
    if (index < 0 || index >= count()) return;
    colors[size_t(index)] = color.getRGB();
    mark(kEntryChanged);
    notifyChanges();
}

const FString& UColorSet::getEntryName(int32 index) const {
    static const FString outOfRange("Index out of range!");
    if (index < 0 || index >= count()) return outOfRange;
    if (size_t(index) >= names.size()) return FString::emptyString;
    return names[size_t(index)];
}

void UColorSet::setEntryName(int32 index, const char* text) {
    if (index >= 0 && index < count() && size_t(index) < names.size()) names[size_t(index)] = text ? text : "";
    mark(kEntryChanged);
    notifyChanges();
}

int32 UColorSet::indexOf(const UColor& color) const {
    if (color.kind != -1) return -1;
    for (int32 i = 0; i < count(); ++i)
        if (getColor(i) == color) return i;
    return -1;
}

bool UColorSet::findName(const char* text, int32& index) const {
    index = -1;
    // There is no break on a match: a later entry of the same name overwrites the index, so for
    // names A, B, A the text A gives 2. A null text is compared as the empty string.
    for (size_t i = 0; i < names.size() && i < colors.size(); ++i)
        if (names[i].compare(text ? text : "", 0) == 0) index = int32(i);
    return index >= 0;
}

const UColor& UColorSet::getColorByName(const char* text) const {
    int32 index = -1;
    findName(text, index);
    return getColor(index);
}

void UColorSet::setColorByName(const char* text, const UColor& color) {
    int32 index = -1;
    if (findName(text, index)) setColor(index, color);
}

void UColorSet::insert(const char* text, const UColor& color, int32 index) {
    const uint32 rgb = color.getRGB();
    // Copied before the vectors change: text may point into an entry of names, and growing that
    // vector could free the string behind it.
    const FString name(text ? text : "");
    if (index < 0 || index >= count()) {
        colors.push_back(rgb);
        names.push_back(name);
    } else {
        colors.insert(colors.begin() + index, rgb);
        if (size_t(index) <= names.size()) names.insert(names.begin() + index, name);
    }
    mark(kEntriesAddedOrRemoved);
    notifyChanges();
}

void UColorSet::remove(int32 index) {
    if (index >= 0 && size_t(index) < names.size()) names.erase(names.begin() + index);
    if (index >= 0 && index < count()) colors.erase(colors.begin() + index);
    mark(kEntriesAddedOrRemoved);
    notifyChanges();
}

void UColorSet::removeAll() {
    // Remembers whether a caller already deferred. If so, the last line changes nothing and the
    // caller's release notifies; otherwise that line sends a single changed() for the whole loop.
    const bool wasDeferred = (flags & kDeferred) != 0;
    deferChanges(true);
    while (count() > 0) {
        colors.erase(colors.begin());
        if (!names.empty()) names.erase(names.begin());
        mark(kEntriesAddedOrRemoved);
    }
    deferChanges(wasDeferred);
}

void UColorSet::setSetName(const char* text) {
    setName = text ? text : "";
    mark(kSetNameChanged);
    notifyChanges();
}

void UColorSet::storeAsDefault() {
    defaultColors.clear();
    defaultNames.clear();
    for (int32 i = 0; i < count(); ++i) {
        defaultColors.push_back(getColor(i).getRGB());
        defaultNames.push_back(getEntryName(i));
    }
}

void UColorSet::resetToDefault() {
    const bool wasDeferred = (flags & kDeferred) != 0;
    deferChanges(true);
    // Copies: the entry operations below must not see the defaults change under them.
    const std::vector<uint32> colorsBack = defaultColors;
    const std::vector<FString> namesBack = defaultNames;
    auto nameAt = [&](size_t i) { return i < namesBack.size() ? namesBack[i].str() : ""; };
    // Equal counts are rewritten in place, so dependents see changed entries, not added or removed
    // ones. A different count is cleared and rebuilt by appending in stored order.
    if (size_t(count()) == colorsBack.size()) {
        for (size_t i = 0; i < colorsBack.size(); ++i) {
            setColor(int32(i), UColor(colorsBack[i]));
            setEntryName(int32(i), nameAt(i));
        }
        unmark(kEntriesAddedOrRemoved);
    } else {
        removeAll();
        for (size_t i = 0; i < colorsBack.size(); ++i)
            insert(nameAt(i), UColor(colorsBack[i]), -1);
        mark(kEntriesAddedOrRemoved);
    }
    deferChanges(wasDeferred);
}

void UColorSet::deferChanges(bool defer) {
    // Only a real change of state acts. Calls are not counted, so one release ends two deferrals.
    // The bit must go before notifyChanges(), which returns at once while it is set.
    if ((flags & kDeferred) && !defer) {
        unmark(kDeferred);
        notifyChanges();
    } else if (!(flags & kDeferred) && defer) {
        mark(kDeferred);
    }
}

void UColorSet::notifyChanges() {
    if (flags & kDeferred) return;
    if (flags & (kEntryChanged | kEntriesAddedOrRemoved | kSetNameChanged)) changed(kChanged);
    // Cleared only after changed(), so getFlags() still tells a dependent called from it what kind
    // of change took place.
    unmark(kEntryChanged | kEntriesAddedOrRemoved | kSetNameChanged);
}

void UColorSet::adjust(int32 component, int32 delta) {
    for (int32 i = 0; i < count(); ++i) {
        UColor color(getColor(i));
        int hls[3] = {0, 0, 0};
        color.getHLS(hls[0], hls[1], hls[2]);
        // Component 0 is hue, 1 lightness and 2 saturation, in the order getHLS() fills them.
        // Lightness 250 with delta 20 gives 270 and is held at 255, so darkening by 20 afterwards
        // leads to about 235, not back to 250.
        hls[component] = std::clamp(hls[component] + delta, 0, 255);
        color.setHLS(hls[0], hls[1], hls[2]);
        // Each call notifies by itself unless changes are deferred, so a caller who wants a single
        // notification puts the adjustment between two deferChanges() calls.
        setColor(i, color);
    }
}

void UColorSet::lighten(int32 amount) {
    adjust(1, amount);
}
void UColorSet::darken(int32 amount) {
    adjust(1, -amount);
}
void UColorSet::saturate(int32 amount) {
    adjust(2, amount);
}
void UColorSet::desaturate(int32 amount) {
    adjust(2, -amount);
}

bool UColorSet::storeAttributes(FAttributes& attributes) {
    attributes.setString("SetName", setName.str(), true);
    auto storeEntry = [&](const char* list, const char* name, uint32 rgb) {
        auto* group = new FAttributes;
        group->setString("Name", name, true);
        group->setInt("Color", int64(rgb));
        attributes.queueAttributes(list, group);
    };
    for (int32 i = 0; i < count(); ++i)
        storeEntry("Set", getEntryName(i).str(), colors[size_t(i)]);
    for (size_t i = 0; i < defaultColors.size(); ++i)
        storeEntry("DefSet", i < defaultNames.size() ? defaultNames[i].str() : "", defaultColors[i]);
    if (flags & kFixedSize) attributes.setInt("FixedSize", 1);
    return true;
}

bool UColorSet::loadAttributes(FAttributes& attributes) {
    FTypes::String text;
    if (attributes.getString("SetName", text)) setName = text;
    removeAll();
    defaultColors.clear();
    defaultNames.clear();
    // Each entry group with a name and a colour; others are skipped.
    auto forEachEntry = [&](const char* list, auto&& take) {
        attributes.rewindList(list);
        while (FAttributes* group = attributes.unqueueAttributes(list)) {
            FTypes::String name;
            int64 rgb = 0;
            // The number is cut to 32 bits and then to the colour's 24, so 0x1FF8000 is taken as
            // 0xFF8000.
            if (group->getString("Name", name) && group->getInt("Color", rgb)) take(name, uint32(rgb) & kRGBMask);
            group->release();
        }
    };
    forEachEntry("Set", [&](const FTypes::String& name, uint32 rgb) { insert(name.str(), UColor(rgb), -1); });
    forEachEntry("DefSet", [&](const FTypes::String& name, uint32 rgb) {
        defaultNames.emplace_back(name);
        defaultColors.push_back(rgb);
    });
    setFixedSize(attributes.getInt("FixedSize") > 0);
    return true;
}

bool UColorSet::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    // The order must match read(): set name, entry count, a name and a colour for each entry, the
    // same again for the defaults, and last the fixed-size flag. The first failed write ends the
    // method with false.
    if (!stream || !setName.writeStream(*stream) || !stream->writeInt32u(uint32(count()))) return false;
    for (int32 i = 0; i < count(); ++i)
        if (!getEntryName(i).writeStream(*stream) || !stream->writeInt32u(colors[size_t(i)])) return false;
    if (!stream->writeInt32u(uint32(defaultColors.size()))) return false;
    for (size_t i = 0; i < defaultColors.size(); ++i) {
        const FString& name = i < defaultNames.size() ? defaultNames[i] : FString::emptyString;
        if (!name.writeStream(*stream) || !stream->writeInt32u(defaultColors[i])) return false;
    }
    return stream->writeBool((flags & kFixedSize) != 0);
}

bool UColorSet::read(FArchive& archive) {
    FStream* stream = archive.getStream();
    if (!stream) return false;
    FString name;
    if (!name.readStream(*stream)) return false;
    setName = name;
    removeAll();
    defaultColors.clear();
    defaultNames.clear();
    // Counts come from outside: the loops end at the first element the stream cannot give, so a
    // damaged count costs no more than the bytes that are there.
    uint32 n = 0;
    if (!stream->readInt32u(&n)) return false;
    bool ok = true;
    for (uint32 i = 0; i < n && ok; ++i) {
        FString entry;
        uint32 rgb = 0;
        ok = entry.readStream(*stream) && stream->readInt32u(&rgb);
        // An entry is added only when both its name and its colour were read; those taken before a
        // failure stay in the set.
        if (ok) insert(entry.str(), UColor(rgb & kRGBMask), -1);
    }
    uint32 m = 0;
    ok = ok && stream->readInt32u(&m);
    for (uint32 i = 0; i < m && ok; ++i) {
        FString entry;
        uint32 rgb = 0;
        ok = entry.readStream(*stream) && stream->readInt32u(&rgb);
        if (ok) {
            defaultNames.push_back(entry);
            defaultColors.push_back(rgb & kRGBMask);
        }
    }
    bool fixed = false;
    ok = ok && stream->readBool(&fixed);
    if (ok) setFixedSize(fixed);
    return archive.finishMembers(ok);
}
