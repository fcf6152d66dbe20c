// The condition window's menus are drawn by the program as the roster window's are: light
// picture column, the window's own toolbar pictures beside their commands; checked at key pixels.
#include "ConditionWindowFixture.h"

#include "app/conditions/ConditionFrame.h"
#include "app/menus/tests/MenuPictureCheck.h"

namespace condwintest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace conditionmenutest {
namespace {

TEST_F(ConditionTest, TheWindowsMenusShowItsToolbarsPictures)
{
    startWithWard();
    ASSERT_NO_FATAL_FAILURE(openWindow());
    ASSERT_TRUE(CoMenuDrawer::IsAttached(condFrame()->hwnd()));
    menutest::expectToolbarPictures(condFrame()->menuBar(), condFrame()->toolBar()->barWindow());
}

} // namespace
} // namespace conditionmenutest
} // namespace condwintest
