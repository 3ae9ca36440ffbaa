#include "framework/ui/skin/UProgressBar.h"

void UProgressBar::setText(const char* value) {
    text = value ? value : "";
    if (getWindow()) invalidateAll();
}
