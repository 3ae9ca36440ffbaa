#pragma once

#include "framework/ui/windows/UChildWindow.h"

class KorvelEditor;

// The editor's window inside the host's: a child window that knows the editor it shows, which it
// does not own. It keeps the child window's class identity, so clicks on its background count as
// clicks on a child window.
class KorvelChildWindow : public UChildWindow {
public:
    KorvelChildWindow(void* hostWindow, const URect& frame, KorvelEditor* editor, int32 style)
        : UChildWindow(hostWindow, frame, style, ""), editor(editor) {}
    ~KorvelChildWindow() override = default;

    KorvelEditor* getEditor() const { return editor; }

private:
    KorvelEditor* editor = nullptr;
};
