#include "framework/edit/GModel.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"

CM_IMPLEMENT_CLASS(GModel, CmObject, 0)

GModel::~GModel() = default;

bool GModel::read(FArchive& archive) {
    return archive.finishMembers(name.read(archive));
}

bool GModel::write(FArchive& archive) {
    return archive.finishMembers(name.write(archive));
}

bool GModel::storeAttributes(FAttributes& attributes) {
    return attributes.setString("Name", name, true);
}

bool GModel::loadAttributes(FAttributes& attributes) {
    FString text;
    if (!attributes.getString("Name", text)) return false;
    name = text;
    return true;
}
