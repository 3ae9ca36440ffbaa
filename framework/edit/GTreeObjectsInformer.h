#pragma once

#include "framework/edit/GTreeInformer.h"

// A composite informer: sub-informers that each know one kind of data object, asked in turn, so
// that a tree of several kinds of objects is shown through one informer. Only the composite is
// the tree's and the viewers' informer; what it does not combine keeps the base's defaults.
class GTreeObjectsInformer : public GTreeInformer {
    CM_DECLARE_CLASS(GTreeObjectsInformer, GTreeInformer)
    CM_DECLARE_CLASS_RECORD()
public:
    GTreeObjectsInformer() : GTreeObjectsInformer(nullptr, 0) {}
    GTreeObjectsInformer(GTree* tree, int32 flags);
    // Clones of the sub-informers.
    GTreeObjectsInformer(const GTreeObjectsInformer& other);
    GTreeObjectsInformer& operator=(const GTreeObjectsInformer&) = delete;
    ~GTreeObjectsInformer() override;
    CmObject* clone() const override { return new GTreeObjectsInformer(*this); }

    // The first sub-informer with an answer decides.
    const char* getText(CmObject* object) override;
    bool rename(GTreeEntry* entry, const char* newName) override;
    int32 getIcon(CmObject* object, bool open, UBitmap** out) override;
    bool getEntryIcon(GTreeEntry* entry, bool open, UBitmap** out) override;
    bool drawCell(GTreeEntry* entry, UDrawPort* port, URect* cell, int32 column, int32 row) override;
    bool setupColumns(CmObject* object, UColumnList* columns, bool forFolder) override;
    bool cellClicked(GTreeEntry* entry, URect* cell, int32 column, GViewer* viewer, int32 kind) override;
    bool cellEdited(GTreeEntry* entry, int32 column, UValue* edited, URect* cell) override;
    bool isFolder(CmObject* object, GTreeEntry* parent) override;
    // Always true, whatever the sub-informers answer.
    bool accept(GTreeEntry* entry) override;
    // Every sub-informer adds to the same container.
    bool getChildren(CmObject* object, CmContainer* out, int32* options) override;
    // 1 when any sub-informer knows of children, else 0 (never "unknown").
    int32 hasChildren(CmObject* object, bool foldersOnly) override;
    bool canRename(CmObject* object) override;

    // Appends the informer, taking over the caller's reference; false for null.
    virtual bool addInformer(GTreeInformer* informer);

    const CmLinkedList& getInformers() const { return informers; }

private:
    // The first sub-informer for which ask answers true.
    template <class Ask> bool first(Ask ask) const;

    CmLinkedList informers;
};
