#pragma once

#include "sampler/editor/vstgui/CControl.h"
#include "sampler/editor/vstgui/CView.h"

class VstSampler;

// The base of the sampler's custom views: a view that passes its controls' changes on to its
// listener and knows the engine it shows.
class CEditor : public CView, public CControlListener {
public:
    CEditor(const CRect& size, int32 unused, VstSampler* sampler, CControlListener* listener)
        : CView(size), listener(listener), sampler(sampler) {}

    // Forwards to the listener, when there is one.
    virtual void valueChanged(CDrawContext* context, CControl* control) {
        if (listener) listener->valueChanged(control);
    }
    void valueChanged(CControl* control) override { valueChanged(nullptr, control); }
    // Scrolls when the pointer is held past an edge during a drag; false when it did not.
    virtual bool trackEdgeScroll(void (*callback)(void*), CDrawContext* context, UPoint& where) { return false; }

    CControlListener* getListener() const { return listener; }
    VstSampler* getSampler() const { return sampler; }

protected:
    CControlListener* listener;
    VstSampler* sampler;
};
