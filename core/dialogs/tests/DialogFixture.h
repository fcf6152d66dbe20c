#pragma once
// What the dialog tests share: a service with its data folder and the shared controls, a modal
// run driven by a script, the dialog's picture kept as an artefact, and the check that every
// label of a dialog shows whole inside it.
#include "core/controls/CoErrorInfo.h"
#include "core/controls/ControlClass.h"
#include "core/controls/ControlRegistry.h"
#include "core/interfaces/CoGridProtocol.h"
#include "core/service/tests/WardFixture.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/Edit.h"
#include "platform/dialogs/Dialog.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"
#include "platform/windows/WindowObject.h"
#include "testing/HeaderFit.h"
#include "testing/UiScript.h"
#include "testing/UiTest.h"

#include <QDir>
#include <QImage>

#include <tuple>

namespace dtest {

using namespace plat;

// Where the pictures go: $VANTOR_SHOTS, else build/artefacts beside the test program.
inline void keepPicture(const QImage& shot, const QString& name)
{
    QByteArray folder = qgetenv("VANTOR_SHOTS");
    QString path = folder.isEmpty() ? QStringLiteral(VANTOR_ARTEFACTS) : QString::fromLocal8Bit(folder);
    QDir().mkpath(path);
    shot.save(QDir(path).filePath(name + QStringLiteral(".png")));
}

// The visible labels, buttons, boxes and list column headers whose text does not fit their
// rectangle, or that stand outside the dialog's client area, as "text: why".
inline std::vector<QString> clippedLabels(HWND dialog)
{
    std::vector<QString> out = uitest::cutHeaders(dialog);
    RECT client{};
    GetClientRect(dialog, &client);
    EnumChildWindows(dialog, [&](HWND control) {
        if (!IsWindowVisible(control) || GetParent(control) != dialog)
            return TRUE;
        RECT r{};
        GetWindowRect(control, &r);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        MapWindowPoints(nullptr, dialog, corners, 2);
        QString text = windowText(control);
        if (corners[0].x < 0 || corners[0].y < 0 || corners[1].x > client.right ||
            corners[1].y > client.bottom)
            out.push_back(text + QStringLiteral(": outside the dialog"));
        const QString cls = className(control).toLower();
        if (text.isEmpty() || (cls != QStringLiteral("static") && cls != QStringLiteral("button")))
            return TRUE;
        text.remove(u'&');
        WindowDc dc(control);
        auto* font = reinterpret_cast<HFONT>(SendMessage(control, WM_GETFONT));
        if (font)
            dc.dc()->selectFont(*font);
        const SIZE extent = dc.dc()->textExtent(text);
        int room = r.right - r.left;
        const DWORD kind = DWORD(GetWindowLongPtr(control, GWL_STYLE)) & BS_TYPEMASK;
        if (cls == QStringLiteral("button")) {
            if (kind == BS_GROUPBOX)
                room -= 16;
            else if (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX || kind == BS_AUTORADIOBUTTON ||
                     kind == BS_RADIOBUTTON || kind == BS_AUTO3STATE || kind == BS_3STATE)
                room -= 17; // the box and the gap after it
            else
                room -= 6;
        }
        if (extent.cx > room)
            out.push_back(text + QStringLiteral(": %1 pixels wide in %2").arg(extent.cx).arg(room));
        if (extent.cy > r.bottom - r.top && kind != BS_GROUPBOX)
            out.push_back(text +
                          QStringLiteral(": %1 pixels high in %2").arg(extent.cy).arg(r.bottom - r.top));
        return TRUE;
    });
    return out;
}

// The pixel of the dialog's picture at a point of one of its controls.
inline COLORREF pixelOf(const QImage& shot, HWND dialog, HWND control, POINT p)
{
    ClientToScreen(control, &p);
    RECT w{};
    GetWindowRect(dialog, &w);
    return fromQRgb(shot.pixel(p.x - w.left, p.y - w.top));
}

// The texts of the balloons the dialog's information control has out: those on the screen and
// those waiting for their turn. Balloons on the screen never lie on one another.
inline std::vector<QString> balloonTexts(HWND dialog, int infoId)
{
    std::vector<QString> out;
    auto* object = windowObjectOf<CoErrorInfo>(GetDlgItem(dialog, infoId));
    if (object) {
        for (HWND b : object->balloonsOut())
            out.push_back(windowText(b));
        std::vector<RECT> onScreen;
        for (HWND b : object->balloons()) {
            if (!IsWindowVisible(b))
                continue;
            RECT r{}, common{};
            GetWindowRect(b, &r);
            for (const RECT& other : onScreen)
                if (IntersectRect(&common, &r, &other))
                    ADD_FAILURE() << "balloons on the screen lie on one another: "
                                  << windowText(b).toStdString();
            onScreen.push_back(r);
        }
    }
    return out;
}

// The controls of the dialog, other than the one reported at (`reported`), that a balloon on the
// screen covers, by their text or class: a balloon leaves its neighbours in sight.
inline std::vector<QString> coveredByBalloons(HWND dialog, int infoId, int reported)
{
    std::vector<QString> out;
    auto* object = windowObjectOf<CoErrorInfo>(GetDlgItem(dialog, infoId));
    if (!object)
        return out;
    for (HWND b : object->balloons()) {
        if (!IsWindowVisible(b))
            continue;
        RECT r{};
        GetWindowRect(b, &r);
        EnumChildWindows(dialog, [&](HWND control) {
            RECT c{}, common{};
            if (GetParent(control) == dialog && control != GetDlgItem(dialog, reported) &&
                IsWindowVisible(control) && GetWindowRect(control, &c) && IntersectRect(&common, &r, &c))
                out.push_back(windowText(control).isEmpty() ? className(control) : windowText(control));
            return TRUE;
        });
    }
    return out;
}

// A grid cell's text as the grid asks the dialog for it when it paints; empty for none.
inline QString gridCell(HWND dialog, int gridId, int row, int column)
{
    HWND grid = GetDlgItem(dialog, gridId);
    CoGridNotify nm;
    nm.hdr = {grid, UINT_PTR(gridId), GRN_GETCELLVALUE};
    nm.Row = row;
    nm.Column = column;
    nm.Item = reinterpret_cast<CoItem*>(SendMessage(grid, GRM_GETROWITEM, WPARAM(row)));
    // As the grid draws it: a column that reads its rows' items itself asks nobody.
    CoGridColumn rec;
    if (nm.Item && SendMessage(grid, GRM_GETCOLUMN, WPARAM(column), reinterpret_cast<LPARAM>(&rec)) &&
        rec.GetValue && (rec.Flags & GRCF_KINDMASK) != GRCF_IMAGE) {
        const LRESULT v = rec.GetValue(nm.Item);
        return v > 0xFFFF ? QString::fromUtf16(reinterpret_cast<const char16_t*>(v)) : QString();
    }
    SendMessage(dialog, WM_NOTIFY, WPARAM(gridId), reinterpret_cast<LPARAM>(&nm));
    return nm.Result > 0xFFFF ? QString::fromUtf16(reinterpret_cast<const char16_t*>(nm.Result)) : QString();
}

// A grid's rows as the user reads them, cell by cell.
inline std::vector<std::vector<QString>> gridRows(HWND dialog, int gridId)
{
    HWND grid = GetDlgItem(dialog, gridId);
    std::vector<std::vector<QString>> rows;
    const int columns = int(SendMessage(grid, GRM_GETCOLUMNCOUNT));
    for (int r = 0; r < int(SendMessage(grid, GRM_GETROWCOUNT)); ++r) {
        std::vector<QString> row;
        for (int c = 0; c < columns; ++c)
            row.push_back(gridCell(dialog, gridId, r, c));
        rows.push_back(row);
    }
    return rows;
}

// The text of a list's chosen entry; empty when none is chosen.
inline QString selectedText(HWND dialog, int id)
{
    HWND list = GetDlgItem(dialog, id);
    const LRESULT at = SendMessage(list, CB_GETCURSEL);
    if (at < 0)
        return QString();
    char16_t buffer[256] = {};
    if (SendMessage(list, CB_GETLBTEXTLEN, WPARAM(at)) >= 255)
        return QString();
    SendMessage(list, CB_GETLBTEXT, WPARAM(at), reinterpret_cast<LPARAM>(buffer));
    return QString::fromUtf16(buffer);
}

// A service that notes the help it is asked for is the real one: help reaches its owner window.
class DialogTest : public vtest::WardTest
{
  protected:
    void SetUp() override
    {
        WardTest::SetUp();
        testClock();
        ReleaseCapture();
        ctl::registerSharedControls(service.get());
        service->SetOwnerWindow(owner);
        owner.other = [this](UINT msg, WPARAM, LPARAM lParam, LRESULT& result) {
            if (msg != WM_HELP)
                return false;
            const auto* help = reinterpret_cast<const HELPINFO*>(lParam);
            helps.emplace_back(help->iContextType, help->iCtrlId, int(help->dwContextId));
            result = 1;
            return true;
        };
    }
    void TearDown() override
    {
        service->SetOwnerWindow(nullptr);
        ctl::setControlService(nullptr);
        WardTest::TearDown();
    }

    // Runs a dialog whose step does what the user does and must close it.
    template <class Dialog> INT_PTR run(Dialog& dialog, uitest::Step step)
    {
        uitest::ModalScript script;
        script.then(std::move(step));
        const INT_PTR result = dialog.DoModal(owner);
        EXPECT_EQ(script.dialogsSeen(), 1);
        return result;
    }

    static void clickItem(HWND dialog, int id) { uitest::click(GetDlgItem(dialog, id), 4, 4); }
    static QString itemTextOf(HWND dialog, int id) { return windowText(GetDlgItem(dialog, id)); }
    // Replaces a field's text as the user would: focus, select all, type.
    static void typeInto(HWND dialog, int id, const QString& text)
    {
        HWND field = GetDlgItem(dialog, id);
        SetFocus(field);
        SendMessage(field, EM_SETSEL, 0, -1);
        if (text.isEmpty())
            uitest::pressKey(VK_DELETE);
        else
            uitest::typeText(text);
    }

    uitest::ParentSpy owner{640, 480};
    std::vector<std::tuple<int, int, int>> helps;
};

} // namespace dtest
