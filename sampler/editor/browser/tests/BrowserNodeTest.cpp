#include "sampler/editor/browser/BrowserNode.h"
#include <gtest/gtest.h>
TEST(BrowserNode, Placeholder) {}
