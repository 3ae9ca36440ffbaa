/*
 * Looks up bitmaps of the skin description for scripts and adds new ones to it. A found bitmap is
 * wrapped once and the wrapper kept by name, so asking again returns the same object. The cache
 * owns one reference to each wrapper, which skinChanged and the destructor give back.
 */
#include "framework/ui/skin/USSkin.h"

#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/skin/UIDescription.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/skin/UScriptArguments.h"
#include "framework/ui/skin/USBitmap.h"

namespace {

enum { kGetBitmap = 0, kAddBitmap = 1 };

constexpr FScriptProperty kProperties[] = {{FScriptClass::kPlaceholderId, "", 0}};
constexpr FScriptMethod kMethods[] = {{kGetBitmap, "getBitmap", 1, 0}, {kAddBitmap, "addBitmap", 2, 0}};

IScriptObject* create(const FScriptArgs&) {
    return new USSkin;
}

const FScriptClass kClass{"Skin", create, 1, kProperties, 2, kMethods};

} // namespace

USSkin::~USSkin() {
    skinChanged();
}

const FScriptClass* USSkin::getScriptClass() {
    return &kClass;
}

void USSkin::skinChanged() {
    std::map<std::string, USBitmap*> dropped;
    // The cache is emptied before anything is released, so a call that comes back in during a
    // release finds no entry about to go.
    dropped.swap(cache);
    for (auto& entry : dropped)
        entry.second->release();
}

int32 USSkin::invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) {
    UIWizard* wizard = UIWizard::getCurrent() ? UIWizard::getCurrent() : UIWizard::getInstance();
    switch (id) {
    case kGetBitmap: {
        if (!hasScriptText(args.at(0))) return 1;
        const std::string name = scriptText(args.at(0));
        auto found = cache.find(name);
        if (found == cache.end()) {
            UBitmap* bitmap = wizard->getDescription().getBitmap(name.c_str(), true);
            // A failed lookup is not cached, so a bitmap added under that name later can still be
            // found.
            if (!bitmap) return 1;
            found = cache.emplace(name, new USBitmap(bitmap)).first;
        }
        // The cast by way of CmObject selects which FUnknown base the value gets.
        result.adopt(FTaggedValue(static_cast<FUnknown*>(static_cast<CmObject*>(found->second)), false));
        return 0;
    }
    case kAddBitmap: {
        auto* bitmap = scriptObjectOf<USBitmap>(args.at(1), "Bitmap");
        if (!hasScriptText(args.at(0)) || !bitmap || !bitmap->getBitmap()) return 1;
        bitmap->getBitmap()->addRef();
        wizard->getDescription().addBitmap(scriptText(args.at(0)), bitmap->getBitmap());
        return 0;
    }
    default:
        return FScriptObject::invokeMethod(id, args, result);
    }
}
