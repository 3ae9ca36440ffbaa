/*
 * Loads skin descriptions, keeps one installed and answers conditions, loop variables and custom
 * settings from it. Loads through a file system meet in loadDescription, which parses, recurses
 * into includes and records the error texts, and setDescription installs the result after success.
 * Added texts take the shorter path through parseText and mergeOrAdopt. The instance pointers,
 * option word, load count and forced failure are shared by the whole process. Of the loading
 * methods here, reload is the one that tells the dependents, once the new description is in place.
 */
#include "framework/ui/skin/UIWizard.h"

#include "framework/files/FFileSystem.h"
#include "framework/files/FMemoryStream.h"
#include "framework/files/FPath.h"
#include "framework/files/FResourceArchive.h"
#include "framework/files/FStream.h"
#include "framework/files/FVFileSystem.h"
#include "framework/foundation/FMessage.h"
#include "framework/object/CmLinkedList.h"
#include "framework/ui/application/IController.h"
#include "framework/ui/application/UAlert.h"
#include "framework/ui/application/UCursor.h"
#include "framework/ui/application/UTranslator.h"
#include "framework/ui/drawing/UBitmap.h"
#include "framework/ui/drawing/UBitmapCollection.h"
#include "framework/ui/drawing/UResource.h"
#include "framework/ui/drawing/UScheme.h"
#include "framework/ui/skin/FViewNodes.h"
#include "framework/ui/skin/UIParser.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>

UIWizard* UIWizard::global = nullptr;
UIWizard* UIWizard::current = nullptr;
int32 UIWizard::loadCount = 0;
int32 UIWizard::skinOptions = kResetScheme | kFollowIncludes | kSortedSections | kTranslateTexts;

namespace {

UTranslatableString invalidSkinText{"Invalid Skin File!", false};

// A skin text larger than this is refused rather than read into memory.
constexpr int64 kMaxSkinText = 256 * 1024 * 1024;

// The texts loadSkin reports instead of loading while active is set.
struct LoadFailure {
    bool active = false;
    std::string error, context;
};

// A function-local static is built on the first call, so the hook does not depend on the order in
// which globals are initialised.
LoadFailure& loadFailure() {
    static LoadFailure failure;
    return failure;
}

const FFileType& xmlFileType() {
    static const FFileType type("XML File", nullptr, "xml", "xml", "text/xml");
    return type;
}

// The stream's whole content; false when it holds more than the limit or a read fails.
bool readAll(FStream* stream, int64 limit, std::string& out) {
    out.clear();
    char block[8192];
    for (;;) {
        // Starts at zero so that a read which reports no count ends the loop.
        int32 got = 0;
        stream->read(block, int32(sizeof block), &got);
        // No bytes can mean the end or a failure; the stream's error state tells them apart.
        if (got <= 0) return !stream->hasError();
        // Checked before appending, so out never grows past the limit. The limit used here,
        // 268435456, is also below INT32_MAX, which keeps the callers' casts of the size to int32
        // exact.
        if (int64(out.size()) + got > limit) return false;
        out.append(block, size_t(got));
    }
}

} // namespace

UIWizard::UIWizard(bool becomeGlobal) : counted(becomeGlobal) {
    if (!becomeGlobal) return;
    if (!global) global = this;
    if (!current) current = this;
}

UIWizard::~UIWizard() {
    if (global == this) global = nullptr;
    if (current == this) current = nullptr;
    releaseObject(description);
}

CmObject* UIWizard::clone() const {
    auto* copy = new UIWizard(false);
    // Assigned directly, not through setDescription, which would load the presets and run the
    // on-load step a second time.
    copy->description = description;
    if (description) description->addRef();
    copy->errorText = errorText;
    copy->errorPosition = errorPosition;
    copy->defines = defines;
    copy->variables = variables;
    copy->dependents = dependents;
    return copy;
}

int32 UIWizard::notify(FMessage* message) {
    if (!message || !message->hasName(kReloadMessage)) return 0;
    reload();
    return 1;
}

