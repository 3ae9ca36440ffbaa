#include "framework/ui/application/UApplication.h"

UApplication::UApplication(int32 controllerMode, const char* name, int32 flags)
    : controllerMode(controllerMode), name(name ? name : ""), flags(flags) {}
