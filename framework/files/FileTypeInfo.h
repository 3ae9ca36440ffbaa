#pragma once

#include "framework/foundation/FTypes.h"

// The fixed 76-byte file-type record that crosses the path interface.
struct FileTypeInfo {
    int32 macType;       // OSType in host order
    char extension[8];   // DOS extension, zero-terminated, at most 7 characters
    char description[64]; // zero-terminated, at most 63 characters
};
static_assert(sizeof(FileTypeInfo) == 76, "FileTypeInfo is a fixed record");
