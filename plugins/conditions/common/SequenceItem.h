#pragma once
// What the sequence and request conditions share: editing on a clone that is copied back only
// when the dialog ends with OK, the run tables of the staff rows and day columns an item leaves
// out, and the evaluation frame of the items that score staff rows through the allowance
// bookkeeping.
#include "core/interfaces/CalcRecords.h"
#include "core/model/CoConditionItem.h"
#include "core/model/CoInstanceSet.h"
#include "plugins/conditions/common/ScratchRecords.h"
#include "plugins/conditions/common/StaffAllowance.h"

#include <algorithm>
#include <functional>
#include <vector>

class SequenceItem : public CoConditionItem
{
  public:
    // The item dialog runs on a clone; 1 when it ended with OK on an editable item.
    BOOL Edit(plat::HWND parent, BOOL isTemplate, BOOL readOnly) override;

    // For tests of the prepared tables.
    bool rowExcluded(int row) const { return m_rowExcluded[std::size_t(row)] != 0; }
    bool columnExcluded(int column) const { return m_columnExcluded[std::size_t(column)] != 0; }
    // The Memo the advanced settings leave: whether allowances or weekdays are set.
    QString allowanceMemo() const;

  protected:
    explicit SequenceItem(CoScheduleInterface* owner) : CoConditionItem(owner) {}
    ~SequenceItem() override = default;

    // The kind's item dialog on the clone: plat::IDOK or plat::IDCANCEL.
    virtual int runItemDialog(CoConditionItem& clone, bool readOnly) = 0;
    // Clone, run, and on OK assign the clone back keeping the modified flag of either.
    BOOL editOnClone(bool readOnly, const std::function<int(CoConditionItem&)>& run);

    // Rows of the exclude list (with a staff selection) and columns whose day does not match
    // the item's weekdays; a day without day information matches no weekday rule.
    void prepareExclusions(const CalcContext* context);
    void freeExclusions();

    // The staff-row frame: violations of the context's ChangedRow, its marks written.
    virtual int countRow(const CalcContext* context, CalcWork* work) const;
    // Every row not excluded through countRow and the allowance; answers 0.
    int evaluateRows(CalcContext* context, CalcWork* work) const;
    // The changed row through countRow and the allowance: 1 or 2.
    int settleChangedRow(const CalcContext* context, CalcWork* work) const;

    // What one window of a row gives: the violations it counts, the cells it marks (bit i: the
    // window's start + i) and what it hands on to the next window.
    struct WindowResult
    {
        int counted = 0;
        unsigned marks = 0;
        unsigned carry = 0;
    };
    // The scratch bytes for every window's last result, so that a change compares the windows it
    // reaches with what they gave before instead of reading them again.
    static int windowBytes(int rows, int columns)
    {
        return ScratchRecords<WindowResult>::bytes(rows * columns);
    }
    // The windows of a row a change can reach, and every window start of the row.
    struct WindowSpan
    {
        int first = 0;
        int last = -1;
        int lowest = 0;
        int highest = -1;
        int cells = 1;        // the most cells a window marks
        bool carries = false; // whether a window hands anything on
    };
    // countRow through window(row, start, carry) over every start, each result kept.
    template <class Window>
    int countWindows(const CalcContext* context, CalcWork* work, const WindowSpan& span, Window window) const;
    // EvaluateChange through the windows the changed cell reaches, against their kept results:
    // the kept row count moves by the difference and the marks of the cells they mark are redone
    // from every window marking those cells. 0 when none of them gives anything else.
    template <class Window>
    int settleChangedWindows(CalcContext* context, CalcWork* work, WindowSpan span, Window window) const;
    StaffAllowance allowance() const;
    // Whether the absolute restriction applies: level 0, no hint, no allowance per person.
    bool restricts() const { return m_level == 0 && !m_isHint && m_staffPermit <= 0; }
    int warningLevel() const { return m_isHint ? 4 : m_level; }

    std::vector<int> m_rowExcluded;
    std::vector<int> m_columnExcluded;
};

