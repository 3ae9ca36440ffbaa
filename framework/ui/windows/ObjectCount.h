#pragma once

#include "framework/foundation/FTypes.h"

class FUnknown;

// The module-wide count of live interface objects, which tells a host whether the module can be
// unloaded. Safe from any thread.

// Adds one and answers the object.
FUnknown* incrementObjectCount(FUnknown* object);
void decrementObjectCount();
int32 getObjectCount();
