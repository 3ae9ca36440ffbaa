/*
 * Reports selection changes to the owning viewer and lets callers mute them, with a single
 * announcement when notifying is switched back on.
 */
#include "framework/edit/GSelection.h"

#include "framework/edit/GViewer.h"

CM_IMPLEMENT_ABSTRACT_CLASS(GSelection, CmContainer, 0)

GSelection::~GSelection() = default;

void GSelection::onChanged() {
    if (owner) owner->update(this, kChanged);
}

void GSelection::setNotifying(bool on) {
    if (isNotifying() == on) return;
    if (on) {
        flags |= kNotifying;
        changed(kChanged);
    } else {
        flags &= ~kNotifying;
    }
}
