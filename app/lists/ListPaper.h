#pragma once
// What the built-in list papers share: the four margins, stored under both key sets and edited
// in millimetres; the list font; the job title with the open month; the title line with the
// output date; and a page with too few lines, refused with a message before printing.
#include "core/model/CoPaper.h"
#include "platform/graphics/Gdi.h"

#include <QString>

class CoListPaper : public CoPaper
{
  public:
    // The margins of a paper not set up yet, in hundredths of a millimetre.
    static constexpr int kDefaultMargin = 1000;

    // Text lines of the current job's page, and the list rows a page holds under the title.
    int linesPerPage() const { return m_linesPerPage; }
    int rowsPerPage() const { return m_linesPerPage - 3; }

    BOOL Serialize(CoArchive* archive) override;
    // Refuses a page shorter than the paper's least lines, with a message.
    BOOL PreparePrinting(CoPrintContext* context) override;
    // Without a DC the pages 1 to 3; with one, the paper's page count, or one page of the title
    // alone when the page is too short.
    BOOL BeginPrinting(plat::HDC dc, plat::HDC attribDc, CoPrintContext* context) override;
    BOOL EndPrinting(plat::HDC dc, plat::HDC attribDc, CoPrintContext* context) override;
    // The margin dialog; always 1.
    BOOL EditSettings() override;

  protected:
    // `tooShort` is the refusal's text; `leastLines` the lines a page needs for one row.
    CoListPaper(CoScheduleInterface* owner, const QString& name, const QString& settingsTitle,
                const QString& tooShort, int leastLines);
    ~CoListPaper() override;
    void Assign(const CoPaper& source) override;

    // The pages of the list, once the page's lines are known and enough.
    virtual int pageCount() const = 0;
    bool pageHoldsRows() const { return m_linesPerPage >= m_leastLines; }
    // The list font for the context's resolution; its character height.
    int selectFont(plat::Dc& dc) const;
    // A page's start: the list font, transparent black text; the line height, and the thin pen
    // of a tenth of a millimetre (at least a pixel) in `thin`.
    int startPage(plat::Dc& dc, plat::Pen* thin) const;
    // The title centred on the line and the output date at its right; the line then moves down
    // two lines.
    static void drawTitleLine(plat::Dc& dc, plat::RECT& line, const QString& title);

  private:
    QString m_settingsTitle;
    QString m_tooShort;
    int m_leastLines;
    int m_linesPerPage = 0;
};