UIWizard* UIWizard::getInstance() {
    // The constructor enters the new builder in global, so its address need not be kept here.
    // After deleteInstance has destroyed the old one, the next call makes another.
    if (!global) new UIWizard;
    return global;
}

void UIWizard::deleteInstance() {
    if (global) global->release();
}

UIDescription& UIWizard::getDescription() {
    if (!description) description = new UIDescription;
    return *description;
}

void UIWizard::setDescription(UIDescription* value) {
    UIDescription* old = description;
    // The member moves to the new description before the old one is released, so code reached from
    // that release already finds the new one. Setting the same description again must not release
    // it, as it is still in use below.
    description = value;
    if (old != value) releaseObject(old);
    if (!description) return;
    description->loadPresets();
    description->runOnLoad();
    if (description->hasScheme()) description->loadSchemeCursors();
}

UIDescription* UIWizard::parseText(const char* text, size_t length) {
    // The parser takes an int32 length, so a longer text is refused rather than cut by the cast.
    if (!text || length > size_t(INT32_MAX)) return nullptr;
    UIParser parser(text, int32(length));
    if (!parser.parse(this)) return nullptr;
    return parser.takeDescription(true);
}

// Callers hand their reference over here and do not release the description afterwards, whichever
// way it goes.
void UIWizard::mergeOrAdopt(UIDescription* added) {
    if (description) {
        description->merge(added);
        return;
    }
    description = added;
    description->runOnLoad();
}

bool UIWizard::addDescriptionText(const char* text) {
    // strlen must not see null; parseText turns a null text into the ordinary failure.
    UIDescription* added = parseText(text, text ? std::strlen(text) : 0);
    if (!added) return false;
    mergeOrAdopt(added);
    return true;
}

FTagNode* UIWizard::addTemplateText(const char* text) {
    UIDescription* added = parseText(text, text ? std::strlen(text) : 0);
    if (!added) return nullptr;
    FTagNode* templates = added->getRoot()->getTemplates();
    FTagNode* first = nullptr;
    // The search comes before the merge, while the added description is still this method's own: a
    // text without a template can then be released with the current description untouched.
    for (int32 i = 0; i < templates->countChildren() && !first; ++i)
        if (templates->getChild(i)->getType() == FTagNode::kTemplate) first = templates->getChild(i);
    if (!first) {
        added->release();
        return nullptr;
    }
    mergeOrAdopt(added);
    return first;
}

bool UIWizard::containsTemplate(const FTagNode* node) const {
    if (!description || !node) return false;
    const FTagNode* templates = description->getRoot()->getTemplates();
    // The parent is read through the node, so the node must still exist. The index test confirms
    // that the parent also lists it as a child.
    return node->getParent() == templates && templates->indexOfChild(node) >= 0;
}

void UIWizard::resetScheme() {
    UScheme* scheme = UScheme::getApplicationScheme();
    if (!scheme) return;
    scheme->reset();
    // A skin's cursors leave with its scheme: the standard ones are made again when asked for.
    for (int32 i = 0; i < UCursor::kStandardCount; ++i)
        UCursor::registerCursor(i, nullptr);
}

