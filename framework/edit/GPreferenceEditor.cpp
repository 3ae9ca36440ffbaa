#include "framework/edit/GPreferenceEditor.h"

#include "framework/edit/GAction.h"
#include "framework/edit/GPreference.h"
#include "framework/edit/GPreferenceManager.h"
#include "framework/edit/GTree.h"
#include "framework/edit/GTreeEntry.h"
#include "framework/edit/GTreeIterator.h"
#include "framework/edit/GTreeView.h"
#include "framework/edit/GTreeViewer.h"
#include "framework/foundation/FDefaultPool.h"
#include "framework/foundation/FMessage.h"
#include "framework/foundation/FPreset.h"
#include "framework/object/CmArray.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/controls/UCheckBox.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/controls/UFrame.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/drawing/UTextMeasure.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UOptionMenu.h"
#include "framework/ui/menus/UTextDisplay.h"
#include "framework/ui/values/UPresetListValue.h"

#include <algorithm>

CM_IMPLEMENT_CLASS(GPreferenceEditor, UModalDialog, 0)

namespace {

GPreference* itemOf(GTreeEntry* entry) {
    return entry ? dynamic_cast<GPreference*>(entry->dataObject) : nullptr;
}

// Sort keys ascending; an empty key after every other.
bool sortsBefore(GPreference* a, GPreference* b) {
    const FString& ka = a->getSortKey();
    const FString& kb = b->getSortKey();
    if (ka.isEmpty() || kb.isEmpty()) return !ka.isEmpty() && kb.isEmpty();
    return ka.compare(kb) < 0;
}

bool hasItemBelow(GTreeEntry* entry) {
    for (GTreeEntry* sub = entry->firstSubEntry(); sub; sub = sub->nextSibling())
        if (itemOf(sub)) return true;
    return false;
}

} // namespace

GPreferenceEditor::GPreferenceEditor() : UModalDialog(URect(0, 0, 550, 350), 0x430F3, "Preferences") {}

