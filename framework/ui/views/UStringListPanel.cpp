#include "framework/ui/views/UStringListPanel.h"

#include "framework/foundation/FHostClasses.h"
#include "framework/ui/application/UDesktop.h"
#include "framework/ui/application/UDocWindow.h"
#include "framework/ui/views/UStringList.h"
#include "framework/ui/views/UViewSupport.h"

namespace {

constexpr int32 kPanelStyle = 210, kListStyle = 19, kMarginMetric = 0;

FUnknown* createPanel() {
    return static_cast<IStringListPanel*>(new UStringListPanel);
}

struct HostClassRegistration {
    HostClassRegistration() {
        FHostClasses::addRegistrationHook(
            [] { FHostClasses::registerClass(IStringListPanel::iid.getData(), createPanel); });
    }
} hostClassRegistration;

} // namespace

UStringListPanel::~UStringListPanel() {
    // A window nobody sees would stay for ever; a shown one lives on with its list.
    if (window && !window->isShown()) window->close();
}

int32 UStringListPanel::queryInterface(const TUID askedIid, void** obj) {
    CM_QUERY_INTERFACE(askedIid, obj, IStringListPanel)
    return CmObject::queryInterface(askedIid, obj);
}

int32 UStringListPanel::open(const char* title) {
    if (window) return 1;
    window = new UDocWindow(URect(0, 0, 500, 500), kPanelStyle, title);
    const int32 m = schemeOrStandard(window)->getMetric(kMarginMetric);
    list = new UStringList(URect(m, m, window->getWidth() - m, window->getHeight() - m), kListStyle, 0, nullptr);
    list->setAttachment(int16(UView::kAttachMask));
    window->addView(list);
    // Centred on the desktop, not shown.
    const URect& desktop = UDesktop::getBounds();
    URect frame(window->getFrame());
    frame.moveTo(UPoint(desktop.left + (desktop.getWidth() - frame.getWidth()) / 2,
                        desktop.top + (desktop.getHeight() - frame.getHeight()) / 2));
    window->setFrame(frame, false);
    window->hide();
    return 0;
}

int32 UStringListPanel::show(bool visible) {
    if (!window) return kNotOpen;
    visible ? window->show() : window->hide();
    return 0;
}

int32 UStringListPanel::addString(const char* text) {
    if (!list) return kNotOpen;
    list->addString(text);
    return 0;
}

int32 UStringListPanel::removeAll() {
    if (!list) return kNotOpen;
    list->removeAll();
    return 0;
}

int32 UStringListPanel::getCount() {
    return list ? list->getCount() : 0;
}
