/*
 * Runs a script function periodically through a timer of the application's controller. The start
 * method creates that timer with this object as its target, notify receives its messages and calls
 * the function, and the function's result decides whether it goes on. A null timer member means
 * stopped; the kill method, the destructor and a result that ends the run all go through stop.
 */
#include "framework/ui/skin/USTimer.h"

#include "framework/foundation/FMessage.h"
#include "framework/foundation/FScriptContext.h"
#include "framework/ui/application/UController.h"
#include "framework/ui/skin/UScriptArguments.h"
#include "framework/ui/views/UTimer.h"

namespace {

enum { kPeriod = 0, kOnTimer = 1 };
enum { kStart = 0, kKill = 1 };

constexpr FScriptProperty kProperties[] = {{kPeriod, "period", 0}, {kOnTimer, "onTimer", 0}};
constexpr FScriptMethod kMethods[] = {{kStart, "start", 0, 0}, {kKill, "kill", 0, 0}};

const FScriptClass kClass{"Timer", USTimer::create, 2, kProperties, 2, kMethods};

} // namespace

USTimer::~USTimer() {
    stop();
}

IScriptObject* USTimer::create(const FScriptArgs& args) {
    auto* object = new USTimer(args.engine ? args.engine->getOwner() : nullptr);
    if (isScriptNumber(args.at(0))) object->setPeriod(*args.at(0));
    // The function is kept as a plain number, and 0 means that none is assigned.
    if (const FTaggedValue* function = args.at(1)) object->onTimer = function->getFunction();
    return object;
}

const FScriptClass* USTimer::getClassRecord() {
    return &kClass;
}

const FScriptClass* USTimer::getScriptClass() {
    return &kClass;
}

void USTimer::setPeriod(const FTaggedValue& value) {
    double number = 0.0;
    switch (value.getType() & 0xF) {
    case FTaggedValue::kInteger:
        number = double(value.getInt());
        break;
    case FTaggedValue::kFloat:
        number = value.getFloat();
        break;
    default:
        return;
    }
    if (!(number > 0.0)) return; // zero, negative and NaN keep the period
    // Converting a double beyond the range of uint32 is undefined, so large values are capped
    // first: 5000000000 becomes 4294967295, and 2.9 becomes 2.
    const uint32 clamped = number >= 4294967295.0 ? 0xFFFFFFFFu : uint32(number);
    // A fraction such as 0.5 passes the test above but truncates to 0, so it keeps the old period
    // too.
    if (clamped != 0) period = clamped;
}

void USTimer::stop() {
    if (!timer) return;
    UTimer* running = timer;
    // Cleared before the timer is destroyed, so a second stop during that call returns at once.
    timer = nullptr;
    if (UController* controller = UController::getController())
        controller->destroyTimer(running);
    else
        UTimer::releaseTimer(running);
}

int32 USTimer::setProperty(int8 id, const FTaggedValue& value) {
    if (id == kPeriod)
        setPeriod(value);
    else if (id == kOnTimer)
        onTimer = value.getFunction();
    return 0;
}

int32 USTimer::getProperty(int8 id, FTaggedValue& out) {
    if (id == kPeriod) {
        out.adopt(FTaggedValue(int64(period)));
    } else if (id == kOnTimer) {
        out.adopt(FTaggedValue::function(onTimer));
    }
    return 0;
}

int32 USTimer::invokeMethod(int8 id, const FScriptArgs& args, FTaggedValue& result) {
    switch (id) {
    case kStart:
        result.adopt(FTaggedValue(int64(1)));
        // A running timer answers 1 as well and gets no second UTimer, which would leave the first
        // one without an owner.
        if (timer) return 0;
        if (onTimer) {
            if (UController* controller = UController::getController())
                timer = controller->createTimer(this, 0, period);
        } else {
            if (IScriptEngineContext* engine = context ? context->getEngineContext() : args.engine)
                engine->raiseError("Timer::onTimer not assigned!", 0);
            result.adopt(FTaggedValue(int64(0)));
        }
        return 0;
    case kKill:
        result.adopt(FTaggedValue(int64(1)));
        stop();
        return 0;
    default:
        return FScriptObject::invokeMethod(id, args, result);
    }
}

int32 USTimer::notify(FMessage* message) {
    if (!message || !message->hasName("Timer")) return FScriptObject::notify(message);
    IScriptEngineContext* engine = context ? context->getEngineContext() : nullptr;
    if (!engine || !onTimer) return 1;
    // The function may drop the script's last reference to this timer.
    addRef();
    FTaggedValue result;
    const FScriptArgs none{0, nullptr, engine};
    const bool called = engine->callFunction(0, onTimer, none, result) == kResultOk;
    // A float does not count as an integer, so a function returning 1.0 ends the timer just as 0,
    // no result or a failed call does.
    if (!called || (result.getType() & 0xF) != FTaggedValue::kInteger || result.getInt() == 0) stop();
    result.clear();
    // This may be the last reference, so no member may be used after it.
    release();
    return 1;
}
