#pragma once
// The built-in paper "条件一覧": the condition window's list printed as the window shows it, a
// title line, one line per row (sets as headings, items with their level mark and name) and a
// footer with the page number. Its settings are the four margins.
#include "app/lists/ListPaper.h"

#include <cstdint>

class CoConditionItem;
class CoConditionSet;

// What the paper reads of the condition window: the collection it shows and its rows, with
// expanded and collapsed sets as the list shows them.
class ConditionListRows
{
  public:
    virtual ~ConditionListRows() = default;
    // True when the window shows the condition template, false for the schedule conditions.
    virtual bool showsTemplate() const = 0;
    virtual int rowCount() const = 0;
    // The row's flags (ConditionRowFlag), its set and, for an item row, its item; false past
    // the last row.
    virtual bool locate(int row, int* flags, CoConditionSet** set, CoConditionItem** item) const = 0;
};

class CoConditionPaper : public CoListPaper
{
  public:
    // The ward file the condition window keeps the paper in.
    static constexpr std::int32_t kFileKind = 0x10012;
    static constexpr char16_t kFileName[] = u"ConditionPaper.xml";
    static constexpr char16_t kRootName[] = u"ConditionPaper";
    static constexpr char16_t kEmptyList[] = u"条件がありません";
    static constexpr char16_t kPageTooShort[] = u"用紙の余白が大きすぎるため、条件一覧を印刷できません。\n余"
                                                u"白を小さくするか、大きな用紙を選んでください。";

    explicit CoConditionPaper(CoScheduleInterface* owner);

    void SetRows(ConditionListRows* rows) { m_rows = rows; }
    ConditionListRows* rows() const { return m_rows; }

    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    // The level mark of the printed list in the square at the row rectangle's left.
    static void DrawLevelMark(plat::Dc& dc, const plat::RECT& row, int level);

  protected:
    ~CoConditionPaper() override;
    int pageCount() const override;
    void DrawPage(plat::Dc& dc, CoPrintContext* context) override;

  private:
    ConditionListRows* m_rows = nullptr;
};
