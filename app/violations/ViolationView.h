#pragma once
// The violation window's view: the warning list of the document's last check as a tree of
// condition sets, their condition items and the items' violations in an owner-drawn list on a
// tab control, with the violations counted per level into the frame's level panes. Boxes open
// and close by the mouse; a double click on a violation opens its condition item's editor. It
// prints the tree, as the list shows it, through the violation-list paper it keeps in the
// ward's "ViolationPaper.xml".
// Asked of the document: its warning list, which the view prunes. Reported: nothing.
#include "app/conditions/ConditionMarkup.h"
#include "app/conditions/ConditionRow.h"
#include "app/conditions/ListPaperCommands.h"
#include "app/violations/ViolationTree.h"
#include "platform/framework/View.h"
#include "platform/windows/OwnerDraw.h"

#include <memory>

class CViolationDocument;
class CoScheduleInterface;
class CoViolationPaper;

class CViolationView : public plat::View
{
  public:
    static constexpr int kListId = 1;
    static constexpr int kTabId = 2;
    static constexpr int kLevelColumn = 0;
    static constexpr int kTextColumn = 1;
    // What a level pane shows: the shown violations and, in parentheses, the allowed ones.
    static QString LevelPaneText(int shown, int allowed);

    CViolationView();
    ~CViolationView() override;

    CViolationDocument* GetDocument() const;
    void onInitialUpdate() override;
    void onUpdate(plat::View* sender, plat::LPARAM hint, void* object) override;
    plat::BOOL IsReadOnly() const;

    // Draws markup as the violation list does; returns the right edge of its last piece.
    int DrawConditionMarkup(plat::Dc& dc, const plat::RECT& rect, const QString& markup);

    const ViolationTree& tree() const { return m_tree; }
    CoViolationPaper* paper() const { return m_pPaper; }
    plat::HWND listWindow() const { return m_list; }
    plat::HWND tabWindow() const { return m_tab; }
    int rowHeight() const { return m_painter->rowHeight(); }
    // The list's first selected row; -1 when none.
    int firstSelected() const;
    // The expand box of a set row (column 1's left) and of an item row (one row height further
    // right) of the visible row, in the list's client coordinates.
    plat::RECT setBox(int row) const;
    plat::RECT itemBox(int row) const;

  protected:
    bool handleMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam,
                       plat::LRESULT& result) override;

  private:
    CoScheduleInterface* schedule() const;
    void registerCommands();
    void loadPaper();
    void createControls();
    void layoutControls();
    void setRowCount();
    void showCounts();
    bool onNotify(const plat::NMHDR* hdr, plat::LRESULT& result);
    void onClick(int row, plat::POINT at);
    void onDoubleClick();
    void drawRow(const plat::DRAWITEMSTRUCT& dis);
    // A column's left edge from the row's left, as the header has the widths now.
    int columnLeft(int column) const;
    int columnWidth(int column) const;
    plat::RECT boxAt(int row, int squares) const;

    plat::HWND m_list = nullptr;
    plat::HWND m_tab = nullptr;
    std::unique_ptr<ConditionRowPainter> m_painter;
    std::unique_ptr<ConditionMarkupRenderer> m_renderer;
    ViolationTree m_tree;
    CoViolationPaper* m_pPaper = nullptr;
    ListPaperCommands m_paperCommands;
};
