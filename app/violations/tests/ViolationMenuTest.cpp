// The violation window's menus are drawn by the program as the roster window's are: light
// picture column, the window's own toolbar pictures beside their commands; checked at key pixels.
#include "ViolationWindowFixture.h"

#include "app/menus/tests/MenuPictureCheck.h"

namespace violtest {
// A namespace of its own: the test files of an area compile together as one unit.
namespace violationmenutest {
namespace {

TEST_F(ViolationWindowTest, TheWindowsMenusShowItsToolbarsPictures)
{
    ASSERT_NO_FATAL_FAILURE(openByF7());
    ASSERT_TRUE(CoMenuDrawer::IsAttached(vframe()->hwnd()));
    menutest::expectToolbarPictures(vframe()->menuBar(), vframe()->toolBar()->barWindow());
}

} // namespace
} // namespace violationmenutest
} // namespace violtest
