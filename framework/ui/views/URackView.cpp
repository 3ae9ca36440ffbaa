/*
 * Keeps a list of the expandable sections among a column's children and opens or closes them by
 * index, by key or one at a time. addView and removeView keep that list in step with the child
 * list, and the other operations walk it in the order in which the sections were added. Stepping
 * and exclusive opening end in openExclusively. The reference overloads for storing and loading
 * forward to the pointer overloads, which use each section's key.
 */
#include "framework/ui/views/URackView.h"

#include "framework/attributes/FAttributes.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmBitSet.h"
#include "framework/ui/windows/UExpandView.h"

#include <algorithm>

URackView::URackView(const URect& frame) : URowColumn(frame, UViewLayouter::kVertical) {
    flags |= kStoresState;
}

bool URackView::addView(UView* child) {
    if (!URowColumn::addView(child)) return false;
    if (child->isTypeOf("UExpandView")) {
        auto* section = static_cast<UExpandView*>(child);
        // A section added again must not be listed twice, or it would take up two indices in
        // getSection and in the stepping methods.
        if (std::find(sections.begin(), sections.end(), section) == sections.end()) sections.push_back(section);
    }
    return true;
}

bool URackView::removeView(UView* child) {
    const bool removed = URowColumn::removeView(child);
    // The child is only compared here, not used, since the base has already taken it out. One that
    // is not a section matches nothing and leaves the list as it was.
    if (removed) sections.erase(std::remove(sections.begin(), sections.end(), child), sections.end());
    return removed;
}

// Answers this one message itself and hands anything else, a null message included, straight to
// CmObject.
int32 URackView::notify(FMessage* message) {
    if (message && message->hasName("UExpandViewAware")) return 1;
    return CmObject::notify(message);
}

bool URackView::storeAttributes(FAttributes* attributes) {
    if (!attributes) return false;
    for (UExpandView* section : sections)
        attributes->setInt(section->getKey().str(), section->isExpanded() ? 1 : 0);
    return true;
}

bool URackView::loadAttributes(FAttributes* attributes) {
    if (!attributes) return false;
    for (UExpandView* section : sections) {
        int32 stored = 0;
        // A section whose key has no stored value is closed, not left as it was; so is one with a
        // stored 0 or a negative number.
        section->setExpanded(attributes->getInt(section->getKey().str(), stored) && stored > 0);
    }
    return true;
}

bool URackView::storeAttributes(FAttributes& attributes) {
    return storeAttributes(&attributes);
}

bool URackView::loadAttributes(FAttributes& attributes) {
    return loadAttributes(&attributes);
}

UExpandView* URackView::getSection(int32 index) const {
    return index >= 0 && index < countSections() ? sections[size_t(index)] : nullptr;
}

// Bit i belongs to the section with index i. Children that are not sections take no index, so bits
// do not follow child positions.
void URackView::setSectionsOpen(const CmBitSet& bits) {
    for (int32 i = 0; i < countSections(); i++)
        sections[size_t(i)]->setExpanded(bits.testBit(i));
}

int32 URackView::getFirstOpenIndex() const {
    for (int32 i = 0; i < countSections(); i++)
        if (sections[size_t(i)]->isExpanded()) return i;
    return -1;
}

void URackView::openExclusively(UExpandView* section) {
    // Closing first keeps the rack from growing past both sections' height on the way.
    for (UExpandView* other : sections)
        if (other != section) other->setExpanded(false);
    section->setExpanded(true);
}

void URackView::openSection(UExpandView* section, bool exclusive) {
    if (!section) return;
    if (exclusive)
        openExclusively(section);
    else
        section->setExpanded(false);
}

// Counts from the lowest open section. With four sections, 2 open leads to 1, while 0 open or none
// open (-1) leads to 3.
void URackView::openPrevious() {
    if (sections.empty()) return;
    const int32 first = getFirstOpenIndex();
    openExclusively(sections[size_t(first <= 0 ? countSections() - 1 : first - 1)]);
}

// With four sections, 1 open leads to 2, while 3 open or none open leads to 0. The empty check
// matters because index 0 would not exist.
void URackView::openNext() {
    if (sections.empty()) return;
    const int32 first = getFirstOpenIndex();
    openExclusively(sections[size_t(first < 0 || first + 1 >= countSections() ? 0 : first + 1)]);
}

void URackView::openFirst() {
    if (!sections.empty()) openExclusively(sections.front());
}

void URackView::setAllOpen(bool open) {
    for (UExpandView* section : sections)
        section->setExpanded(open);
}

// When two sections share a key, the one added first is found.
UExpandView* URackView::findSection(const char* name) const {
    if (!name) return nullptr;
    for (UExpandView* section : sections)
        if (section->getKey().compare(name) == 0) return section;
    return nullptr;
}

bool URackView::isSectionOpen(const char* name) const {
    UExpandView* section = findSection(name);
    return section && section->isExpanded();
}

bool URackView::setSectionOpen(const char* name, bool open, bool exclusive) {
    UExpandView* section = findSection(name);
    if (!section) return false;
    if (exclusive)
        openSection(section, open);
    else
        section->setExpanded(open);
    return true;
}
