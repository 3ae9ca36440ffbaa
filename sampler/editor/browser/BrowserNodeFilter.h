#pragma once

#include "framework/object/CmObject.h"

#include <vector>

class BrowserNode;
class FFileType;

// Which rows a browser page shows: the file types switched on by the page's switches. Every
// announced change moves the generation by 2, so that nodes can cache their answer; while quiet,
// changes are neither announced nor counted.
class BrowserNodeFilter : public CmObject {
    CM_DECLARE_CLASS(BrowserNodeFilter, CmObject)
    CM_DECLARE_CLONE(BrowserNodeFilter)
public:
    BrowserNodeFilter();
    BrowserNodeFilter(const BrowserNodeFilter& other);
    ~BrowserNodeFilter() override;

    void changed(int32 message) override;
    // Files pass when the set holds a matching type; folders and nodes without path always.
    virtual bool accept(BrowserNode* node);

    void setTypeEnabled(FFileType* type, bool on);
    void removeAllTypes();
    bool isTypeEnabled(const FFileType* type) const;
    int32 countTypes() const { return int32(types.size()); }
    const std::vector<FFileType*>& getTypes() const { return types; }

    int32 getGeneration() const { return generation; }
    // A scan freezes the filter by a generation no node has passed at.
    void setGeneration(int32 value) { generation = value; }
    bool isQuiet() const { return quiet; }
    void setQuiet(bool state) { quiet = state; }

private:
    int32 indexOfMatching(const FFileType* type) const;

    // The registry's types, not owned.
    std::vector<FFileType*> types;
    int32 generation = 0;
    bool quiet = false;
};
