#pragma once

#include "framework/foundation/FDefaultPool.h"

#include <cstring>

// The editor's reads and writes of integers in the global defaults store (none while it is
// missing), and the name test of its commands and messages.

// The stored integer, or fallback when none is stored.
inline int32 readDefault(const char* group, const char* key, int32 fallback) {
    int32 value = fallback;
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->getInt(group, key, value);
    return value;
}

// Whether an integer is stored; out takes it.
inline bool findDefault(const char* group, const char* key, int32& out) {
    FDefaultPool* defaults = FDefaultPool::getGlobal();
    return defaults && defaults->getInt(group, key, out);
}

inline bool hasDefault(const char* group, const char* key) {
    int32 value = 0;
    return findDefault(group, key, value);
}

inline void writeDefault(const char* group, const char* key, int32 value) {
    if (FDefaultPool* defaults = FDefaultPool::getGlobal()) defaults->setInt(group, key, value);
}

// Whether the name (null allowed) is that one.
inline bool is(const char* name, const char* expected) {
    return name && std::strcmp(name, expected) == 0;
}
