#pragma once

#include "framework/ui/application/UStandardDragFeedback.h"
#include "sampler/editor/browser/ImportOptions.h"
#include "sampler/editor/support/KeyPitch.h"
#include "sampler/editor/vstgui/CColor.h"
#include "sampler/editor/vstgui/CControl.h"

#include <vector>

class ImportItems;
class UTimer;
class VsListView;
class VstSample;
class VstSampler;
class VstSamplerPatch;
class VstSamplesPack;

// The editor's commands the list runs on a double click or a right click.
class IListViewCommands {
public:
    virtual ~IListViewCommands() = default;
    virtual void performProgramCommand(VstSamplerPatch* patch, const char* category, const char* name) = 0;
    // On the current zone.
    virtual void performCommand(const char* category, const char* name) = 0;
    virtual void showProgramMenu(VstSamplerPatch* patch) = 0;
    virtual void showSampleMenu(VstSample* zone) = 0;
};

// What a drag shows over the program list: the row of the program or folder it would drop into,
// framed, and a label of what the drop does. Its import options carry that target.
class ListViewDragFeedback : public UStandardDragFeedback {
public:
    // Takes over the caller's reference on the items.
    ListViewDragFeedback(ImportItems* items, VsListView* list, VstSampler* sampler);
    ListViewDragFeedback(const ListViewDragFeedback&) = delete;
    ListViewDragFeedback& operator=(const ListViewDragFeedback&) = delete;
    ~ListViewDragFeedback() override;

    void draw(UDragPack* package, UView* target, const UPoint& point) override;
    virtual VstSamplesPack* getSamplesPack() { return nullptr; }
    virtual void updateText() {}

    ImportOptions options;
    ImportItems* items;
    bool copyFlag = false;
    bool hasPrograms = false;

protected:
    VsListView* list;
};

// Zones dragged from the list itself.
class ListViewSamplesFeedback : public ListViewDragFeedback {
public:
    ListViewSamplesFeedback(ImportItems* items, VstSamplesPack* pack, VsListView* list, VstSampler* sampler);
    ~ListViewSamplesFeedback() override;
    VstSamplesPack* getSamplesPack() override { return pack; }
    void updateText() override;

private:
    VstSamplesPack* pack;
};

// Files, browser items and region XML.
class ListViewImportFeedback : public ListViewDragFeedback {
public:
    using ListViewDragFeedback::ListViewDragFeedback;
    void updateText() override;
};

// The list page's tree of all programs: each program row opens to its folders (recursively) and
// zones. It selects programs, folders and zones, makes them current, drags selected zones and
// takes drops of files, browser items, zones and region XML into a program or folder.
class VsListView : public CControl {
    CM_DECLARE_CLASS(VsListView, CControl)
public:
    static constexpr int32 kTimerId = 666;
    static constexpr int32 kTreeUnit = 8;

    struct Row {
        VstSamplerPatch* patch = nullptr;
        // -1 for the patch's own row.
        int32 zone = -1;
        int32 level = 0;
    };

    VsListView(const CRect& frame, CControlListener* listener, int32 tag, VstSampler* sampler, CBitmap* background);
    ~VsListView() override;

    // "Timer": the drag over the list is taken again where the mouse is.
    int32 notify(FMessage* message) override;
    using CView::notify;
    void focusGained() override;
    void focusLost() override;
    bool dragEnter(const UPoint& where, UDragPack* pack) override;
    bool dragLeave(const UPoint& where, UDragPack* pack) override;
    bool dragOver(const UPoint& where, UDragPack* pack) override;
    int32 receiveDrop(const UPoint& where, UDragPack* pack) override;

    using CView::draw;
    void draw(CDrawContext* context) override;
    void mouse(CDrawContext* context, UPoint& where) override;
    bool onWheel(CDrawContext* context, UPoint& where, float distance) override;

    // Without a sender the view is marked dirty.
    void update(CmObject* sender, int32 message) override;
    bool usesNavigation() const { return true; }
    void setPosition(const KeyZoneZoom& record);
    double getPosition() const { return position; }
    double getZoom() const { return zoom; }
    void setCommands(IListViewCommands* commands) { editorCommands = commands; }
    IListViewCommands* getCommands() const { return editorCommands; }

    double getVisibleFraction();
    void showProgram(VstSamplerPatch* patch);
    // The patch of the row and the zone index (-1 for the patch's own row); false beyond the rows.
    bool rowAt(int32 row, VstSamplerPatch*& patch, int32& zone);
    // The patch a drop at the point (view coordinates) goes into, with its row's rectangle.
    VstSamplerPatch* patchAt(const UPoint& point, URect& rect);
    // Every row in order.
    std::vector<Row> rows();
    int32 countRows();
    int32 rowHeight() const;
    int32 fontSize() const;
    // Rows that fit the view, at least one.
    int32 visibleRows() const;
    int32 getFirstRow();
    // The text of a program, folder or zone row.
    static void rowText(const Row& row, int32 slot, char* out, int32 size);
    VstSampler* getSampler() const { return sampler; }
    bool isTimerRunning() const;

    CColor folderTextColor{166, 223, 234, 255};
    CColor loadedFolderTextColor{212, 233, 255, 255};
    CColor programTextColor{69, 177, 214, 255};
    CColor subFolderTextColor{69, 177, 214, 255};
    CColor sampleTextColor{255, 255, 255, 255};
    CColor sampleAltTextColor{210, 160, 160, 255};
    CColor selectionColor{78, 107, 149, 255};
    CColor focusFrameColor{169, 203, 223, 255};
    static constexpr CColor kUnfocusedFrameColor{84, 152, 191, 255};
    static constexpr CColor kTreeLineColor{127, 127, 127, 255};
    static constexpr CColor kBackgroundColor{20, 20, 30, 255};

private:
    void addRows(std::vector<Row>& out, VstSamplerPatch* patch, int32 level);
    void drawRow(CDrawContext* context, const Row& row, int32 top);
    void drawTreeLines(CDrawContext* context, const Row& row, int32 top);
    void deselectAllPrograms();
    void tellListener();
    void tellEditor(int32 what);
    void stopTimer();
    bool rowIsLastOfPatch(const Row& row) const;
    int32 slotOf(VstSamplerPatch* program) const;

    double position = 0.0;
    double zoom = 0.5;
    VstSampler* sampler;
    int32 firstRow = 0;
    int32 anchorZone = -1;
    bool hasFocus = false;
    IListViewCommands* editorCommands = nullptr;
};
