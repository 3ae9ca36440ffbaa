/*
 * Two lists of filters, one turning objects into other objects and one reading or writing objects
 * as file types, are searched front to back by one helper, and the first filter its callback
 * accepts wins, so registration order is priority. Conversion runs from a class test to the
 * filter's own work; import and export first pick a filter by class and the stream's file type,
 * then hand it the stream before asking it to read or write. The single converter is built during
 * static initialisation and publishes itself through a static pointer, which the start-up hook
 * needs before it can add the text filter.
 */
#include "framework/ui/application/UConverter.h"

#include "framework/files/FStream.h"
#include "framework/foundation/FClass.h"
#include "framework/foundation/FClassRegistry.h"
#include "framework/foundation/FInitializer.h"
#include "framework/ui/application/UFileFilter.h"
#include "framework/ui/application/UObjectFilter.h"

#include <cstring>
#include <memory>

CM_IMPLEMENT_ABSTRACT_CLASS(UConverter, CmObject, 0)

UConverter* UConverter::instance = nullptr;
// Defined ahead of the converter below, so within this file it is constructed first and destroyed
// last.
FFileType UConverter::textFileType("Text File", "TEXT", "txt", "txt", "text/plain", nullptr);

namespace {

// Must stay above the initializer, so that the instance pointer is set by the time the hook is
// registered.
UConverter theConverter;
FInitializer converterInitializer(UConverter::registerTextFilter, "UConverter", nullptr);

// Walks a filter list in order; the list neither retains nor releases.
template <typename Filter, typename Visit> Filter* findIn(const CmLinkedList& list, Visit visit) {
    // The iterator is new for each search and is freed on every way out, including the early
    // return on a match.
    std::unique_ptr<CmIterator> it(list.newIterator());
    if (!it) return nullptr;
    while (!it->isDone()) {
        auto* filter = static_cast<Filter*>(it->next());
        // The callback's true ends the walk. A callback that always returns false turns the search
        // into a visit of the whole list.
        if (filter && visit(filter)) return filter;
    }
    return nullptr;
}

// A null type matches every filter, which lets callers search by class alone.
bool typeMatches(UFileFilter* filter, const FFileType* type) {
    return !type || filter->getFileType().matches(*type);
}

} // namespace

UConverter::UConverter() {
    instance = this;
}

UConverter::~UConverter() {
    // Whatever is still registered goes with the converter.
    objectFilters.setOwnership(1);
    // Ownership is switched on before emptying, so that removal also drops the references handed
    // over by the add methods.
    fileFilters.setOwnership(1);
    objectFilters.removeAll();
    fileFilters.removeAll();
    // A converter constructed later may have taken over the pointer; then it is left as it is.
    if (instance == this) instance = nullptr;
}

bool UConverter::addObjectFilter(UObjectFilter* filter) {
    return filter && objectFilters.add(filter);
}

bool UConverter::addFileFilter(UFileFilter* filter) {
    return filter && fileFilters.add(filter);
}

bool UConverter::removeObjectFilter(UObjectFilter* filter) {
    // The list is asked for this very pointer first, so an unregistered filter gives false without
    // any removal being tried.
    return filter && objectFilters.containsPointer(filter) && objectFilters.remove(filter);
}

bool UConverter::removeFileFilter(UFileFilter* filter) {
    return filter && fileFilters.containsPointer(filter) && fileFilters.remove(filter);
}

CmIterator* UConverter::newObjectFilterIterator() const {
    return objectFilters.newIterator();
}

CmIterator* UConverter::newFileFilterIterator() const {
    return fileFilters.newIterator();
}

namespace {

// The filter takes the object's exact class and makes a class that is, or derives from,
// className.
bool mayAsk(UObjectFilter* filter, CmObject* object, const char* className) {
    // Source and target are tested differently: a filter for a base class is not asked about a
    // derived object, yet one that makes a derived class satisfies a request for its base.
    if (!object->isTypeOf(filter->getSourceClass())) return false;
    // A target class that is not in the registry rules the filter out.
    FClass* target = FClassRegistry::findClass(filter->getTargetClass());
    return target && target->isKindOf(className) && filter->canConvert(object);
}

} // namespace

CmObject* UConverter::convert(CmObject* object, const char* className) {
    if (!object || !className) return nullptr;
    CmObject* result = nullptr;
    findIn<UObjectFilter>(objectFilters, [&](UObjectFilter* filter) {
        if (!mayAsk(filter, object, className)) return false;
        // A filter may accept the object and still make nothing. The search then goes on, so if
        // the first of two suitable filters returns null, the second one's result is returned.
        result = filter->convert(object);
        return result != nullptr;
    });
    return result;
}

