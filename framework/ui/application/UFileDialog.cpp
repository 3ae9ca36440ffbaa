/*
 * Lets the user pick a file, a save name or a folder in the framework's own window and hands the
 * answer to the platform layer. A factory registered at start-up makes a dialog object whose run
 * builds the window, loops modally and copies out the reply. Inside the window, setLocation
 * settles the folder and fill rebuilds both lists from disk, keeping treePaths and fileNames
 * parallel to the rows so that update can turn a row back into a path or name. The filling flag
 * stops fill's own list changes from being handled as clicks.
 */
#include "framework/ui/application/UFileDialog.h"

#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UListBox.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UStringValue.h"
#include "platform/PlatSpecialFolders.h"

#include <algorithm>
#include <filesystem>
#include <fnmatch.h>
#include <memory>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr int32 kWidth = 600, kHeight = 420, kTreeWidth = 240;

UTranslatableString folderText{"Folders", false};
UTranslatableString filesText{"Files", false};
UTranslatableString nameText{"Name", false};

// The error_code overload makes a missing or unreadable path answer false instead of throwing.
bool isFolder(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

// The folder of a location: the location when it is a folder, else its parent.
std::string folderOf(const std::string& location) {
    if (isFolder(location)) return location;
    // Only one level is climbed: "/docs/new.txt" gives "/docs" even if new.txt does not exist, but
    // a missing parent gives an empty string, on which setLocation stays where it is.
    const std::string parent = fs::path(location).parent_path().string();
    return isFolder(parent) ? parent : std::string();
}

// An absolute name replaces the folder. Dots are resolved as text only, without following links:
// "/docs" with "../a.txt" gives "/a.txt".
std::string joined(const std::string& folder, const std::string& name) {
    if (!name.empty() && name.front() == '/') return fs::path(name).lexically_normal().string();
    return (fs::path(folder) / name).lexically_normal().string();
}

} // namespace

UFileDialog::UFileDialog(plat::NavKind dialogKind, const plat::NavOptions& options, plat::NavFilterProc objectFilter)
    : UModalDialog(URect(120, 120, 120 + kWidth, 120 + kHeight), kDialogStyle, options.title.c_str()), kind(dialogKind),
      filter(std::move(objectFilter)) {
    // Only the first popup entry counts; with no patterns, fill lists files of every name.
    if (!options.popup.empty()) patterns = options.popup.front().patterns;
    UScheme* scheme = getScheme();
    auto metric = [scheme](const char* name, int32 fallback) {
        const int32 value = scheme ? scheme->getMetric(UScheme::findMetricIndex(name)) : 0;
        return value > 0 ? value : fallback;
    };
    const int32 m = metric("margin", 8), h = metric("buttonheight", 20), f = metric("datafieldheight", 18);
    // With the fallbacks 8, 20 and 18 the field starts at 420 - 16 - 20 - 18 = 366 and the lists
    // end at 358, which leaves 36 below the field for the buttons and two margins.
    const int32 nameTop = kHeight - 2 * m - h - f;

    // The dialog keeps its own reference to both row values until the destructor; the tags are
    // what update uses to tell them apart.
    treeRows = new UStringListValue;
    treeRows->setController(this, kFolderTag, false);
    tree = new UListBox(URect(m, m, m + kTreeWidth, nameTop - m), 0, folderText.getText(), treeRows);
    addView(tree);
    fileRows = new UStringListValue;
    fileRows->setController(this, kFileTag, false);
    files = new UListBox(URect(2 * m + kTreeWidth, m, kWidth - m, nameTop - m), 0, filesText.getText(), fileRows);
    addView(files);
    nameField = new UTextEdit(URect(m, nameTop, kWidth - m, nameTop + f), 17, options.saveFileName.c_str(),
                              nameText.getText(), 60);
    addView(nameField);
    addOkCancelButtons(kOkTag, kCancelTag);
    setFocusView(nameField);
    // The first of these that exists becomes the start folder. This comes last because setLocation
    // fills the lists and may write to the name field.
    for (const std::string& start : {plat::getSpecialFolder(plat::kDocumentsFolder, false),
                                     plat::getSpecialFolder(plat::kUserFolder, false), std::string("/")})
        if (isFolder(start)) {
            setLocation(start);
            break;
        }
}

UFileDialog::~UFileDialog() {
    for (UStringListValue* rows : {treeRows, fileRows})
        if (rows) {
            // Another holder may keep the rows alive after release, so they are detached first and
            // cannot report to a destroyed dialog.
            rows->setController(nullptr, 0, false);
            rows->release();
        }
}

