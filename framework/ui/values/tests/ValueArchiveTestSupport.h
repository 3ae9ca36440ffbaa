#pragma once

#include "framework/files/FMemoryStream.h"
#include "framework/files/FSimpleArchive.h"
#include "framework/object/CmObject.h"

#include <vector>

// The bytes of an object's write through a binary archive.
inline std::vector<char> writeToBytes(CmObject& object) {
    FMemoryStream stream;
    FSimpleArchive archive(&stream, true);
    object.write(archive);
    const auto* data = reinterpret_cast<const char*>(stream.getData());
    return data ? std::vector<char>(data, data + stream.getSize()) : std::vector<char>();
}

// The object's read over the bytes (cut to size when given); the read's answer.
inline bool readFromBytes(CmObject& object, std::vector<char> bytes, size_t size = size_t(-1)) {
    if (size < bytes.size()) bytes.resize(size);
    char dummy = 0;
    FMemoryStream stream(bytes.empty() ? &dummy : bytes.data(), int32(bytes.size()));
    FSimpleArchive archive(&stream, false);
    return object.read(archive);
}
