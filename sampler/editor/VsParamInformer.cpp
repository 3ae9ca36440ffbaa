/*
 * Supplies a menu of assignable parameters and can write the kind of XML description it is built
 * from. One informer is shared and counted by references through acquire. getMenu loads the
 * description file into a structure, lets VsParamMenuBuilder turn its groups and parameters into
 * nested menus, drops the structure and keeps the menu for later calls. makeDescription composes
 * its text from the names the sample parameters and program effects report; getMenu reads the
 * file, not this text.
 */
#include "sampler/editor/VsParamInformer.h"

#include "sampler/files/FxmlParser.h"
#include "framework/files/FNPath.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/menus/UMenu.h"
#include "sampler/editor/vstxml/VSTXmlNodes.h"
#include "sampler/model/VstSampleParameters.h"
#include "sampler/model/VstSamplerPatch.h"

#include <map>
#include <string>
#include <memory>
#include <vector>

namespace {

// Holds no reference of its own. The destructor clears it, so the next acquire creates a new
// informer instead of handing out a destroyed one.
VsParamInformer* theInformer = nullptr;

// Inclusive: makeDescription asks for 257 names, 0 to 256.
constexpr int32 kLastZoneTarget = 256;
// Program effect slots (each with its send level) and the zone's MIDI controllers as targets.
constexpr int32 kEffectSlots = 4;
constexpr int32 kFirstControllerTarget = 413;
constexpr int32 kMidiControllers = 4;

// Names are written between quotes as XML attributes, where a bare quote, ampersand or less-than
// sign would break the document.
std::string escaped(const char* text) {
    std::string out;
    FxmlParser::appendEscaped(out, text);
    return out;
}

// A name such as "Filter Cutoff" gives "Filter". A name without a blank gives an empty string,
// which makeDescription takes as belonging to no group.
std::string firstWord(const std::string& name) {
    const size_t blank = name.find(' ');
    return blank == std::string::npos ? std::string() : name.substr(0, blank);
}

// getDescriptionPath and loadStructure both go through here, so the path reported is the one that
// is loaded.
FNPath descriptionFile() {
    FNPath path(UController::getContentsPath());
    path.descend("Resources", FPath::kFolder);
    path.descend("userparams.vstxml", FPath::kFile);
    return path;
}

} // namespace

// The parent travels as void* and is cast straight back, so it must have been a UMenu* when it was
// handed over, as the root in getMenu and the submenus from addGroup are. A null parent skips the
// parameter. The id becomes the command's tag.
void* VsParamMenuBuilder::addParameter(VSTXmlNodes::Param* param, int32 id, VSTXmlNodes::ValueType* valueType,
                                       void* parent) {
    auto* menu = static_cast<UMenu*>(parent);
    return menu ? menu->addCommand(param->getName(), id) : nullptr;
}

// The returned submenu is the parent for the group's own entries. If the menu does not take it, it
// is released here and null is returned, which makes the entries below it drop out too.
void* VsParamMenuBuilder::addGroup(VSTXmlNodes::Group* group, VSTXmlNodes::Template* groupTemplate, void* parent) {
    auto* menu = static_cast<UMenu*>(parent);
    if (!menu) return nullptr;
    auto* submenu = new UMenu(group->getName());
    if (!menu->addItem(submenu)) {
        submenu->release();
        return nullptr;
    }
    return submenu;
}

// The caller owes one release for each call. A new informer gets no addRef, because the reference
// it is created with already belongs to the caller.
VsParamInformer* VsParamInformer::acquire() {
    if (theInformer)
        theInformer->addRef();
    else
        theInformer = new VsParamInformer;
    return theInformer;
}

// Adds no reference and gives null while no informer exists.
VsParamInformer* VsParamInformer::peek() {
    return theInformer;
}

VsParamInformer::~VsParamInformer() {
    releaseStructure();
    releaseObject(menu);
    if (theInformer == this) theInformer = nullptr;
}

FString VsParamInformer::getDescriptionPath() {
    const FNPath path = descriptionFile();
    FString text;
    path.getFullPath(text);
    return text;
}

