#pragma once

#include "framework/object/CmIDLink.h"

// A timed event of the device layer, kept in start-ordered queues. The stamp, the three values
// and the attachment belong to the event kinds that use them; the queue only keeps them.
class PEvent : public CmIDLink {
    CM_DECLARE_CLASS(PEvent, CmIDLink)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PEvent)
public:
    enum : uint16 { kOneShotMark = 0x800 };

    PEvent() = default;
    // Every field but value B; the copy holds its own reference on the attachment.
    PEvent(const PEvent& other);
    PEvent& operator=(const PEvent&) = delete;
    ~PEvent() override;

    virtual void setStart(double time) { start = time; }
    virtual double getStart() const { return start; }
    virtual void setLength(double time) { length = time; }
    virtual double getLength() const { return length; }
    // The length becomes end - start, never negative.
    virtual void setEnd(double end);
    virtual double getEnd() const { return start + length; }
    virtual void setOffset(double time) { offset = time; }
    virtual double getOffset() const { return offset; }
    // Start and offset move by d; the end stays.
    virtual void moveStart(double d);
    virtual void shortenBy(double d);

    void setAttachment(CmObject* object);
    CmObject* getAttachment() const { return attachment; }

    int64 stamp = 0;
    int32 valueA = 0;
    int32 valueB = 0;
    int32 valueC = 0;
    uint16 flags = 0;

protected:
    CmObject* attachment = nullptr;
    double start = -1.0;
    double length = 0.0;
    double offset = 0.0;
};

// An event that moves a value along a straight line from its start to its end; the key names
// what it moves.
class PRampEvent : public PEvent {
    CM_DECLARE_CLASS(PRampEvent, PEvent)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(PRampEvent)
public:
    PRampEvent() = default;
    PRampEvent(const PRampEvent& other) = default;
    PRampEvent(int32 key, double start, double length, float startValue, float targetValue);

    int32 key = 0;
    float startValue = 0.f;
    float targetValue = 0.f;
};
