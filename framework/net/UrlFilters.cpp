#include "framework/net/UrlFilters.h"

#include "framework/files/FNPath.h"
#include "framework/net/FUrl.h"
#include "framework/ui/application/UConverter.h"

#include <cstring>
#include <memory>

namespace {

bool hasUrlFilters(const UConverter& converter) {
    std::unique_ptr<CmIterator> it(converter.newObjectFilterIterator());
    while (it && !it->isDone())
        if (CmObject* filter = it->next(); filter && filter->isTypeOf("PathToUrlFilter")) return true;
    return false;
}

} // namespace

bool PathToUrlFilter::canConvert(CmObject* object) {
    return object && std::strcmp(object->getClassName(), "FNPath") == 0;
}

CmObject* PathToUrlFilter::convert(CmObject* object) {
    return canConvert(object) ? FUrl::fromNativePath(static_cast<FNPath*>(object)) : nullptr;
}

bool UrlToPathFilter::canConvert(CmObject* object) {
    return object && object->isKindOf("FUrl") && static_cast<FUrl*>(object)->getProtocol().compare("file", 0) == 0;
}

CmObject* UrlToPathFilter::convert(CmObject* object) {
    return canConvert(object) ? static_cast<FUrl*>(object)->toNativePath() : nullptr;
}

bool registerUrlFilters() {
    // The converter is used from the main thread only; a new one gets the filters anew.
    if (!UConverter::instance) return false;
    if (hasUrlFilters(*UConverter::instance)) return true;
    UConverter::instance->addObjectFilter(new PathToUrlFilter);
    UConverter::instance->addObjectFilter(new UrlToPathFilter);
    return true;
}
