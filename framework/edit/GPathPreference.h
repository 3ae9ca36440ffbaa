#pragma once

#include "framework/edit/GPreference.h"

class FNPath;
class UPathSelectorView;

// A file or folder path of the program, shown with a path selector; the default is a copy of the
// path the item was made with.
class GPathPreference : public GPreference {
    CM_DECLARE_CLASS(GPathPreference, GPreference)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GPathPreference)
public:
    GPathPreference() = default;
    // Adds a reference to the path.
    GPathPreference(const char* name, FNPath* path);
    // Shares the paths and the selector.
    GPathPreference(const GPathPreference& other);
    ~GPathPreference() override;

    void resetToDefault() override;
    void applyEdit() override;
    UView* createView(const URect& area) override;
    void viewClosed() override { view = nullptr; }
    bool isPageItem() override { return true; }
    void setDefaultsKey(const char* group, const char* key) override;
    void writeDefaults() override;
    void readDefaults() override;
    bool storeAttributes(FAttributes& attributes) override;
    bool loadAttributes(FAttributes& attributes) override;

    FNPath* getPath() const { return path; }
    FNPath* getDefaultPath() const { return defaultPath; }
    UPathSelectorView* getView() const { return view; }

private:
    FNPath* path = nullptr;
    FNPath* defaultPath = nullptr;
    UPathSelectorView* view = nullptr;
};
