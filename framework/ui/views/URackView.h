#pragma once

#include "framework/ui/views/URowColumn.h"

#include <vector>

class CmBitSet;
class UExpandView;

// A column of expandable sections with operations that keep one open at a time; it stores each
// section's open state under the section's key.
class URackView : public URowColumn {
    CM_DECLARE_CLASS(URackView, URowColumn)
public:
    explicit URackView(const URect& frame);
    URackView(const URackView& other) : URowColumn(other) {}
    CmObject* clone() const override { return new URackView(*this); }

    bool addView(UView* child) override;
    // A section taken out of the rack leaves its list too: the list holds no references.
    bool removeView(UView* child) override;
    int32 notify(FMessage* message) override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;
    bool storeAttributes(FAttributes* attributes);
    bool loadAttributes(FAttributes* attributes);

    int32 countSections() const { return int32(sections.size()); }
    UExpandView* getSection(int32 index) const;
    void setSectionsOpen(const CmBitSet& bits);
    int32 getFirstOpenIndex() const;
    bool areAllClosed() const { return getFirstOpenIndex() < 0; }
    // Exclusive: opens it and closes the others; otherwise closes it.
    void openSection(UExpandView* section, bool exclusive);
    // Wrap around at the ends; with none open they open the last (first) section.
    void openPrevious();
    void openNext();
    void openFirst();
    void setAllOpen(bool open);
    UExpandView* findSection(const char* name) const;
    bool isSectionOpen(const char* name) const;
    bool setSectionOpen(const char* name, bool open, bool exclusive);

private:
    void openExclusively(UExpandView* section);

    std::vector<UExpandView*> sections;
};
