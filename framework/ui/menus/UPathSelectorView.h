#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/ui/views/UView.h"

class FFileType;
class FNPath;
class FPath;
class UControl;
class UStringValue;

// A title, an editable path field and a "Browse..." button for one file or folder path.
class UPathSelectorView : public UView {
    CM_DECLARE_CLASS(UPathSelectorView, UView)
public:
    enum : int32 {
        kTitleAbove = 0x1,
        kWrappingField = 0x2,
        kMustExist = 0x4,
        kPackages = 0x8,
        kKindMask = 0xF0,
        kFileKind = 0x10
    };
    static constexpr int32 kBrowseTag = 101;

    UPathSelectorView(const URect& frame, int32 style, FNPath* path, const char* title, const char* buttonTitle,
                      UStringValue* value);
    UPathSelectorView(const UPathSelectorView& other);
    UPathSelectorView& operator=(const UPathSelectorView&) = delete;
    ~UPathSelectorView() override;
    CmObject* clone() const override { return new UPathSelectorView(*this); }

    FNPath* getPath() const { return path; }
    void setPath(FNPath* newPath);
    // The value takes the path's text.
    void showPath();
    // The field's text becomes the path; with kMustExist only a path that exists, else the field
    // shows the current path again.
    void applyText();
    bool hasPath() const;
    bool validatePath(FPath* candidate) const;
    virtual bool isEnabled() const;
    bool setEnabled(bool enabled) override;
    // Not owned: it must outlive the view.
    void addFileType(FFileType* type);
    UStringValue* getTextValue() const { return value; }
    UControl* getBrowseButton() const { return button; }
    UView* getField() const { return field; }
    UView* getTitleLabel() const { return label; }

    void update(CmObject* sender, int32 message) override;
    void sizeToFit(int32 marginX, int32 marginY) override;

private:
    bool isFileKind() const { return (style & kKindMask) == kFileKind; }
    void layOut(const char* title, const char* buttonTitle);
    void browse();

    int32 style;
    FNPath* path = nullptr;
    UStringValue* value = nullptr;
    UControl* button = nullptr;
    UView* field = nullptr;
    UView* label = nullptr;
    CmLinkedList fileTypes;
};

// Whether a path exists as the kind it stands for (file or folder) on the native file system.
bool pathExistsAsKind(FPath* path, bool folder);
