/*
 * Keeps the list of known archives in memory for the whole module, loading it from an XML file on
 * first use and saving it when the last user lets go. After loading, the list is cleaned:
 * descriptions of missing files move to a second list, and repeated paths and GUIDs are resolved.
 * Paths from an older installation can be added afterwards, if a source for them is installed. The
 * lists own one reference per entry, so code that moves a description between them must hand over
 * or release exactly that reference. Lookups return pointers without a new reference.
 */
#include "sampler/files/ArchiveInfoCache.h"

#include "framework/attributes/FAttributes.h"
#include "framework/attributes/FXmlFile.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "sampler/files/ArchiveInfo.h"

#include <algorithm>
#include <vector>

CM_IMPLEMENT_CLASS(ArchiveInfoCache, CmObject, 1)

namespace {

// Holds no reference of its own; the users' references keep the cache alive, and decRef or the
// destructor clears the pointer.
ArchiveInfoCache* moduleCache = nullptr;

// A local static is built at the first call, so the name can be used during the start-up of other
// files, whatever the order of their initialisation.
FString& contentName() {
    static FString name(ArchiveInfo::kNoName);
    return name;
}

// Adds the object to a container by the container's ownership rules.
void addByOwnership(CmContainer& container, CmObject* object) {
    // An owning container gets a reference to keep, taken back if it refuses the object. A
    // container that does not own gets the bare pointer, which is good as long as the cache holds
    // the object.
    const bool owning = container.getOwnership() == CmContainer::kOwning;
    if (owning) object->addRef();
    if (!container.add(object) && owning) object->release();
}

bool samePath(const FPath* a, const FPath* b) {
    // Two null paths do not count as equal, so descriptions without a path never match one
    // another.
    return a && b && a->isEqual(b);
}

} // namespace

ArchiveInfoCache* ArchiveInfoCache::getInstance(bool importLegacy) {
    if (moduleCache) {
        moduleCache->addRef();
        return moduleCache;
    }
    // The first reference of the new object is the caller's. importLegacy has an effect in this
    // branch alone; later calls get the existing cache as it is.
    moduleCache = new ArchiveInfoCache;
    moduleCache->load(importLegacy);
    return moduleCache;
}

ArchiveInfoCache* ArchiveInfoCache::peekInstance() {
    return moduleCache;
}

void ArchiveInfoCache::setContentName(const char* name) {
    contentName().assign(name ? name : "");
}

const FString& ArchiveInfoCache::getContentName() {
    return contentName();
}

void ArchiveInfoCache::getLegacyDomain(FString& out) {
    // Works on a copy, so the content name itself keeps its blanks and capitals: "My Strings" ends
    // up as "my_strings" after the prefix and the dot.
    FString name(contentName());
    name.replaceChar(' ', '_');
    name.toLower();
    out.assign(kLegacyDomainPrefix);
    out.append(".").append(name);
}

ArchiveInfoCache::ArchiveInfoCache() {
    descriptions.setOwnership(CmContainer::kOwning);
    missingArchives.setOwnership(CmContainer::kOwning);
}

ArchiveInfoCache::~ArchiveInfoCache() {
    // Needed for a cache destroyed without passing through the last decRef; after that route the
    // pointer is already null.
    if (moduleCache == this) moduleCache = nullptr;
}

uint32 ArchiveInfoCache::decRef() {
    // Applies to the module-wide cache alone: one constructed directly is not saved on release.
    // The count is tested before the base class lowers it, because the list must still exist while
    // it is written.
    if (moduleCache == this && getRefCount() == 1) {
        // The module-wide pointer goes first, so that saving cannot reach a dying cache.
        moduleCache = nullptr;
        save();
    }
    return CmObject::decRef();
}

