// The duty palette keeps its place beside the roster window under a real window manager, with the
// user's own mouse and keys, however the window changes its place or size: maximised and restored
// by its caption's buttons or by the window manager's menu, minimised and brought back, ended
// maximised and started again, moved and sized by the window manager. Runs on a virtual X display
// with openbox.
#include "RosterScreenFixture.h"

#include "app/roster/CoDutyList.h"
#include "app/roster/Options.h"

#include <QProcess>
#include <QRegularExpression>

#include <set>
#include <string>
#include <vector>

using namespace plat;
using namespace rosterscreen;
using realinput::waitFor;
using realinput::xdotool;

namespace {

QRect qrect(const RECT& r)
{
    return QRect(r.left, r.top, rectWidth(r), rectHeight(r));
}

QRect windowRect(HWND hwnd)
{
    RECT r{};
    GetWindowRect(hwnd, &r);
    return qrect(r);
}

QRect workArea()
{
    RECT r{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
    return qrect(r);
}

// Where the X server has the window now, as the screen shows it.
QRect onScreen(HWND hwnd)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), {"getwindowgeometry", QString::number(realinput::xid(hwnd))});
    if (!tool.waitForFinished(20000))
        tool.kill();
    const QString out = QString::fromLatin1(tool.readAllStandardOutput());
    const QRegularExpressionMatch at =
        QRegularExpression(QStringLiteral("Position: (-?\\d+),(-?\\d+)")).match(out);
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("Geometry: (\\d+)x(\\d+)")).match(out);
    if (!at.hasMatch() || !size.hasMatch())
        return {};
    return QRect(at.captured(1).toInt(), at.captured(2).toInt(), size.captured(1).toInt(),
                 size.captured(2).toInt());
}

// The program's rectangle of the window is the one the screen shows.
bool settled(HWND hwnd)
{
    return windowRect(hwnd) == onScreen(hwnd);
}

// The windows shown on the root window, the window manager's menu among them while it is open.
std::set<QString> shownOnRoot()
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--maxdepth", "1", "--name", ""});
    if (!tool.waitForFinished(20000))
        tool.kill();
    const QStringList ids =
        QString::fromLatin1(tool.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    return {ids.begin(), ids.end()};
}

// A drag with a button held from `from` by `by`, in steps, with the keys `held` pressed (as
// openbox's own bindings take them: "alt" and button 1 move a window, button 3 sizes it).
void dragWith(const char* held, const char* button, QPoint from, QPoint by)
{
    realinput::moveTo(from);
    xdotool({"keydown", held, "mousedown", button});
    for (int n = 1; n <= 8; ++n) {
        const QPoint p = from + by * n / 8;
        xdotool({"mousemove", QString::number(p.x()), QString::number(p.y()), "sleep", "0.05"});
    }
    xdotool({"mouseup", button, "keyup", held});
}

enum class Side { Right, Left };

enum class Step {
    MaximiseByButton,
    MaximiseByManager,
    RestoreByButton,
    RestoreByManager,
    MinimiseAndBringBack,
    EndAndStartAgain,
    MoveByManager,
    SizeByManager,
};

struct FollowCase
{
    const char* name;
    const char* what;
    Side side; // where the user puts the palette
    std::vector<Step> steps;
};

const FollowCase kFollowCases[] = {
    {"ByCaptionButton",
     "maximised and restored by its caption's button",
     Side::Right,
     {Step::MaximiseByButton, Step::RestoreByButton}},
    {"ByManagerMenu",
     "maximised and restored by the window manager's menu",
     Side::Left,
     {Step::MaximiseByManager, Step::RestoreByManager}},
    {"ByManagerRestoredByButton",
     "maximised by the window manager, restored by the caption's button",
     Side::Right,
     {Step::MaximiseByManager, Step::RestoreByButton}},
    {"MinimisedWhileMaximised",
     "maximised by its caption's button, minimised and brought back, restored",
     Side::Right,
     {Step::MaximiseByButton, Step::MinimiseAndBringBack, Step::RestoreByButton}},
    {"MinimisedWhileMaximisedByManager",
     "maximised by the window manager, minimised and brought back, restored by it",
     Side::Left,
     {Step::MaximiseByManager, Step::MinimiseAndBringBack, Step::RestoreByManager}},
    {"Minimised", "minimised and brought back", Side::Left, {Step::MinimiseAndBringBack}},
    {"StartedMaximised",
     "ended maximised by its caption's button, started again, restored",
     Side::Right,
     {Step::MaximiseByButton, Step::EndAndStartAgain, Step::RestoreByButton}},
    {"StartedMaximisedByManager",
     "ended maximised by the window manager, started again, restored",
     Side::Left,
     {Step::MaximiseByManager, Step::EndAndStartAgain, Step::RestoreByButton}},
    {"MovedAndSized",
     "moved and sized by the window manager",
     Side::Right,
     {Step::MoveByManager, Step::SizeByManager}},
    {"MovedSizedMaximised",
     "moved and sized by the window manager, maximised and restored",
     Side::Left,
     {Step::MoveByManager, Step::SizeByManager, Step::MaximiseByManager, Step::RestoreByButton}},
};

