#include "framework/edit/UCommandSearchDialog.h"

#include "framework/edit/GCommand.h"
#include "framework/edit/GCommandCategory.h"
#include "framework/edit/GCommandManager.h"
#include "framework/edit/GKeyCommand.h"
#include "framework/edit/PKeyWindowDef.h"
#include "framework/object/CmRegularExpression.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UMatrixView.h"

#include <string>

namespace {

constexpr int32 kSearchStyle = 0x430F3;
constexpr uint32 kTableStyle = 0x0404001A;
constexpr int32 kSearchTag = 0;
constexpr int32 kOkTag = 1;
constexpr int32 kFieldHeight = 20;

} // namespace

UCommandSearchDialog::UCommandSearchDialog()
    : UModalDialog(URect(0, 0, 300, 400), kSearchStyle, UTranslator::translate("Search Key Command")) {
    searchText = new UStringValue;
    UScheme* scheme = UScheme::getApplicationOrSystemScheme();
    const int32 m0 = scheme->getMetric(0), m1 = scheme->getMetric(1);
    auto* field = new UTextEdit(URect(m0, m0, m0 + 200, m0 + kFieldHeight), 1, searchText,
                                UTranslator::translate("Search Key Command"), 100);
    addView(field);

    URect table(getClientRect());
    table.moveTo(FTypes::Point(0, 0));
    table.inset(m0);
    table.top += m0 + kFieldHeight;
    // Until a list dialog has stored its layout the default one serves.
    UColumnList* columns = newKeyDialogColumns();
    if (!columns) return;
    listView = new UMatrixView(table, kTableStyle, new PKeyWindowDef(&results), columns, 16, 0);
    listView->setRowHeight(scheme->getMetric(7));
    listView->setScrollStep(0, scheme->getMetric(7));
    listView->setAttachment(int16(kAttachMask));
    addView(listView);

    setChildLayoutSuspended(true);
    sizeToFit(m0, m1 + 2 * m0);
    setChildLayoutSuspended(false);

    addOkCancelButtons(kOkTag, -2);
    addHelpButton("Search Key Commands");
    setSizeLimits(URect(300, 100, 5000, 5000));
    results.setOwnership(CmContainer::kOwning);
    searchText->setController(this, kSearchTag, false);
}

UCommandSearchDialog::~UCommandSearchDialog() {
    if (searchText) {
        searchText->setController(nullptr, 0, false);
        searchText->release();
    }
}

void UCommandSearchDialog::update(CmObject* sender, int32 message) {
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return;
    if (value == searchText) {
        search();
        return;
    }
    if (value->getTag() == kOkTag) close();
}

void UCommandSearchDialog::search() {
    results.removeAll();
    const FString& typed = searchText->getText();
    if (typed.isEmpty()) {
        if (listView) {
            listView->setRowCount(0);
            listView->redrawVisible();
        }
        return;
    }
    std::string pattern = typed.str();
    if (pattern.front() != '*') pattern.insert(pattern.begin(), '*');
    if (pattern.back() != '*') pattern.push_back('*');
    const CmRegularExpression expression(pattern.c_str(), false);
    GCommandManager& manager = GCommandManager::global();
    for (int32 i = 0; i < manager.countCategories(); i++) {
        GCommandCategory* category = manager.getCategory(i);
        const char* categoryTitle = UTranslator::translate(category->getName().str());
        const bool categoryMatches = expression.matches(categoryTitle);
        for (int32 c = 0; c < category->countCommands(); c++) {
            GCommand* command = category->getCommand(c);
            if (!categoryMatches && !expression.matches(command->getTitle().str() ? command->getTitle().str() : ""))
                continue;
            CmLinkedList bindings;
            UKeyCode key;
            if (manager.findKeyCommands(category->getName().str(), command->getName().str(), bindings) &&
                bindings.getCount() > 0)
                key = static_cast<GKeyCommand*>(bindings.at(0))->getKey();
            results.add(new GKeyCommand(categoryTitle, command->getTitle().str(), key));
        }
    }
    if (listView) {
        listView->setRowCount(results.getCount());
        listView->redrawVisible();
    }
}

bool UCommandSearchDialog::getSelection(FTypes::String& category, FTypes::String& command) const {
    const int32 row = listView ? listView->getFirstSelectedRow() : -1;
    if (row < 0 || row >= results.getCount()) return false;
    auto* chosen = static_cast<GKeyCommand*>(results.at(row));
    category.assign(chosen->getCategory().str());
    command.assign(chosen->getCommandName().str());
    return true;
}
