#pragma once

#include "sampler/editor/CPresetObject.h"
#include "sampler/files/FxmlParser.h"

class PresetStore;
struct PresetEntry;

// One element as the preset reader found it, handed to CPresetObject::restore. The texts belong
// to the parser and live for the call only.
class XmlAttributes : public IPresetRestoreCallback {
public:
    XmlAttributes(int index, const char* name, int count, const char* const* names, const char* const* values);

    int getElementIndex() const override { return index; }
    const char* getElementName() const override { return name; }
    int getAttributeCount() const override { return count; }
    const char* getAttributeName(int i) const override { return i >= 0 && i < count ? names[i] : nullptr; }
    const char* getAttributeValue(int i) const override { return i >= 0 && i < count ? values[i] : nullptr; }

private:
    int index;
    const char* name;
    int count;
    const char* const* names;
    const char* const* values;
};

// Reads a preset object from the text of its element (the whole text of a file, read into
// memory): the first element must be named by the object's class name, and every element inside
// it, at any depth, is handed to the object's restore in order. Made for a store, it reads a
// whole preset file into it instead: root, "PresetList" per kind, "Preset" per entry, then the
// object element that the kind's factory makes the object for.
class PresetParser : public FxmlParser {
public:
    PresetParser(const char* text, int length, CPresetObject* object);
    PresetParser(const char* text, int length, PresetStore* store);

    // The parse result; false as well when the text holds no element of the object's class.
    bool parse();
    // Elements handed to the object.
    int getElementCount() const { return elementCount; }

protected:
    bool characters(const char* text) override;
    bool startElement(const char* name, bool empty, int count, const char** names, const char** values) override;

private:
    bool startStoreElement(const char* name, int count, const char** names, const char** values);

    CPresetObject* object = nullptr;
    PresetStore* store = nullptr;
    int category = -1;
    PresetEntry* entry = nullptr;
    int level = 0;
    int elementCount = 0;
    bool found = false;
};