GPreferenceEditor::GPreferenceEditor(GTree* shownTree, int32 focusIndex)
    : UModalDialog(URect(0, 0, 550, 350), 0x430F3, UTranslator::translate("Preferences")), tree(shownTree) {
    UScheme* scheme = getScheme();
    auto m = [scheme](int32 index) { return scheme->getMetric(index); };
    const int32 width = getWidth(), height = getHeight();

    mainFrame = new UFrame(URect(m(0), m(0), width - m(0), height - m(1) - 2 * m(0)), 2);
    mainFrame->setAttachment(int16(kAttachMask));
    URect client;
    mainFrame->getClientBounds(client);
    URect treeArea(client);
    treeArea.inset(m(0));
    treeArea.right = treeArea.left + 180;

    auto* informer = new GTreePrefInformer(tree);
    auto* view = new GTreeView(treeArea, informer, 11, 19, 16);
    treeView = view;
    view->setAttachment(int16(kAttachTop | kAttachBottom));
    viewer = view->getTreeViewer();
    if (viewer) {
        viewer->setTreeFlag(GTreeViewerBase::kTreeNoIcons, true);
        viewer->addDependent(this);
        viewer->updateSize(true, false);
    }
    informer->release();
    if (viewer) {
        URect area, content;
        view->getClientArea(area);
        viewer->getContentSize(content);
        const int32 excess = content.getWidth() + m(0) - area.getWidth();
        if (excess > 0) {
            treeArea.right += excess;
            view->setFrame(treeArea, false);
        }
    }
    mainFrame->addView(view);

    titleDisplay = new UTextDisplay(URect(treeArea.right + m(0), treeArea.top, client.right - m(0), treeArea.top + 25),
                                    2, nullptr, nullptr);
    titleDisplay->setAttachment(int16(kAttachLeft | kAttachRight));
    titleDisplay->setBrush(scheme->getBrush(36));
    UFont font(scheme->getFont(6));
    font.setColor(UColor(3));
    titleDisplay->setFont(font);
    mainFrame->addView(titleDisplay);

    const URect titleFrame = titleDisplay->getFrame();
    pageFrame =
        new UFrame(URect(titleFrame.left, titleFrame.bottom + m(0), client.right - m(0), treeArea.bottom + 1), 3);
    pageFrame->setAttachment(int16(kAttachMask));
    mainFrame->addView(pageFrame);

    if (gPreferenceManager && gPreferenceManager->arePresetsEnabled()) {
        FPresetList* list = FPresetPool::getGlobal().getPresetList("Configurations", 2, nullptr);
        presetValue = new UPresetListValue(gPreferenceManager, list, 1);
        if (list) list->release();
        const URect mainRect = mainFrame->getFrame();
        auto* presets =
            new UFrame(URect(m(0), mainRect.bottom + m(0), width - m(0), mainRect.bottom + m(0) + m(1) + 3 * m(0)), 2);
        presets->setAttachment(int16(kAttachLeft | kAttachRight | kAttachBottom));
        URect inner;
        presets->getClientBounds(inner);
        inner.inset(m(0));
        presets->addView(
            new ULabel(URect(inner.left, 2, inner.left + 50, 22), UTranslator::translate("Preference Presets"), 17, 1));
        const URect menuRect(inner.left, 22, inner.left + 110, 22 + m(3));
        presets->addView(new UOptionMenu(menuRect, 0x10003, presetValue, "", 0));
        presetValue->release();
        URect button(menuRect.right + 2 * m(0), inner.top + m(0) / 2, menuRect.right + 2 * m(0) + m(2),
                     inner.top + m(0) / 2 + m(1));
        const char* texts[] = {"Store", "Rename", "Delete"};
        for (int32 i = 0; i < 3; ++i) {
            auto* value = new UValue;
            value->setController(this, kStoreTag + i, false);
            UView* made = scheme->createControl(0, button, 0, value, UTranslator::translate(texts[i]));
            value->release();
            if (!made) continue;
            made->setAttachment(int16(kAttachLeft | kAttachBottom));
            made->sizeToFit(0, 0);
            const int32 right = made->getFrame().right;
            presets->addView(made);
            button.left = right + m(0);
            button.right = button.left + m(2);
        }
        auto* marked = new UValue;
        marked->setController(this, kStoreMarkedTag, false);
        auto* check = new UCheckBox(URect(button.left, button.top, button.left + 220, button.bottom), marked,
                                    UTranslator::translate("Store marked preferences only"));
        marked->release();
        presets->addView(check);
        UPoint size;
        getSize(size);
        setSize(UPoint(size.x, size.y + presets->getFrame().getHeight() + m(0)));
        addView(presets);
    }

    addView(mainFrame);
    addHelpButton("preferences");

    UPoint size;
    getSize(size);
    URect buttonRect(size.x - m(0) - m(2), size.y - m(0) - m(1), size.x - m(0), size.y - m(0));
    if (getStyle() & 0x800) buttonRect.offsetBy(-m(6), 0);
    buttonRect.offsetBy(-2 * (m(0) + m(2)), 0);
    if (UControl* apply = makeButton(buttonRect, "apply", UTranslator::translate("Apply"), kApplyTag)) {
        apply->sizeToFit(0, 0);
        const int32 left = apply->getFrame().left;
        addView(apply);
        URect defaultsRect(left - m(0) - m(2), buttonRect.top, left - m(0), buttonRect.bottom);
        if (UControl* defaults =
                makeButton(defaultsRect, "defaults", UTranslator::translate("Defaults"), kDefaultsTag)) {
            defaults->sizeToFit(0, 0);
            addView(defaults);
        }
    }
    addOkCancelButtons(kOkTag, kCancelTag);

    for (GTreeIterator it(tree, GTreeIterator::kIterDescend); !it.isDone();)
        if (GPreference* item = itemOf(it.next())) item->applyPending = false;

    if (focusIndex == -1) {
        int32 stored = 0;
        if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->getInt(kDefaultsGroup, kFocusEntryKey, stored);
        focusIndex = stored;
    }
    CmArray order;
    GPreferenceManager::collectFocusOrder(tree, order);
    if (order.getCount() > 0 && viewer) {
        // A stored position out of range, below 0 as beyond the last, takes the first entry.
        if (focusIndex < 0 || focusIndex >= order.getCount()) focusIndex = 0;
        viewer->showEntry(static_cast<GTreeEntry*>(order.at(focusIndex)), false, true);
        update(viewer, 1);
    }
    setSizeLimits(URect(500, 300, 50000, 50000));
}

GPreferenceEditor::~GPreferenceEditor() {
    // The pages go first: their controls show the editor copies the items release next.
    if (currentPage) {
        if (pageFrame) pageFrame->removeView(currentPage);
        currentPage->release();
        currentPage = nullptr;
    }
    for (auto& [entry, page] : pageList) {
        if (page->getParent()) page->getParent()->removeView(page);
        page->release();
    }
    pageList.clear();
    for (GTreeIterator it(tree, GTreeIterator::kIterDescend); tree && !it.isDone();)
        if (GPreference* item = itemOf(it.next())) {
            item->viewClosed();
            item->applyPending = false;
        }
    if (viewer) {
        viewer->removeDependent(this);
        if (tree) {
            CmArray order;
            GPreferenceManager::collectFocusOrder(tree, order);
            GTreeEntry* anchor = viewer->getAnchor();
            int32 position = 0;
            if (anchor) {
                position = order.getCount();
                for (int32 i = 0; i < order.getCount(); ++i)
                    if (order.at(i) == anchor) {
                        position = i;
                        break;
                    }
            }
            if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->setInt(kDefaultsGroup, kFocusEntryKey, position);
        }
    }
    if (gPreferenceManager) gPreferenceManager->setStoreMarkedOnly(false);
}

