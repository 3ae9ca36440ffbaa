/*
 * Maps graphic file types to the handlers that deal with them. The table is filled with the BMP
 * and platform handlers on first use, so whichever of registering, finding or collecting comes
 * first sets it up, and later registrations are added behind them. Types are matched with isEqual,
 * and a type can be registered only once.
 */
#include "framework/ui/drawing/UGraphicFileHandler.h"

#include "framework/files/FFileType.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/drawing/QuartzGraphicHandler.h"
#include "framework/ui/drawing/UBitmapFileHandler.h"
#include "platform/PlatModuleEnd.h"

#include <atomic>
#include <utility>
#include <vector>

namespace {

// Registered types (copies) with their handlers, both owned, in registration order.
struct HandlerTable {
    std::vector<std::pair<FFileType*, UGraphicFileHandler*>> entries;
    bool filled = false;
    ~HandlerTable() {
        for (auto& [type, handler] : entries) {
            type->release();
            handler->release();
        }
    }
};

HandlerTable& rawTable() {
    static HandlerTable table;
    return table;
}

// The table with the BMP and platform handlers in it; the flag is set first, so that the
// registrations that run from here find the table as it is.
HandlerTable& table() {
    HandlerTable& handlers = rawTable();
    if (!handlers.filled) {
        handlers.filled = true;
        UBitmapFileHandler::registerBitmapType();
        QuartzGraphicHandler::registerAll();
    }
    return handlers;
}

} // namespace

FFileType& getGraphicImporterType() {
    static std::atomic<FFileType*> type{nullptr};
    return plat::moduleSingleton(
        type, [] { return new FFileType("Meta Bitmap Importer", "****", "*", "*", "image/***"); }, [](CmObject* gone) { gone->release(); });
}

// The table takes over the caller's reference to handler, even when the type is already known: the
// handler is then released and false returned, so the first registration stays. The type is copied
// and remains the caller's.
bool registerGraphicHandler(const FFileType& type, UGraphicFileHandler* handler) {
    if (!handler) return false;
    HandlerTable& handlers = table();
    for (auto& entry : handlers.entries)
        if (entry.first->isEqual(&type)) {
            handler->release();
            return false;
        }
    handlers.entries.emplace_back(new FFileType(type), handler);
    return true;
}

// The table keeps ownership of the handler it returns.
UGraphicFileHandler* findGraphicHandler(const FFileType* type) {
    HandlerTable& handlers = table();
    if (!type) return nullptr;
    for (auto& [known, handler] : handlers.entries)
        if (known->isEqual(type)) return handler;
    return nullptr;
}

void collectGraphicFileTypes(CmLinkedList& list, bool writableOnly) {
    const FFileType& importer = getGraphicImporterType();
    for (auto& [known, handler] : table().entries) {
        // The importer type is kept out of the list even when a handler is registered for it.
        if (known->isEqual(&importer)) continue;
        if (writableOnly && !handler->canWrite()) continue;
        // The list is given the table's own type object, not a copy.
        list.add(known);
    }
}
