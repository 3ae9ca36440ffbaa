#pragma once

#include "framework/object/CmArray.h"
#include "framework/ui/values/IPlugComponent.h"

#include <atomic>

class FViewNode;

// One view's skin description handed to a component for one view-creation call. Counted on its
// own; it frees itself at the last release. The node stays the description's.
class FViewNodeWrapper : public IViewNode {
public:
    // A count of 1, which passes to whoever it is handed to.
    explicit FViewNodeWrapper(FViewNode* node);
    FViewNodeWrapper(const FViewNodeWrapper&) = delete;
    FViewNodeWrapper& operator=(const FViewNodeWrapper&) = delete;

    int32 queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    const char* getName() override;
    const char* getTitle() override;
    const char* getToolTip() override;
    const char* getAttribute(const char* name) override;
    int32 getAttributeInt(const char* name, int32 defaultValue) override;
    int32 getPropertyCount() override;
    const char* getPropertyName(int32 index) override;
    const char* getPropertyValue(int32 index) override;
    const char* getPropertyValueByName(const char* name) override;

    FViewNode* getNode() const { return node; }

protected:
    ~FViewNodeWrapper() override = default;

private:
    // The node's attributes as it writes them, made on the first request.
    const CmArray& attributes();

    std::atomic<uint32> count{1};
    FViewNode* node;
    CmArray written{0, 10};
    bool writtenOut = false;
};