UView* GPreferenceEditor::pageOf(GTreeEntry* entry) const {
    for (const auto& [key, page] : pageList)
        if (key == entry) return page;
    return nullptr;
}

void GPreferenceEditor::applyAll() {
    for (GTreeIterator it(tree, GTreeIterator::kIterDescend); tree && !it.isDone();)
        if (GPreference* item = itemOf(it.next()); item && item->applyPending) item->applyEdit();
}

UView* GPreferenceEditor::makePage(GTreeEntry* entry, const URect& area) {
    if (!entry) return nullptr;
    if (GPreference* item = itemOf(entry)) {
        UView* view = item->createView(area);
        if (view) item->applyPending = true;
        return view;
    }
    if (!hasItemBelow(entry)) return nullptr;
    std::vector<GPreference*> ordered;
    for (GTreeEntry* sub = entry->firstSubEntry(); sub; sub = sub->nextSibling()) {
        GPreference* item = itemOf(sub);
        if (!item || !item->isPageItem()) continue;
        auto place = std::find_if(ordered.begin(), ordered.end(),
                                  [item](GPreference* placed) { return sortsBefore(item, placed); });
        ordered.insert(place, item);
    }
    UScheme* scheme = getScheme();
    auto m = [scheme](int32 index) { return scheme->getMetric(index); };
    URect r(m(0), m(0), area.getWidth() - 2 * m(0), m(0) + m(3));
    std::vector<UView*> views;
    for (GPreference* item : ordered) {
        UView* view = item->createView(r);
        if (!view) continue;
        item->applyPending = true;
        views.push_back(view);
        r.offsetBy(0, view->getFrame().getHeight() + m(0));
    }
    if (views.empty()) return nullptr;
    auto* page = new UView(URect(0, 0, 10, 10));
    for (UView* view : views)
        page->addView(view);
    page->sizeToFit(m(0), m(0));
    return page;
}

void GPreferenceEditor::showSelection() {
    if (!pageFrame || !viewer) return;
    GTreeEntry* entry = viewer->getAnchor();
    if (currentPage) {
        pageFrame->removeView(currentPage);
        currentPage->release();
        currentPage = nullptr;
        UWindow::update(true);
    }
    if (!entry) {
        titleDisplay->setText("");
        for (GTreeIterator it(tree, GTreeIterator::kIterDescend); !it.isDone();) {
            GTreeEntry* each = it.next();
            if (itemOf(each) || hasItemBelow(each)) {
                viewer->showEntry(each, false, true);
                break;
            }
        }
        return;
    }
    UScheme* scheme = getScheme();
    int32 extraWidth = 0;
    FString title;
    if (GPreferenceManager::getPagePath(tree, entry, title)) {
        titleDisplay->setText(title.str());
        UScheme* windowScheme = UWindow::getScheme();
        const int32 margin = windowScheme ? windowScheme->getMetric(0) : scheme->getMetric(0);
        const int32 needed = measureStringWidth(titleDisplay->getTextFont(), title.str()) + 2 * margin;
        if (needed > titleDisplay->getFrame().getWidth()) extraWidth = needed - titleDisplay->getFrame().getWidth();
    } else {
        titleDisplay->setText("");
    }
    URect client;
    pageFrame->getClientBounds(client);
    UView* page = pageOf(entry);
    if (!page) {
        page = makePage(entry, client);
        if (!page) {
            const int32 m0 = scheme->getMetric(0);
            page = new ULabel(URect(client.left + m0, client.top + m0, client.right, client.top + m0 + 20),
                              UTranslator::translate("Select an entry..."), 17, 1);
        }
        pageList.emplace_back(entry, page);
    }
    if ((page->getAttachment() & kAttachMask) == kAttachMask) {
        page->setFrame(client, false);
    } else {
        const int32 widthNeed = std::max(extraWidth, page->getFrame().getWidth() - client.getWidth());
        const int32 heightNeed = page->getFrame().getHeight() - client.getHeight();
        if (widthNeed > 0 || heightNeed > 0) {
            UPoint size;
            getSize(size);
            setSize(UPoint(size.x + std::max(widthNeed, 0), size.y + std::max(heightNeed, 0)));
            if (heightNeed > 0) gTreeTrackingStop = true;
        }
    }
    page->addRef();
    pageFrame->addView(page);
    currentPage = page;
}