class PaletteBesideTheRoster : public RosterScreenTest, public ::testing::WithParamInterface<FollowCase>
{
  protected:
    HWND main() const { return frame()->hwnd(); }
    HWND palette() const { return app->m_pDutyList->hwnd(); }

    // The roster window at `normal` with the palette put beside it, on `side`, by the user
    // moving it with the window manager.
    void prepare(const QRect& normal, Side side)
    {
        ASSERT_NO_FATAL_FAILURE(placeAt(normal));
        ASSERT_TRUE(waitFor([&] { return realinput::shown(palette()) && settled(palette()); }));
        const QRect before = windowRect(palette());
        const QPoint to = side == Side::Right
                              ? QPoint(normal.right() + 1 + 20, normal.top() + 30)
                              : QPoint(normal.left() - before.width() - 20, normal.top() + 60);
        dragWith("alt", "1", before.center(), to - before.topLeft());
        ASSERT_TRUE(waitFor([&] { return windowRect(palette()) != before && settled(palette()); }))
            << "the window manager did not move the palette from " << describe(before);
        const QRect p = windowRect(palette());
        anchor = side == Side::Right ? QPoint(p.left() - (normal.right() + 1), p.top() - normal.top())
                                     : QPoint(p.left() - normal.left(), p.top() - normal.top());
        this->side = side;
    }
    // Where the palette stands beside the roster window at `r`, restored.
    QRect beside(const QRect& r) const
    {
        const QSize size = windowRect(palette()).size();
        const int x = side == Side::Right ? r.right() + 1 + anchor.x() : r.left() + anchor.x();
        return QRect(QPoint(x, r.top() + anchor.y()), size);
    }
    // The window manager's menu of the roster window, opened with its keys, and its entry with the
    // mnemonic `key`.
    void chooseFromManagerMenu(const char* key)
    {
        // The user works in the roster.
        const QRect sheet = windowRect(view()->hwnd());
        realinput::clickAt(sheet.topLeft() + QPoint(150, 150));
        ASSERT_TRUE(waitFor([&] { return realinput::hasKeyboard(main()); }));
        const std::set<QString> before = shownOnRoot();
        xdotool({"key", "alt+space"});
        ASSERT_TRUE(waitFor([&] {
            const std::set<QString> now = shownOnRoot();
            return std::any_of(now.begin(), now.end(),
                               [&](const QString& id) { return !before.contains(id); });
        })) << "the window manager's menu did not open";
        xdotool({"key", key});
    }
    void clickCaptionBox(LRESULT part)
    {
        SetActiveWindow(main());
        const QRect box = captionBox(main(), part);
        ASSERT_FALSE(box.isEmpty()) << "the caption has no such box";
        realinput::clickAt(box.center());
    }
    void take(Step step)
    {
        switch (step) {
        case Step::MaximiseByButton:
        case Step::RestoreByButton:
            // One button maximises and restores.
            ASSERT_NO_FATAL_FAILURE(clickCaptionBox(HTMAXBUTTON));
            break;
        case Step::MaximiseByManager:
        case Step::RestoreByManager:
            ASSERT_NO_FATAL_FAILURE(chooseFromManagerMenu(step == Step::MaximiseByManager ? "x" : "e"));
            break;
        case Step::MinimiseAndBringBack:
            ASSERT_NO_FATAL_FAILURE(clickCaptionBox(HTMINBUTTON));
            ASSERT_TRUE(waitFor([&] { return IsIconic(main()) && !realinput::shown(main()); }));
            // As a click on its entry in the task bar asks.
            xdotool({"windowactivate", QString::number(realinput::xid(main()))});
            ASSERT_TRUE(waitFor([&] { return !IsIconic(main()) && realinput::shown(palette()); }));
            break;
        case Step::EndAndStartAgain:
            // As by its close button.
            SendMessage(main(), WM_CLOSE, 0, 0);
            ASSERT_EQ(frame(), nullptr);
            finish();
            ASSERT_TRUE(start());
            app->runIdle();
            ASSERT_TRUE(waitFor([&] { return realinput::shown(main()) && realinput::shown(palette()); }));
            break;
        case Step::MoveByManager: {
            const QRect r = windowRect(main());
            dragWith("alt", "1", r.center(), QPoint(60, 40));
            ASSERT_TRUE(waitFor([&] {
                return windowRect(main()).topLeft() != r.topLeft() && settled(main());
            })) << "the window manager did not move the roster window";
            break;
        }
        case Step::SizeByManager: {
            // Held in the lower right quarter, the window manager moves that corner.
            const QRect r = windowRect(main());
            dragWith("alt", "3", r.center() + QPoint(r.width() / 4, r.height() / 4), QPoint(-80, -50));
            ASSERT_TRUE(waitFor([&] { return windowRect(main()).size() != r.size() && settled(main()); }))
                << "the window manager did not size the roster window";
            break;
        }
        }
    }