// Parses one file and calls itself for its includes, merging each result into the including file's
// description. A failure travels all the way up: if the main file (depth 0) includes a, a includes
// b and b includes c, then c would load at depth 3 and gives null, so b, a and the main file give
// null too. The same limit ends a circle of includes.
UIDescription* UIWizard::loadDescription(FFileSystem* fs, const FPath& path, int32 depth) {
    if (depth > kMaxIncludeDepth || !fs) return nullptr;
    // openRead takes a path it may change, so it gets a copy; setFileSystem below needs the path
    // as the caller gave it.
    FPath file(path);
    FStream* stream = fs->openRead(&file, FFileSystem::kModeRead, nullptr);
    if (!stream) return nullptr;
    // Done after the open, so a missing file leaves the scheme as it was, and at depth 0 alone,
    // because a reset for an include would discard what the including file's parse has just
    // applied.
    if (depth == 0 && (skinOptions & kResetScheme)) resetScheme();
    // A compressed stream is read whole and parsed from memory.
    std::string text;
    FStream* source = stream;
    if (stream->isKindOf("FCompressionStream")) {
        if (!readAll(stream, kMaxSkinText, text)) {
            fs->closeStream(stream);
            return nullptr;
        }
        // The stream reads from text, which is declared outside this branch so that the bytes last
        // until source is released.
        source = new FMemoryStream(text.data(), int32(text.size()));
    } else {
        // Gives source a reference of its own, so the one release below is right in both branches
        // and closeStream still gets a live stream.
        source->addRef();
    }
    UIParser parser(source, fs);
    UIDescription* loaded = nullptr;
    bool includeFailed = false;
    if (parser.parse(this)) {
        loaded = parser.takeDescription(false);
        // Records where the description came from, which reload uses to load it again.
        loaded->setFileSystem(fs, &path);
        if (skinOptions & kFollowIncludes) {
            CmLinkedList includes;
            loaded->collectIncludes(includes);
            for (int32 i = 0; i < includes.getCount() && !includeFailed; ++i) {
                UIDescription* included = loadDescription(fs, *static_cast<FPath*>(includes.at(i)), depth + 1);
                if (included)
                    loaded->merge(included);
                else
                    includeFailed = true;
            }
        }
    }
    source->release();
    fs->closeStream(stream);
    // Set after the includes have been loaded, so the texts of this file's parser replace those
    // the recursive calls left behind.
    errorText = parser.getErrorText();
    FTypes::String position;
    parser.getErrorPosition(position);
    errorPosition = position.str();
    if (!loaded) return nullptr;
    if (includeFailed) {
        loaded->release();
        return nullptr;
    }
    // Waits until the includes are merged, so that templates from included files are there to be
    // resolved.
    if (depth == 0) loaded->resolveTemplates();
    return loaded;
}

// Chooses the root by file type. For "Skins/main.xml" the root is the folder "Skins" and skinPath
// is "main.xml"; for a resource file the file itself is the root and skinPath is "skin.xml". Any
// other type leaves fs null.
FFileSystem* UIWizard::openSkinFileSystem(const FPath& path, FPath& skinPath) {
    // The container's file system handler, also where start-up has not registered it.
    FResourceArchive::registerFileType();
    auto* file = static_cast<FPath*>(path.clone());
    FVFileSystem* fs = nullptr;
    const FFileType& type = file->getFileType();
    if (file->isFile() && type.matches(xmlFileType())) {
        skinPath = FPath(file->getName().str(), FPath::kFile);
        auto* folder = static_cast<FPath*>(file->clone());
        // A path with no folder above it makes no file system, and the caller then gets null.
        if (folder->ascend()) fs = new FVFileSystem(folder, true);
        folder->release();
    } else if (file->isFile() && type.matches(FResourceArchive::getResourceFileType())) {
        skinPath = FPath("skin.xml", FPath::kFile);
        fs = new FVFileSystem(file, true);
    }
    file->release();
    if (fs && !fs->isValid()) {
        fs->release();
        fs = nullptr;
    }
    return fs;
}

bool UIWizard::loadSkinFile(const FPath& path) {
    FPath skinPath;
    FFileSystem* fs = openSkinFileSystem(path, skinPath);
    if (!fs) {
        errorText = invalidSkinText.getText();
        return false;
    }
    UIDescription* loaded = loadDescription(fs, skinPath, 0);
    fs->release();
    if (!loaded) return false;
    setDescription(loaded);
    return true;
}

bool UIWizard::loadSkin(FPath* path) {
    // Counted before anything can fail, so loads refused by the test hook and loads with a null
    // path are included.
    if (counted) ++loadCount;
    if (counted && loadFailure().active) {
        errorText = loadFailure().error;
        errorPosition = loadFailure().context;
        return false;
    }
    if (!path) {
        errorText = invalidSkinText.getText();
        return false;
    }
    return loadSkinFile(*path);
}

