#include "sampler/editor/VsToolTipDisplay.h"

#include "framework/object/FString.h"
#include "framework/ui/controls/UControl.h"
#include "framework/ui/values/UStringValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UView.h"

#include <string>

void VsToolTipDisplay::updateToolTip(const UPoint& inView) {
    UValue* value = view && view->isKindOf("UControl") ? static_cast<UControl*>(view)->getValue() : nullptr;
    if (value && !value->isTypeOf("UValue")) {
        FTypes::String valueText;
        value->toString(valueText);
        if (valueText.str() && *valueText.str()) {
            FString tip;
            view->getToolTip(tip, inView);
            std::string text = tip.str() ? tip.str() : "";
            if (!value->isTypeOf("UMenuValue")) text += std::string(" [") + valueText.str() + "]";
            tipValue->fromString(text.c_str());
            return;
        }
    }
    UToolTipDisplay::updateToolTip(inView);
}
