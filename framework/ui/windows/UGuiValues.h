#pragma once

#include "framework/object/CmObject.h"

#include <map>
#include <string>

// The values shared by every skin view, found by names that begin with "ctrl|" or "glob|"; other
// names are not looked up here. The table keeps one reference to each value; what it hands out is
// borrowed, and a control takes its own reference.
class UGuiValues {
public:
    // Null for names outside the two families and for names without a value.
    static CmObject* lookup(const char* name);
    // Replaces the value of that name (a reference of its own; null removes it). Names outside
    // the two families are refused.
    static bool set(const char* name, CmObject* value);
    static void clear();

private:
    static std::map<std::string, CmObject*>& table();
};
