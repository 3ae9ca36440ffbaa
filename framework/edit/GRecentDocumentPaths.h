#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/object/CmObject.h"

class FPath;
class GApplication;

// The recently opened or saved document files, most recent first: fewer than the limit of them,
// kept in the defaults store and shown as the numbered items of the recent-documents menus.
class GRecentDocumentPaths : public CmObject {
    CM_DECLARE_CLASS(GRecentDocumentPaths, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(GRecentDocumentPaths)
public:
    static constexpr const char* kPathsMember = "Paths";
    enum : int32 { kDefaultLimit = 10 };

    GRecentDocumentPaths();
    GRecentDocumentPaths(const GRecentDocumentPaths& other);
    GRecentDocumentPaths& operator=(const GRecentDocumentPaths&) = delete;

    // A clone of the path goes to the front (or the path already listed moves there), after the
    // last paths went to make room; true when the list changed.
    bool addPath(FPath* path);
    // Kept at 1 or more; the paths beyond the new limit go.
    void setLimit(int32 n);
    int32 getLimit() const { return limit; }

    // "MenuSelect" opens the path at "Tag" through the target.
    int32 notify(FMessage* message) override;
    bool storeAttributes(FAttributes& attributes) override;
    // Only paths of existing files are kept, at most as many as the limit allows.
    bool loadAttributes(FAttributes& attributes) override;
    bool write(FArchive& archive) override;
    bool read(FArchive& archive) override;

    CmLinkedList& getPaths() { return paths; }
    void setTarget(GApplication* application) { target = application; }
    GApplication* getTarget() const { return target; }

private:
    // Drops what is no path of an existing file and what lies beyond the room of the limit.
    void prune();

    CmLinkedList paths;
    int32 limit = kDefaultLimit;
    GApplication* target = nullptr;
};

// The process's list.
extern GRecentDocumentPaths recentDocumentPaths;
