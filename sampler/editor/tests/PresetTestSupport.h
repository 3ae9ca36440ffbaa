/*
 * Moves preset elements in and out of a preset object without any XML text. restorePreset wraps
 * each element in a PresetTestElementCallback and passes it to the object's restore;
 * PresetTestRecorder receives what the object's store writes and turns it back into the same
 * element type, ready for comparison.
 */
#pragma once

#include "sampler/editor/CPresetObject.h"

#include <string>
#include <utility>
#include <vector>

// A preset element as texts: what a store writes and a restore is handed.
struct PresetTestElement {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;

    // Returns the first match, or null when the key is absent. The pointer refers into attributes
    // and is lost when that list changes.
    const std::string* find(const std::string& key) const {
        for (const auto& attribute : attributes)
            if (attribute.first == key) return &attribute.second;
        return nullptr;
    }
};

// Collects the elements a preset object stores.
class PresetTestRecorder : public IPresetStoreCallback {
public:
    void writeElement(const char* name, int count, const char* const* names, const char* const* values) override {
        PresetTestElement element;
        // Names and values are copied into strings, so the caller's pointers need to last only for
        // this call.
        element.name = name;
        for (int i = 0; i < count; i++)
            element.attributes.emplace_back(names[i], values[i]);
        elements.push_back(element);
    }

    std::vector<PresetTestElement> elements;
};

// Hands one element to a restore.
class PresetTestElementCallback : public IPresetRestoreCallback {
public:
    PresetTestElementCallback(int index, const PresetTestElement& element) : mIndex(index), mElement(element) {}

    int getElementIndex() const override { return mIndex; }
    const char* getElementName() const override { return mElement.name.c_str(); }
    int getAttributeCount() const override { return static_cast<int>(mElement.attributes.size()); }
    const char* getAttributeName(int index) const override {
        return index >= 0 && index < getAttributeCount() ? mElement.attributes[index].first.c_str() : nullptr;
    }
    const char* getAttributeValue(int index) const override {
        return index >= 0 && index < getAttributeCount() ? mElement.attributes[index].second.c_str() : nullptr;
    }

private:
    int mIndex;
    // A reference, not a copy: the element has to outlive the callback.
    const PresetTestElement& mElement;
};

// Restores an object from elements in order; the results of the single calls.
inline std::vector<bool> restorePreset(CPresetObject& object, const std::vector<PresetTestElement>& elements) {
    std::vector<bool> results;
    for (size_t i = 0; i < elements.size(); i++) {
        PresetTestElementCallback callback(static_cast<int>(i), elements[i]);
        // A false answer does not stop the loop, so later elements are still handed over.
        results.push_back(object.restore(&callback));
    }
    return results;
}
