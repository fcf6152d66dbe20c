#pragma once
// A shared control in a parent that logs its reports, the ward in memory standing in for the
// service, a Japanese font, and the pixel and text checks of the picture the screen shows.
//
//     class DutyStripTest : public ctltest::ControlTest {};
//     HWND strip = makeControl(kDutyListClassName, {10, 10, 200, 100});
//     EXPECT_EQ(spy->reports(), changed());
#include "core/controls/ControlClass.h"
#include "core/controls/ControlReports.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/Paint.h"
#include "platform/system/Beep.h"
#include "platform/windows/Input.h"
#include "platform/windows/Timer.h"
#include "testing/FakeWard.h"
#include "testing/UiTest.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>
#include <vector>

namespace ctltest {

using namespace plat;
using Reports = std::vector<uitest::Report>;

class ControlTest : public ::testing::Test
{
  protected:
    static constexpr int kId = 61;

    void SetUp() override
    {
        testClock();
        ReleaseCapture();
        SetFocus(nullptr);
        uitest::mouseExit();
        clearBeeps();
        ctl::setControlService(&ward);
        spy = std::make_unique<uitest::ParentSpy>(420, 320);
    }
    void TearDown() override
    {
        for (HWND w : made)
            if (IsWindow(w))
                DestroyWindow(w);
        spy.reset();
        ctl::setControlService(nullptr);
    }

    // A visible child of the spy with the Japanese font.
    HWND makeControl(const char16_t* className, RECT r, DWORD style = WS_TABSTOP, int id = kId)
    {
        HWND w = CreateWindowEx(0, className, u"", WS_CHILD | WS_VISIBLE | style, r.left, r.top, rectWidth(r),
                                rectHeight(r), *spy, idAsMenu(UINT_PTR(id)), nullptr, nullptr);
        if (w) {
            SendMessage(w, WM_SETFONT, reinterpret_cast<WPARAM>(&font), TRUE);
            made.push_back(w);
        }
        return w;
    }

    static Reports changed(int times = 1, int id = kId)
    {
        return Reports(std::size_t(times), uitest::notify(UINT_PTR(id), CTLN_CHANGED));
    }

    QImage screen() const { return uitest::screenImage(*spy); }
    // A pixel of the screen's picture at client coordinates of `w`.
    COLORREF pixelAt(const QImage& image, HWND w, int x, int y) const
    {
        POINT p{x, y};
        ClientToScreen(w, &p);
        RECT top{};
        GetWindowRect(*spy, &top);
        return fromQRgb(image.pixel(p.x - top.left, p.y - top.top));
    }
    // How many pixels inside r (client coordinates of `w`) are text of colour `ink`.
    int inkPixels(const QImage& image, HWND w, const RECT& r, COLORREF ink, COLORREF background) const
    {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (uitest::isInk(toQRgb(pixelAt(image, w, x, y)), toQRgb(ink), toQRgb(background)))
                    ++n;
        return n;
    }
    // Whether the screen shows inside r exactly `text` drawn in the test font and `ink` over
    // `background` with the format, `indent` pixels in from the left.
    bool showsText(const QImage& image, HWND w, RECT r, const QString& text, COLORREF ink,
                   COLORREF background, int indent = 0,
                   UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX) const
    {
        Bitmap expected(rectWidth(r), rectHeight(r));
        Dc dc;
        dc.selectBitmap(expected);
        RECT box{0, 0, rectWidth(r), rectHeight(r)};
        dc.fillRect(box, background);
        dc.selectFont(font);
        dc.setBkMode(TRANSPARENT);
        dc.setTextColor(ink);
        box.left += indent;
        dc.drawText(text, &box, format);
        for (int y = 0; y < rectHeight(r); ++y)
            for (int x = 0; x < rectWidth(r); ++x)
                if (pixelAt(image, w, r.left + x, r.top + y) != expected.pixel(x, y))
                    return false;
        return true;
    }

    vtest::FakeWard ward;
    Font font{makeLogFont(QStringLiteral("ＭＳ Ｐゴシック"), 12)};
    std::unique_ptr<uitest::ParentSpy> spy;
    std::vector<HWND> made;
};

} // namespace ctltest
