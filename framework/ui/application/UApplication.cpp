#include "framework/ui/application/UApplication.h"

UApplication* UApplication::global = nullptr;

UApplication::UApplication() {
    global = this;
}

UApplication::UApplication(int32 controllerMode, const char* name, int32 flags)
    : controllerMode(controllerMode), name(name ? name : ""), flags(flags) {
    global = this;
}

UApplication::~UApplication() {
    if (global == this) global = nullptr;
}
