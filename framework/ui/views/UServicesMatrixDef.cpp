/*
 * Supplies the rows, texts, drawing and click handling for a table of the registered services. The
 * component list is collected once on construction, and row numbers index it everywhere through
 * componentAt. Drawing, clicking and mouse movement apply the same link tests, so the underline,
 * the cursor and the click action agree. createServicesView ties it together: it builds the
 * definition, has it measure its columns and hands both to a matrix view.
 */
#include "framework/ui/views/UServicesMatrixDef.h"

#include "framework/edit/GHTMLBrowser.h"
#include "framework/foundation/FComponentDescription.h"
#include "framework/foundation/FServiceManager.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UDrawPort.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/views/UMatrixView.h"
#include "framework/ui/views/UViewSupport.h"

#include <algorithm>
#include <cstring>

namespace {

// Indexed by column number, so the order must match the column constants. The entries are also the
// keys passed to the translator.
constexpr const char* kTitles[UServicesMatrixDef::kColumnCount] = {"Active", "Name",    "Vendor",  "File",
                                                                   "Path",   "Website", "Contact", "Version"};
// kListFont serves both drawCell and makeColumns; measuring with another font than the one drawn
// would give columns of the wrong width.
constexpr int32 kListFont = 9, kTitleFont = 4, kTextColor = 35, kPadding = 8, kViewStyle = 0x3001B;

// Removes the prefix only at the very start and only in exactly this spelling; other text comes
// back unchanged.
std::string dropPrefix(const std::string& text, const char* prefix) {
    const size_t n = std::strlen(prefix);
    return text.compare(0, n, prefix) == 0 ? text.substr(n) : text;
}

// Cuts at the last slash, so "/a/b.c" gives "/a". A name without a slash, or with its only slash
// in front, gives an empty string.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

// The list is filled here only, so services registered later do not appear. Without a manager the
// table has no rows.
UServicesMatrixDef::UServicesMatrixDef() {
    if (FServiceManager* manager = FServiceManager::getInstance()) manager->collectServices(&components);
}

FComponentDescription* UServicesMatrixDef::componentAt(int32 row) const {
    return row >= 0 && row < components.getCount() ? static_cast<FComponentDescription*>(components.at(row)) : nullptr;
}

// str() can be null, and building a std::string from null is undefined, hence the tests before
// each conversion. The Active column falls to the default and has no text, as drawCell paints a
// box for it.
std::string UServicesMatrixDef::cellText(int32 column, int32 row) const {
    FComponentDescription* component = componentAt(row);
    if (!component) return {};
    FTypes::String text;
    switch (column) {
    case kName:
        return component->getName().str() ? component->getName().str() : "";
    case kVendor:
        component->getVendor(text);
        break;
    case kFile:
        component->getFileName(text);
        break;
    case kPath: {
        component->getPath(text);
        return folderOf(text.str() ? text.str() : "");
    }
    case kWebsite:
        component->getUrl(text);
        return dropPrefix(text.str() ? text.str() : "", "http://");
    case kContact:
        component->getEmail(text);
        return dropPrefix(text.str() ? text.str() : "", "mailto:");
    case kVersion:
        return component->getVersion().str() ? component->getVersion().str() : "";
    default:
        return {};
    }
    return text.str() ? text.str() : "";
}

bool UServicesMatrixDef::drawCell(UDrawPort* port, URect& cell, int32 column, int32 row) {
    FComponentDescription* component = componentAt(row);
    if (!port || !component) return true;
    UScheme* scheme = schemeOrStandard(matrix);
    UFont font(scheme->getFont(kListFont));
    // A selected row takes the colour the port's font already has, which must be read before
    // setFont replaces that font below.
    font.setColor(matrix && matrix->isRowSelected(row) ? port->getFont().getColor() : scheme->getColor(kTextColor));
    if (column == kActive) {
        const bool active = component->isActive();
        port->setPen(UPen(UColor(active ? 8 : 1)));
        port->frameRect(cell);
        URect inner(cell);
        // Inset by one pixel so that erasing the inside leaves the frame just drawn.
        inner.inset(1);
        port->eraseRect(inner);
        if (active) {
            // A check mark in a 7 x 7 square at the centre.
            const int32 x = cell.left + (cell.getWidth() - 7) / 2, y = cell.top + (cell.getHeight() - 7) / 2;
            port->setPen(UPen(UColor(0)));
            port->moveTo(UPoint(x, y + 3));
            port->lineTo(UPoint(x + 2, y + 6));
            port->lineTo(UPoint(x + 7, y));
        }
        return true;
    }
    const std::string text = cellText(column, row);
    // The link test needs the full stored string, as cellText may have dropped its prefix.
    FTypes::String raw;
    if (column == kWebsite) component->getUrl(raw);
    if (column == kContact) component->getEmail(raw);
    const bool link = (column == kWebsite && GHTMLBrowser::isURL(raw.str())) ||
                      (column == kContact && GHTMLBrowser::isEmailAddress(raw.str()));
    if (link) font.setStyle(UFont::kUnderline);
    port->setFont(font);
    port->drawStringInRect(text.c_str(), cell, 1, 2);
    return true;
}

// Acts on the click and returns false on every path, also after a toggle or an opened link. Links
// are tested as in drawCell, so text that is not underlined does nothing.
bool UServicesMatrixDef::editCell(URect& cell, int32 column, int32 row, bool byKey) {
    FComponentDescription* component = componentAt(row);
    if (!component) return false;
    FTypes::String raw;
    switch (column) {
    case kActive:
        if (FServiceManager* manager = FServiceManager::getInstance()) manager->toggleService(component);
        // The box is painted from isActive at drawing time, so the row must be redrawn after the
        // toggle.
        if (matrix) matrix->redrawRow(row);
        return false;
    case kWebsite:
        component->getUrl(raw);
        if (GHTMLBrowser::isURL(raw.str()) && gHTMLBrowser) gHTMLBrowser->openURL(raw.str());
        return false;
    case kContact:
        component->getEmail(raw);
        if (GHTMLBrowser::isEmailAddress(raw.str()) && gHTMLBrowser)
            gHTMLBrowser->mailTo(raw.str(), component->getName().str(), nullptr);
        return false;
    default:
        return false;
    }
}

bool UServicesMatrixDef::cellMouseMoved(int32 column, int32 row) {
    FComponentDescription* component = componentAt(row);
    FTypes::String raw;
    bool link = false;
    if (component && column == kWebsite) {
        component->getUrl(raw);
        link = GHTMLBrowser::isURL(raw.str());
    } else if (component && column == kContact) {
        component->getEmail(raw);
        link = GHTMLBrowser::isEmailAddress(raw.str());
    }
    // Runs for cells without a link and for rows out of range too, so the link cursor does not
    // linger after the mouse moves on.
    if (matrix) matrix->setCursor(link ? UCursor::getCursor(4) : nullptr);
    return link;
}

// The matrix learns its row count here, after the base class has taken the view; a null view is
// passed on without a count.
void UServicesMatrixDef::setMatrixView(UMatrixView* view) {
    UMatrixDef::setMatrixView(view);
    if (view) view->setRowCount(components.getCount());
}

// Needs the components, as it measures every cell. createServicesView calls it before the matrix
// exists, so the fonts come from the standard scheme.
UColumnList* UServicesMatrixDef::makeColumns() const {
    UScheme* scheme = schemeOrStandard(nullptr);
    auto* columns = new UColumnList(3);
    for (int32 c = 0; c < kColumnCount; ++c) {
        const char* title = UTranslator::translate(kTitles[c]);
        int32 width = 0;
        if (c == kActive) {
            // This column shows a box instead of text, so its title sets the width. The others
            // take their widest cell plus padding: 92 pixels of text give 100. Without components
            // their width stays 0.
            width = measureStringWidth(scheme->getFont(kTitleFont), title) + kPadding;
        } else if (components.getCount() > 0) {
            for (int32 r = 0; r < components.getCount(); ++r)
                width = std::max(width, measureStringWidth(scheme->getFont(kListFont), cellText(c, r).c_str()));
            width += kPadding;
        }
        // An empty column keeps its place (cells are filled by number), so it is made with room
        // and then given none.
        if (UColumn* column = columns->addColumn(std::max(width, 1), kTitles[c], 0, 0)) {
            // Sets the real width, which may be 0, over the minimum of 1 passed to addColumn, and
            // replaces the key with the translated title.
            column->width = width;
            column->title = title;
        }
    }
    return columns;
}

UView* FServiceManager::createServicesView(const URect& frame) {
    auto* def = new UServicesMatrixDef;
    // With no services there is nothing to show: the definition is released and the caller gets
    // null, which it must expect.
    if (def->countRows() == 0) {
        def->release();
        return nullptr;
    }
    auto* view = new UMatrixView(frame, kViewStyle, def, def->makeColumns(), 16, 0);
    view->setAttachment(int16(UView::kAttachMask));
    return view;
}
