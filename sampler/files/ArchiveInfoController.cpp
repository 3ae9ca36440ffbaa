/*
 * Connects archive descriptions to a dialog built from a view template, either one alone or
 * several behind a menu. The constructor copies the texts into named values, the template is built
 * with the help of checkCondition and createView, and update reacts to the GUID field and the two
 * picture buttons. GUID and pictures go into the description at once, while the texts in
 * kWrittenBack stay in the values until the destructor stores them. The dialog functions create
 * the controllers and give up their own references when done.
 */
#include "sampler/files/ArchiveInfoController.h"

#include "framework/files/FPath.h"
#include "framework/object/CmContainer.h"
#include "framework/object/FString.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/controls/UImage.h"
#include "framework/ui/drawing/UDIBitmap.h"
#include "framework/ui/drawing/UImageFile.h"
#include "framework/ui/menus/ULabel.h"
#include "framework/ui/menus/UOptionMenu.h"
#include "framework/ui/skin/FViewNode.h"
#include "framework/ui/skin/UIWizard.h"
#include "framework/ui/values/UStringListValue.h"
#include "framework/ui/values/UValue.h"
#include "framework/ui/views/UMultiPane.h"
#include "framework/ui/views/UPanel.h"
#include "sampler/files/ArchiveInfo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kTemplateName = "ArchiveInfoDialog";
// The texts the destructor stores. GUID is not among them because update checks and stores it as
// soon as it is edited.
constexpr const char* kWrittenBack[] = {"FriendlyName", "ShortName", "Manufacturer", "Comment", "Website"};
// Image type 1 with option 256: the picture fitted into the view, keeping its proportions.
constexpr int32 kPictureOptions = UScaledImage::kFit;

std::string trimmed(const char* text) {
    std::string out = text ? text : "";
    const auto first = out.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    out.erase(0, first);
    out.erase(out.find_last_not_of(" \t\r\n") + 1);
    return out;
}

std::string textOf(UValue* value) {
    FTypes::String text;
    if (value) value->getString(text);
    return text.str() ? text.str() : "";
}

std::string fileNameOf(FPath* path) {
    const std::string full = path ? FPath::fullTextOf(path) : std::string();
    const auto slash = full.find_last_of('/');
    return slash == std::string::npos ? full : full.substr(slash + 1);
}

} // namespace

ArchiveInfoController::ArchiveInfoController(ArchiveInfo* shown, int32 flags) : info(shown), flags(flags) {
    if (info) info->addRef();
    // Adds one named value and fills it from the description's field of the same name. Only GUID
    // gets a controller and a tag; the other texts need no reaction while they are edited.
    auto text = [this](const char* name, CmObject* controller, int32 tag) {
        UValue* value = addStringValue(controller, tag, name);
        FString current;
        if (info) info->getValue(current, name);
        value->setTextNotify(current.str() ? current.str() : "", false);
    };
    text("FriendlyName", nullptr, 0);
    text("ShortName", nullptr, 0);
    text("Manufacturer", nullptr, 0);
    text("GUID", this, kGuidTag);
    text("Comment", nullptr, 0);
    text("Path", nullptr, 0);
    text("Website", nullptr, 0);
    addBoolValue(this, kSelectImageTag, "selectImage");
    addBoolValue(this, kSelectIconTag, "selectIcon");
    // Covers every value added above, the two picture buttons included, so it has to come after
    // the additions and before the two exceptions below, which it would otherwise overwrite. GUID
    // stays enabled even without kCanEdit, as update puts a forbidden change back.
    for (int32 i = 0; i < getCount(); ++i)
        getValueAt(i)->setEnabled((flags & kCanEdit) != 0);
    enableNamed("Path", (flags & kPathEditable) != 0);
    enableNamed("GUID", true);
}

ArchiveInfoController::~ArchiveInfoController() {
    // Has to run before removeAll, which takes away the values these texts are read from.
    if (info && (flags & kCanEdit))
        for (const char* name : kWrittenBack)
            info->setValue(name, textOf(getValue(name)).c_str());
    removeAll();
    if (info) info->release();
}

