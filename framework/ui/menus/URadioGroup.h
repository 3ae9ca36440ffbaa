#pragma once

#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/FController.h"
#include "framework/ui/controls/UControl.h"

class UBitmapCollection;
class UStringListValue;

// An invisible control whose child controls' values are one selection: at most one member is
// on (above its minimum), and the group's value is the index of that member.
class URadioGroup : public UControl {
    CM_DECLARE_CLASS(URadioGroup, UControl)
public:
    // The maximum follows the member count only when the attached group says so.
    enum : int32 { kRespectValue = 0x1 };

    URadioGroup(const URect& frame, const char* name, UValue* value, int32 style);
    URadioGroup(const URadioGroup& other);
    ~URadioGroup() override;
    CmObject* clone() const override { return new URadioGroup(*this); }

    int32 getStyle() const { return style; }
    int32 countMembers() const { return members.getCount(); }
    UValue* getMember(int32 index) const;

    // A control with a value not yet in the group becomes its member.
    bool addView(UView* child) override;
    bool attached(UView* parent) override;
    void update(CmObject* sender, int32 message) override;

private:
    CmLinkedList members;
    int32 style = 0;
};

// A control that builds one radio button per entry of its string list value (standard radio
// buttons with the entry texts, or "onoff" bitmap switches from a collection) in a row or a
// column, and keeps the list's index on the button that is on.
class URadioGroupControl : public UControl {
    CM_DECLARE_CLASS(URadioGroupControl, UControl)
public:
    enum : int16 { kVertical = 0x100, kHorizontal = 0x200 };

    // A null value: an own empty list and no buttons.
    URadioGroupControl(const URect& frame, int16 orientation, UStringListValue* value, UBitmapCollection* bitmaps);
    // Frame (0, 0, 0, 0), no buttons; a null value gets an own 0..1.
    explicit URadioGroupControl(UValue* value);
    URadioGroupControl(const URadioGroupControl& other);
    ~URadioGroupControl() override;
    CmObject* clone() const override { return new URadioGroupControl(*this); }

    int16 getOrientation() const { return orientation; }
    UBitmapCollection* getBitmaps() const { return bitmaps; }
    void update(CmObject* sender, int32 message) override;

private:
    void build();
    // The control child whose value this is, and its index among the control children.
    UControl* findButton(CmObject* buttonValue, int32& index) const;

    int16 orientation = kVertical;
    UBitmapCollection* bitmaps = nullptr;
};

// The same selection without views: a controller over member values that offers the group value
// as "index" and each member under its decimal index.
class URadioValueGroup : public FController {
    CM_DECLARE_CLASS(URadioValueGroup, FController)
public:
    static constexpr int32 kGroupTag = 100;

    URadioValueGroup();
    URadioValueGroup(const URadioValueGroup& other);
    URadioValueGroup& operator=(const URadioValueGroup&) = delete;
    ~URadioValueGroup() override;
    CmObject* clone() const override { return new URadioValueGroup(*this); }

    // Appends the member with a reference, and its name (or its index) to the group value.
    void addMember(UValue* member, const char* name);
    UStringListValue* getGroupValue() const { return groupValue; }
    int32 countMembers() const { return members.getCount(); }

    CmObject* getValue(const char* name) override;
    void update(CmObject* sender, int32 message) override;

private:
    CmLinkedList members;
    UStringListValue* groupValue = nullptr;
};
