#pragma once
// The results list "計算結果リスト": a resizable tool window listing every stored result of the
// engine with its counts, step and CPU time. Choosing a row shows that result in the
// automatic-scheduling window and previews it in the roster window; rows can be marked and the
// list cut to the marked ones; the shown result can be applied from here. Closing only hides it
// and brings the automatic-scheduling window back.
#include "platform/graphics/Gdi.h"
#include "platform/graphics/ImageList.h"
#include "platform/windows/Window.h"

#include <QString>

#include <array>
#include <vector>

class CoCalcDlg;
class CoEngine;

// One stored result as the list shows it.
struct CalcListRow
{
    int mark = 0; // the grid's row mark as last read
    int no = 0;   // result index + 1
    int break0 = 0, break1 = 0, break2 = 0;
    int step = 0;
    int time = 0; // milliseconds
};

class CoCalcListDlg
{
  public:
    enum : int { IDD = 268, IDC_GRID = 2086, IDC_TOOLBAR = 100 };
    enum : plat::UINT { CMD_MARKED = 101, CMD_ALL = 102, CMD_APPLY = 103, CMD_CLOSE = 104 };

    // Made hidden; the level pictures head the level columns.
    CoCalcListDlg(CoCalcDlg* calc, const std::array<plat::Bitmap, 3>& levelBitmaps);
    ~CoCalcListDlg();
    CoCalcListDlg(const CoCalcListDlg&) = delete;
    CoCalcListDlg& operator=(const CoCalcListDlg&) = delete;

    // Lists the engine's results, makes row `shownIndex` current (which shows it) and shows the
    // list; without an engine the list stays empty and hidden.
    void Fill(CoEngine* engine, plat::BOOL applyDisabled, int shownIndex);
    int GetGridRowCount() const;
    void Hide();
    void OnCommand(plat::UINT id);
    void Close();

    plat::HWND hwnd() const { return m_hwnd; }
    plat::HWND grid() const { return m_grid; }
    const std::vector<CalcListRow>& rows() const { return m_rows; }
    // Indexes into rows(), in grid order.
    const std::vector<int>& visibleRows() const { return m_visible; }
    bool commandEnabled(plat::UINT command) const;
    // The text of a cell as the grid shows it.
    QString cellText(int row, int column) const;

  private:
    static plat::INT_PTR dialogProc(plat::HWND dlg, plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    plat::INT_PTR handle(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam);
    void initDialog();
    void layout();
    void placeBesideCalc();
    plat::LRESULT onGridReport(struct CoGridNotify* nm);
    void setCommand(plat::UINT command, bool enabled);
    void showMarkedOnly();
    void showAll();

    CoCalcDlg* m_pCalc;
    const std::array<plat::Bitmap, 3>& m_levelBitmaps;
    CoEngine* m_pEngine = nullptr;
    bool m_bApplyDisabled = false;
    plat::HWND m_hwnd = nullptr;
    plat::HWND m_grid = nullptr;
    plat::HWND m_toolbar = nullptr;
    plat::ImageList m_toolImages{16, 15, 0x0001};
    std::vector<QString> m_tips;
    std::vector<CalcListRow> m_rows;
    std::vector<int> m_visible;
    QString m_cellText; // the text the grid last asked for
};
