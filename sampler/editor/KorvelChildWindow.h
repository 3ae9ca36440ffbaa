#pragma once

#include "framework/ui/windows/UChildWindow.h"

class KorvelEditor;

// The editor's window inside the host's: a child window that knows the editor it shows, which it
// does not own. It keeps the child window's class identity, so clicks on its background count as
// clicks on a child window. Key commands see its key-downs before its views do, and while the
// editor is busy with a long operation an update paints nothing.
class KorvelChildWindow : public UChildWindow {
public:
    KorvelChildWindow(void* hostWindow, const URect& frame, KorvelEditor* editor, int32 style)
        : UChildWindow(hostWindow, frame, style, ""), editor(editor) {}
    ~KorvelChildWindow() override = default;

    KorvelEditor* getEditor() const { return editor; }

    bool keyDown(const UKeyCode& key) override;
    void update(bool now) override;
    using UChildWindow::update;

private:
    KorvelEditor* editor = nullptr;
    // Drawing was suspended by an update while the editor was busy.
    bool suspendedWhileBusy = false;
};
