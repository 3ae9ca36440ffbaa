#include "sampler/editor/PresetParser.h"

#include <cstring>

XmlAttributes::XmlAttributes(int index, const char* name, int count, const char* const* names,
                             const char* const* values)
    : index(index), name(name ? name : ""), count(names && values && count > 0 ? count : 0), names(names),
      values(values) {}

PresetParser::PresetParser(const char* text, int length, CPresetObject* object)
    : FxmlParser(text, length), object(object) {}

bool PresetParser::parse() {
    if (!object) return false;
    bool result = parseContent(nullptr);
    return result && found;
}

bool PresetParser::characters(const char*) {
    return true;
}

bool PresetParser::startElement(const char* name, bool empty, int count, const char** names, const char** values) {
    if (level == 0) {
        // One object element per text, named by the object's class.
        if (found || std::strcmp(name, object->getPresetClassName()) != 0) return false;
        found = true;
    } else {
        XmlAttributes attributes(elementCount++, name, count, names, values);
        object->restore(&attributes);
    }
    if (empty) return true;
    level++;
    bool result = parseContent(name);
    level--;
    return result;
}
