#pragma once

#include "framework/foundation/FTypes.h"

#include <string>

class FDefaults;

// The plug-in object's settings: one group of the program's defaults store (saved with it in
// the preferences folder), named after the plug-in. Every operation takes the group from the
// global pool, making it when missing; without a pool or group setters answer false and getters
// false, 0 or null.
class PlugSettings {
public:
    // The group name; "defaults" for null.
    explicit PlugSettings(const char* name = nullptr);

    const char* getName() const { return name.c_str(); }

    bool setInt(const char* key, int32 value);
    // False, out untouched, when missing.
    bool getInt(const char* key, int32* out);
    // 0 when missing.
    int64 getInt64(const char* key);
    bool setFloat(const char* key, double value);
    bool getFloat(const char* key, double* out);
    double getFloatValue(const char* key);
    // The text is copied.
    bool setString(const char* key, const char* text);
    // Belongs to the group; valid while the value stays. Null when missing.
    const char* getString(const char* key);

private:
    FDefaults* getGroup();

    std::string name;
};