void GPreferenceEditor::resetDefaults() {
    GTreeEntry* entry = viewer ? viewer->getAnchor() : nullptr;
    if (!entry) return;
    if (GPreference* item = itemOf(entry)) {
        if (!item->isPageItem()) item->resetToDefault();
        return;
    }
    for (GTreeEntry* sub = entry->firstSubEntry(); sub; sub = sub->nextSibling())
        if (GPreference* item = itemOf(sub); item && item->isPageItem()) item->resetToDefault();
}

void GPreferenceEditor::update(CmObject* sender, int32 message) {
    if (!sender) return;
    if (viewer && sender == viewer) {
        if (message == 1) showSelection();
        return;
    }
    auto* value = dynamic_cast<UValue*>(sender);
    if (!value) return;
    switch (value->getTag()) {
    case kOkTag:
    case kApplyTag: {
        applyAll();
        UController* controller = UController::getController();
        if (controller) controller->setWaitCursor(true);
        if (value->getTag() == kOkTag) {
            if (gPreferenceManager) gPreferenceManager->writeAllDefaults();
            if (FDefaultPool* pool = FDefaultPool::getGlobal()) pool->save(false);
            close();
        }
        if (controller) controller->setWaitCursor(false);
        break;
    }
    case kCancelTag:
        close();
        break;
    case kDefaultsTag:
        resetDefaults();
        break;
    case kStoreTag:
        if (presetValue) presetValue->storePreset(nullptr);
        break;
    case kRenameTag:
        if (presetValue) presetValue->renamePreset();
        break;
    case kDeleteTag:
        if (presetValue) presetValue->removePreset();
        break;
    case kStoreMarkedTag:
        setStoreColumn(value->getValue() > 0);
        break;
    default:
        break;
    }
}

int32 GPreferenceEditor::notify(FMessage* message) {
    if (message && message->getName() == "Interpret") {
        auto* action = dynamic_cast<GAction*>(message->getObject("Action"));
        if (action && action->getCategory() == "File" && action->getName() == "Preferences") {
            close();
            return 1;
        }
    }
    return UWindow::notify(message);
}

void GPreferenceEditor::setStoreColumn(bool on) {
    auto* view = dynamic_cast<GTreeView*>(treeView);
    if (!view || !viewer || !view->isKindOf("GTreeView")) return;
    const bool wasSuspended = isDrawingSuspended();
    setDrawingSuspended(true);
    URect r = view->getFrame();
    UPoint size;
    getSize(size);
    auto* informer = dynamic_cast<GTreePrefInformer*>(viewer->getInformer());
    const int32 delta = on ? kStoreColumnWidth : -kStoreColumnWidth;
    auto* list = new UColumnList(3);
    if (on) {
        list->addColumn(viewer->getWidth(), UTranslator::translate("Preferences"), 50);
        list->addColumn(kStoreColumnWidth, UTranslator::translate("Store"), kStoreColumnWidth);
        view->setColumns(list);
        view->setHeaderStyles(true);
        auto* header = new UColumnView(URect(0, 0, view->getWidth(), view->getHeaderHeight()), list, viewer);
        if (!view->setHeaderView(header)) header->release();
    } else {
        view->setHeaderStyles(false);
        view->setColumns(nullptr);
    }
    list->release();
    viewer->setTreeFlag(GTreeViewerBase::kTreeColumnLines | GTreeViewerBase::kTreeRowLines, on);
    if (informer) {
        const int32 flags = informer->getFlags();
        informer->setFlags(on ? (flags & ~GTreeInformer::kInformerNoCellClick)
                              : (flags | GTreeInformer::kInformerNoCellClick));
    }
    if (gPreferenceManager) gPreferenceManager->setStoreMarkedOnly(on);
    r.right += delta;
    view->setFrame(r, false);
    // The views beside the tree in the main frame follow its new width.
    if (mainFrame) {
        for (UView* beside : {static_cast<UView*>(titleDisplay), static_cast<UView*>(pageFrame)}) {
            if (!beside) continue;
            URect frame = beside->getFrame();
            frame.left += delta;
            beside->setFrame(frame, false);
        }
    }
    setSize(UPoint(size.x + delta, size.y));
    setDrawingSuspended(wasSuspended);
    UWindow::update(true);
}
