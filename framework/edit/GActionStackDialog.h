#pragma once

#include "framework/ui/views/UMatrixDef.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UPanel.h"

class CmStack;
class GAction;
class GActionProcessor;
class GActionProcessorBase;

// The rows of the action history: the redo stack from its bottom (the newest undone action) to
// its top, then the undo stack from its top down. A line below the row at the position parts the
// undone rows (0 to position) from the done ones; moving it undoes or redoes as many actions as
// it passes.
class GActionStackDef : public UMatrixDef {
    CM_DECLARE_CLASS(GActionStackDef, UMatrixDef)
public:
    explicit GActionStackDef(GActionProcessor* processor);
    CmObject* clone() const override { return new GActionStackDef(*this); }

    bool drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) override;
    // The row count and the position from the processor as it is now.
    bool updateRows() override;

    // Clamped to -1..rows-1; undoes (moving down) or redoes (moving up) once per row passed.
    void setPosition(int32 p);
    // Only while the list is shown in a window.
    void setPositionIfShown(int32 p);
    int32 getPosition() const { return position; }
    int32 countRows() const;
    GAction* actionAt(int32 row) const;
    // Set while the position's own undo and redo calls run.
    bool isMoving() const { return moving; }

private:
    void redrawBetween(int32 a, int32 b);

    int32 position = -1;
    GActionProcessor* processor = nullptr;
    bool moving = false;
};

// The history list: clicks and drags in the rows and the navigation keys move the position; the
// list's own selection is not used.
class UStackView : public UMatrixView {
    CM_DECLARE_CLASS(UStackView, UMatrixView)
public:
    UStackView(const URect& frame, uint32 style, GActionStackDef* definition, UColumnList* columns);
    bool mouseDown(const UPoint& where) override;
    bool keyDown(const UKeyCode& key) override;
    GActionStackDef* getStackDef() const { return static_cast<GActionStackDef*>(getMatrixDef()); }

    // The position a point of the cell area (own coordinates) stands for: the line goes to the
    // nearer of the row's top and bottom edges.
    int32 positionAt(const UPoint& where);

private:
    void trackPosition();
};

// The view of the "Edit History" dialog: the list with its two columns.
class GActionStackView : public UView {
    CM_DECLARE_CLASS(GActionStackView, UView)
public:
    explicit GActionStackView(GActionProcessor* processor);
    CmObject* clone() const override { return nullptr; }
    UStackView* getList() const { return list; }
    GActionStackDef* getStackDef() const { return list ? list->getStackDef() : nullptr; }

private:
    UStackView* list = nullptr;
};

// The modal "Edit History" dialog over an action processor, which it holds while it lives and
// follows: a change of the history made elsewhere while it is open rebuilds the rows.
class GActionStackDialog : public UModalDialog {
    CM_DECLARE_CLASS(GActionStackDialog, UModalDialog)
public:
    explicit GActionStackDialog(GActionProcessor* processor);
    GActionStackDialog(const GActionStackDialog&) = delete;
    GActionStackDialog& operator=(const GActionStackDialog&) = delete;
    ~GActionStackDialog() override;
    CmObject* clone() const override { return nullptr; }

    // Tag 1 ("ok") closes; a change of the processor rebuilds the rows.
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;
    // "Interpret" of "Edit"/"History" closes the dialog (the command toggles it).
    int32 notify(FMessage* message) override;

    GActionStackView* getHistoryView() const { return historyView; }
    // The dialog open now, or null.
    static GActionStackDialog* current() { return openDialog; }

private:
    GActionProcessor* processor = nullptr;
    GActionStackView* historyView = nullptr;
    static GActionStackDialog* openDialog;
};

// Runs the "Edit History" dialog modally over the processor; nothing when it holds no action or
// is no GActionProcessor. While one is open, a second call closes it.
void showActionHistory(GActionProcessorBase* processor);
