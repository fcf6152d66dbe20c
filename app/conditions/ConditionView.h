#pragma once
// The condition window's view: the collection of the document's mode as a two-level list (one
// row per condition set, under it one row per item while the set is expanded) on a tab control
// whose tabs switch the mode. It carries every editing command of the window: add, modify and
// delete items, cut, copy and paste them through "Vantor Condition Format", move rows, set the
// level and the use flag, copy the template into the schedule conditions and run the
// plug-ins' extraction wizards; and the window's commands that act on the roster window.
// It asks of the service the collections, the read-only state and the messages; it reports
// changes to the collections themselves (the schedule conditions mark the period) and tells the
// roster window after every editing command, since the roster draws the period's wishes. It
// prints its rows, as the list shows them, through the condition-list paper it keeps in the
// ward's "ConditionPaper.xml". The delete and use entries name what the selection holds, and
// the automatic-scheduling entry reads as the roster window's.
#include "app/conditions/ConditionPaper.h"
#include "app/conditions/ConditionRow.h"
#include "app/conditions/ConditionRowModel.h"
#include "app/lists/ListTabView.h"
#include "platform/graphics/Gdi.h"

#include <memory>
#include <vector>

class CConditionDocument;
class CoConditionItem;
class CoConditionSet;
class CoConditionSets;

class CConditionView : public CListTabView, public ConditionListRows
{
  public:
    CConditionView();
    ~CConditionView() override;

    CConditionDocument* GetDocument() const;
    void onInitialUpdate() override;
    void onUpdate(plat::View* sender, plat::LPARAM hint, void* object) override;

    // Chooses collection, model and tab by the mode and builds the model anew.
    void Rebuild();
    // On a newly opened window: the schedule mode unless the period lacks its conditions.
    void CheckTemplateCopied();

    void AddItem();
    void ModifyItems();
    void DeleteSelection();
    void MoveSelection(bool down);
    void SetLevelOfSelection(int level);
    void ToggleUseOfSelection();
    // 1 when the selected items are on the clipboard.
    plat::BOOL CopyToClipboard();
    void PasteFromClipboard();
    void ApplyTemplate();
    void RunExtraction();

    // The rows the paper prints.
    bool showsTemplate() const override;
    int rowCount() const override;
    bool locate(int row, int* flags, CoConditionSet** set, CoConditionItem** item) const override;
    CoConditionPaper* paper() const { return static_cast<CoConditionPaper*>(m_pPaper); }

    // The collection of the current mode, fetched from the service; null without a ward.
    CoConditionSets* collection() const;
    ConditionRowModel& rowModel() { return *m_model; }
    const ConditionRowModel& rowModel() const { return *m_model; }
    const plat::Font& listFont() const { return m_painter->font(); }
    plat::UINT clipboardFormat() const { return m_cfCondition; }

    // The list's selected rows in order.
    std::vector<int> selectedRows() const;
    // The set and item of a row; null when the row is not one of them or the object is missing.
    CoConditionSet* setOfRow(int row) const;
    CoConditionItem* itemOfRow(int row) const;

  protected:
    void drawRow(const plat::DRAWITEMSTRUCT& dis) override;
    bool canResizeColumn(int column) const override;
    void onClick(int row, plat::POINT at) override;
    void onDoubleClick() override;
    void onRightClick() override;
    void onTabChange() override;

  private:
    CoListPaper* createPaper(CoScheduleInterface* service) override;
    void registerCommands();
    // Tells the roster window's views that the conditions may have changed.
    void tellRoster() const;
    void chooseMode();
    void buildModel(CoConditionSets* sets);
    // Brings the model's item counts to the collection's; false when its sets are others.
    bool followItemCounts(CoConditionSets* sets);
    void setRowCount();
    void expandSelected(bool expand);
    void selectAll();
    void nextTab();
    // Selection and rows of the list.
    void deselectAll();
    void selectRow(int row, bool focus = true);
    void insertRow(int row);
    void deleteRow(int row);
    void redrawRow(int row);
    void ensureVisible(int row);
    // The window a dialog or message of this view belongs to.
    plat::HWND owner() const;
    int showMessage(const QString& text, plat::UINT style) const;
    // Which command states a selection gives.
    bool anyItemSelected() const;
    bool canMove(bool down) const;
    // The list's column edges from the row's left, as the header has them now.
    ConditionRowPainter::Columns columns() const;
    // The expand box of a set row, in the list's client coordinates.
    plat::RECT expandBox(int row) const;

    plat::UINT m_cfCondition = 0;
    ConditionRowModel m_templateModel;
    ConditionRowModel m_scheduleModel;
    ConditionRowModel* m_model = &m_templateModel;
};