bool UIWizard::loadFromResourceArchive(UResource& resource) {
    FStream* stream = resource.openStream();
    if (!stream) return false;
    auto* archive = new FResourceArchive(stream);
    stream->release();
    // An archive that does not open takes the same path as a failed load, so the archive is
    // released once for both.
    UIDescription* loaded = archive->open() ? loadDescription(archive, FPath("skin.xml", FPath::kFile), 0) : nullptr;
    archive->release();
    if (!loaded) return false;
    setDescription(loaded);
    return true;
}

bool UIWizard::loadResourceText(UResource& resource, bool merge) {
    FStream* stream = resource.openStream();
    if (!stream) return false;
    std::string text;
    const bool read = readAll(stream, kMaxSkinText, text);
    stream->release();
    if (!read) return false;
    // The reset comes before the parse, which applies the skin's scheme.
    if (!merge && (skinOptions & kResetScheme)) resetScheme();
    UIParser parser(text.data(), int32(text.size()));
    const bool parsed = parser.parse(this);
    // Recorded before the result is looked at, so a failed parse leaves its message. parseText, in
    // contrast, does not touch these texts.
    errorText = parser.getErrorText();
    FTypes::String position;
    parser.getErrorPosition(position);
    errorPosition = position.str();
    if (!parsed) return false;
    UIDescription* loaded = parser.takeDescription(true);
    if (merge)
        mergeOrAdopt(loaded);
    else
        setDescription(loaded);
    return true;
}

bool UIWizard::reload() {
    if (!description || !description->getFileSystem()) return false;
    FFileSystem* fs = description->getFileSystem();
    // The reference and the copied location keep the load independent of the old description,
    // which owns neither of them for its duration.
    fs->addRef();
    const FPath location(description->getLocation());
    UIDescription* loaded = loadDescription(fs, location, 0);
    fs->release();
    if (!loaded) return false;
    // Installed before the dependents are told, so one that asks for the description from
    // skinChanged gets the new one.
    setDescription(loaded);
    notifySkinChanged();
    return true;
}

void UIWizard::showValidationError() const {
    const std::string text = "Skin validation failed: " + errorText + "\n" + errorPosition;
    UAlert::inform(text.c_str());
}

void UIWizard::addSkinDefine(const char* word) {
    // Refusing words already defined keeps the list free of duplicates, which is why
    // removeSkinDefine can stop at the first match.
    if (!word || std::strcmp(word, "MAC") == 0 || isDefined(word)) return;
    defines.emplace_back(word);
}

void UIWizard::removeSkinDefine(const char* word) {
    for (auto it = defines.begin(); it != defines.end(); ++it)
        if (it->compare(word) == 0) {
            defines.erase(it);
            return;
        }
}

bool UIWizard::isDefined(const char* word) const {
    if (word && std::strcmp(word, "MAC") == 0) return true;
    for (const FString& define : defines)
        if (define.compare(word) == 0) return true;
    return false;
}

