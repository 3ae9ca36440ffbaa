#pragma once

#include "framework/ui/application/UObjectFilter.h"

// Converts a native path into a "file" URL.
class PathToUrlFilter : public UObjectFilter {
    CM_DECLARE_CLASS(PathToUrlFilter, UObjectFilter)
    CM_DECLARE_CLONE(PathToUrlFilter)
public:
    PathToUrlFilter() : UObjectFilter("FNPath", "FUrl") {}
    PathToUrlFilter(const PathToUrlFilter& other) = default;

    // An object of class FNPath.
    bool canConvert(CmObject* object) override;
    CmObject* convert(CmObject* object) override;
};

// Converts a "file" URL into a native file path.
class UrlToPathFilter : public UObjectFilter {
    CM_DECLARE_CLASS(UrlToPathFilter, UObjectFilter)
    CM_DECLARE_CLONE(UrlToPathFilter)
public:
    UrlToPathFilter() : UObjectFilter("FUrl", "FNPath") {}
    UrlToPathFilter(const UrlToPathFilter& other) = default;

    // An FUrl of protocol "file".
    bool canConvert(CmObject* object) override;
    CmObject* convert(CmObject* object) override;
};

// Adds both filters to the global converter, once for each converter; false while there is
// none.
bool registerUrlFilters();
