/*
 * Holds the set of file types that lets file rows through. Membership goes by FFileType::matches,
 * not by pointer, and switching a type on, off or clearing the set ends in changed, which raises
 * the generation and announces it.
 */
#include "sampler/editor/browser/BrowserNodeFilter.h"

#include "sampler/editor/browser/BrowserNode.h"

#include "framework/files/FPath.h"

BrowserNodeFilter::BrowserNodeFilter() {
    types.reserve(10);
}

BrowserNodeFilter::BrowserNodeFilter(const BrowserNodeFilter& other)
    : CmObject(other), types(other.types), generation(other.generation), quiet(other.quiet) {}

BrowserNodeFilter::~BrowserNodeFilter() = default;

void BrowserNodeFilter::changed(int32 message) {
    if (quiet) return;
    // Raised before the announcement, so a listener that reads the generation already gets the new
    // number.
    generation += 2;
    CmObject::changed(message);
}

bool BrowserNodeFilter::accept(BrowserNode* node) {
    FPath* path = node ? node->getPath() : nullptr;
    if (!path || !path->isFile()) return true;
    // An empty set therefore hides every file.
    return indexOfMatching(&path->getFileType()) >= 0;
}

int32 BrowserNodeFilter::indexOfMatching(const FFileType* type) const {
    if (!type) return -1;
    for (size_t i = 0; i < types.size(); ++i)
        if (types[i]->matches(*type)) return int32(i);
    return -1;
}

bool BrowserNodeFilter::isTypeEnabled(const FFileType* type) const {
    return indexOfMatching(type) >= 0;
}

void BrowserNodeFilter::setTypeEnabled(FFileType* type, bool on) {
    if (type) {
        if (on) {
            // A type that matches one already held is not added again.
            if (indexOfMatching(type) < 0) types.push_back(type);
        } else {
            // Searches afresh after each erase, because the later entries move down by one; it
            // ends when no held type matches.
            for (int32 index; (index = indexOfMatching(type)) >= 0;)
                types.erase(types.begin() + index);
        }
    }
    changed(kChanged);
}

void BrowserNodeFilter::removeAllTypes() {
    types.clear();
    changed(kChanged);
}
