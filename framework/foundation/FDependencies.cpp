#include "framework/foundation/FDependencies.h"

FDependencies* FDependencies::instance = nullptr;
