#pragma once

// The node classes of the layout, container, control, text, list and customisable-view elements.

#include "framework/ui/skin/FButtonNodes.h"
#include "framework/ui/skin/FCustomViewNodes.h"
#include "framework/ui/skin/FImageNodes.h"
#include "framework/ui/skin/FLayoutNodes.h"
#include "framework/ui/skin/FListNodes.h"
#include "framework/ui/skin/FSliderNodes.h"
#include "framework/ui/skin/FSpecialViewNodes.h"
#include "framework/ui/skin/FTextNodes.h"
