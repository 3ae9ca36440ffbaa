/*
 * Passes each controller call on to a list of members, and the meaning of their answers decides
 * how far it travels. Questions stop at the first member with a decisive answer, while
 * templateCreated reaches every entry. All the forwarding except getObject runs through
 * visitMembers, whose visitor returns true to stop.
 */
#include "framework/ui/application/UMultiController.h"

namespace {

// Calls visit on each member in list order until it answers true.
template <class Visit> bool visitMembers(CmTLinkedList<IController*>& members, Visit visit) {
    // The count is read once, so a visit must not remove entries from the list.
    const int32 count = members.getCount();
    for (int32 i = 0; i < count; i++)
        if (visit(members.at(i))) return true;
    return false;
}

} // namespace

// The shared flag has to be set before addController runs, because that call reads it to decide
// whether to take a reference.
UMultiController::UMultiController(IController* first, bool shared) : shared(shared) {
    addController(first);
}

UMultiController::~UMultiController() {
    if (shared)
        visitMembers(members, [](IController* member) {
            // Gives back one reference per entry, so a controller added twice is released twice.
            member->release();
            return false;
        });
    members.removeAll();
}

void UMultiController::addController(IController* controller) {
    if (!controller) return;
    // A failed add takes no reference, which keeps references and entries equal in number.
    if (!members.add(controller)) return;
    if (shared) controller->addRef();
}

void UMultiController::removeController(IController* controller) {
    const int32 count = members.getCount();
    for (int32 i = 0; i < count; i++) {
        if (members.at(i) != controller) continue;
        // The entry goes first, so the list holds no dead pointer if the release deletes the
        // controller.
        members.removeAt(i);
        if (shared) controller->release();
        return;
    }
}

uint32 UMultiController::release() {
    if (--refCount > 0) return uint32(refCount);
    delete this;
    return 0;
}

template <class Result, class Ask> Result* UMultiController::firstOf(Ask ask) {
    Result* result = nullptr;
    visitMembers(members, [&](IController* member) { return (result = ask(member)) != nullptr; });
    return result;
}

CmObject* UMultiController::getObject() {
    // Asks the first entry alone, even if it answers null.
    return members.isEmpty() ? nullptr : members.at(0)->getObject();
}

int32 UMultiController::notify(FMessage* message) {
    int32 result = 0;
    visitMembers(members, [&](IController* member) { return (result = member->notify(message)) != 0; });
    return result;
}

CmObject* UMultiController::getValue(const char* name) {
    return firstOf<CmObject>([name](IController* member) { return member->getValue(name); });
}

bool UMultiController::checkCondition(const char* name) {
    return visitMembers(members, [name](IController* member) { return member->checkCondition(name); });
}

IController* UMultiController::getController(const char* name) {
    return firstOf<IController>([name](IController* member) { return member->getController(name); });
}

UView* UMultiController::createView(FViewNode* description, UIDescription* skin) {
    return firstOf<UView>([&](IController* member) { return member->createView(description, skin); });
}

UView* UMultiController::viewCreated(UView* view, FViewNode* description) {
    UView* result = view;
    // Every member is given the original view; the first replacement ends the walk.
    visitMembers(members,
                 [&](IController* member) { return (result = member->viewCreated(view, description)) != view; });
    return result;
}

void UMultiController::templateCreated(UView* root, FViewNode* description) {
    visitMembers(members, [&](IController* member) {
        member->templateCreated(root, description);
        return false;
    });
}
