#pragma once

// Envelopes built point by point, a listener that records what an envelope editor tells it and a
// parent view that records the messages its children send.

#include "sampler/dsp/MultiPointEnvelope.h"
#include "sampler/editor/views/MPEEditor.h"
#include "sampler/editor/vstgui/CView.h"
#include "sampler/plugin/VstMemoryStream.h"

#include <initializer_list>
#include <string>
#include <vector>

struct PointSpec {
    double duration, level, bend;
};

// The points in order; the last point's level stays 0.
inline void fillEnvelope(MultiPointEnvelope& envelope, std::initializer_list<PointSpec> points, int sustain,
                         int flags = 0, int loopStart = 1, int loopEnd = 0) {
    while (envelope.getCount() > 1)
        envelope.removePoint(0);
    while (envelope.getCount() < int(points.size()))
        envelope.insertPoint(-1);
    int i = 0;
    for (const PointSpec& spec : points) {
        MpPoint* point = envelope.getPointStorage(i++);
        point->duration = spec.duration;
        point->level = spec.level;
        point->bend = spec.bend;
    }
    envelope.setSustainPoint(sustain);
    envelope.setFlags(flags);
    envelope.setLoopStart(int16_t(loopStart));
    envelope.setLoopEnd(int16_t(loopEnd));
    envelope.update();
}

// An envelope without points, as a stored block can hold one.
inline void emptyEnvelope(MultiPointEnvelope& envelope) {
    VstMemoryStream stream;
    stream.writeInt32(2);
    stream.writeInt32(32);
    stream.writeInt32(0);
    stream.writeInt32(0);
    stream.writeInt32(0);
    stream.writeInt16(1);
    stream.writeInt16(0);
    stream.writeInt32(-1);
    stream.seek(0, 0);
    envelope.readBinary(stream);
}

// Each notification with its change code and whether it ended a gesture.
struct HeardEnvelope : CControlListener {
    struct Call {
        int32 code;
        bool ended;
    };
    void valueChanged(CControl* control) override {
        auto* editor = static_cast<MPEEditor*>(control);
        calls.push_back({editor->changeCode, editor->gestureEnded});
        editor->gestureEnded = false;
    }
    std::vector<int32> codes() const {
        std::vector<int32> out;
        for (const Call& call : calls)
            out.push_back(call.code);
        return out;
    }
    int32 endings() const {
        int32 n = 0;
        for (const Call& call : calls)
            n += call.ended ? 1 : 0;
        return n;
    }
    std::vector<Call> calls;
};

// A parent view that keeps the messages of its children.
class MessageParent : public CView {
public:
    explicit MessageParent(const URect& size) : CView(size) {}
    using CView::notify;
    int32 notify(CView* sender, const char* message) override {
        messages.emplace_back(message ? message : "");
        return 0;
    }
    std::vector<std::string> messages;
};
