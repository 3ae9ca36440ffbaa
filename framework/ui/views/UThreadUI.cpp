#include "framework/ui/views/UThreadUI.h"

#include "framework/foundation/FMessage.h"
#include "framework/ui/application/UAlert.h"
#include "platform/PlatClock.h"
#include "platform/PlatEvents.h"

#include <condition_variable>
#include <mutex>

namespace {

// One call in flight between a worker and the main thread.
struct Pending {
    int32 kind = UThreadUI::kAsk;
    const char* texts[4] = {};
    bool* checkBox = nullptr;
    std::mutex mutex;
    std::condition_variable condition;
    bool done = false;
    int32 result = 0;
};

UThreadUI& receiver() {
    static UThreadUI instance;
    return instance;
}

} // namespace

int32 UThreadUI::alert(int32 kind, const char* message, const char* first, const char* second, const char* third,
                       bool* checkBox) {
    Pending pending;
    pending.kind = kind;
    pending.texts[0] = message;
    pending.texts[1] = first;
    pending.texts[2] = second;
    pending.texts[3] = third;
    pending.checkBox = kind == kAsk ? checkBox : nullptr;
    // A loop timer fires on the main thread, in its event loop and in every nested (modal) loop.
    plat::installTimer(0, 0, [&pending](plat::TimerId) {
        FMessage call("alert");
        call.setPointer("params", &pending);
        receiver().notify(&call);
    });
    plat::currentClock().wake();
    std::unique_lock<std::mutex> hold(pending.mutex);
    pending.condition.wait(hold, [&pending] { return pending.done; });
    return pending.result;
}

int32 UThreadUI::notify(FMessage* message) {
    if (!message || !message->hasName("alert")) return 0;
    auto* pending = static_cast<Pending*>(message->getPointer("params"));
    if (!pending) return 0;
    const int32 result =
        pending->kind == kAsk
            ? UAlert::ask(pending->texts[0], pending->texts[1], pending->texts[2], pending->texts[3], pending->checkBox)
            : UAlert::inform(pending->texts[0], pending->texts[1], pending->texts[2], pending->texts[3]);
    std::lock_guard<std::mutex> hold(pending->mutex);
    pending->result = result;
    pending->done = true;
    pending->condition.notify_one();
    return 1;
}
