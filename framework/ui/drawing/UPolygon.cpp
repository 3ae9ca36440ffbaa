/*
 * Keeps an outline as one growing array of alternating x and y values and passes it through
 * archives. Points enter by addPoint(), which gets room from reserve(), appends a pair and widens
 * the bounds; read() fills the array directly and leaves the bounds alone. Restarting with
 * moveTo() or read() only resets the count, so the array is reused.
 */
#include "framework/ui/drawing/UPolygon.h"

#include "framework/files/FArchive.h"
#include "framework/files/FStream.h"

#include <algorithm>
#include <new>

CM_IMPLEMENT_CLASS(UPolygon, CmObject, 0)

UPolygon::UPolygon(int16 initialCapacity) {
    if (initialCapacity > 0) {
        // A failed allocation leaves capacity at 0, and the first addPoint() then tries again
        // through reserve().
        coordinates = new (std::nothrow) int32[size_t(initialCapacity)];
        if (coordinates) capacity = initialCapacity;
    }
}

UPolygon::UPolygon(const UPolygon& other) : CmObject(other), bounds(other.bounds) {
    if (other.capacity > 0) coordinates = new (std::nothrow) int32[size_t(other.capacity)];
    if (!coordinates) return;
    capacity = other.capacity;
    count = other.count;
    std::copy(other.coordinates, other.coordinates + count, coordinates);
}

UPolygon::~UPolygon() {
    delete[] coordinates;
}

bool UPolygon::reserve(int32 needed) {
    // Room is counted in single coordinates: with capacity 48 and count 48, a request for 2 grows
    // the array to 560.
    if (capacity - count >= needed) return true;
    // The sum is kept in 64 bits so that it can pass INT32_MAX without overflow and be refused
    // below.
    int64 grown = capacity;
    while (grown - count < needed)
        grown += kGrowth;
    if (grown > INT32_MAX) return false;
    // The old array is deleted only after the copy, so a failed allocation leaves the polygon
    // unchanged.
    auto* larger = new (std::nothrow) int32[size_t(grown)];
    if (!larger) return false;
    std::copy(coordinates, coordinates + count, larger);
    delete[] coordinates;
    coordinates = larger;
    capacity = int32(grown);
    return true;
}

void UPolygon::extendBounds(int32 x, int32 y) {
    bounds.left = std::min(bounds.left, x);
    bounds.right = std::max(bounds.right, x);
    bounds.top = std::min(bounds.top, y);
    bounds.bottom = std::max(bounds.bottom, y);
}

void UPolygon::moveTo(const FTypes::Point& p) {
    count = 0;
    addPoint(p);
}

void UPolygon::addPoint(const FTypes::Point& p) {
    if (!reserve(2)) return;
    coordinates[count++] = p.x;
    coordinates[count++] = p.y;
    extendBounds(p.x, p.y);
}

void UPolygon::offset(int32 dx, int32 dy) {
    for (int32 i = 0; i + 1 < count; i += 2) {
        coordinates[i] += dx;
        coordinates[i + 1] += dy;
    }
}

void UPolygon::setRect(const FTypes::Rect& r) {
    moveTo(FTypes::Point(r.left, r.top));
    addPoint(FTypes::Point(r.right, r.top));
    addPoint(FTypes::Point(r.right, r.bottom));
    addPoint(FTypes::Point(r.left, r.bottom));
    addPoint(FTypes::Point(r.left, r.top));
}

bool UPolygon::read(FArchive& archive) {
    count = 0;
    FStream* stream = archive.getStream();
    if (!stream) return false;
    int32 stored = 0;
    bool ok = stream->readInt32(&stored) && stored >= 0 && stored % 2 == 0;
    if (ok) {
        // Never allocate for more coordinates than the stream can still deliver.
        const int64 remaining = FStream::remainingIn(*stream);
        // Each coordinate takes 4 bytes. A negative remaining skips this test, and the array read
        // then decides.
        ok = remaining < 0 || int64(stored) * 4 <= remaining;
    }
    ok = ok && reserve(stored) && (stored == 0 || stream->readInt32Array(coordinates, stored));
    count = ok ? stored : 0;
    // An error status set earlier is kept; only kStatusOk is replaced.
    if (!ok && archive.status == FArchive::kStatusOk) archive.setStatus(FArchive::kStreamInvalid);
    return ok;
}

bool UPolygon::write(FArchive& archive) {
    FStream* stream = archive.getStream();
    const bool ok = stream && stream->writeInt32(count) && (count == 0 || stream->writeInt32Array(coordinates, count));
    if (!ok && archive.status == FArchive::kStatusOk) archive.setStatus(FArchive::kStreamInvalid);
    return ok;
}
