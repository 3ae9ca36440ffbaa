#pragma once

#include "framework/object/CmObject.h"
#include "framework/object/FString.h"

class FPath;
class UBitmap;
class UIDescription;

// One skin as the user can choose it: its location (a folder's "skin.xml", a resource file or a
// lone skin XML file) and what its header tells: name, author, contact, comment and the preview
// bitmap.
class FSkinPack : public CmObject {
    CM_DECLARE_CLASS(FSkinPack, CmObject)
    CM_DECLARE_CLASS_RECORD()
    CM_DECLARE_CLONE(FSkinPack)
public:
    // Keeps a clone of the path (none for null).
    explicit FSkinPack(const FPath* path = nullptr);
    // The same path and preview (a reference of its own to each) and copies of the texts.
    FSkinPack(const FSkinPack& other);
    FSkinPack& operator=(const FSkinPack&) = delete;
    ~FSkinPack() override;

    // Against another pack: the paths are equal.
    bool isEqual(const CmObject* other) const override;

    // The header's "Skin-Name", "Author", "Contact" and "Comment" (a missing one leaves its text)
    // and its "Preview-Bitmap".
    void loadInfo(UIDescription* description);
    // The name, " - " and the path's name.
    void getTitle(FTypes::String& out) const;
    // Keeps a reference to the bitmap (null allowed).
    void setPreview(UBitmap* bitmap);

    FPath* getPath() const { return path; }
    UBitmap* getPreview() const { return preview; }

    FString name;
    FString author;
    FString contact;
    FString comment;

private:
    FPath* path = nullptr;
    UBitmap* preview = nullptr;
};
