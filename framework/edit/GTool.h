#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "framework/ui/application/UDragPack.h"
#include "framework/ui/drawing/UPoint.h"

class GManipulator;
class GViewer;
class UBitmap;
class UCursor;

// One sub-mode of a tool, with its own icon and cursor (both borrowed: they outlive the option).
class GToolOption : public CmObject {
    CM_DECLARE_CLASS(GToolOption, CmObject)
    CM_DECLARE_CLONE(GToolOption)
public:
    GToolOption(const char* name, int32 tag, UBitmap* icon, UCursor* cursor)
        : name(name), tag(tag), icon(icon), cursor(cursor) {}
    GToolOption(const GToolOption& other) = default;

    FString name;
    int32 tag = 0;
    UBitmap* icon = nullptr;
    UCursor* cursor = nullptr;
};

// An editing tool: what a press in a viewer does, the cursor over it, its icon, title and name
// for the tool bar and menus, and optional sub-modes the user picks from its button. The viewer
// holds a reference on its current tool and tells it which viewer it serves.
class GTool : public CmObject {
    CM_DECLARE_CLASS(GTool, CmObject)
public:
    enum : int32 { kToolSelects = 0x1, kToolHidden = 0x2, kToolCrossHair = 0x8 };

    explicit GTool(GViewer* viewer = nullptr);
    // Flags, option tag, cursor mode and copies of the options; no viewer, no modifiers.
    GTool(const GTool& other);
    GTool& operator=(const GTool&) = delete;
    ~GTool() override;
    CmObject* clone() const override { return new GTool(*this); }

    // The manipulator that tracks a press at the point (the caller destroys it), or null.
    virtual GManipulator* createManipulator(GViewer* target, const UPoint& where) { return nullptr; }
    // The manipulator's own finish.
    virtual bool finishManipulation(GManipulator* manipulator);
    // Not counted; a viewer is sent "ToolConfigure" unless the option tag is -1.
    virtual void setViewer(GViewer* newViewer);
    virtual GViewer* getViewer() const { return viewer; }
    virtual void mouseMoved(const UPoint& where, bool inside) {}
    // One reference for the caller.
    virtual UCursor* getCursor(const UPoint& where);
    // Not referenced.
    virtual UBitmap* getIcon();
    virtual const char* getTitle() { return nullptr; }
    // The selection kinds the tool works with; 0 any.
    virtual int32 getSelectionKind() { return 0; }
    virtual bool isAvailable() { return true; }
    virtual bool isDrawingTool() { return false; }
    // Untranslated: the key of the stored option index and of tool actions.
    virtual const char* getName() { return nullptr; }
    // Tells the dependents (message 1) and the viewer.
    virtual void setOptionTag(int32 tag);

    // The first option added becomes current.
    void addOption(const char* name, int32 tag, UBitmap* icon, UCursor* cursor);
    void selectOption(int32 index);
    // -1 when no option has the current tag.
    int32 getOptionIndex() const;
    bool hasOption(const char* name, int32 tag) const;
    int32 getOptionTag() const { return optionTag; }
    int32 countOptions() const { return options.getCount(); }
    GToolOption* getOption(int32 index) const { return static_cast<GToolOption*>(options.at(index)); }
    // True when it changed.
    bool setCursorMode(int32 mode);
    int32 getCursorMode() const { return cursorMode; }
    bool hasCrossHair() const { return (flags & kToolCrossHair) != 0; }
    bool isHidden() const { return (flags & kToolHidden) != 0; }

    // The modifier keys of the "Drag & Drop" set: the combination that turns a drop into a copy,
    // into a copy that shares the data, and that constrains a drag to one axis. Without the set
    // Option, Shift+Option and Command; a set without the action gives 0.
    static int32 getCopyModifiers();
    static int32 getSharedCopyModifiers();
    static int32 getConstraintModifiers();
    // A new "Drag & Drop" set with the three combinations, added to the global pool.
    static void registerDragModifiers(int32 copy, int32 sharedCopy, int32 constraint);
    // Assigns the combination in the "Select Tool" set, which is made when missing.
    static void setSelectToolModifiers(const char* action, int32 combination);
    // The action's assigned combination is held now.
    static bool isSelectToolModifier(const char* action);
    static constexpr const char* kDragDropGroup = "Drag & Drop";
    static constexpr const char* kSelectToolGroup = "Select Tool";

    // The bitmap of that name in the current skin description, null without one.
    static UBitmap* getSkinBitmap(const char* name);

    int32 flags = 0;
    // The modifier keys held while the mouse is over the viewer.
    int32 modifiers = 0;

protected:
    void sendConfigure();

    GViewer* viewer = nullptr;
    CmLinkedList options;
    int32 optionTag = 0;
    int32 cursorMode = 0;
};

// The drag conventions of the "Drag & Drop" set for one drag; owned by its package.
class GDragModifierCallback : public IModifierCallback {
public:
    GDragModifierCallback(int32 copy, int32 sharedCopy, int32 constraint)
        : copy(copy), sharedCopy(sharedCopy), constraint(constraint) {}
    // Exactly one of the copy combinations.
    bool isCopy(int32 modifiers) override {
        return (copy != 0 && copy == modifiers) || (sharedCopy != 0 && sharedCopy == modifiers);
    }
    // Every key of the constraint held, others allowed.
    bool isConstrained(int32 modifiers) override { return constraint != 0 && (modifiers & constraint) == constraint; }

    int32 copy, sharedCopy, constraint;
};