// The braces sit at 0 and 37, with groups of 8, 4, 4, 4 and 12 digits between them: the first
// group fills 1 to 8, so the dashes fall on 9, 14, 19 and 24. The length is tested first, which
// keeps the fixed indices inside the text.
bool ArchiveInfoController::isBracedGuid(const char* text) {
    if (!text || std::strlen(text) != 38 || text[0] != '{' || text[37] != '}') return false;
    for (int32 i = 1; i < 37; ++i) {
        const bool dash = i == 9 || i == 14 || i == 19 || i == 24;
        if (dash ? text[i] != '-' : !std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
    }
    return true;
}

// Null and unknown names count as false. The website and picture questions are also false without
// a description; the two flag questions do not need one.
bool ArchiveInfoController::checkCondition(const char* name) {
    if (!name) return false;
    if (std::strcmp(name, "extended") == 0) return (flags & kExtended) != 0;
    if (std::strcmp(name, "canEdit") == 0) return (flags & kCanEdit) != 0;
    if (std::strcmp(name, "hasWebsite") == 0) return info && !info->Website.isEmpty();
    if (std::strcmp(name, ArchiveInfo::kImageName) == 0 || std::strcmp(name, ArchiveInfo::kIconName) == 0)
        return info && info->findBitmap(name) != nullptr;
    return false;
}

// Only the two picture names get a view, any other node gets null. The view is remembered so that
// selectPicture can take its size and show a new bitmap in it.
UView* ArchiveInfoController::createView(FViewNode* node, UIDescription*) {
    if (!node) return nullptr;
    const bool image = node->getName() == ArchiveInfo::kImageName;
    if (!image && !(node->getName() == ArchiveInfo::kIconName)) return nullptr;
    auto* picture = info ? dynamic_cast<UBitmap*>(info->findBitmap(node->getName().str())) : nullptr;
    auto* view = new UScaledImage(node->getRect(), picture, kPictureOptions);
    if (!image) {
        iconView = view;
    } else {
        imageView = view;
        if (!picture && !(flags & kCanEdit)) {
            URect client(0, 0, view->getFrame().getWidth(), view->getFrame().getHeight());
            view->addView(new ULabel(client, "[No Image]", 0));
        }
    }
    return view;
}

void ArchiveInfoController::update(CmObject* sender, int32 message) {
    if (!sender || !sender->isKindOf("UValue")) return CmObject::update(sender, message);
    auto* value = static_cast<UValue*>(sender);
    const int32 tag = value->getTag();
    // The plain texts are added with tag 0 and need no action here.
    if (tag < kSelectImageTag) return;
    if (tag == kGuidTag) {
        // Blanks around a pasted GUID are dropped before the test, so they do not make it invalid.
        const std::string text = trimmed(textOf(value).c_str());
        if (info && (flags & kCanEdit) && isBracedGuid(text.c_str())) info->setValue("GUID", text.c_str());
        // An invalid or forbidden edit is undone: the field shows the description's GUID again.
        FString current;
        if (info) info->getValue(current, "GUID");
        if (textOf(value) != (current.str() ? current.str() : "")) value->setTextNotify(current.str(), false);
        return;
    }
    if ((tag == kSelectImageTag || tag == kSelectIconTag) && value->getValue() != 0) {
        // A push button: back to off, so the next press selects again.
        value->setValueNotify(0, false);
        selectPicture(tag == kSelectIconTag);
    }
}

void ArchiveInfoController::selectPicture(bool icon) {
    if (!info) return;
    FPath* file = chooseImageFile("Select Image...", true);
    if (!file) return;
    auto* picture = new UDIBitmap(*file, 32);
    const std::string name = fileNameOf(file);
    file->release();
    if (!picture->getBuffer() || picture->getWidth() <= 0 || picture->getHeight() <= 0) {
        picture->release();
        char message[512];
        std::snprintf(message, sizeof message, "Failed to load image %s!", name.c_str());
        UAlert::inform(message);
        return;
    }
    // The view's size, when there is a view, replaces the default. Exceeding it in one direction
    // is enough: with 128 x 128 a picture of 200 x 100 brings up the question, one of 100 x 100 is
    // taken at its own size.
    UScaledImage* view = icon ? iconView : imageView;
    int32 width = icon ? kIconSize : kImageSize, height = width;
    if (view) {
        width = view->getFrame().getWidth();
        height = view->getFrame().getHeight();
    }
    if (picture->getWidth() > width || picture->getHeight() > height) {
        char question[512];
        std::snprintf(question, sizeof question,
                      "Image too big, size will be adjusted to %d x %d. Resizing leads to loss of image "
                      "quality.\n\nDo you want to contine?",
                      width, height);
        if (UAlert::ask(question, "Continue", "Cancel") != 1) {
            picture->release();
            return;
        }
        // The copy is drawn from the loaded picture, which is therefore released only after the
        // blit. From then on picture stands for the copy, so the code below holds one reference
        // whichever way was taken.
        auto* scaled = new UDIBitmap(UPoint(width, height), 24);
        URect source;
        picture->getBounds(source);
        scaled->blitFrom(picture, source, URect(0, 0, width, height), 4);
        picture->release();
        picture = scaled;
    }
    if (picture->getDepth() == 32) picture->setAlpha(255);
    auto* resource = new ArchiveResource(icon ? ArchiveInfo::kIconName : ArchiveInfo::kImageName);
    // The reference held here passes to the resource, so no release follows, unlike on the early
    // returns above.
    resource->bitmap = picture;
    info->addResource(resource, true);
    if (view) view->setBitmap(picture);
}

bool showArchiveInfo(ArchiveInfo* info, const char* title, int32 flags) {
    auto* controller = new ArchiveInfoController(info, flags);
    UView* view = UIWizard::getInstance()->createView(kTemplateName, controller);
    bool result = false;
    if (view) result = runStandardDialog(view, 0, (flags & ArchiveInfoController::kCanEdit) != 0, title);
    // The release writes the texts back when they can be edited, after a cancel too.
    controller->release();
    return result;
}

bool showArchiveInfoList(CmContainer* infos, const char* title, int32 flags, ArchiveInfo* selected) {
    const int32 count = infos ? infos->getCount() : 0;
    if (count <= 0) return false;
    auto* labels = new UStringListValue;
    auto* pane = new UMultiPane(URect(0, 0, 300, 200), 1);
    int32 selectedIndex = -1;
    for (int32 i = 0; i < count; ++i) {
        auto* info = dynamic_cast<ArchiveInfo*>(infos->at(i));
        if (!info) continue;
        std::string label = info->ShortName.str() ? info->ShortName.str() : "";
        if (info->getPath()) label += " - " + fileNameOf(info->getPath());
        labels->addString(label.c_str());
        if (info == selected) selectedIndex = labels->getMax();
        auto* controller = new ArchiveInfoController(info, flags);
        if (UView* page = UIWizard::getInstance()->createView(kTemplateName, controller)) {
            page->setName(info->ShortName.str());
            pane->addView(page);
        }
        controller->release();
    }
    pane->setValue(labels);
    pane->sizeToFit(0, 0);
    // The tabs share the width, with 20 as the lower limit: a width of 300 gives 60 each for 5
    // entries, while 20 entries would get 15 and are raised to 20.
    if (count > 1) pane->setTabWidth(std::max(20, pane->getFrame().getWidth() / count));
    const URect& paneFrame = pane->getFrame();
    auto* content = new UView(URect(0, 0, paneFrame.getWidth(), paneFrame.bottom + 25), title);
    // The menu and the pane share labels as their value, which is how choosing an entry switches
    // the page.
    content->addView(new UOptionMenu(URect(0, paneFrame.bottom + 5, paneFrame.getWidth(), paneFrame.bottom + 25), 1,
                                     labels, nullptr));
    content->addView(pane);
    content->sizeToFit(10, 10);
    // Set only now, when the menu and the pane are both attached to the value and can follow the
    // change. Without a match the index is still -1 and the value is left alone.
    if (selectedIndex >= 0) labels->setValueNotify(selectedIndex, true);
    labels->release();
    return runStandardDialog(content, 0, false, title);
}
