#pragma once

#include "framework/foundation/FTypes.h"

#include <string>
#include <vector>

class CmLinkedList;
class CmObject;
class FPath;
class UWindow;

// The open, save and folder dialogs. This platform has no dialog of its own yet: each run takes
// the next scripted answer (tests and sessions without a desktop), and with none left it is
// cancelled. What every dialog was asked is recorded.
class UFileSelector {
public:
    enum Mode : int32 { kOpen = 0, kOpenSeveral = 1, kSave = 2, kExistingFolder = 3, kFolder = 4 };

    // What the user does in one dialog: the native paths chosen (none cancels), the index of the
    // file type chosen and the option byte of a save dialog.
    struct Answer {
        std::vector<std::string> paths;
        int32 typeIndex = 0;
        uint8 option = 0;
    };
    // What a dialog was asked: its mode, title, type count and start folder (native text).
    struct Request {
        int32 mode = 0;
        std::string title;
        int32 typeCount = 0;
        int16 typeIndex = 0;
        std::string start;
    };

    // File dialogs (modes 0 to 2); the type list of FFileType objects is not kept.
    UFileSelector(int32 mode, const char* title, CmLinkedList* types, int16 typeIndex, FPath* start);
    // Folder dialogs (modes 3 and 4).
    UFileSelector(int32 mode, const char* title, FPath* start);
    ~UFileSelector();
    UFileSelector(const UFileSelector&) = delete;
    UFileSelector& operator=(const UFileSelector&) = delete;

    void setParentWindow(UWindow* window) { parentWindow = window; }
    UWindow* getParentWindow() const { return parentWindow; }
    // Retained until the selector goes.
    void setAccessory(CmObject* object);
    CmObject* getAccessory() const { return accessory; }

    // The number of items chosen, 0 when cancelled.
    int32 run();
    // A chosen path, owned by the selector; null past the end.
    FPath* getResult(int32 index) const;
    int32 countResults() const { return int32(results.size()); }
    int32 getChosenTypeIndex() const { return chosenTypeIndex; }
    uint8 getOption() const { return option; }

    // Set by callers that give a non-zero value.
    int32 accessoryOption = 0;

    static void pushAnswer(const Answer& answer);
    static void clearAnswers();
    static std::vector<Request> getRequests();
    static void clearRequests();

private:
    Request request;
    UWindow* parentWindow = nullptr;
    CmObject* accessory = nullptr;
    std::vector<FPath*> results;
    int32 chosenTypeIndex = -1;
    uint8 option = 0;
};