void UFileDialog::setLocation(const std::string& path) {
    const std::string chosen = folderOf(path);
    if (chosen.empty()) return;
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(chosen, error);
    if (error) canonical = fs::path(chosen).lexically_normal();
    // A trailing slash leaves an empty last part, which fill would show as an extra row and which
    // would defeat the comparisons with folder. "/docs/" becomes "/docs", while the root has no
    // relative part and stays "/".
    if (canonical.has_relative_path() && canonical.filename().empty()) canonical = canonical.parent_path();
    folder = canonical.string();
    // A file named by the location is the one proposed.
    if (!isFolder(path) && !fs::path(path).filename().empty()) nameField->setText(fs::path(path).filename().c_str());
    // The path passed in may be an entry of treePaths, as it is when update calls, and fill clears
    // that vector, so path must not be read after this.
    fill();
}

void UFileDialog::fill() {
    filling = true;
    treePaths.clear();
    fileNames.clear();
    treeRows->removeAll();
    fileRows->removeAll();
    // The folders on the way down, each one deeper, then the current folder's sub-folders.
    const fs::path current(folder);
    fs::path walked;
    int32 depth = 0;
    int32 currentRow = 0;
    // For "/home/a" this adds "/", "home" and "a" indented by 0, 2 and 4 spaces. It leaves
    // currentRow at 2 and depth at 3, so the sub-folders below are indented by 6.
    for (const fs::path& part : current) {
        walked /= part;
        const std::string label = std::string(size_t(2 * depth), ' ') + (depth == 0 ? walked.string() : part.string());
        treePaths.push_back(walked.string());
        treeRows->addString(label.c_str());
        currentRow = depth++;
    }
    std::vector<std::string> folders, names;
    std::error_code error;
    // An error ends the listing quietly with what was gathered so far; a folder that cannot be
    // opened just shows no entries.
    for (fs::directory_iterator it(current, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (name.empty() || name.front() == '.') continue;
        // A separate error code keeps one unreadable entry from ending the loop, which tests
        // error.
        std::error_code kindError;
        const bool folderEntry = it->is_directory(kindError);
        // The caller's filter sees folders as well as files and can hide either; the patterns
        // below apply to files alone, so folders stay reachable.
        if (filter && !filter(it->path().string(), folderEntry)) continue;
        if (folderEntry) {
            folders.push_back(name);
            continue;
        }
        bool matching = patterns.empty();
        for (const std::string& pattern : patterns)
            matching = matching || fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
        if (matching) names.push_back(name);
    }
    // The order is by character code, so "Zoo" comes before "apple".
    std::sort(folders.begin(), folders.end());
    std::sort(names.begin(), names.end());
    for (const std::string& name : folders) {
        // Paths and rows must be added in the same order, since update indexes treePaths with the
        // row number.
        treePaths.push_back((current / name).string());
        treeRows->addString((std::string(size_t(2 * depth), ' ') + name).c_str());
    }
    for (const std::string& name : names) {
        fileNames.push_back(name);
        fileRows->addString(name.c_str());
    }
    // Selects the current folder and no file. This has to happen while filling is still set, or
    // update could take it for a click.
    treeRows->setValue(currentRow);
    fileRows->setValue(-1);
    tree->updateList();
    files->updateList();
    filling = false;
}

std::vector<std::string> UFileDialog::getTreeRows() const {
    std::vector<std::string> rows;
    for (int32 i = 0; i < treeRows->getCount(); ++i)
        rows.emplace_back(treeRows->getStringAt(i));
    return rows;
}

std::vector<std::string> UFileDialog::getFileRows() const {
    return fileNames;
}

// Trailing spaces are dropped and leading ones kept; a name of spaces alone counts as empty.
std::string UFileDialog::typedName() const {
    FTypes::String text;
    nameField->getText(text);
    std::string name = text.str() ? text.str() : "";
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

bool UFileDialog::accept() {
    const std::string name = typedName();
    const std::string named = name.empty() ? std::string() : joined(folder, name);
    // Naming another folder navigates in every kind of dialog, and the window stays open.
    if (!named.empty() && isFolder(named) && named != folder) {
        // Without clearing, the next OK would join the old name to the new folder: "sub" typed in
        // "/docs" would then mean "/docs/sub/sub".
        nameField->setText("");
        setLocation(named);
        return false;
    }
    reply = plat::NavReply();
    switch (kind) {
    case plat::NavKind::kGetFile: {
        std::error_code error;
        if (named.empty() || !fs::is_regular_file(named, error)) return false;
        reply.selection = {named};
        break;
    }
    case plat::NavKind::kPutFile:
        if (named.empty()) return false;
        // The folder and the name are returned apart: "/docs/a.txt" gives "/docs" and "a.txt". The
        // folder must exist, the file need not.
        reply.selection = {fs::path(named).parent_path().string()};
        reply.saveFileName = fs::path(named).filename().string();
        if (!isFolder(reply.selection.front())) return false;
        break;
    case plat::NavKind::kChooseFolder:
        // The folder shown is the answer; a typed name that is not a folder has no influence.
        reply.selection = {folder};
        break;
    }
    accepted = true;
    return true;
}

void UFileDialog::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value || filling) return;
    switch (value->getTag()) {
    case kFolderTag: {
        const int32 row = value->getValue();
        // The bounds test drops -1, the value for no selection, and the comparison avoids reading
        // the disk again for the folder already shown.
        if (row >= 0 && row < int32(treePaths.size()) && treePaths[size_t(row)] != folder)
            setLocation(treePaths[size_t(row)]);
        break;
    }
    case kFileTag: {
        const int32 row = value->getValue();
        if (row >= 0 && row < int32(fileNames.size())) nameField->setText(fileNames[size_t(row)].c_str());
        break;
    }
    case kOkTag:
        // A refused name or a step into a folder leaves the window open for another try.
        if (accept()) close();
        break;
    case kCancelTag:
        close();
        break;
    default:
        break;
    }
}

