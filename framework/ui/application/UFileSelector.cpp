#include "framework/ui/application/UFileSelector.h"

#include "framework/files/FNPath.h"
#include "framework/object/CmLinkedList.h"

#include <deque>
#include <mutex>

namespace {

struct Script {
    std::mutex mutex;
    std::deque<UFileSelector::Answer> answers;
    std::vector<UFileSelector::Request> requests;
};

Script& script() {
    static Script state;
    return state;
}

std::string nativeText(FPath* path) {
    FTypes::String text;
    if (!path) return {};
    if (path->isKindOf("FNPath"))
        static_cast<FNPath*>(path)->getNativeText(text);
    else
        path->getFullPath(text);
    return text.str() ? text.str() : "";
}

} // namespace

UFileSelector::UFileSelector(int32 mode, const char* title, CmLinkedList* types, int16 typeIndex, FPath* start) {
    request.mode = mode;
    request.title = title ? title : "";
    request.typeCount = types ? types->getCount() : 0;
    request.typeIndex = typeIndex;
    request.start = nativeText(start);
}

UFileSelector::UFileSelector(int32 mode, const char* title, FPath* start)
    : UFileSelector(mode, title, nullptr, 0, start) {}

UFileSelector::~UFileSelector() {
    for (FPath* path : results)
        path->release();
    if (accessory) accessory->release();
}

void UFileSelector::setAccessory(CmObject* object) {
    if (object) object->addRef();
    if (accessory) accessory->release();
    accessory = object;
}

int32 UFileSelector::run() {
    Answer answer;
    {
        Script& state = script();
        std::lock_guard<std::mutex> hold(state.mutex);
        state.requests.push_back(request);
        if (state.answers.empty()) return 0;
        answer = state.answers.front();
        state.answers.pop_front();
    }
    const bool folders = request.mode == kExistingFolder || request.mode == kFolder;
    for (const std::string& text : answer.paths) {
        if (text.empty()) continue;
        auto* path = new FNPath(FPath::kFile);
        path->setKind(folders ? FPath::kFolder : FPath::kFile);
        path->setNativePath(text.c_str());
        results.push_back(path);
        // Only the open dialog for several files gives more than one item.
        if (request.mode != kOpenSeveral) break;
    }
    if (results.empty()) return 0;
    chosenTypeIndex = answer.typeIndex;
    option = answer.option;
    return int32(results.size());
}

FPath* UFileSelector::getResult(int32 index) const {
    return index >= 0 && index < int32(results.size()) ? results[size_t(index)] : nullptr;
}

void UFileSelector::pushAnswer(const Answer& answer) {
    Script& state = script();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.answers.push_back(answer);
}

void UFileSelector::clearAnswers() {
    Script& state = script();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.answers.clear();
}

std::vector<UFileSelector::Request> UFileSelector::getRequests() {
    Script& state = script();
    std::lock_guard<std::mutex> hold(state.mutex);
    return state.requests;
}

void UFileSelector::clearRequests() {
    Script& state = script();
    std::lock_guard<std::mutex> hold(state.mutex);
    state.requests.clear();
}
