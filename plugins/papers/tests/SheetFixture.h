#pragma once
// What the roster-sheet tests share: a ward in memory with the ward record, separate planned and
// actual duties per cell and the papers a save is asked for; a print context as a job gives one;
// and a page of the sheet drawn into a preview context of the test printer (300 dots per inch).
//
//     SheetWard ward(SheetWard::may2024());
//     ward.duty(3, u"日勤", u"日").staff(10, u"山田").staff(11, u"佐藤");
//     ward.plan(ward.periodDay(0), 10, 3).actual(ward.periodDay(0), 10, 4);
//     PaperPtr paper = sheet(ward);
//     SheetContext context;
//     paper->PreparePrinting(&context);
#include "core/interfaces/CoPrintContext.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "platform/printing/PrinterDc.h"
#include "plugins/papers/tarvik/RosterPaper.h"
#include "testing/FakeWard.h"

#include <gtest/gtest.h>

#include <QImage>

#include <initializer_list>
#include <map>
#include <utility>

namespace sheettest {

using namespace plat;

class SheetWard : public vtest::FakeWard
{
  public:
    struct Periods
    {
        CoDate previousBegin;
        int previous, current, next;
    };
    // April, May and June 2024: a monthly ward in May.
    static Periods may2024() { return {CoDate(2024, 4, 1), 30, 31, 30}; }
    // A 30-day month (June 2024) between May and July.
    static Periods june2024() { return {CoDate(2024, 5, 1), 31, 30, 31}; }

    explicit SheetWard(Periods p = may2024())
        : FakeWard(p.previousBegin, p.previous, p.current, p.next), m_sections(new CoSections(this)),
          m_papers(new CoPapers(this))
    {
        CoItem* item = nullptr;
        m_sections->AddNew(&item);
        item->SetID(kSectionId);
        m_section = static_cast<CoSection*>(item);
        m_section->SetName(QStringLiteral("東3病棟"));
        m_section->SetRange(CoSection::RangeMonth);
    }

    CoSection& section() const { return *m_section; }
    // False while the ward is being opened: its papers are read before it is open.
    bool open = true;
    BOOL IsWardOpen() const override { return open ? 1 : 0; }
    SheetWard& plan(int day, int staffId, int dutyId)
    {
        cell(day, staffId, dutyId);
        return *this;
    }
    SheetWard& actual(int day, int staffId, int dutyId)
    {
        m_actual[{day, staffId}] = dutyId;
        return *this;
    }
    int saves = 0;

    BOOL GetSections(CoSections** out) override
    {
        *out = m_sections.get();
        return 1;
    }
    CoSection* GetCurrentSection() override { return m_section; }
    BOOL GetPapers(CoPapers** out) override
    {
        *out = m_papers.get();
        return 1;
    }
    BOOL SavePapers(CoPapers*) override
    {
        ++saves;
        return 1;
    }
    CoRosterCell* GetCell(int day, int position) override
    {
        CoRosterCell* cell = FakeWard::GetCell(day, position);
        if (cell && cell->GetStaff()) {
            const auto found = m_actual.find({day, cell->GetStaff()->GetID()});
            cell->SetActual(found == m_actual.end() ? 0 : found->second);
        }
        return cell;
    }

  private:
    CoItemPtr<CoSections> m_sections;
    CoItemPtr<CoPapers> m_papers;
    CoSection* m_section = nullptr;
    std::map<std::pair<int, int>, int> m_actual; // (day, staff id) -> actual duty
};

// The context a print job hands the paper: its settings, pages and the roster's selection.
class SheetContext : public CoPrintContext
{
  public:
    PRINTDLG pd;
    int currentPage = 1;
    bool preview = true;
    RECT selection{-1, -1, -1, -1};

    void GetPrintDlg(PRINTDLG* out) override { *out = pd; }
    BOOL SetPrintDlg(PRINTDLG p) override
    {
        pd = p;
        return 1;
    }
    int GetFromPage() override { return pd.nMinPage; }
    int GetToPage() override { return pd.nMaxPage; }
    int GetCurrentPage() override { return currentPage; }
    BOOL IsPreview() override { return preview; }
    BOOL StopPrinting() override { return 1; }
    int GetMaxPage() override { return pd.nMaxPage; }
    int GetMinPage() override { return pd.nMinPage; }
    BOOL SetMaxPage(int page) override
    {
        pd.nMaxPage = WORD(page);
        return 1;
    }
    BOOL SetMinPage(int page) override
    {
        pd.nMinPage = WORD(page);
        return 1;
    }
    HGLOBAL GetDevMode() override { return pd.hDevMode; }
    HGLOBAL GetDevNames() override { return pd.hDevNames; }
    void GetSelection(RECT* out) override { *out = selection; }
};

using PaperPtr = CoItemPtr<CoRosterPaper>;

inline std::vector<QString> qs(std::initializer_list<const char16_t*> texts)
{
    std::vector<QString> list;
    for (const char16_t* text : texts)
        list.push_back(QString::fromUtf16(text));
    return list;
}

inline PaperPtr sheet(CoScheduleInterface& ward)
{
    return PaperPtr(new CoRosterPaper(&ward));
}

// A sum item added to the paper's day or staff sums.
inline CoPrtStaffSum& addSum(CoPrtSums& sums, const QString& name, std::vector<std::int32_t> duties)
{
    CoItem* item = nullptr;
    sums.AddNew(&item);
    auto* sum = static_cast<CoPrtStaffSum*>(item);
    sum->Name = name;
    sum->Duty = std::move(duties);
    return *sum;
}

// Draws page `page` (1-based) of a prepared paper into a preview context of the job's printer
// (the paper's, or the default printer when the paper has none) and answers its picture; the
// context's page range is the paper's.
inline QImage drawPage(CoRosterPaper& paper, SheetContext& context, int page)
{
    HDC dc = createPreviewDc(context.pd.hDevMode, context.pd.hDevNames);
    const DOCINFO doc{QStringLiteral("sheet"), QString()};
    StartDoc(dc, &doc);
    paper.BeginPrinting(dc, dc, &context);
    context.currentPage = page;
    StartPage(dc);
    paper.PrintPage(dc, dc, &context);
    EndPage(dc);
    EndDoc(dc);
    QImage image = previewPage(dc, 0);
    DeleteDC(dc);
    return image;
}

} // namespace sheettest
