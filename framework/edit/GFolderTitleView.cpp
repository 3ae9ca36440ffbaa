/*
 * Paints a title bar whose text follows the folder shown by a folder viewer. The viewer's messages
 * reach update, which has the tree spell out the folder's path and stores it as the view's own
 * name. Drawing reads that name back, so painting needs neither the viewer nor the tree. An
 * instance that has a viewer keeps one reference and one dependency on it until it is destroyed.
 */
#include "framework/edit/GFolderTitleView.h"

#include "framework/edit/GFolderViewer.h"
#include "framework/edit/GTree.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UBrush.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UFont.h"
#include "framework/ui/drawing/UScheme.h"

CM_IMPLEMENT_CLASS(GFolderTitleView, UView, 0)

namespace {
UTranslatableString viewingText{"Viewing: ", false};
}

GFolderTitleView::GFolderTitleView(const URect& frame, GFolderViewer* viewer) : UView(frame), folderViewer(viewer) {
    if (folderViewer) {
        folderViewer->addRef();
        folderViewer->addDependent(this);
    }
    updateClientRect();
}

GFolderTitleView::GFolderTitleView(const GFolderTitleView& other) : UView(other), folderViewer(other.folderViewer) {
    // The destructor releases whatever viewer it finds, so a copy needs a reference and a
    // dependency of its own.
    if (folderViewer) {
        folderViewer->addRef();
        folderViewer->addDependent(this);
    }
}

GFolderTitleView::~GFolderTitleView() {
    if (folderViewer) {
        // The dependency goes first, while the reference still keeps the viewer alive.
        folderViewer->removeDependent(this);
        folderViewer->release();
    }
}

void GFolderTitleView::updateClientRect() {
    // A frame 200 wide and 20 high gives (2, 2, 199, 18).
    clientRect = URect(2, 2, frame.getWidth() - 1, frame.getHeight() - 2);
}

void GFolderTitleView::updateTitle() {
    GTreeEntry* folder = folderViewer ? folderViewer->getFolder() : nullptr;
    GTree* tree = folderViewer ? folderViewer->getTree() : nullptr;
    // With no folder or tree the name is left alone, so the last path stays on show.
    if (!folder || !tree) return;
    FString path;
    tree->getPath(folder, path, '\\', nullptr);
    setName(path.str());
    invalidate(URect(50, 0, getWidth(), getHeight()));
}

void GFolderTitleView::getTitle(FString& out) const {
    out = viewingText.getText();
    out.append(getName().str());
}

void GFolderTitleView::update(CmObject* sender, int32 message) {
    if (sender && sender == folderViewer) updateTitle();
}

bool GFolderTitleView::draw(const URect& updateRect) {
    {
        // The inner block ends the port's life before UView::draw runs.
        UDrawPort port(this);
        port.setBrush(getBackground());
        port.fillRect(updateRect);
        UScheme* scheme = getScheme();
        URect text(0, 0, getWidth(), getHeight());
        if (scheme) {
            text.offsetBy(scheme->getMetric(0), 0);
            UFont font(scheme->getFont(1));
            font.setColor(UColor(0));
            port.setFont(font);
        }
        FString title;
        getTitle(title);
        port.drawStringInRect(title.str(), text, 1, 0);
    }
    return UView::draw(updateRect);
}

bool GFolderTitleView::drawBackground(const URect& frameRelativeRect) {
    UDrawPort port(this);
    port.useFrameCoordinates();
    URect area(0, 0, frame.getWidth(), frame.getHeight());
    area.inset(1);
    area.right += 1;
    // A header band: the scheme's column-header look behind the title.
    if (UScheme* scheme = getScheme()) scheme->drawColumnHeader(port, area, 0);
    return true;
}
