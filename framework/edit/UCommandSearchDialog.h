#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/ui/views/UPanel.h"

class UMatrixView;
class UStringValue;

namespace FTypes {
class String;
}

// A modal search over the command manager: the commands whose title, or whose category's
// translated name, matches the typed text (ignoring case, anywhere in the text), with the first
// key bound to each. The editor takes the chosen row afterwards.
class UCommandSearchDialog : public UModalDialog {
    CM_DECLARE_CLASS(UCommandSearchDialog, UModalDialog)
public:
    UCommandSearchDialog();
    UCommandSearchDialog(const UCommandSearchDialog&) = delete;
    UCommandSearchDialog& operator=(const UCommandSearchDialog&) = delete;
    ~UCommandSearchDialog() override;
    CmObject* clone() const override { return nullptr; }

    // A change of the search text searches; the "ok" value (tag 1) closes the dialog.
    void update(CmObject* sender, int32 message) override;
    using UModalDialog::update;

    // The translated category and the title of the first selected row; false without one.
    bool getSelection(FTypes::String& category, FTypes::String& command) const;

    UStringValue* getSearchText() const { return searchText; }
    UMatrixView* getListView() const { return listView; }
    const CmLinkedList& getResults() const { return results; }

private:
    void search();

    UStringValue* searchText = nullptr;
    UMatrixView* listView = nullptr;
    CmLinkedList results;
};
