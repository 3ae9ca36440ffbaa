#pragma once

#include "framework/foundation/FTypes.h"
#include "framework/object/CmLinkedList.h"
#include "framework/object/FString.h"
#include "framework/ui/views/UWindow.h"

#include <string>
#include <vector>

class FFileType;
class FMessage;
class FNPath;
class FPath;

namespace plat {
class NavDialog;
struct NavCallback;
} // namespace plat

// The framework window around a file dialog's custom area: it adopts the dialog's native window
// (never disposing of it) so that the embedded view draws, takes clicks and receives messages.
class UAddedWindow : public UWindow {
    CM_DECLARE_CLASS(UAddedWindow, UWindow)
public:
    explicit UAddedWindow(UView* view);
    ~UAddedWindow() override;
    CmObject* clone() const override;

    // The embedded view first (in this window's scheme); an answer 1 ends it there.
    int32 notify(FMessage* message) override;
    // False without a native window; shows as a view, the native window being the dialog's.
    bool show() override;
    // The application's scheme for added views when set, else the dialog scheme.
    UScheme* getScheme() const override;
    UView* getEmbeddedView() const { return embedded; }

private:
    UView* embedded = nullptr;
};

// One file dialog request: open one or several files, save a file, choose a folder. The chosen
// items come back as native paths; a custom view may be embedded and follows the user through
// "FileSelector" messages. Remembers per file type the folder of the last file opened.
class UFileSelector : public CmObject {
    CM_DECLARE_CLASS(UFileSelector, CmObject)
public:
    enum Mode : int32 { kOpen = 0, kOpenSeveral = 1, kSave = 2, kExistingFolder = 3, kFolder = 4 };
    // The notifications of the custom view.
    enum : int32 { kNewSelectedPath = 0, kNewSelectedFolder = 1, kNewFileType = 2, kOkClicked = 3, kCancelClicked = 4 };
    // A filter index that starts an open dialog of two or more filters on "All Readable
    // Documents" (out of range otherwise: no remembered folder is read or stored).
    static constexpr int16 kAllReadable = -2;
    // The selected type of "All Readable Documents".
    static constexpr uint32 kAllReadableType = 1;

    // A given filter list is shared (one reference); null gives an own, owning, empty list.
    UFileSelector(int32 mode, const char* title, CmLinkedList* filters, int16 filterIndex, FPath* initialPath);
    UFileSelector(int32 mode, const char* title, FPath* initialPath);
    UFileSelector(int32 mode, const char* title, const FFileType& type, FPath* initialPath);
    UFileSelector(const UFileSelector& other);
    UFileSelector& operator=(const UFileSelector&) = delete;
    ~UFileSelector() override;
    CmObject* clone() const override { return new UFileSelector(*this); }

    void setParentWindow(UWindow* window) { parentWindow = window; }
    UWindow* getParentWindow() const { return parentWindow; }
    // Keeps the view (a UView) with a reference; it is embedded in every dialog run.
    void setCustomView(CmObject* view);
    UView* getCustomView() const { return customView; }

    // Runs the dialog of the mode; the number of results.
    int32 run();
    // Runs one dialog and answers its first chosen path with a reference for the caller, null when
    // cancelled; typeIndex, when given, gets the index of the type chosen.
    static FPath* choose(int32 mode, const char* title, CmLinkedList* filters, FPath* initialPath,
                         int32* typeIndex = nullptr);
    // The selector keeps its reference; null out of range.
    FPath* getResult(int32 index) const;
    int32 countResults() const { return results.getCount(); }
    // Null for a negative or too large index, or without list.
    FFileType* getFilter(int32 index) const;
    void selectFilterAt(int32 popupIndex);
    FFileType* findFilterByType(uint32 typeCode) const;
    bool selectFilterByDescription(const FTypes::String& text);
    FFileType* getCurrentFilter() const { return currentFilter; }
    uint32 getSelectedType() const { return selectedType; }
    // The position of the current filter in the list, -1 without one.
    int32 getCurrentFilterIndex() const;
    int32 getFilterCount() const { return filters ? filters->getCount() : 0; }

    static void getStoredPlacement(bool fit, int* x, int* y, int* width, int* height);
    static int32 initDefaults();
    // The folder key of a type code: its four characters in reverse order.
    static std::string makeFolderKey(uint32 typeCode);

    // When set, packages are opened as packages.
    bool allowPackages = false;

    // Kept for the file system's dialogs: set by callers that give a non-zero value.
    int32 accessoryOption = 0;
    int32 getChosenTypeIndex() const { return getCurrentFilterIndex(); }
    uint8 getOption() const { return option; }
    void setAccessory(CmObject* object) { setCustomView(object); }

    // What the file system's callers script for a dialog (tests and headless sessions): the
    // native paths chosen (none cancels) and the option byte of a save dialog.
    struct Answer {
        std::vector<std::string> paths;
        int32 typeIndex = 0;
        uint8 option = 0;
    };
    // What a dialog was asked: its mode, title, type count, filter index and start (native text).
    struct Request {
        int32 mode = 0;
        std::string title;
        int32 typeCount = 0;
        int16 typeIndex = 0;
        std::string start;
    };
    static void pushAnswer(const Answer& answer);
    static void clearAnswers();
    static std::vector<Request> getRequests();
    static void clearRequests();

    // A reply's file name made valid: '/' and the other invalid characters replaced, cut to the
    // longest name a folder holds; false (nothing) for an empty name, "." and "..".
    static bool makeValidReplyName(const std::string& typed, FTypes::String& out);

private:
    void runOpenDialog();
    void runSaveDialog();
    void runFolderDialog();
    void navEventProc(plat::NavCallback& callback);
    bool navFilterProc(const std::string& path, bool isFolder);
    void createAddedWindow(void* dialogWindow, int32 left, int32 top);
    int32 notifyCustomView(int32 event, CmObject* object);
    // Notifies with the added window's drawing suspended.
    void notifyQuietly(int32 event, CmObject* object);
    void chooseCurrentFilter();
    bool hasAllReadableEntry() const;
    uint32 buildCommonFlags(uint32 flags);
    // Runs the created dialog until the user acted, with location; false when it is gone.
    void runDialog(FPath* location);
    void finishDialog();

    uint32 selectedType = 0;
    FFileType* currentFilter = nullptr;
    int32 filterIndex = 0;
    int32 mode = 0;
    FTypes::String title;
    FPath* initialPath = nullptr;
    CmLinkedList* filters = nullptr;
    CmLinkedList results;
    UWindow* parentWindow = nullptr;
    UAddedWindow* addedWindow = nullptr;
    UView* customView = nullptr;

    plat::NavDialog* dialog = nullptr;
    uint8 option = 0;
};
