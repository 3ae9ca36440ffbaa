#include "platform/PlatLazyCalls.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

// CTest runs each test in a process of its own, so the calls here are their libraries' first: they
// go through the binding stub, which must hand on every argument register untouched.
TEST(PlatLazyCallsTest, AFirstCallBindsItsLibraryAndKeepsItsArguments) {
    cairo_matrix_t m{};
    cairo_matrix_init(&m, 1.5, -2.25, 3.125, 4.0, 5.5, -6.75);
    EXPECT_TRUE(plat::isLazyLibraryLoaded(plat::kCairoLibrary));
    EXPECT_EQ(m.xx, 1.5);
    EXPECT_EQ(m.yx, -2.25);
    EXPECT_EQ(m.xy, 3.125);
    EXPECT_EQ(m.yy, 4.0);
    EXPECT_EQ(m.x0, 5.5);
    EXPECT_EQ(m.y0, -6.75);
    // A variadic call: the stub keeps the count of vector registers in %al as well.
    FcObjectSet* set = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_FILE, static_cast<char*>(nullptr));
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->nobject, 3);
    FcObjectSetDestroy(set);
}

TEST(PlatLazyCallsTest, OnlyTheListedLibrariesLoad) {
    EXPECT_TRUE(plat::loadLazyLibrary(plat::kSqliteLibrary));
    EXPECT_TRUE(plat::isLazyLibraryLoaded(plat::kSqliteLibrary));
    EXPECT_FALSE(plat::loadLazyLibrary("libz.so.1"));
    EXPECT_FALSE(plat::isLazyLibraryLoaded("libz.so.1"));
}