UObjectFilter* UConverter::findObjectFilter(CmObject* object, const char* className) const {
    if (!object || !className) return nullptr;
    return findIn<UObjectFilter>(objectFilters,
                                 [&](UObjectFilter* filter) { return mayAsk(filter, object, className); });
}

bool UConverter::canConvert(CmObject* object, const char* className) const {
    return findObjectFilter(object, className) != nullptr;
}

CmLinkedList* UConverter::getExportFileTypes(CmObject* object) const {
    if (!object) return nullptr;
    std::unique_ptr<CmLinkedList> types;
    findIn<UFileFilter>(fileFilters, [&](UFileFilter* filter) {
        // Uses isKindOf, so filters for a base class count too, unlike findFileFilter, which
        // compares class names exactly.
        if (!filter->canWrite() || !object->isKindOf(filter->getHandledClassName())) return false;
        if (!types) {
            types = std::make_unique<CmLinkedList>();
            types->setOwnership(1);
        }
        // Two filters with equal file types add one entry, at the position of the first.
        if (!types->find(&filter->getFileType())) {
            auto* copy = new FFileType(filter->getFileType());
            // A refused copy never came under the list's ownership, so it is released here.
            if (!types->add(copy)) copy->release();
        }
        return false;
    });
    // Reached with an empty list only when every add failed; callers then get null, just as when
    // no filter fits.
    if (types && types->isEmpty()) types.reset();
    return types.release();
}

UFileFilter* UConverter::findFileFilter(const char* className, const FFileType* type) const {
    if (!className && !type) return nullptr;
    return findIn<UFileFilter>(fileFilters, [&](UFileFilter* filter) {
        if (className && std::strcmp(filter->getHandledClassName(), className) != 0) return false;
        return typeMatches(filter, type);
    });
}

bool UConverter::canRead(const FFileType& type, const char* className) const {
    // The first match alone decides; later filters for the same class and type are not consulted.
    UFileFilter* filter = findFileFilter(className, &type);
    return filter && filter->canRead();
}

CmObject* UConverter::importObject(FStream* stream, const char* className) {
    if (!stream || !className) return nullptr;
    UFileFilter* filter = findFileFilter(className, &stream->getFileType());
    CmObject* object = FClassRegistry::createObject(className);
    if (!object) return nullptr;
    // Without a usable filter, or when reading fails, control falls through to the release, so a
    // half-read object never reaches the caller.
    if (filter && filter->canRead()) {
        filter->setStream(stream);
        if (filter->read(object)) return object;
    }
    object->release();
    return nullptr;
}

UFileFilter* UConverter::findExportFilter(CmObject* object, const FFileType* type) const {
    if (!object && !type) return nullptr;
    return findIn<UFileFilter>(fileFilters, [&](UFileFilter* filter) {
        // With a null object the choice rests on the type alone, and with a null type on the
        // object alone.
        if (object && !filter->handles(object)) return false;
        return typeMatches(filter, type);
    });
}

bool UConverter::canExport(CmObject* object, const FFileType* type) const {
    return checkExportFilter(false, object, type);
}

bool UConverter::checkExportFilter(bool read, CmObject* object, const FFileType* type) const {
    UFileFilter* filter = findExportFilter(object, type);
    if (!filter) return false;
    return read ? filter->canRead() : filter->canWrite();
}

bool UConverter::exportObject(CmObject* object, FStream* stream) {
    if (!object || !stream) return false;
    UFileFilter* filter = findExportFilter(object, &stream->getFileType());
    // Writing ability is checked before the stream is attached, so a refused export leaves the
    // filter untouched.
    if (!filter || !filter->canWrite()) return false;
    filter->setStream(stream);
    return filter->write(object);
}

bool UConverter::registerTextFilter() {
    if (!instance) return false;
    // Looks for the exact class first, so running the hook again adds no second text filter and
    // still reports success.
    const bool registered = findIn<UFileFilter>(instance->fileFilters, [](UFileFilter* filter) {
                                return filter->isTypeOf("UTextFilter");
                            }) != nullptr;
    if (registered) return true;
    auto* filter = new UTextFilter;
    if (instance->addFileFilter(filter)) return true;
    // The converter did not take the new filter, so its creation reference is dropped here.
    filter->release();
    return false;
}
