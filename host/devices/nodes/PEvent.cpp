#include "host/devices/nodes/PEvent.h"

#include <algorithm>

CM_IMPLEMENT_CLASS(PEvent, CmIDLink, 1)
CM_IMPLEMENT_CLASS(PRampEvent, PEvent, 1)

PEvent::PEvent(const PEvent& other)
    : CmIDLink(other), stamp(other.stamp), valueA(other.valueA), valueC(other.valueC), flags(other.flags),
      attachment(other.attachment), start(other.start), length(other.length), offset(other.offset) {
    if (attachment) attachment->addRef();
}

PEvent::~PEvent() {
    releaseObject(attachment);
}

void PEvent::setEnd(double end) {
    length = std::max(end - start, 0.0);
}

void PEvent::moveStart(double d) {
    start += d;
    length -= d;
    offset += d;
}

void PEvent::shortenBy(double d) {
    length = std::max(length - d, 0.0);
}

void PEvent::setAttachment(CmObject* object) {
    if (object) object->addRef();
    releaseObject(attachment);
    attachment = object;
}

PRampEvent::PRampEvent(int32 rampKey, double rampStart, double rampLength, float from, float to)
    : key(rampKey), startValue(from), targetValue(to) {
    start = rampStart;
    length = rampLength;
}