template <class Window>
int SequenceItem::countWindows(const CalcContext* ctx, CalcWork* work, const WindowSpan& span,
                               Window window) const
{
    const int n = ctx->ChangedRow;
    int* marks = work->Marks[n];
    if (ctx->WantMarks)
        std::fill_n(marks, ctx->ColumnCount, 0);
    const int* row = ctx->Roster[n];
    const int kept = n * ctx->ColumnCount;
    int count = 0;
    unsigned carry = 0;
    for (int s = span.lowest; s <= span.highest; ++s) {
        const WindowResult result = window(row, s, carry);
        ScratchRecords<WindowResult>::set(work, kept + s, result);
        carry = result.carry;
        count += result.counted;
        if (ctx->WantMarks) {
            for (unsigned bits = result.marks, i = 0; bits; bits >>= 1, ++i) {
                if (bits & 1u)
                    marks[s + int(i)] = 1;
            }
        }
    }
    return count;
}

template <class Window>
int SequenceItem::settleChangedWindows(CalcContext* ctx, CalcWork* work, WindowSpan span, Window window) const
{
    constexpr int kMost = 16;
    span.first = std::max(span.first, span.lowest);
    span.last = std::min(span.last, span.highest);
    const int reached = span.last - span.first + 1;
    if (reached <= 0)
        return CALC_UNCHANGED;
    if (reached > kMost)
        return settleChangedRow(ctx, work);
    const int n = ctx->ChangedRow;
    const int* row = ctx->Roster[n];
    const int kept = n * ctx->ColumnCount;
    const auto before = [&](int s) { return ScratchRecords<WindowResult>::get(work, kept + s); };
    // The window before the first reached one does not read the changed cell.
    unsigned carry = span.carries && span.first > span.lowest ? before(span.first - 1).carry : 0u;
    WindowResult now[kMost];
    int moved = 0;
    bool changed = false, remark = false;
    for (int i = 0; i < reached; ++i) {
        now[i] = window(row, span.first + i, carry);
        carry = now[i].carry;
        const WindowResult was = before(span.first + i);
        moved += now[i].counted - was.counted;
        remark = remark || now[i].marks != was.marks;
        changed = changed || remark || now[i].counted != was.counted || now[i].carry != was.carry;
    }
    if (!changed)
        return CALC_UNCHANGED;
    for (int i = 0; i < reached; ++i)
        ScratchRecords<WindowResult>::set(work, kept + span.first + i, now[i]);
    if (remark && ctx->WantMarks) {
        int* marks = work->Marks[n];
        const int from = span.first, to = std::min(span.last + span.cells - 1, ctx->ColumnCount - 1);
        std::fill(marks + from, marks + to + 1, 0);
        const int lo = std::max(span.lowest, from - span.cells + 1), hi = std::min(span.highest, to);
        for (int s = lo; s <= hi; ++s) {
            const unsigned bits = before(s).marks;
            for (int c = std::max(s, from); c <= std::min(s + span.cells - 1, to); ++c) {
                if (bits & (1u << (c - s)))
                    marks[c] = 1;
            }
        }
    }
    return allowance().settle(work, n, work->RowState[n] + moved, ctx->StaffCount);
}

// Clone and CopyFrom of a kind's item class Self, told apart from other items by its live
// instances.
template <class Self, class Base = SequenceItem> class SequenceItemOf : public Base
{
  public:
    BOOL Clone(CoItem** out) const override
    {
        if (!out)
            return 0;
        auto* copy = new Self(this->m_owner);
        copy->Assign(static_cast<const Self&>(*this));
        *out = copy;
        return 1;
    }
    BOOL CopyFrom(const CoItem* source) override
    {
        if (!source || !instances().contains(source))
            return 0;
        static_cast<Self*>(this)->Assign(*static_cast<const Self*>(source));
        return 1;
    }
    static bool isInstance(const CoItem* item) { return instances().contains(item); }

  protected:
    explicit SequenceItemOf(CoScheduleInterface* owner) : Base(owner) { instances().add(this); }
    ~SequenceItemOf() override { instances().remove(this); }

  private:
    static CoInstanceSet& instances()
    {
        // Never destroyed: items may still leave it while statics are torn down.
        static auto* set = new CoInstanceSet;
        return *set;
    }
};
