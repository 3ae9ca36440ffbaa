#pragma once

#include "framework/files/FNPath.h"

#include <map>
#include <string>

// A defaults store for native paths that keeps its texts in memory, keyed "group|key".
class MapDefaults : public FNPath::DefaultsStore {
public:
    void setString(const char* group, int32 version, const char* key, const char* text) override {
        values[std::string(group) + "|" + key] = text;
        versions[group] = version;
    }
    bool getString(const char* group, const char* key, FTypes::String& out) override {
        auto it = values.find(std::string(group) + "|" + key);
        if (it == values.end()) return false;
        out.assign(it->second.c_str());
        return true;
    }
    std::map<std::string, std::string> values;
    std::map<std::string, int32> versions;
};