    Side side = Side::Right;
    QPoint anchor; // the palette's corner from the roster window's top-left or top-right corner
};

TEST_P(PaletteBesideTheRoster, ThePaletteFollowsTheRosterWindowAndReturnsBesideIt)
{
    const FollowCase& c = GetParam();
    SCOPED_TRACE(c.what);
    const QRect work = workArea();
    // Room on both sides of the window for the palette.
    const QRect normal(work.left() + 260, work.top() + 80, 700, 560);
    ASSERT_NO_FATAL_FAILURE(prepare(normal, c.side));
    bool maximised = false;
    QRect restored = normal; // where the window returns when it is restored
    for (std::size_t n = 0; n < c.steps.size(); ++n) {
        const Step step = c.steps[n];
        SCOPED_TRACE("step " + std::to_string(n + 1));
        ASSERT_NO_FATAL_FAILURE(take(step));
        if (step == Step::MaximiseByButton || step == Step::MaximiseByManager)
            maximised = true;
        else if (step == Step::RestoreByButton || step == Step::RestoreByManager)
            maximised = false;
        if (maximised) {
            ASSERT_TRUE(waitFor([&] { return maximisedOnScreen(main()) && settled(main()); }))
                << "the roster window is not maximised";
            if (step == Step::EndAndStartAgain) {
                // What the ward keeps is the place beside the restored window.
                const Options& o = *doc()->m_pOptions;
                EXPECT_EQ(describe(QRect(o.DutyXPos, o.DutyYPos, o.DutyWidth, o.DutyHeight)),
                          describe(beside(restored)));
            }
            // Whole on the screen, at the edge on its side, clear of the caption.
            const bool held = waitFor([&] {
                const QRect p = windowRect(palette());
                return settled(palette()) && work.contains(p) &&
                       (side == Side::Right ? p.right() == work.right() : p.left() == work.left()) &&
                       !rostertest::coversTheCaption(main(),
                                                     RECT{p.left(), p.top(), p.right() + 1, p.bottom() + 1});
            });
            if (!held)
                keepScreen(QStringLiteral("palette_maximised_") + QString::fromLatin1(c.name));
            EXPECT_TRUE(held) << "over the maximised window the palette stands at "
                              << describe(windowRect(palette()));
            continue;
        }
        ASSERT_TRUE(waitFor([&] {
            return !IsZoomed(main()) && !windowWidget(main())->isMaximized() && settled(main());
        })) << "the roster window was not restored";
        if (step == Step::RestoreByButton || step == Step::RestoreByManager) {
            EXPECT_EQ(describe(windowRect(main())), describe(restored));
        }
        restored = windowRect(main());
        const QRect want = beside(restored);
        const bool besideIt = waitFor([&] { return windowRect(palette()) == want && settled(palette()); });
        if (!besideIt)
            keepScreen(QStringLiteral("palette_beside_") + QString::fromLatin1(c.name));
        EXPECT_TRUE(besideIt) << "beside the roster window at " << describe(windowRect(main()))
                              << " the palette stands at " << describe(windowRect(palette())) << ", not at "
                              << describe(want);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, PaletteBesideTheRoster, ::testing::ValuesIn(kFollowCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
