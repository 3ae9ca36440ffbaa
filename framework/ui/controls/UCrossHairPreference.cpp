/*
 * Moves the cross-hair settings between five editable value objects, the process-wide
 * UCrossHairSettings, the stored defaults and an attribute set. One index ties these together, so
 * kEntries, settingAt, storeSetting and the Which enum must keep the same order. The values are
 * made on demand, and edits in them reach the settings through apply. saveToDefaults writes the
 * settings rather than the values, so apply has to run first if edits are to be saved. Loading
 * fills the settings and then refreshes the values that exist.
 */
#include "framework/ui/controls/UCrossHairPreference.h"

#include "framework/attributes/FAttributes.h"
#include "framework/edit/GAction.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GPreferenceManager.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FDefaults.h"
#include "framework/foundation/FMessage.h"
#include "framework/ui/controls/UCrossHairCursor.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/views/UView.h"
#include "framework/ui/values/USpecialValues.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The three names of one setting: valueName is what getValue matches, defaultsKey is its key in
// the defaults group and attribute its key in an attribute set. Changing one of the last two
// leaves entries stored under the old name unread.
struct Entry {
    const char* valueName;
    const char* defaultsKey;
    const char* attribute;
};
// The settings in the order of the preference's values.
constexpr Entry kEntries[] = {{"enabled", "Show Cursor", "Enabled"},
                              {"maskWidth", "Mask Width", "MaskWidth"},
                              {"maskColor", "Mask Color", "UserMaskColor"},
                              {"lineColor", "Line Color", "UserLineColor"},
                              {"lineStyle", "Line Style", "LineStyle"}};

int64 settingAt(int32 which) {
    const UCrossHairSettings& s = UCrossHairSettings::get();
    const int64 all[] = {s.enabled ? 1 : 0, s.maskWidth, s.maskColor, s.lineColor, s.lineStyle};
    // The index is not checked; it must be from 0 to 4.
    return all[which];
}

// A stored number into the setting; mask widths outside 1..3 are bounded.
void storeSetting(int32 which, int64 stored) {
    UCrossHairSettings& s = UCrossHairSettings::get();
    switch (which) {
    case 0:
        s.enabled = stored != 0;
        break;
    case 1:
        s.maskWidth = UCrossHairSettings::boundMaskWidth(stored);
        break;
    case 2:
        // Keeps the low 24 bits: 0xFF112233 is stored as 0x112233.
        s.maskColor = uint32(stored) & 0xFFFFFFu;
        break;
    case 3:
        s.lineColor = uint32(stored) & 0xFFFFFFu;
        break;
    default:
        s.lineStyle = int32(stored);
        break;
    }
}

} // namespace

CmObject* CCursorWidthValue::clone() const {
    auto* copy = new UIntValue(getMin(), getMax());
    copy->setValue(getValue());
    return copy;
}

void CCursorWidthValue::toString(FTypes::String& out) const {
    char text[16];
    std::snprintf(text, sizeof text, "%d", 2 * getValue() - 1);
    out.assign(text);
}

void CCursorWidthValue::fromString(const char* text) {
    if (!text) return;
    // Typed 5 gives 4 / 2 + 1 = 3. An even 4 gives 3 / 2 + 1 = 2, which shows as 3. Text without a
    // number reads as 0 and gives -1 / 2 + 1 = 1, because the division rounds towards zero.
    const long typed = std::strtol(text, nullptr, 10);
    UIntValue::setValueNotify(bound(int32((typed - 1) / 2 + 1)), true);
}

UCrossHairPreference::UCrossHairPreference() : GPreference(kTitle) {
    setPresetKey(kDefaultsGroup);
    GCommandManager::global().addHandler(this);
}

void UCrossHairPreference::install(const char* const* folderPath) {
    const GKeyCommandEntry table[] = {{kCommandCategory, kCommandName, UKeyCode()}};
    GCommandManager::global().addKeyCommandTable(table, 1);
    if (gPreferenceManager) gPreferenceManager->addPreference(folderPath, new UCrossHairPreference);
}

UView* UCrossHairPreference::createView(const URect& area) {
    UIWizard* wizard = UIWizard::getInstance();
    UView* page = wizard ? wizard->createView(kTemplateName, this) : nullptr;
    if (!page) return nullptr;
    // Values kept from an earlier page may hold edits that were not applied; the new page starts
    // from the settings instead.
    showSettings();
    URect frame = page->getFrame();
    // Moves the page without resizing it: a template frame at (10, 10) and an area at (0, 30) give
    // an offset of (-10, 20).
    frame.offsetBy(area.left - frame.left, area.top - frame.top);
    page->setFrame(frame, false);
    return page;
}

