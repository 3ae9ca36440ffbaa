#include "framework/edit/GPathPreference.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FNPath.h"
#include "framework/foundation/FDefaults.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/menus/UPathSelectorView.h"

CM_IMPLEMENT_CLASS(GPathPreference, GPreference, 0)

GPathPreference::GPathPreference(const char* name, FNPath* livePath) : GPreference(name), path(livePath) {
    if (path) {
        path->addRef();
        defaultPath = new FNPath(*path);
    }
}

GPathPreference::GPathPreference(const GPathPreference& other)
    : GPreference(other), path(other.path), defaultPath(other.defaultPath), view(other.view) {
    if (path) path->addRef();
    if (defaultPath) defaultPath->addRef();
}

GPathPreference::~GPathPreference() {
    releaseObject(defaultPath);
    releaseObject(path);
}

void GPathPreference::resetToDefault() {
    if (!path || !defaultPath) return;
    path->assign(*defaultPath);
    if (view && view->getPath()) {
        view->getPath()->assign(*defaultPath);
        view->showPath();
    }
}

void GPathPreference::applyEdit() {
    if (view && path && view->getPath()) path->assign(*view->getPath());
}

UView* GPathPreference::createView(const URect& area) {
    UScheme* scheme = UScheme::getDialogScheme();
    if (!scheme) scheme = UScheme::getCurrentScheme();
    if (!scheme) scheme = UScheme::getSystemScheme();
    URect r(area);
    r.bottom = r.top + 2 * scheme->getMetric(1);
    auto* selector =
        new UPathSelectorView(r, 33, nullptr, getName().str(), UTranslator::translate("Browse..."), nullptr);
    if (path && selector->getPath()) selector->getPath()->assign(*path);
    selector->showPath();
    view = selector;
    return selector;
}

void GPathPreference::setDefaultsKey(const char* group, const char* key) {
    GPreference::setDefaultsKey(group, key);
    FDefaults* defaults = defaultsGroupObject();
    if (!defaults || !path || defaults->getObject(defaultsKey.str(), "FNPath")) return;
    auto* copy = new FNPath(*path);
    // The group owns it.
    defaults->setObject(defaultsKey.str(), copy);
}

void GPathPreference::writeDefaults() {
    FDefaults* defaults = defaultsGroupObject();
    if (!defaults || !path) return;
    auto* copy = static_cast<FNPath*>(path->clone());
    // The group owns it.
    defaults->setObject(defaultsKey.str(), copy);
}

void GPathPreference::readDefaults() {
    FDefaults* defaults = defaultsGroupObject();
    if (!defaults || !path) return;
    if (auto* stored = static_cast<FNPath*>(defaults->getObject(defaultsKey.str(), "FNPath"))) path->assign(*stored);
}

bool GPathPreference::storeAttributes(FAttributes& attributes) {
    if (view && view->getPath())
        view->getPath()->storeAttributes(attributes);
    else if (path)
        path->storeAttributes(attributes);
    return true;
}

bool GPathPreference::loadAttributes(FAttributes& attributes) {
    if (!path) return true;
    path->loadAttributes(attributes);
    // The selector shows what was loaded; Apply then keeps it.
    if (view && view->getPath()) {
        view->getPath()->assign(*path);
        view->showPath();
    }
    return true;
}
