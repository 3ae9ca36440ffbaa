/*
 * Holds a text and announces its changes: setText compares before assigning, setTextAndNotify and
 * fromString add the controller, and loading replaces the text without comparing.
 */
#include "framework/ui/values/UStringValue.h"

#include "framework/attributes/FAttributes.h"
#include "framework/files/FArchive.h"

CM_IMPLEMENT_CLASS(UStringValue, UValue, 0)

namespace {
constexpr const char* kStringAttribute = "String";
}

bool UStringValue::read(FArchive& archive) {
    // An error the archive already carries is kept; the failure code only replaces an ok status.
    if (!text.read(archive) && archive.status == FArchive::kStatusOk) archive.setStatus(FArchive::kObjectReadFailed);
    notifyController();
    changed(kChanged);
    return archive.getStatus() == FArchive::kStatusOk;
}

bool UStringValue::write(FArchive& archive) {
    text.write(archive);
    return archive.getStatus() == FArchive::kStatusOk;
}

bool UStringValue::storeAttributes(FAttributes& attributes) {
    attributes.setString(kStringAttribute, text.str() ? text.str() : "", true);
    return true;
}

bool UStringValue::loadAttributes(FAttributes& attributes) {
    FTypes::String loaded;
    if (!attributes.getString(kStringAttribute, loaded)) return false;
    // No comparison here, so changed() is called even when the loaded text equals the old one.
    text.assign(loaded.str() ? loaded.str() : "");
    changed(kChanged);
    return true;
}

void UStringValue::setText(const char* newText) {
    if (!newText) newText = "";
    if (text.compare(newText, 1) == 0) return;
    text.assign(newText);
    changed(kChanged);
}

void UStringValue::setTextAndNotify(const char* newText) {
    setText(newText);
    notifyController();
}

void UStringValue::copyFrom(UValue* other) {
    // The kind check is what makes the cast valid; null or another kind leaves the text alone.
    if (other && other->isKindOf(kClassName)) fromString(static_cast<UStringValue*>(other)->getText().str());
}