// Undoes the constructor's handler registration first, then drops the reference held on each value
// that was made.
UCrossHairPreference::~UCrossHairPreference() {
    GCommandManager::global().removeHandler(this);
    for (UValue* value : values)
        releaseObject(value);
}

// Makes the value on first use, filled from the current setting, and keeps it in values, which
// holds its reference. Later calls return the same object, so a caller must not release it as its
// own.
UValue* UCrossHairPreference::valueAt(Which which) {
    if (values[which]) return values[which];
    UValue* made = nullptr;
    switch (which) {
    case kEnabled:
        made = new UValue;
        break;
    case kMaskWidth:
        made = new CCursorWidthValue;
        break;
    case kMaskColor:
    case kLineColor:
        made = new UColorValue;
        break;
    default:
        made = new UIntValue(0, 1);
        break;
    }
    made->setController(this, 0, false);
    made->setValue(int32(settingAt(which)));
    values[which] = made;
    return made;
}

CmObject* UCrossHairPreference::getValue(const char* name) {
    // A null name ends the loop before the first comparison, so it is answered like an unknown
    // one, with null.
    for (int32 i = 0; name && i < kValueCount; ++i)
        if (std::strcmp(name, kEntries[i].valueName) == 0) return valueAt(Which(i));
    return nullptr;
}

void UCrossHairPreference::showSettings() {
    for (int32 i = 0; i < kValueCount; ++i)
        if (values[size_t(i)]) values[size_t(i)]->setValue(int32(settingAt(i)));
}

// Changes the values and leaves the settings as they are until apply runs. Going through valueAt
// makes the missing values too, so that the apply that follows covers all five settings.
void UCrossHairPreference::resetToDefaults() {
    const int64 defaults[] = {0, 2, 0xAAFFAA, 0x000000, 2};
    for (int32 i = 0; i < kValueCount; ++i)
        valueAt(Which(i))->setValue(int32(defaults[i]));
}

void UCrossHairPreference::apply() {
    // A value that was not requested yet has no edit to bring in, so its setting stays as it is.
    for (int32 i = 0; i < kValueCount; ++i)
        if (UValue* value = values[size_t(i)]) storeSetting(i, value->getValue());
}

void UCrossHairPreference::saveToDefaults() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* group = pool ? pool->getDefaults(kDefaultsGroup, 0, true) : nullptr;
    if (!group) return;
    for (int32 i = 0; i < kValueCount; ++i)
        group->setInt64(kEntries[i].defaultsKey, settingAt(i));
}

void UCrossHairPreference::loadFromDefaults() {
    FDefaultPool* pool = FDefaultPool::getGlobal();
    FDefaults* group = pool ? pool->getDefaults(kDefaultsGroup, 0, false) : nullptr;
    if (group) {
        for (int32 i = 0; i < kValueCount; ++i) {
            int64 stored = 0;
            // A key that is missing from the group leaves its setting unchanged, so a partly
            // filled group is fine.
            if (group->getInt64(kEntries[i].defaultsKey, stored)) storeSetting(i, stored);
        }
    }
    showSettings();
}

bool UCrossHairPreference::storeAttributes(FAttributes& attributes) {
    for (int32 i = 0; i < kValueCount; ++i) {
        const UValue* value = values[size_t(i)];
        // Prefers what the page shows, even if it was not applied yet, and falls back to the
        // setting where no value exists.
        attributes.setInt(kEntries[i].attribute, value ? int64(value->getValue()) : settingAt(i));
    }
    return true;
}

bool UCrossHairPreference::loadAttributes(FAttributes& attributes) {
    for (int32 i = 0; i < kValueCount; ++i) {
        int64 stored = 0;
        // Writes straight to the settings, without waiting for apply; the values follow in
        // showSettings below.
        if (attributes.getInt(kEntries[i].attribute, stored)) storeSetting(i, stored);
    }
    showSettings();
    return true;
}

// Answers 1 to both messages when the action is the cursor's command, and 0 otherwise.
// "CanInterpret" stops at that answer; "Interpret" also flips the setting.
int32 UCrossHairPreference::notify(FMessage* message) {
    if (!message) return 0;
    const bool interpret = message->getName() == "Interpret";
    if (!interpret && !(message->getName() == "CanInterpret")) return 0;
    auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
    if (!action || !(action->getCategory() == kCommandCategory) || !(action->getName() == kCommandName)) return 0;
    if (interpret) {
        UCrossHairSettings& settings = UCrossHairSettings::get();
        settings.enabled = !settings.enabled;
        // The setting is already flipped here, so code told of the change by the value reads the
        // new state. The value is missing if nobody has asked for it yet.
        if (UValue* enabled = values[kEnabled]) enabled->setAndNotify(settings.enabled ? 1 : 0);
    }
    return 1;
}
