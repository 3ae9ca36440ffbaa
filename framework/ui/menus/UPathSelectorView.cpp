#include "framework/ui/menus/UPathSelectorView.h"

#include "framework/files/FFileType.h"
#include "framework/files/FNFileSystem.h"
#include "framework/files/FNPath.h"
#include "framework/ui/application/UFileSelector.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UTextEdit.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/views/UViewSupport.h"
#include "framework/ui/views/UWindow.h"

#include <string>

namespace {

constexpr int32 kMarginMetric = 0, kButtonHeightMetric = 1, kDataFieldHeightMetric = 3;
constexpr int32 kFieldStyle = 129, kWrappingFieldStyle = 137;

} // namespace

bool pathExistsAsKind(FPath* path, bool folder) {
    FNFileSystem& files = FNFileSystem::getNative();
    if (!path) return false;
    return folder ? files.folderExists(path) : files.exists(path) && !files.folderExists(path);
}

UPathSelectorView::UPathSelectorView(const URect& frame, int32 viewStyle, FNPath* given, const char* title,
                                     const char* buttonTitle, UStringValue* text)
    : UView(frame), style(viewStyle), value(text) {
    const int16 kind = isFileKind() ? FPath::kFile : FPath::kFolder;
    if (value) {
        value->addRef();
        path = new FNPath(value->getText().str() ? value->getText().str() : "", kind);
    } else {
        value = new UStringValue;
        if (given) given->addRef();
        path = given ? given : new FNPath(kind);
    }
    showPath();
    value->addDependent(this);
    layOut(title, buttonTitle);
}

UPathSelectorView::UPathSelectorView(const UPathSelectorView& other)
    : UView(other), style(other.style), path(other.path), value(other.value) {
    path->addRef();
    value->addRef();
    value->addDependent(this);
    for (int32 i = 0; i < other.fileTypes.getCount(); ++i)
        fileTypes.add(other.fileTypes.at(i));
}

UPathSelectorView::~UPathSelectorView() {
    value->removeDependent(this);
    value->release();
    path->release();
}

void UPathSelectorView::layOut(const char* title, const char* buttonTitle) {
    UScheme* scheme = schemeOrStandard(this);
    const int32 m0 = scheme->getMetric(kMarginMetric), m1 = scheme->getMetric(kButtonHeightMetric),
                m3 = scheme->getMetric(kDataFieldHeightMetric);
    const int32 w = getWidth();
    int32 x = 0, y = 0;
    if (title) {
        auto* made = new ULabel(URect(0, 0, 10, m3), title, ULabel::kLeft, ULabel::kAutoWidth);
        addView(made);
        label = made;
        if (style & kTitleAbove)
            y = m0 / 2 + made->getFrame().bottom;
        else
            x = m0 + made->getFrame().right;
    }
    int32 right = w;
    if (buttonTitle) {
        if (UView* made = scheme->createControl(0, URect(0, 0, 0, m1), 0, nullptr, buttonTitle)) {
            made->sizeToFit(0, 0);
            const int32 width = made->getFrame().getWidth();
            made->setFrame(URect(w - width, y, w, y + made->getFrame().getHeight()), false);
            button = dynamic_cast<UControl*>(made);
            if (button) {
                button->setController(this, kBrowseTag);
                button->enable(value->isEnabled());
            }
            addView(made);
            made->setAttachment(int16(kAttachRight));
            right = w - width - m0;
        }
    }
    URect fieldRect(x, y, right, y + m3);
    if (button && m3 < m1) fieldRect.offsetBy(0, (m1 - m3) / 2);
    field = new UTextEdit(fieldRect, (style & kWrappingField) ? kWrappingFieldStyle : kFieldStyle, value, nullptr);
    field->setAttachment(int16(kAttachLeft | kAttachRight));
    addView(field);
}

void UPathSelectorView::setPath(FNPath* newPath) {
    if (newPath && newPath != path) {
        newPath->addRef();
        path->release();
        path = newPath;
    }
    showPath();
}

void UPathSelectorView::showPath() {
    value->fromString(FPath::fullTextOf(path).c_str());
    changed(kChanged);
}

bool UPathSelectorView::hasPath() const {
    return !FPath::fullTextOf(path).empty();
}

bool UPathSelectorView::validatePath(FPath* candidate) const {
    return !(style & kMustExist) || pathExistsAsKind(candidate, !isFileKind());
}

void UPathSelectorView::applyText() {
    auto* typed =
        new FNPath(value->getText().str() ? value->getText().str() : "", isFileKind() ? FPath::kFile : FPath::kFolder);
    if (validatePath(typed))
        path->assign(*typed);
    else
        value->setText(FPath::fullTextOf(path).c_str());
    typed->release();
}

bool UPathSelectorView::isEnabled() const {
    return value->isEnabled();
}

bool UPathSelectorView::setEnabled(bool enabled) {
    value->setEnabled(enabled);
    if (button) button->enable(enabled);
    return UView::setEnabled(enabled);
}

void UPathSelectorView::addFileType(FFileType* type) {
    if (type) fileTypes.add(type);
}

void UPathSelectorView::browse() {
    const bool mustExist = (style & kMustExist) != 0;
    const int32 mode = isFileKind() ? (mustExist ? UFileSelector::kOpen : UFileSelector::kSave)
                                    : (mustExist ? UFileSelector::kExistingFolder : UFileSelector::kFolder);
    auto* selector = new UFileSelector(mode, nullptr, fileTypes.getCount() ? &fileTypes : nullptr, 0, path);
    selector->allowPackages = (style & kPackages) != 0;
    selector->setParentWindow(getWindow());
    if (selector->run() > 0)
        if (FPath* chosen = selector->getResult(0)) {
            path->assign(*chosen);
            showPath();
        }
    selector->release();
}

void UPathSelectorView::update(CmObject* sender, int32 message) {
    if (sender == value && message == kChanged) {
        if (button) button->enable(value->isEnabled());
        applyText();
        changed(kChanged);
        return;
    }
    auto* pressed = dynamic_cast<UValue*>(sender);
    if (pressed && pressed->getTag() == kBrowseTag && pressed->getValue() != 0) {
        applyText();
        browse();
    }
}

void UPathSelectorView::sizeToFit(int32 marginX, int32 marginY) {
    setChildLayoutSuspended(true);
    UView::sizeToFit(marginX, marginY);
    setChildLayoutSuspended(false);
}
