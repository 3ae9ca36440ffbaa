#pragma once

#include "framework/object/CmLinkedList.h"
#include "sampler/plugin/PlugInHostBase.h"

class CmContainer;
class FFileType;
class FPath;
class IFileSystem2;

// The editor's file-selection record: the host's file selector when the host has one, else the
// framework's file dialogs. It keeps the paths a host selector chose and can hold one object for
// the command that selects.
class VstFileSelector {
public:
    // The plug-in is not owned and may be null.
    explicit VstFileSelector(PlugInHostBase* plugIn);
    VstFileSelector(const VstFileSelector&) = delete;
    VstFileSelector& operator=(const VstFileSelector&) = delete;
    virtual ~VstFileSelector();

    // Whether the host offers both opening and closing its file selector.
    bool hostHasFileSelector();
    // The chosen path with a reference for the caller, null when cancelled.
    FPath* selectFile(const char* title, CmLinkedList* types);
    FPath* selectFile(const char* title, FFileType* type);
    // The chosen paths go into results; their number.
    int32 selectFiles(CmContainer* results, const char* title, CmLinkedList* types);

    // Releases the previous object and holds a reference on the new one.
    void setObject(CmObject* object);
    CmObject* getObject() const { return object; }
    void clearResults() { results.removeAll(); }
    CmLinkedList& getResults() { return results; }

    // The plug-in build's file-system interface, set once at module start-up.
    static void setFileSystemInterface(IFileSystem2* fileSystem);
    static IFileSystem2* getFileSystemInterface();

protected:
    // The host's own dialog (0 load one file, 2 load several), filling the result list; false when
    // nothing was chosen. closeFileSelector is always sent.
    virtual bool runHostSelector(int32 command, const char* title, CmLinkedList* types);

private:
    PlugInHostBase* plugIn;
    CmLinkedList results;
    CmObject* object = nullptr;
};
