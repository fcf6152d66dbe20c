#pragma once
// The margin dialog of the built-in papers: the four margins in whole millimetres, never below
// the printer's unprintable border; cancelling after typing asks before the edits are lost.
#include "platform/graphics/Geometry.h"
#include "platform/windows/Window.h"

#include <QString>

class CoScheduleInterface;

namespace totalsdlg {
template <class D>
plat::INT_PTR dialogProcOf(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
}

class PaperMarginDlg
{
  public:
    enum : int { IDD = 282, IDC_TOP = 1071, IDC_LEFT = 1072, IDC_RIGHT = 1073, IDC_BOTTOM = 1074 };
    static constexpr char16_t kCancelQuestion[] = u"設定が変更されましたが保存せずに終了しますか？";

    // Margins in hundredths of a millimetre.
    PaperMarginDlg(CoScheduleInterface* service, const QString& title, const plat::RECT& margins,
                   const plat::RECT& minimum);

    // IDOK or IDCANCEL; -1 when the dialog could not be made. Without a parent it is modal over
    // the window the user works in.
    plat::INT_PTR DoModal(plat::HWND parent);
    const plat::RECT& margins() const { return m_margins; }
    // After OK: whether the user typed into any field.
    bool changed() const { return m_changed; }

    plat::HWND m_dlg = nullptr;
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);

  private:
    template <class D>
    friend plat::INT_PTR totalsdlg::dialogProcOf(plat::HWND, plat::UINT, plat::WPARAM, plat::LPARAM);
    void init();
    void ok();
    void cancel();
    bool anyModified() const;

    CoScheduleInterface* m_service;
    QString m_title;
    plat::RECT m_margins;
    plat::RECT m_minimum;
    bool m_changed = false;
};