// Folds the words into result from left to right. With A true and B and C false, "A OR B AND C"
// first gives true for A OR B, then false for AND C; with the usual precedence it would be true.
// Two operands with no joining word between them do not combine: the later value replaces the
// earlier one.
bool UIWizard::evaluateCondition(const FTypes::String& expression, IController* controller) const {
    enum { kNone, kAnd, kOr } pending = kNone;
    bool result = false, negate = false;
    const std::string_view text(expression.str() ? expression.str() : "");
    for (size_t at = 0; at < text.size();) {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        const size_t start = at;
        while (at < text.size() && !std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
        // Trailing blanks leave an empty word at the end of the text, which must not count as an
        // operand.
        if (at == start) continue;
        const FString word(std::string(text.substr(start, at - start)).c_str());
        if (word.compare("NOT") == 0) {
            // Toggles, so "NOT NOT A" equals A. The flag applies to the next operand and is
            // cleared there.
            negate = !negate;
        } else if (word.compare("AND") == 0) {
            pending = kAnd;
        } else if (word.compare("OR") == 0) {
            pending = kOr;
        } else {
            // Substituted after the tests for the joining words, so a loop variable's value is
            // taken as an operand even if it reads like one of them.
            const FString operand = substituteVariables(word);
            bool value = (controller && controller->checkCondition(operand.str())) || isDefined(operand.str());
            if (negate) value = !value;
            result = pending == kAnd ? result && value : pending == kOr ? result || value : value;
            negate = false;
            pending = kNone;
        }
    }
    return result;
}

FString UIWizard::substituteVariables(const FTypes::String& text) const {
    FString out(text.str());
    // Walks from the innermost variable outwards, replacing one occurrence for each. With a single
    // variable i of value 3, "row_i_i" becomes "row_3_i". Later variables search the text already
    // changed, so a nested i with 3 inside an outer i with 7 turns "i_i" into "3_i" and then
    // "3_7".
    for (auto it = variables.rbegin(); it != variables.rend(); ++it) {
        const UIWizardVariable* variable = *it;
        if (!variable->name || variable->name->isEmpty()) continue;
        const int32 at = out.find(variable->name->str());
        if (at < 0) continue;
        FTypes::String value;
        variable->value.toString(value);
        out.replace(at, variable->name->length(), value);
    }
    return out;
}

void UIWizard::pushVariable(UIWizardVariable* variable) {
    // A null is not stored, so it must not be matched by a popVariable, which would remove an
    // outer variable instead.
    if (variable) variables.push_back(variable);
}

void UIWizard::popVariable() {
    if (!variables.empty()) variables.pop_back();
}

UCustomViewSettings* UIWizard::getCustomSettings(const char* name) const {
    if (!name) return nullptr;
    if (description)
        if (UCustomViewSettings* declared = description->getCustomSettings(name)) return declared;
    // Calling an empty std::function throws, hence the test before the call.
    return customSettingsMaker ? customSettingsMaker(name) : nullptr;
}

UCustomViewLayouts* UIWizard::getCustomViewLayouts(const char* prefix) const {
    return description ? description->makeCustomViewLayouts(prefix) : nullptr;
}

void UIWizard::notifySkinChanged() {
    // A dependent may join or leave while being told: walk a copy, skipping those gone.
    const std::vector<ISkinDependent*> each = dependents;
    // The copied pointer is compared with the live list before it is used, because a dependent
    // that has left may already be destroyed. Those that join during the walk are not told this
    // time.
    for (ISkinDependent* dependent : each)
        if (std::find(dependents.begin(), dependents.end(), dependent) != dependents.end()) dependent->skinChanged();
}

void UIWizard::addSkinDependent(ISkinDependent* dependent) {
    // Duplicates are kept: a dependent added twice is told twice and needs two removals.
    dependents.push_back(dependent);
}

bool UIWizard::removeSkinDependent(ISkinDependent* dependent) {
    const auto found = std::find(dependents.begin(), dependents.end(), dependent);
    if (found == dependents.end()) return false;
    dependents.erase(found);
    return true;
}

// Affects loadSkin on counted builders; loadSkinFile and the resource loads do not ask the hook.
// Null texts are stored as empty ones.
void UIWizard::failLoadsWith(const char* error, const char* context) {
    loadFailure() = {true, error ? error : "", context ? context : ""};
}

void UIWizard::clearLoadFailure() {
    loadFailure() = {};
}

ISkinDependent::ISkinDependent() {
    // Makes the global builder when there is none yet, so a dependent can be constructed before
    // anything else has used the skin.
    UIWizard::getInstance()->addSkinDependent(this);
}

ISkinDependent::~ISkinDependent() {
    if (!registered) return;
    // Every entry goes, also those added again by hand: none may outlive the object.
    if (UIWizard* wizard = UIWizard::peekInstance())
        while (wizard->removeSkinDependent(this)) {
        }
}
