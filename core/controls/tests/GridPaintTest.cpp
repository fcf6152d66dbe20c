#include "core/controls/tests/GridFixture.h"

#include "core/model/CoDuty.h"
#include "platform/graphics/SysColors.h"

using namespace gridtest;

TEST_F(GridTest, Picture)
{
    makeItemGrid({u"日勤帯", u"夜勤帯", u"研修", u"管理", u"外来"});
    SetFocus(grid);
    send(GRM_SETCURROW, 1, 1);
    const QImage shot = uitest::screenImage(*spy);
    shot.save("/tmp/gridshots/first.png");
}
