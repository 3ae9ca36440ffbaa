/*
 * Checks the services view when no service components exist: the manager then hands back a null
 * view, while a definition created directly still builds its eight columns from zero rows.
 */
#include "framework/foundation/FServiceManager.h"
#include "framework/ui/controls/UColumnList.h"
#include "framework/ui/views/UServicesMatrixDef.h"

#include <gtest/gtest.h>

TEST(UServicesMatrixDefTest, WithoutServiceComponentsThereIsNoListAndEmptyColumnsAreNarrow) {
    FServiceManager* manager = FServiceManager::getInstance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->createServicesView(URect(0, 0, 300, 200)), nullptr);
    auto* def = new UServicesMatrixDef;
    EXPECT_EQ(def->countRows(), 0);
    // Row 0 is already past the end here, and asking for it gives an empty text.
    EXPECT_EQ(def->cellText(UServicesMatrixDef::kName, 0), "");
    UColumnList* columns = def->makeColumns();
    ASSERT_EQ(columns->getCount(), 8);
    EXPECT_STREQ(columns->getColumn(5)->title.str(), "Website");
    EXPECT_GT(columns->getColumn(0)->width, 8) << "the switch column fits its title";
    EXPECT_EQ(columns->getColumn(1)->width, 0) << "no rows: no width";
    columns->release();
    def->release();
}
