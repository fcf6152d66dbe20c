#pragma once
// The view the condition and violation windows share: an owner-drawn report list, one row as
// tall as the row painter's, on a tab control; of the header's columns only those the view names
// can be resized; the list's clicks and the tab's changes go to the view. It owns the view's
// list paper and keeps its commands.
// Asked of the view: to draw the rows, to answer the clicks, to make the paper and to unbind it
// from its rows before it goes.
#include "app/conditions/ConditionRow.h"
#include "app/lists/ListPaperCommands.h"
#include "platform/framework/View.h"
#include "platform/windows/OwnerDraw.h"

#include <memory>
#include <span>

class CoListPaper;
class CoScheduleInterface;

class CListTabView : public plat::View
{
  public:
    static constexpr int kListId = 1;
    static constexpr int kTabId = 2;

    struct Column
    {
        int width;
        const char16_t* text;
    };
    // Where the list stands on the tab.
    enum class Placement {
        Page,  // in the tab's page
        Cover, // from the view's left to its bottom below the tabs; the tab's right edge hidden
    };
    // What tells the views apart.
    struct Setup
    {
        std::span<const char16_t* const> tabs;
        std::span<const Column> columns;
        Placement placement;
        // `modalKind` of the paper commands.
        int modalKind;
        ListPaperCommands::File paperFile;
        ListPaperCommands::Ids paperIds;
    };

    ~CListTabView() override;

    plat::BOOL IsReadOnly() const;
    plat::HWND listWindow() const { return m_list; }
    plat::HWND tabWindow() const { return m_tab; }
    int rowHeight() const { return m_painter->rowHeight(); }
    // The list's first selected row; -1 when none.
    int firstSelected() const;

  protected:
    explicit CListTabView(const Setup& setup);

    CoScheduleInterface* schedule() const;
    // Makes the paper once a ward is open and hands it to the paper commands.
    void loadPaper();
    // Creates the tab with its tabs and the list with its columns, once.
    void createControls();
    // A column's width and its left edge from the row's left, as the header has them now.
    int columnWidth(int column) const;
    int columnLeft(int column) const;
    // The expand box `left` pixels right of the row's left, in the list's client coordinates.
    plat::RECT boxAt(int row, int left) const;

    bool handleMessage(plat::UINT msg, plat::WPARAM wParam, plat::LPARAM lParam,
                       plat::LRESULT& result) override;

    // A new paper bound to the view's rows.
    virtual CoListPaper* createPaper(CoScheduleInterface* service) = 0;
    virtual void drawRow(const plat::DRAWITEMSTRUCT& dis) = 0;
    virtual bool canResizeColumn(int column) const = 0;
    virtual void onClick(int row, plat::POINT at) = 0;
    virtual void onDoubleClick() = 0;
    virtual void onRightClick() {}
    virtual void onTabChange() {}

    plat::HWND m_list = nullptr;
    plat::HWND m_tab = nullptr;
    std::unique_ptr<ConditionRowPainter> m_painter;
    CoListPaper* m_pPaper = nullptr;
    ListPaperCommands m_paperCommands;

  private:
    void layoutControls();
    bool onNotify(const plat::NMHDR* hdr, plat::LRESULT& result);

    std::span<const char16_t* const> m_tabs;
    std::span<const Column> m_columns;
    Placement m_placement;
};