ArchiveInfo* ArchiveInfoCache::findByPath(const FPath* path) const {
    if (!path) return nullptr;
    for (CmLinkedListNode* node = descriptions.getHead(); node; node = node->next) {
        auto* info = static_cast<ArchiveInfo*>(node->element);
        if (samePath(info->getPath(), path)) return info;
    }
    return nullptr;
}

ArchiveInfo* ArchiveInfoCache::findByToken(const char* token) const {
    if (!token) return nullptr;
    for (CmLinkedListNode* node = descriptions.getHead(); node; node = node->next) {
        auto* info = static_cast<ArchiveInfo*>(node->element);
        FString text;
        // Compares with the plain form of the GUID, so a token in braces finds nothing.
        info->getGuidText(text, false);
        if (text.compare(token, 0) == 0) return info;
    }
    return nullptr;
}

void ArchiveInfoCache::add(ArchiveInfo* info) {
    if (!info || !info->getPath()) return;
    // Matches are collected first and removed after the walk, since removing a node during it
    // would pull the list from under the loop.
    std::vector<CmObject*> replaced;
    for (CmLinkedListNode* node = descriptions.getHead(); node; node = node->next) {
        auto* known = static_cast<ArchiveInfo*>(node->element);
        if (known != info && samePath(known->getPath(), info->getPath())) replaced.push_back(known);
    }
    for (CmObject* known : replaced)
        descriptions.removeElement(known);
    // A description already listed stays in its place, without a second entry or reference; its
    // older rivals for the same path are gone by now.
    if (descriptions.containsPointer(info)) return;
    info->addRef();
    if (!descriptions.add(info)) info->release();
}

bool ArchiveInfoCache::removeByPath(const FPath* path) {
    ArchiveInfo* info = findByPath(path);
    return info && descriptions.removeElement(info);
}

int32 ArchiveInfoCache::collectPaths(CmContainer& container) const {
    for (CmLinkedListNode* node = descriptions.getHead(); node; node = node->next) {
        if (FPath* path = static_cast<ArchiveInfo*>(node->element)->getPath()) addByOwnership(container, path);
    }
    // Counts the whole container, including what it held before the call: two entries plus three
    // paths added give 5.
    return container.getCount();
}

void ArchiveInfoCache::copyInto(CmContainer& container) const {
    for (CmLinkedListNode* node = descriptions.getHead(); node; node = node->next)
        addByOwnership(container, node->element);
}

bool ArchiveInfoCache::load(bool importLegacy) {
    const bool read = loadObjectFromXmlFile(kFileName, kRootElement, this);
    if (read) cleanUp();
    // Runs after the stored list is in place, so that paths already known are recognised and
    // skipped. It does not affect the result, which tells whether a stored list was read.
    if (importLegacy) importLegacyList();
    return read;
}

bool ArchiveInfoCache::save() {
    return saveObjectToXmlFile(kFileName, kRootElement, this, false);
}