std::string VsParamInformer::makeDescription() {
    struct Entry {
        int32 target;
        std::string name;
    };
    auto parameters = std::make_unique<VstSampleParameters>();
    std::vector<Entry> entries;
    std::map<std::string, int32> wordCounts;
    for (int32 target = 0; target <= kLastZoneTarget; target++) {
        // Zero-filled and one longer than the name size, so the text stays terminated even if all
        // of that size is used.
        char name[VstSampleParameters::kNameTextSize + 1] = {};
        parameters->getParameterName(uint32(target), name);
        if (!name[0] || std::string(name) == "not Used") continue;
        entries.push_back({target, name});
        wordCounts[firstWord(name)]++;
    }
    // A first word makes a group only when at least three names share it; two such names stay
    // single entries.
    auto groupOf = [&](const Entry& entry) {
        const std::string word = firstWord(entry.name);
        return !word.empty() && wordCounts[word] >= 3 ? word : std::string();
    };
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VSTPluginProperties>\n"
                      "  <VSTParametersStructure>\n";
    // Groups in the order of their first parameter, each holding all of its parameters.
    std::vector<std::string> written;
    for (const Entry& entry : entries) {
        const std::string group = groupOf(entry);
        if (group.empty()) {
            out += "    <Param name=\"" + escaped(entry.name.c_str()) + "\" id=\"" + std::to_string(entry.target) +
                   "\"/>\n";
            continue;
        }
        bool seen = false;
        for (const std::string& done : written)
            seen = seen || done == group;
        if (seen) continue;
        written.push_back(group);
        out += "    <Group name=\"" + escaped(group.c_str()) + "\">\n";
        // Collects members from the whole list, not just from neighbours: if targets 1, 5 and 9
        // share a word, all three stand where target 1 was met.
        for (const Entry& member : entries)
            if (groupOf(member) == group)
                out += "      <Param name=\"" + escaped(member.name.c_str()) + "\" id=\"" +
                       std::to_string(member.target) + "\"/>\n";
        out += "    </Group>\n";
    }
    // The program effects' targets under their names without effects (the menu shows the current
    // effects' names when it opens): a group per slot with its parameters and on switch, then the
    // send levels; then the zone's MIDI controllers.
    auto param = [&out](const char* indent, const std::string& name, int32 target) {
        out += std::string(indent) + "<Param name=\"" + escaped(name.c_str()) + "\" id=\"" + std::to_string(target) +
               "\"/>\n";
    };
    auto effectName = [](int32 target) {
        char name[VstSamplerPatch::kEffectNameSize] = {};
        VstSamplerPatch::getEffectAutomationParameterName(nullptr, target, name, false);
        return std::string(name);
    };
    out += "    <Group name=\"Program FX\">\n";
    for (int32 slot = 0; slot < kEffectSlots; slot++) {
        out += "      <Group name=\"FX " + std::to_string(slot + 1) + "\">\n";
        for (int32 p = 0; p < VstSamplerPatch::kEffectParametersPerSlot; p++) {
            // The slots' parameters lie one after another, so slot 1 begins
            // kEffectParametersPerSlot targets after slot 0.
            const int32 target =
                VstSamplerPatch::kEffectParameterFirst + slot * VstSamplerPatch::kEffectParametersPerSlot + p;
            param("        ", effectName(target), target);
        }
        param("        ", effectName(VstSamplerPatch::kEffectActiveFirst + slot),
              VstSamplerPatch::kEffectActiveFirst + slot);
        out += "      </Group>\n";
    }
    for (int32 send = 0; send < kEffectSlots; send++)
        param("      ", effectName(VstSamplerPatch::kEffectSendFirst + send), VstSamplerPatch::kEffectSendFirst + send);
    out += "    </Group>\n";
    out += "    <Group name=\"MIDI Controllers\">\n";
    // Controllers count from 1 in the name but from 0 in the target: 1 to 4 become 413 to 416.
    for (int32 controller = 1; controller <= kMidiControllers; controller++)
        param("      ", "Midi Contr. " + std::to_string(controller), kFirstControllerTarget + controller - 1);
    out += "    </Group>\n";
    out += "  </VSTParametersStructure>\n</VSTPluginProperties>\n";
    return out;
}

// Returns false when the file cannot be loaded; the structure object exists even then, until
// releaseStructure.
bool VsParamInformer::loadStructure() {
    if (!structure) structure = new VSTParamStructure;
    FNPath path = descriptionFile();
    return structure->loadFile(&path);
}

void VsParamInformer::releaseStructure() {
    releaseObject(structure);
    structure = nullptr;
}

// The informer keeps ownership of the menu, so callers must not release it. If loading fails, the
// menu stays empty and later calls return it without another attempt.
UMenu* VsParamInformer::getMenu() {
    if (menu) return menu;
    menu = new UMenu;
    if (loadStructure()) {
        menu->addCommand("Not assigned", kNotAssignedTag);
        menu->addCommand("~-~", 0);
        VsParamMenuBuilder builder;
        structure->build(&builder, menu);
    }
    // The structure serves only the build, so it goes whether or not loading succeeded.
    releaseStructure();
    return menu;
}
