#include "framework/ui/skin/FTagNode.h"

#include <gtest/gtest.h>
