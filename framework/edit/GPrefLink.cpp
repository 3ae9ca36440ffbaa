#include "framework/edit/GPrefLink.h"

#include "framework/edit/ULinkView.h"

#include <cstring>

bool GPrefLink::isTypeOf(const char* name) const {
    return name && std::strcmp(name, "GPrefLink") == 0;
}

UView* GPrefLink::createView(const URect& rect) {
    const char* title = getName().str();
    if (!title || !title[0] || !url) return nullptr;
    return ULinkView::createTextLink(rect, title, url);
}
