/*
 * Sets up the violation window's frame. The constructor hands the toolbar, its pictures and
 * letters, the panes and the title to the list frame base, and onCreateBars prepares the level
 * panes once the status bar exists. levelPane turns a level into a pane id and then into an index
 * in the bar; the view uses it too when it writes the counts.
 */
#include "app/violations/ViolationFrame.h"

#include "app/autoschedule/CalcPictures.h"
#include "app/shell/Commands.h"
#include "app/shell/Mesk5App.h"
#include "app/violations/ViolationCommands.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"

using namespace plat;
using namespace violations;

namespace {

// Indexed by level, so the order has to stay that of levels 0 to 2.
constexpr UINT kLevelPaneIds[] = {ID_VIOL_LEVEL1_PANE, ID_VIOL_LEVEL2_PANE, ID_VIOL_LEVEL3_PANE};

// The condition settings button shows the roster window's picture of that command.
UINT violationRosterPicture(UINT command)
{
    return command == ID_VIOL_CONDITION_SETTINGS ? UINT(mesk5::ID_CONDITION_SETTINGS) : command;
}

} // namespace

CViolationFrame::CViolationFrame()
    : CListFrame({violationToolbar(), violationRosterPicture, violationCommandLetter, violationPanes(), 2,
                  &CMesk5App::m_pViolationFrame, kTitle})
{
}

CViolationFrame::~CViolationFrame() = default;

// Gives -1 when there is no status bar or the level lies outside 0 to 2.
int CViolationFrame::levelPane(int level) const
{
    StatusBar* status = statusBarControl();
    if (!status || level < 0 || level >= int(std::size(kLevelPaneIds)))
        return -1;
    return status->commandToIndex(kLevelPaneIds[level]);
}

bool CViolationFrame::onCreateBars()
{
    StatusBar* status = statusBarControl();
    int width = 0;
    {
        // The scope ends the use of the window's device context before the panes are changed.
        WindowDc dc(hwnd());
        if (!dc.dc())
            return false;
        // The sample has room for four digits before and four inside the parentheses, and 4 pixels
        // are added: a sample 70 pixels wide gives panes of 74.
        width = dc.dc()->textExtent(QString::fromUtf16(kPaneSample)).cx + 4;
    }
    for (int level = 0; level < int(std::size(kLevelPaneIds)); ++level) {
        const int index = levelPane(level);
        if (index < 0)
            return false;
        // A placeholder until the view writes its counts.
        status->setPaneText(index, QStringLiteral("1"));
        status->setPaneWidth(index, width);
        status->setPaneIcon(index, Icon(calcpictures::levelBitmap(level).image()));
    }
    return true;
}
