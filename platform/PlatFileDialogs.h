#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace plat {

// File dialogs after the model of the system's navigation dialogs: a dialog is created with its
// options, an event callback and (open dialogs) an object filter, is run, reports the user's
// action and hands back a reply. Two drivers: a scripted one that plays what a test (or a session
// without desktop) prepared and records what it showed, and zenity for users when it is installed
// (no custom area, no object filter: the pop-up entries' patterns filter instead).

enum class NavKind : std::int32_t { kGetFile = 0, kPutFile = 1, kChooseFolder = 2 };

// Option bits.
enum : std::uint32_t {
    kNavNoTypePopup = 0x1,
    kNavAllFilesInPopup = 0x10,
    kNavAllowPreviews = 0x40,
    kNavAllowMultipleFiles = 0x80,
    kNavSelectAllReadableItem = 0x800,
    kNavSupportPackages = 0x1000,
    kNavAllowOpenPackages = 0x2000,
    kNavDontConfirmReplacement = 0x10000
};

// Callback messages.
enum : std::int32_t {
    kNavCBEvent = 0,
    kNavCBCustomize = 1,
    kNavCBStart = 2,
    kNavCBAdjustRect = 4,
    kNavCBNewLocation = 5,
    kNavCBSelectEntry = 7,
    kNavCBPopupMenuSelect = 8,
    kNavCBCancel = 10
};

// Kinds of the event message: an idle (null) event, an update of a window, a click.
enum : std::int32_t { kNavEventNull = 0, kNavEventUpdate = 1, kNavEventMouseDown = 2 };

// The user's action.
enum : std::int32_t { kNavActionNone = 0, kNavActionCancel = 1, kNavActionOpen = 2, kNavActionSave = 3,
                      kNavActionChoose = 4 };

struct NavRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool isEmpty() const { return left >= right || top >= bottom; }
};

// One entry of the type pop-up: its text and the name patterns ("*.wav") that stand for it
// where the object filter cannot be asked.
struct NavPopupItem {
    std::string text;
    std::vector<std::string> patterns;
};

struct NavOptions {
    std::uint32_t flags = 0;
    std::string title;
    std::vector<NavPopupItem> popup;
    std::string saveFileName;
    // A native window: the dialog is a sheet on it (modality 3); null: application-modal.
    void* parentWindow = nullptr;
    std::int32_t modality = 0;
};

// What a callback is given; the callback may change customRect (customize).
struct NavCallback {
    std::int32_t message = 0;
    std::int32_t eventKind = kNavEventNull;
    void* eventWindow = nullptr;
    std::int32_t x = 0, y = 0;  // a click, in screen coordinates
    NavRect customRect;         // customize, start, adjust rect
    void* dialogWindow = nullptr;
    std::string item;           // new location (a folder), select entry (an item)
    std::int32_t menuIndex = 0; // pop-up menu select
};

using NavEventProc = std::function<void(NavCallback&)>;
// True: the item is shown.
using NavFilterProc = std::function<bool(const std::string& path, bool isFolder)>;

struct NavReply {
    // Open: the items chosen; save: the folder; folder dialogs: the folder.
    std::vector<std::string> selection;
    // Save: the name typed (as typed, not checked).
    std::string saveFileName;
    // A further choice the dialog offers (the save format option), 0 when none.
    std::int32_t option = 0;
};

class NavDialog {
public:
    virtual ~NavDialog() = default;
    // Blocks until the user ended the dialog, except for a sheet of a driver that runs it
    // along the program's events (then userAction answers kNavActionNone until it ends).
    virtual void run() = 0;
    virtual std::int32_t userAction() const = 0;
    // False when there is no reply (cancelled).
    virtual bool getReply(NavReply& out) = 0;
    // Custom controls: the starting location (an existing folder or file), the pop-up entry.
    virtual void setLocation(const std::string& path) = 0;
    virtual void selectCustomType(std::int32_t entry, std::uint32_t menuCreator) = 0;
    virtual void setSaveExtensionHidden(bool hidden) = 0;
    // The dialog's native window, for the custom area; null for drivers without one.
    virtual void* getWindow() const = 0;
};

// Null when the dialog cannot be created (the scripted driver refuses while told to fail).
std::unique_ptr<NavDialog> createNavDialog(NavKind kind, const NavOptions& options, std::uint32_t fileType,
                                           NavEventProc eventProc, NavFilterProc filterProc);

// Drivers: scripted for tests and headless sessions (SAMPLER_HEADLESS=1), zenity when installed,
// else a window of the user interface's own (the window factory its framework sets up); scripted
// only where no factory is set. A scripted dialog with no script queued cancels, never silently:
// it says so on stderr and is shown as unanswered. SAMPLER_FILE_DIALOGS=scripted|zenity|window
// chooses too.
enum class NavDriver : std::int32_t { kAutomatic = 0, kScripted = 1, kZenity = 2, kWindow = 3 };
void setNavDriver(NavDriver driver);
NavDriver activeNavDriver();
using NavWindowFactory = std::function<std::unique_ptr<NavDialog>(
    NavKind kind, const NavOptions& options, std::uint32_t fileType, NavEventProc eventProc, NavFilterProc filterProc)>;
void setNavWindowFactory(NavWindowFactory factory);

// --- the scripted driver ---

// A step the user takes before ending the dialog.
struct NavStep {
    enum Kind : std::int32_t { kSelectEntry, kNewLocation, kPopupSelect, kClick, kUpdate, kIdle } kind = kIdle;
    std::string path;
    std::int32_t index = 0;
    std::int32_t x = 0, y = 0;
};

struct NavScript {
    std::vector<NavStep> steps;
    bool cancel = false;
    // The reply (see NavReply). A save reply without a name takes its one item as the whole
    // path of the file.
    std::vector<std::string> selection;
    std::string saveFileName;
    std::int32_t option = 0;
};

// What a scripted dialog showed.
struct NavShown {
    NavKind kind = NavKind::kGetFile;
    NavOptions options;
    std::uint32_t fileType = 0;
    std::string location;
    std::int32_t selectedEntry = -1;
    std::uint32_t menuCreator = 0;
    bool extensionHidden = false;
    NavRect customRect;
    // The items of the location folder last listed that the object filter let through, by name.
    std::vector<std::string> listed;
    std::vector<std::int32_t> messages;
    // No script was queued for it: it cancelled.
    bool unanswered = false;
};

void pushNavScript(const NavScript& script);
void clearNavScripts();
std::size_t pendingNavScripts();
std::vector<NavShown> getShownNavDialogs();
void clearShownNavDialogs();
// While set, creating a dialog fails.
void setNavCreateFails(bool fails);
// Where the scripted dialog puts the custom area (screen coordinates of its top left).
constexpr std::int32_t kNavCustomLeft = 20;
constexpr std::int32_t kNavCustomTop = 400;

// --- the zenity driver ---

// The argument vector the zenity driver runs for a dialog (exposed for checks).
std::vector<std::string> zenityArguments(NavKind kind, const NavOptions& options, const std::string& location,
                                         std::int32_t selectedEntry);

} // namespace plat