// Sorts the loaded list in one pass, then repairs it. Take A and B with path p, and C and D with
// different paths but one GUID. A, C and D are kept and B is dropped; then a blank description of
// p replaces A, because neither A nor B is preferred, and C goes because the later one of a GUID
// wins. D and the blank one remain.
void ArchiveInfoCache::cleanUp() {
    std::vector<ArchiveInfo*> kept;
    std::vector<FPath*> pathsSeen;
    std::vector<FPath*> pathsTwice;
    std::vector<ArchiveInfo*> duplicates;
    auto seen = [](const std::vector<FPath*>& paths, const FPath* path) {
        return std::any_of(paths.begin(), paths.end(), [path](const FPath* p) { return samePath(p, path); });
    };
    auto isDuplicate = [&duplicates](ArchiveInfo* info) {
        return std::find(duplicates.begin(), duplicates.end(), info) != duplicates.end();
    };

    // The list is rebuilt: every description either stays (in order), goes to the missing ones,
    // or is dropped.
    std::vector<CmObject*> all;
    // Taking an entry out this way passes its reference to this method, so each branch below must
    // either put the description into a list or release it.
    while (CmObject* object = descriptions.removeFirst())
        all.push_back(object);
    for (CmObject* object : all) {
        auto* info = static_cast<ArchiveInfo*>(object);
        FPath* path = info->getPath();
        // Without a path there is nothing to check or compare, so the description stays.
        if (!path) {
            kept.push_back(info);
            continue;
        }
        if (!FNFileSystem::getNative().exists(path)) {
            missingArchives.add(info);
            continue;
        }
        // Paths of missing files were sorted out above and are not among those seen.
        if (seen(pathsSeen, path)) {
            // The path noted is the kept description's, which outlives this one.
            if (!seen(pathsTwice, path)) {
                for (FPath* known : pathsSeen)
                    if (samePath(known, path)) {
                        pathsTwice.push_back(known);
                        break;
                    }
            }
            info->release();
            continue;
        }
        // Looks for an earlier description with the same valid GUID; unset GUIDs do not count as
        // equal. Skipping those already marked means that of three equal ones the first two are
        // marked in turn and the last stays.
        ArchiveInfo* earlier = nullptr;
        for (ArchiveInfo* candidate : kept) {
            if (candidate->getPath() && !isDuplicate(candidate) && candidate->GUID == info->GUID &&
                info->GUID.isValid()) {
                earlier = candidate;
                break;
            }
        }
        if (earlier) duplicates.push_back(earlier);
        pathsSeen.push_back(path);
        kept.push_back(info);
    }
    for (ArchiveInfo* info : kept)
        descriptions.add(info);

    // A path listed twice is described again from its container at the next mount.
    for (FPath* path : pathsTwice) {
        ArchiveInfo* left = findByPath(path);
        if (!left) continue;
        auto* fresh = new ArchiveInfo;
        // Must come before the removal: the path belongs to the old description, and this
        // reference keeps it alive when that one goes.
        fresh->setPath(left->getPath());
        descriptions.removeElement(left);
        descriptions.add(fresh);
    }
    for (ArchiveInfo* info : duplicates)
        descriptions.removeElement(info);
}

void ArchiveInfoCache::importLegacyList() {
    if (!legacyListSource) return;
    FString domain;
    getLegacyDomain(domain);
    // Owns the paths the source delivers and lets them go at the end; setPath below gives each new
    // description its own reference.
    CmLinkedList paths;
    paths.setOwnership(CmContainer::kOwning);
    legacyListSource(domain.str(), paths);
    for (CmLinkedListNode* node = paths.getHead(); node; node = node->next) {
        auto* path = static_cast<FPath*>(node->element);
        if (!path->isKindOf("FPath") || findByPath(path)) continue;
        auto* info = new ArchiveInfo;
        info->setPath(path);
        if (FNFileSystem::getNative().exists(path)) {
            add(info);
            // add has taken its own reference, so the one from new is released. In the other
            // branch the list of missing archives takes that reference over, and no release
            // follows.
            info->release();
        } else {
            missingArchives.add(info);
        }
    }
}

bool ArchiveInfoCache::storeAttributes(FAttributes& attributes) {
    // Descriptions in missingArchives are not written, so an archive whose file was gone at
    // loading drops out of the stored file at the next save.
    for (CmLinkedListNode* node = descriptions.getHead(); node; node = node->next) {
        node->element->addRef();
        if (!attributes.queueObject(kListKey, node->element, true)) node->element->release();
    }
    return true;
}

bool ArchiveInfoCache::loadAttributes(FAttributes& attributes) {
    // The stored list replaces the present one instead of being merged into it.
    descriptions.removeAll();
    const int32 count = attributes.getListCount(kListKey);
    for (int32 i = 0; i < count; ++i) {
        CmObject* object = attributes.unqueueObject(kListKey, "ArchiveInfo");
        if (object && !descriptions.add(object)) object->release();
    }
    return true;
}
