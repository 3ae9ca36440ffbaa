#include "framework/net/FUrlStream.h"

CM_IMPLEMENT_CLASS(FUrlStream, NStream, 0)
