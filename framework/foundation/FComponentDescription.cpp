#include "framework/foundation/FComponentDescription.h"

#include "platform/PlatFolders.h"

#include <atomic>

CM_IMPLEMENT_CLASS(FComponentDescription, CmObject, 0)

namespace {

std::atomic<int32> lastNumber{0};

} // namespace

FComponentDescription::FComponentDescription(const char* categoryText, const char* nameText, int32 count,
                                             CreateFunction function, const FUID* id)
    : create(function), cardinality(count), name(nameText), category(categoryText) {
    if (id) classId = *id;
}

int32 FComponentDescription::compare(const CmObject* other) const {
    if (!other || !other->isKindOf("FComponentDescription")) return CmObject::compare(other);
    const auto* description = static_cast<const FComponentDescription*>(other);
    const int32 order = category.compare(description->category, 0);
    return order != 0 ? order : name.compare(description->name, 0);
}

void FComponentDescription::getVendor(FTypes::String& out) const {
    out.assign(kVendor);
}

void FComponentDescription::getUrl(FTypes::String& out) const {
    out.assign(kUrl);
}

void FComponentDescription::getEmail(FTypes::String& out) const {
    out.assign(kEmail);
}

void FComponentDescription::getFileName(FTypes::String& out) const {
    out.assign(programModuleName());
}

void FComponentDescription::getPath(FTypes::String& out) const {
    out.assign(plat::getBaseFolder(plat::kContentsFolder).c_str());
    out.append('/');
    out.append(programModuleName());
}

CmObject* FComponentDescription::createInstance(CmObject* context) {
    CmObject* instance = create ? create(context, this) : nullptr;
    if (instance) active = true;
    return instance;
}

int32 FComponentDescription::getNumber() {
    if (number < 0) number = lastNumber.fetch_add(1, std::memory_order_relaxed) + 1;
    return number;
}

FString& FComponentDescription::programModuleName() {
    static FString name;
    return name;
}
