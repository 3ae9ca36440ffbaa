#pragma once

#include "framework/foundation/FTypesString.h"
#include "framework/object/CmArray.h"
#include "framework/object/CmBitSet.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/values/UValue.h"

class CmObject;
class FAttributes;
class FDefaults;
class UAliasValue;
class UValueProxy;

// The named values a controller offers to skins and controls. Values are found by name (first
// match, byte for byte) or by tag (first match); the container owns them and their names. Adding a
// value adopts the caller's reference.
class UValueContainer : public IController {
public:
    UValueContainer();
    // Clones of the values and names.
    UValueContainer(const UValueContainer& other);
    UValueContainer& operator=(const UValueContainer&) = delete;
    ~UValueContainer() override;

    UValue* getValue(const char* name) override;
    virtual UValue* findValue(int32 tag);

    // With a controller the value gets it (not owned) and the tag, otherwise only the tag.
    UValue* addValue(UValue* value, CmObject* controller, int32 tag, const char* name);
    UValue* addBoolValue(CmObject* controller, int32 tag, const char* name);
    UValue* addIntValue(int32 minimum, int32 maximum, CmObject* controller, int32 tag, const char* name);
    UValue* addIntDefValue(int32 minimum, int32 maximum, int32 defaultValue, CmObject* controller, int32 tag,
                           const char* name);
    UValue* addFloatValue(float minimum, float maximum, CmObject* controller, int32 tag, const char* name);
    UValue* addFloatDefValue(float minimum, float maximum, float defaultValue, CmObject* controller, int32 tag,
                             const char* name);
    UValue* addStringValue(CmObject* controller, int32 tag, const char* name);
    UValue* addStringListValue(CmObject* controller, int32 tag, const char* name);
    UAliasValue* addAliasValue(CmObject* controller, int32 tag, const char* name);
    UValueProxy* addProxyValue(CmObject* controller, int32 tag, const char* name);
    // A value that runs the command when set to non-zero; a missing command gives a plain value.
    UValue* addCommandValue(const char* category, const char* command, const char* name);
    CmObject* addObject(CmObject* object, const char* name);
    void removeAll();

    UValue* getValueAt(int32 index) const;
    int32 getCount() const { return values.getCount(); }
    int32 indexOf(UValue* value) const;
    // "" for an entry without name; null when the value is not here.
    const char* getNameOf(UValue* value) const;
    // Null out of range or for an empty name.
    const char* getNameAt(int32 index) const;
    const char* getNameOfTag(int32 tag);
    UValueProxy* getTagProxy(int32 tag);

    int32 getTagValue(int32 tag);
    void setTagValue(int32 tag, int32 v);
    void setTagValueAndNotify(int32 tag, int32 v);
    float getTagNormalized(int32 tag);
    void setTagNormalized(int32 tag, float x);
    void enableTag(int32 tag, bool state);
    void toggleTag(int32 tag);
    void getTagText(int32 tag, FTypes::String& out);
    void setTagText(int32 tag, const char* text);
    void parseTagText(int32 tag, const char* text, bool tellController);
    // -1.0 without a float value of that tag.
    float getTagFloat(int32 tag);
    void setTagFloat(int32 tag, float x);
    void setTagString(int32 tag, const char* text);

    int32 getValueOf(const char* name);
    void setValueOf(const char* name, int32 v);
    void setValueOfAndNotify(const char* name, int32 v);
    void enableNamed(const char* name, bool state);
    void getTextOf(const char* name, FTypes::String& out);
    void setTextOf(const char* name, const char* text);
    void toggleNamed(const char* name);
    // 0.0 without a float value of that name.
    float getFloatOf(const char* name);
    void setFloatOf(const char* name, float x);
    void setStringOf(const char* name, const char* text);
    void enableAll(bool state);

    // Texts as texts, floats as floats, every other value as its integer.
    static void storeToDefaults(UValue* value, FDefaults* group, const char* key);
    // False, and the value unchanged, when the key is absent.
    static bool restoreFromDefaults(UValue* value, FDefaults* group, const char* key);
    bool storeAll(FDefaults* group);
    // Stops, false, at the first value whose key is absent.
    bool restoreAll(FDefaults* group);
    // Under key, or the name without key; false without either, for an empty key or no value.
    bool storeValue(const char* name, FDefaults* group, const char* key);
    bool restoreValue(const char* name, FDefaults* group, const char* key);
    bool storeToAttributes(FAttributes& attributes);
    bool restoreFromAttributes(FAttributes& attributes);

private:
    UValue* valueAt(int32 index) const;

    CmArray values;
    CmArray names;
};

// One named sub-controller, held with a reference.
class FControllerEntry : public CmObject {
    CM_DECLARE_CLASS(FControllerEntry, CmObject)
    CM_DECLARE_CLONE(FControllerEntry)
public:
    FControllerEntry(const char* name, IController* controller);
    FControllerEntry(const FControllerEntry& other);
    FControllerEntry& operator=(const FControllerEntry&) = delete;
    ~FControllerEntry() override;

    FTypes::String name;
    IController* controller;
};

// A controller made of named sub-controllers; dotted paths reach into them when resolveDotted is
// set. Messages go to every sub-controller until one has handled them.
class FControllerList : public IController {
public:
    FControllerList();
    FControllerList(const FControllerList& other);
    FControllerList& operator=(const FControllerList&) = delete;
    ~FControllerList() override = default;

    IController* addController(const char* name, IController* controller);
    void removeController(IController* controller);
    IController* getController(const char* name) override;
    // 1 when a sub-controller handled it and stopped, 2 when one let others see it, else 0; a
    // message that comes back while it is being offered is not offered again.
    int32 notify(FMessage* message) override;
    UValue* getValue(const char* name) override { return nullptr; }

    void setResolveDotted(bool state) { resolveDotted = state; }
    bool isResolvingDotted() const { return resolveDotted; }
    int32 countControllers() const { return entries.getCount(); }
    // The name of the entry at index in registration order; null outside.
    const char* getNameAt(int32 index) const;

private:
    CmLinkedList entries;
    bool resolveDotted = false;
    bool busy = false;
};

// Enables or disables a group of values at once and can undo exactly the changes it made.
class UValueActivator {
public:
    UValueActivator() = default;
    UValueActivator(const UValueActivator& other) = default;
    UValueActivator& operator=(const UValueActivator&) = delete;
    virtual ~UValueActivator() = default;

    void add(UValue* value);
    void addAll(const UValueContainer& container);
    void setAllEnabled(bool state);
    // The values setAllEnabled changed get their former state back.
    void restore();

private:
    CmLinkedList values;
    CmBitSet changed;
    bool lastState = false;
};
