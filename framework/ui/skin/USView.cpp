/*
 * Shows scripts the bound view's title, width and height. The view is borrowed, so whoever binds
 * it has to detach it before it is destroyed.
 */
#include "framework/ui/skin/USView.h"

#include "framework/ui/skin/UScriptArguments.h"
#include "framework/ui/views/UView.h"

namespace {

enum { kTitle = 0, kWidth = 1, kHeight = 2 };

constexpr FScriptProperty kProperties[] = {{kTitle, "title", 0}, {kWidth, "width", 0}, {kHeight, "height", 0}};
// The class has no methods; the placeholder fills the table's one entry, which the record counts
// as 1.
constexpr FScriptMethod kMethods[] = {{FScriptClass::kPlaceholderId, "", 0, 0}};

IScriptObject* create(const FScriptArgs&) {
    return new USView;
}

const FScriptClass kClass{"View", create, 3, kProperties, 1, kMethods};

} // namespace

const FScriptClass* USView::getScriptClass() {
    return &kClass;
}

int32 USView::setProperty(int8 id, const FTaggedValue& value) {
    if (!view) return 1;
    // Assigning width or height succeeds but changes nothing. A title that is no text becomes an
    // empty name.
    if (id == kTitle) {
        const char* text = scriptText(&value);
        view->setName(text ? text : "");
    }
    return 0;
}

int32 USView::getProperty(int8 id, FTaggedValue& out) {
    if (!view) return 1;
    switch (id) {
    case kTitle:
        out.adopt(FTaggedValue(view->getName().str() ? view->getName().str() : "", false));
        break;
    case kWidth:
        out.adopt(FTaggedValue(int64(view->getWidth())));
        break;
    case kHeight:
        out.adopt(FTaggedValue(int64(view->getHeight())));
        break;
    default:
        break;
    }
    return 0;
}
