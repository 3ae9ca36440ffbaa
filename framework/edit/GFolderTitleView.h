#pragma once

#include "framework/ui/views/UView.h"

class GFolderViewer;

// The bar above a folder viewer: "Viewing: " and the path of the folder it shows.
class GFolderTitleView : public UView {
    CM_DECLARE_CLASS(GFolderTitleView, UView)
    CM_DECLARE_CLASS_RECORD()
public:
    GFolderTitleView() = default;
    // Holds a reference on the folder viewer and depends on it.
    GFolderTitleView(const URect& frame, GFolderViewer* viewer);
    GFolderTitleView(const GFolderTitleView& other);
    GFolderTitleView& operator=(const GFolderTitleView&) = delete;
    ~GFolderTitleView() override;
    CmObject* clone() const override { return new GFolderTitleView(*this); }

    virtual void updateTitle();
    void update(CmObject* sender, int32 message) override;
    bool draw(const URect& updateRect) override;
    bool drawBackground(const URect& frameRelativeRect) override;
    void updateClientRect() override;
    // "Viewing: " and the path, as drawn.
    void getTitle(FString& out) const;

private:
    GFolderViewer* folderViewer = nullptr;
};
