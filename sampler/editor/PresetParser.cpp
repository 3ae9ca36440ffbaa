/*
 * Turns the XML parser's element callbacks into preset objects, for a single object or for a whole
 * store. startElement calls parseContent again for an element with content and counts the depth in
 * level, which decides what the next element means. In store mode, category and entry are set at
 * levels 1 and 2 and used by the deeper ones, so presets of an unknown category are read through
 * and dropped without failing the parse.
 */
#include "sampler/editor/PresetParser.h"

#include "sampler/editor/PresetStore.h"

#include <cstring>

// A missing array forces the count to 0, so the range checks in the accessors also keep them off a
// null array.
XmlAttributes::XmlAttributes(int index, const char* name, int count, const char* const* names,
                             const char* const* values)
    : index(index), name(name ? name : ""), count(names && values && count > 0 ? count : 0), names(names),
      values(values) {}

PresetParser::PresetParser(const char* text, int length, CPresetObject* object)
    : FxmlParser(text, length), object(object) {}

PresetParser::PresetParser(const char* text, int length, PresetStore* store) : FxmlParser(text, length), store(store) {}

bool PresetParser::parse() {
    if (store) return parseContent(nullptr);
    if (!object) return false;
    bool result = parseContent(nullptr);
    return result && found;
}

bool PresetParser::startStoreElement(const char* name, int count, const char** names, const char** values) {
    XmlAttributes attributes(elementCount, name, count, names, values);
    switch (level) {
    case 0:
        return std::strcmp(name, store->getRootName()) == 0;
    case 1: {
        if (std::strcmp(name, "PresetList") != 0) return false;
        const char* kind = attributes.getAttribute("category");
        category = kind ? store->findCategory(kind) : -1;
        return true;
    }
    case 2: {
        if (std::strcmp(name, "Preset") != 0) return false;
        const char* presetName = attributes.getAttribute("name");
        // Null also replaces the previous preset's entry, so the deeper levels cannot write into
        // it.
        entry = category >= 0 ? store->addPreset(category, presetName ? presetName : "", nullptr) : nullptr;
        return true;
    }
    case 3:
        if (entry) {
            PresetFactory factory = store->getFactory(category);
            entry->setObject(factory ? factory(name) : nullptr);
        }
        // Element indexes start at 0 again for each preset object.
        elementCount = 0;
        return true;
    default:
        if (entry && entry->preset) entry->preset->restore(&attributes);
        elementCount++;
        return true;
    }
}

bool PresetParser::characters(const char*) {
    return true;
}

bool PresetParser::startElement(const char* name, bool empty, int count, const char** names, const char** values) {
    if (store) {
        if (!startStoreElement(name, count, names, values)) return false;
    } else if (level == 0) {
        // One object element per text, named by the object's class.
        if (found || std::strcmp(name, object->getPresetClassName()) != 0) return false;
        found = true;
    } else {
        // The index runs on across all depths inside the object.
        XmlAttributes attributes(elementCount++, name, count, names, values);
        object->restore(&attributes);
    }
    if (empty) return true;
    level++;
    bool result = parseContent(name);
    level--;
    return result;
}
