#include "framework/ui/controls/USystemScheme.h"

namespace {

enum : int32 { kFontMessage = 0, kFontData = 4, kFontSmallData = 5 };

} // namespace

const UFont& USystemScheme::getFont(int32 index) const {
    return UScheme::getFont(index == kFontData || index == kFontSmallData ? kFontMessage : index);
}
