#include "framework/ui/application/UApplication.h"

UApplication* UApplication::global = nullptr;

UApplication::UApplication() {
    global = this;
}

UApplication::~UApplication() {
    if (global == this) global = nullptr;
}
