#pragma once
// The base of every paper (print layout): its name, title format, margins and its own printer,
// and the steps a view drives through a print context when the user prints, previews, sets up
// the printer or edits the paper's settings. A derived paper draws its pages (DrawPage), counts
// them (in its PreparePrinting, through the context) and may replace the settings dialog.
// The printer is kept in the user's settings under "Software\Halvenar\Mesk5\Paper\<name>\<ward id>"
// ("DevMode", "DevNames"), so each ward keeps its own printer for papers of one name; a ward
// without one starts from the key of the name alone, which papers without a ward use.
#include "core/model/CoItem.h"
#include "platform/graphics/Geometry.h"
#include "platform/printing/PrintDlg.h"

#include <QString>

class CoPrintContext;
namespace plat {
class Dc;
using HDC = Dc*;
} // namespace plat

// Margins are hundredths of a millimetre, converted with 2550 units to the inch.
// x and y become device pixels of dc (truncated); 1.
plat::BOOL MarginToDevice(plat::HDC dc, plat::POINT* p);
// Device pixels back to margin units, a direction with resolution 0 left as it is; 0 when
// something was converted, 1 when nothing was.
plat::BOOL DeviceToMargin(plat::HDC dc, plat::POINT* p);
// Each side of a becomes the larger of a's and b's; 1.
plat::BOOL MaxMargins(plat::RECT* a, const plat::RECT* b);
// The printer's unprintable border in margin units; 1.
plat::BOOL GetUnprintableMargins(plat::HDC printer, plat::RECT* out);

class CoPaper : public CoItem
{
  public:
    static constexpr char16_t kKeyPath[] = u"Software\\Halvenar\\Mesk5\\Paper\\";

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;

    // Empty names take the display name of the derived paper's module first.
    virtual QString GetName();
    virtual QString GetTitleFormat() const;
    virtual BOOL SetTitleFormat(const QString& format);
    // The job title, or the name while there is none.
    virtual QString GetJobTitle();
    // 0 cancels the job; the base hands the paper's printer and dialog title to the job.
    virtual BOOL PreparePrinting(CoPrintContext* context);
    virtual BOOL BeginPrinting(plat::HDC dc, plat::HDC attribDc, CoPrintContext* context);
    virtual BOOL EndPrinting(plat::HDC dc, plat::HDC attribDc, CoPrintContext* context);
    virtual BOOL PrintPage(plat::HDC dc, plat::HDC attribDc, CoPrintContext* context);
    // 1 when the user confirmed. Both dialogs are modal over the window the user works in (the
    // active one: the window whose command opened them, or a dialog open there).
    virtual BOOL PrinterSetup();
    virtual BOOL EditSettings();
    // 1 when every block present was written; 0 without a name or when the store refused.
    virtual BOOL SavePrinterSettings();
    // 1 when both blocks were read; otherwise the paper is left without its own printer (or with
    // the device mode alone).
    virtual BOOL LoadPrinterSettings();

    plat::RECT GetMargins() const { return m_margins; }
    void SetMargins(const plat::RECT& margins);
    // The printer of the paper (null: the default printer's).
    plat::HGLOBAL devMode() const { return m_printDlg.hDevMode; }
    plat::HGLOBAL devNames() const { return m_printDlg.hDevNames; }
    const plat::PRINTDLG& printDlg() const { return m_printDlg; }

    // The drawing area of the current job in device pixels, from the printable area's corner.
    struct Geometry
    {
        int left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
    };
    const Geometry& geometry() const { return m_geometry; }
    // The drawing area the paper's margins leave on a printer context, as a job on it gets it.
    Geometry GeometryOn(plat::HDC dc) const;

  protected:
    CoPaper(CoScheduleInterface* owner, const QString& name);
    ~CoPaper() override;

    // The print dialog record and empty margins.
    void Init();
    // Title format and the data-object fields; name, job title, margins and printer stay.
    void CopyPaperBase(const CoPaper& source);
    // Draws the context's current page.
    virtual void DrawPage(plat::Dc& dc, CoPrintContext* context) = 0;
    virtual void Assign(const CoPaper& source);
    // The printer of the ward now open, read again when the paper holds another ward's.
    void takePrinterOfWard();
    // The printer set-up dialog, titled with the paper's name, modal over `owner` (none: the active
    // window), on a printer given as its two blocks, which the dialog rewrites or replaces; 1 for OK.
    BOOL runPrinterSetup(plat::HWND owner, plat::HGLOBAL& devMode, plat::HGLOBAL& devNames);

    QString m_name;
    QString m_jobTitle;
    QString m_titleFormat;
    plat::PRINTDLG m_printDlg;
    plat::RECT m_margins{};
    Geometry m_geometry;
    plat::PRINTDLG m_savedPrintDlg;

  private:
    void freePrinter();
    // The ward whose printer the paper uses: the open one, 0 without one.
    int printerWard() const;
    // The paper's key path for a ward (0: the name's own), empty when the paper has no name.
    QString keyPath(int ward);

    // The ward the printer was read for; -1 while the paper never read one.
    int m_printerWard = -1;
};
