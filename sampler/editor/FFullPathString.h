#pragma once

#include "framework/files/FPath.h"
#include "framework/object/FString.h"

// A string holding a path's full text, for messages that name the path to the user.
class FFullPathString : public FString {
public:
    explicit FFullPathString(const FPath& path) { path.getFullPath(*this); }
};
