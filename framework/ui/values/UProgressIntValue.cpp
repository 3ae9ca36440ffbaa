/*
 * Stores the number through the base, then refreshes, even when the number is unchanged.
 */
#include "framework/ui/values/UProgressIntValue.h"

#include "framework/ui/values/UProgressDialog.h"

CM_IMPLEMENT_CLASS(UProgressIntValue, UIntValue, 0)

void UProgressIntValue::setValue(int32 newValue) {
    UIntValue::setValue(newValue);
    UProgressDialog::refresh();
}
