#include "framework/files/FSkinPack.h"

#include "framework/files/FPath.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/skin/UIDescription.h"

CM_IMPLEMENT_CLASS(FSkinPack, CmObject, 0)

FSkinPack::FSkinPack(const FPath* location) {
    if (location) path = static_cast<FPath*>(location->clone());
}

FSkinPack::FSkinPack(const FSkinPack& other)
    : CmObject(other), name(other.name), author(other.author), contact(other.contact), comment(other.comment),
      path(other.path), preview(other.preview) {
    if (path) path->addRef();
    if (preview) preview->addRef();
}

FSkinPack::~FSkinPack() {
    releaseObject(path);
    releaseObject(preview);
}

bool FSkinPack::isEqual(const CmObject* other) const {
    const auto* pack = dynamic_cast<const FSkinPack*>(other);
    if (!pack) return CmObject::isEqual(other);
    if (!path || !pack->path) return path == pack->path;
    return path->isEqual(pack->path);
}

void FSkinPack::loadInfo(UIDescription* description) {
    if (!description) return;
    description->getInfo("Skin-Name", name);
    description->getInfo("Author", author);
    description->getInfo("Contact", contact);
    description->getInfo("Comment", comment);
    setPreview(description->getPreviewBitmap());
}

void FSkinPack::getTitle(FTypes::String& out) const {
    out.assign(name);
    out.append(" - ");
    if (path) out.append(path->getName());
}

void FSkinPack::setPreview(UBitmap* bitmap) {
    if (bitmap) bitmap->addRef();
    releaseObject(preview);
    preview = bitmap;
}
