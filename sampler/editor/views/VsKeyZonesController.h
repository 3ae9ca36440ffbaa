#pragma once

#include "sampler/editor/VsEditorController.h"
#include "sampler/editor/views/KeyZonesView.h"

class VsNavigation;
class VstSample;
class VstSamplerPatch;

// The editor's renames, context menus and splits for the page's key-zone view.
class KorvelKeyZonesCommands : public IKeyZonesCommands {
public:
    explicit KorvelKeyZonesCommands(KorvelEditor* owner) : editor(owner) {}
    void performCommand(const char* category, const char* name) override;
    void performProgramCommand(VstSamplerPatch* patch, const char* category, const char* name) override;
    void showZoneMenu(VstSample* zone) override;
    void showProgramMenu(VstSamplerPatch* patch) override;
    void splitZones(int32 key, int32 velocity, int32 mode) override;

private:
    KorvelEditor* editor;
};

// The key-zone page: makes the page's key-zone view (and overviews) for the skin, owns the page's
// navigation and keeps the view, the on-screen keyboard and the current program's zoom record in
// step with it; the editor's zone commands reach the view through it.
class VsKeyZonesController : public VsEditorController {
    CM_DECLARE_CLASS(VsKeyZonesController, VsEditorController)
    CM_DECLARE_CLONE(VsKeyZonesController)
public:
    explicit VsKeyZonesController(KorvelEditor* editor);
    // Shares the navigation.
    VsKeyZonesController(const VsKeyZonesController& other);
    VsKeyZonesController& operator=(const VsKeyZonesController&) = delete;
    ~VsKeyZonesController() override;

    // The page's own values, then the editor's.
    UValue* getValue(const char* name) override;
    // The navigation's values as "navigation".
    IController* getController(const char* name) override;
    // "keyzones" once as the page view; "macroKeyzones", or "keyzones" again, an overview.
    UView* createView(FViewNode* description, UIDescription* skin) override;
    void update(CmObject* sender, int32 message) override;

    void loadProgramZoom();
    // After any change of the navigation: its scale and visible share from the zoom level, then
    // the view, the keyboard and the program's record.
    void applyZoom();
    // The navigation's horizontal scale and visible share for the zoom level.
    void applyScale(int32 level);
    void refreshView();
    KeyZonesView* setLocked(bool locked);
    void setPatternFill(bool on);
    void centerZone(VstSamplerPatch* program, VstSample* zone);
    void moveZones(VstSamplerPatch* program, int32 keyDelta, int32 velocityDelta, bool moveRootKey);
    void resizeZones(VstSamplerPatch* program, int32 lowKeyDelta, int32 highKeyDelta, int32 lowVelocityDelta,
                     int32 highVelocityDelta);
    bool onWheel(UPoint& where, float distance);

    VsNavigation* getNavigation() const { return navigation; }
    KeyZonesView* getView() const { return view; }

private:
    VsNavigation* navigation = nullptr;
    KeyZonesView* view = nullptr;
    KorvelKeyZonesCommands commands;
    // The page view's pattern fill, which only this page sets; stored when the view goes.
    bool patternFill = true;
};

// The macro page's overview of the zones: no mouse, redrawn when the current zone or program
// changes.
class KeyZonesMacroView : public KeyZonesView {
public:
    KeyZonesMacroView(const CRect& size, KorvelEditor* editor);
    ~KeyZonesMacroView() override;
    void update(CmObject* sender, int32 message) override;

private:
    KorvelEditor* editor;
};
