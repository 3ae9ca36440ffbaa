#pragma once

#include "framework/ui/views/UPanel.h"
#include "platform/PlatFileDialogs.h"

#include <string>
#include <vector>

class UListBox;
class UStringListValue;
class UTextEdit;

// The framework's own open, save and folder dialog, for sessions without a dialog program: a
// folder tree (the folders on the way to the current one, then its sub-folders), the current
// folder's files, a name field, OK and Cancel. A click on a folder goes there, a click on a file
// takes its name; OK with the name of a folder goes into it. Installed as the platform's window
// dialog at start-up.
class UFileDialog : public UModalDialog {
    CM_DECLARE_CLASS(UFileDialog, UModalDialog)
public:
    enum : int32 { kOkTag = 1, kCancelTag = -1, kFolderTag = 2, kFileTag = 3 };

    UFileDialog(plat::NavKind kind, const plat::NavOptions& options, plat::NavFilterProc filter);
    UFileDialog(const UFileDialog&) = delete;
    UFileDialog& operator=(const UFileDialog&) = delete;
    ~UFileDialog() override;
    CmObject* clone() const override { return nullptr; }

    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;

    // The folder shown (an existing one; a file's folder for a file).
    void setLocation(const std::string& path);
    const std::string& getFolder() const { return folder; }
    // The rows of the folder tree and of the file list, as shown.
    std::vector<std::string> getTreeRows() const;
    std::vector<std::string> getFileRows() const;
    UListBox* getTree() const { return tree; }
    UListBox* getFiles() const { return files; }
    UTextEdit* getNameField() const { return nameField; }

    // What OK does with the name in the field: accepts (true) or goes into the folder it names.
    bool accept();
    bool isAccepted() const { return accepted; }
    const plat::NavReply& getReply() const { return reply; }

private:
    void fill();
    std::string typedName() const;

    plat::NavKind kind;
    plat::NavFilterProc filter;
    std::vector<std::string> patterns;
    std::string folder;
    std::vector<std::string> treePaths;
    std::vector<std::string> fileNames;
    UStringListValue* treeRows = nullptr;
    UStringListValue* fileRows = nullptr;
    UListBox* tree = nullptr;
    UListBox* files = nullptr;
    UTextEdit* nameField = nullptr;
    bool filling = false;
    bool accepted = false;
    plat::NavReply reply;
};
