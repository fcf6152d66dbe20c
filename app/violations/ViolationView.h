#pragma once
// The violation window's view: the warning list of the document's last check as a tree of
// condition sets, their condition items and the items' violations in an owner-drawn list on a
// tab control, with the violations counted per level into the frame's level panes. Boxes open
// and close by the mouse; a double click on a violation opens its condition item's editor. It
// prints the tree, as the list shows it, through the violation-list paper it keeps in the
// ward's "ViolationPaper.xml".
// Asked of the document: its warning list, which the view prunes. Reported: nothing.
#include "app/conditions/ConditionMarkup.h"
#include "app/lists/ListTabView.h"
#include "app/violations/ViolationTree.h"

#include <memory>

class CViolationDocument;
class CoViolationPaper;

class CViolationView : public CListTabView
{
  public:
    static constexpr int kLevelColumn = 0;
    static constexpr int kTextColumn = 1;
    // What a level pane shows: the shown violations and, in parentheses, the allowed ones.
    static QString LevelPaneText(int shown, int allowed);

    CViolationView();
    ~CViolationView() override;

    CViolationDocument* GetDocument() const;
    void onInitialUpdate() override;
    void onUpdate(plat::View* sender, plat::LPARAM hint, void* object) override;

    // Draws markup as the violation list does; returns the right edge of its last piece.
    int DrawConditionMarkup(plat::Dc& dc, const plat::RECT& rect, const QString& markup);

    const ViolationTree& tree() const { return m_tree; }
    CoViolationPaper* paper() const;
    // The expand box of a set row (column 1's left) and of an item row (one row height further
    // right) of the visible row, in the list's client coordinates.
    plat::RECT setBox(int row) const;
    plat::RECT itemBox(int row) const;

  protected:
    void drawRow(const plat::DRAWITEMSTRUCT& dis) override;
    bool canResizeColumn(int column) const override;
    void onClick(int row, plat::POINT at) override;
    void onDoubleClick() override;

  private:
    CoListPaper* createPaper(CoScheduleInterface* service) override;
    void registerCommands();
    void setRowCount();
    void showCounts();
    // The expand box `squares` row heights right of the text column's left.
    plat::RECT boxAt(int row, int squares) const;

    std::unique_ptr<ConditionMarkupRenderer> m_renderer;
    ViolationTree m_tree;
};
