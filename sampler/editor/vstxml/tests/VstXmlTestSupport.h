#pragma once

#include "framework/files/FMemoryStream.h"
#include "sampler/editor/vstxml/VSTParamStructure.h"
#include "sampler/editor/vstxml/VSTXmlNodes.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

// Loads a description from a text held by the caller.
inline bool loadText(VSTParamStructure& structure, const std::string& text) {
    std::string copy = text;
    FMemoryStream stream(copy.empty() ? nullptr : copy.data(), int32(copy.size()));
    return structure.load(&stream);
}

// Writes what a walk hands over as lines: "param <name> <id> <value type or ->", "group <name>
// <template or ->" and "warning <text>"; groups nest by indentation.
class RecordingBuilder : public IVSTParamBuilder {
public:
    struct Level {
        int32 depth;
    };

    void* addParameter(VSTXmlNodes::Param* param, int32 id, VSTXmlNodes::ValueType* valueType, void* parent) override {
        lines.push_back(indent(parent) + "param " + param->getName() + " " + std::to_string(id) + " " +
                        (valueType ? valueType->getName() : "-"));
        return nullptr;
    }
    void* addGroup(VSTXmlNodes::Group* group, VSTXmlNodes::Template* groupTemplate, void* parent) override {
        lines.push_back(indent(parent) + "group " + group->getName() + " " +
                        (groupTemplate ? groupTemplate->getName() : "-"));
        levels.push_back(Level{depthOf(parent) + 1});
        return &levels.back();
    }
    void reportWarning(const char* text) override { warnings.push_back(text); }

    std::vector<std::string> lines;
    std::vector<std::string> warnings;

private:
    static int32 depthOf(void* parent) { return parent ? static_cast<Level*>(parent)->depth : 0; }
    static std::string indent(void* parent) { return std::string(size_t(depthOf(parent)) * 2, ' '); }
    // Stable addresses for the parents handed out.
    std::deque<Level> levels;
};
