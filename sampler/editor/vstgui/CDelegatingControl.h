#pragma once

#include "sampler/editor/vstgui/CView.h"

class IController;

// A view the skin places beside custom views: their notifications go on, as messages with the
// sending view as "Sender", to the controller the skin was built with. It answers as a CView.
class CDelegatingControl : public CView {
public:
    // The delegate is not counted.
    CDelegatingControl(const CRect& size, IController* delegate);
    // The skin's control class "delegate": the node's rectangle, the controller the skin is built
    // with as the delegate.
    static UView* createFromNode(FViewNode* node, IController* controller);

    // 0 without a delegate; else the delegate's answer.
    int32 notify(CView* sender, const char* message) override;
    using CView::notify;
    IController* getDelegate() const { return delegate; }

private:
    IController* delegate;
};
