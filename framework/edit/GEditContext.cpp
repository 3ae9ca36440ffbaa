#include "framework/edit/GEditContext.h"

namespace {

GEditContext* current = nullptr;

} // namespace

GEditContext& GEditContext::get() {
    static GEditContext none;
    return current ? *current : none;
}

void GEditContext::set(GEditContext* context) {
    current = context;
}
