#include "framework/edit/GDocument.h"

CM_IMPLEMENT_ABSTRACT_CLASS(GDocument, CmObject, 0)
