/*
 * Gathers a component's points into a UPolygon and leads an IPolygon back to the host object
 * behind it.
 */
#include "framework/ui/windows/UHostPolygon.h"

int32 UHostPolygon::queryInterface(const TUID iid, void** obj) {
    if (!obj) return kInvalidArgument;
    CM_QUERY_INTERFACE(iid, obj, IPolygon)
    return CmObject::queryInterface(iid, obj);
}

void UHostPolygon::addPoint(const FTypes::Point* point) {
    if (point) polygon.addPoint(*point);
}

UHostPolygon* UHostPolygon::fromInterface(IPolygon* polygon) {
    CmObject* object = CmObject::fromUnknown(polygon);
    // The class name is tested first, since static_cast itself checks nothing.
    return object && object->isKindOf(kClassName) ? static_cast<UHostPolygon*>(object) : nullptr;
}
