#pragma once

#include "framework/edit/GTreeInformer.h"

class GCommandManager;

// The macro tree of the key-command editor: the macros of the "Macro" category with their steps.
// Macros are renamed in place; the rename goes through the manager, so their keys follow.
class GMacroCommandInformer : public GTreeInformer {
    CM_DECLARE_CLASS(GMacroCommandInformer, GTreeInformer)
    CM_DECLARE_CLASS_RECORD()
public:
    GMacroCommandInformer() : GMacroCommandInformer(nullptr, nullptr, nullptr, 0) {}
    // The edit controller is told (update with the macro) after a rename; not owned.
    GMacroCommandInformer(GTree* tree, GCommandManager* manager, CmObject* editController, int32 flags);
    GMacroCommandInformer(const GMacroCommandInformer& other)
        : GTreeInformer(other), commandManager(other.commandManager), editController(other.editController) {}
    CmObject* clone() const override { return new GMacroCommandInformer(*this); }

    // The root "Macros", a macro its title, a step "category - title" (only the title when its
    // category is gone). Valid until the next call.
    const char* getText(CmObject* object) override;
    bool rename(GTreeEntry* entry, const char* newName) override;
    int32 getIcon(CmObject* object, bool open, UBitmap** out) override;
    bool setupColumns(CmObject* object, UColumnList* columns, bool forFolder) override;
    // The root and the macros right under it; a macro nested in another is a leaf.
    bool isFolder(CmObject* object, GTreeEntry* parent) override;
    bool getChildren(CmObject* object, CmContainer* out, int32* options) override;
    bool canRename(CmObject* object) override;

    void setEditController(CmObject* controller) { editController = controller; }

private:
    GCommandManager* commandManager = nullptr;
    CmObject* editController = nullptr;
};