namespace {

// The platform's dialog interface over the window: it runs the window's modal loop and hands on
// what the user chose.
class WindowNavDialog : public plat::NavDialog {
public:
    WindowNavDialog(plat::NavKind kind, const plat::NavOptions& options, plat::NavEventProc events,
                    plat::NavFilterProc filter)
        : kind(kind), options(options), events(std::move(events)), filter(std::move(filter)) {}

    void run() override {
        send(plat::kNavCBStart);
        auto* dialog = new UFileDialog(kind, options, filter);
        // Applied after construction, so a location set by the caller takes the place of the
        // default start folder.
        if (!location.empty()) dialog->setLocation(location);
        // Closing drops the window's own reference; this one keeps the answer readable.
        dialog->addRef();
        dialog->runModal();
        // The loop can end with the window still open; closing it gives up the window's own
        // reference before ours is released below.
        if (!dialog->isClosed()) dialog->close();
        if (dialog->isAccepted()) {
            // Copied out now because the release below may destroy the dialog.
            reply = dialog->getReply();
            hasReply = true;
            action = kind == plat::NavKind::kGetFile   ? plat::kNavActionOpen
                     : kind == plat::NavKind::kPutFile ? plat::kNavActionSave
                                                       : plat::kNavActionChoose;
        } else {
            send(plat::kNavCBCancel);
            action = plat::kNavActionCancel;
        }
        dialog->release();
    }
    std::int32_t userAction() const override { return action; }
    // Answers false and leaves out untouched until a run has been accepted.
    bool getReply(plat::NavReply& out) override {
        if (!hasReply) return false;
        out = reply;
        return true;
    }
    void setLocation(const std::string& path) override { location = path; }
    // The window offers no type menu and no extension setting, so these two requests have nothing
    // to act on.
    void selectCustomType(std::int32_t, std::uint32_t) override {}
    void setSaveExtensionHidden(bool) override {}
    void* getWindow() const override { return nullptr; }

private:
    void send(std::int32_t message) {
        plat::NavCallback callback;
        callback.message = message;
        if (events) events(callback);
    }

    plat::NavKind kind;
    plat::NavOptions options;
    plat::NavEventProc events;
    plat::NavFilterProc filter;
    std::string location;
    std::int32_t action = plat::kNavActionNone;
    plat::NavReply reply;
    bool hasReply = false;
};

// Initialising this constant is what registers the factory, before any code asks for a dialog
// through it; the value itself is never read.
[[maybe_unused]] const bool windowDialogsInstalled = [] {
    plat::setNavWindowFactory([](plat::NavKind kind, const plat::NavOptions& options, std::uint32_t,
                                 plat::NavEventProc events, plat::NavFilterProc filter) {
        return std::unique_ptr<plat::NavDialog>(
            std::make_unique<WindowNavDialog>(kind, options, std::move(events), std::move(filter)));
    });
    return true;
}();

} // namespace
