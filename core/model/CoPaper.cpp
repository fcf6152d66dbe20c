/*
 * Carries a paper through a print job and keeps its printer between sessions. PreparePrinting
 * lends the paper's printer record to the context and saves the context's own, BeginPrinting
 * adopts the printer finally chosen and computes the drawing area, PrintPage draws, and
 * EndPrinting gives the saved record back and stores the printer. The set-up and settings dialogs
 * work on the same two printer blocks in m_printDlg, which the paper owns. They are read again
 * from the registry when a different ward is open.
 */
#include "core/model/CoPaper.h"

#include "core/interfaces/CoPrintContext.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/interfaces/ModuleDescriptor.h"
#include "core/model/CoArchive.h"
#include "core/model/CoItemFields.h"
#include "core/model/ModuleDescriptorReader.h"
#include "platform/dialogs/ModalOwner.h"
#include "platform/graphics/Dc.h"
#include "platform/printing/PageSetupDlg.h"
#include "platform/printing/PrinterDc.h"
#include "platform/system/Registry.h"
#include "platform/system/Resources.h"
#include "platform/system/SysError.h"

#include <QFile>

#include <algorithm>
#include <span>

using namespace plat;

namespace {

constexpr int kMarginUnitsPerInch = 2550;
constexpr DWORD kPrintDlgFlags =
    PD_NOSELECTION | PD_NOPAGENUMS | PD_USEDEVMODECOPIESANDCOLLATE | PD_HIDEPRINTTOFILE;

// The pointer refers to the string's own buffer, so the QString must outlive its use and stay
// unchanged meanwhile.
LPCWSTR wide(const QString& text)
{
    return reinterpret_cast<LPCWSTR>(text.utf16());
}

// The display name of the module whose code lies at `address`: its string resource, else the
// name in its descriptor.
QString moduleDisplayName(const void* address)
{
    HINSTANCE module = moduleOf(address);
    QString name = loadString(module, moduledesc::DisplayName);
    if (!name.isEmpty())
        return name;
    // Without a string resource the module's file is mapped and its descriptor read. The mapping
    // ends with the QFile, so the name is taken out before returning.
    QFile file(moduleFileName(module));
    if (!file.open(QIODevice::ReadOnly) || file.size() <= 0)
        return QString();
    const uchar* bytes = file.map(0, file.size());
    if (!bytes)
        return QString();
    const auto descriptor = moduledesc::readDescriptor(std::span(bytes, std::size_t(file.size())));
    return descriptor ? descriptor->texts[moduledesc::DisplayName - moduledesc::ModuleType] : QString();
}

// The paper of the dialog's record: the print dialog's custom data.
UINT_PTR PaperPrintHook(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    // Only with WM_INITDIALOG does lParam point to the dialog's record; for other messages the
    // cast below would be wrong.
    if (message != WM_INITDIALOG)
        return 0;
    const auto* pd = reinterpret_cast<const PRINTDLG*>(lParam);
    auto* paper = pd ? reinterpret_cast<CoPaper*>(pd->lCustData) : nullptr;
    if (!paper)
        return 0;
    const QString title =
        (pd->Flags & PD_PRINTSETUP) ? QStringLiteral("プリンタの設定（%1）") : QStringLiteral("印刷（%1）");
    const QString text = title.arg(paper->GetName());
    SetWindowText(dialog, wide(text));
    return 0;
}

// Asks for the size first, then reads the data into a movable block that the caller owns. On
// failure out keeps its value and the block is freed.
bool readBlock(HKEY key, const char16_t* name, HGLOBAL& out)
{
    DWORD type = 0, size = 0;
    if (RegQueryValueEx(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_BINARY)
        return false;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block)
        return false;
    void* bytes = GlobalLock(block);
    const LONG read = RegQueryValueEx(key, name, nullptr, &type, static_cast<BYTE*>(bytes), &size);
    GlobalUnlock(block);
    // The value may have changed since its size was asked, so result and type are checked again.
    if (read != ERROR_SUCCESS || type != REG_BINARY) {
        GlobalFree(block);
        return false;
    }
    out = block;
    return true;
}

bool writeBlock(HKEY key, const char16_t* name, HGLOBAL block)
{
    const std::size_t size = GlobalSize(block);
    const void* bytes = GlobalLock(block);
    const LONG written =
        RegSetValueEx(key, name, 0, REG_BINARY, static_cast<const BYTE*>(bytes), DWORD(size));
    GlobalUnlock(block);
    return written == ERROR_SUCCESS;
}

} // namespace

BOOL MarginToDevice(HDC dc, POINT* p)
{
    // Multiplying before dividing keeps the precision: 1000 units at 600 dpi give 1000 * 600 /
    // 2550 = 235 pixels, while 1000 / 2550 alone would already be 0.
    p->x = p->x * GetDeviceCaps(dc, LOGPIXELSX) / kMarginUnitsPerInch;
    p->y = p->y * GetDeviceCaps(dc, LOGPIXELSY) / kMarginUnitsPerInch;
    return 1;
}

BOOL DeviceToMargin(HDC dc, POINT* p)
{
    const int dpiX = GetDeviceCaps(dc, LOGPIXELSX), dpiY = GetDeviceCaps(dc, LOGPIXELSY);
    bool converted = false;
    // The test avoids a division by zero. At 600 dpi, 100 pixels become 100 * 2550 / 600 = 425
    // units.
    if (dpiX != 0) {
        p->x = p->x * kMarginUnitsPerInch / dpiX;
        converted = true;
    }
    if (dpiY != 0) {
        p->y = p->y * kMarginUnitsPerInch / dpiY;
        converted = true;
    }
    return converted ? 0 : 1;
}

BOOL MaxMargins(RECT* a, const RECT* b)
{
    a->left = std::max(a->left, b->left);
    a->top = std::max(a->top, b->top);
    a->right = std::max(a->right, b->right);
    a->bottom = std::max(a->bottom, b->bottom);
    return 1;
}

BOOL GetUnprintableMargins(HDC printer, RECT* out)
{
    const int ox = GetDeviceCaps(printer, PHYSICALOFFSETX), oy = GetDeviceCaps(printer, PHYSICALOFFSETY);
    POINT leftTop{ox, oy};
    // The device reports only the left and top offsets, so the other two borders are what remains:
    // a sheet 4960 pixels wide with offset 100 and 4760 printable leaves 100 on the right.
    POINT rightBottom{GetDeviceCaps(printer, PHYSICALWIDTH) - ox - GetDeviceCaps(printer, HORZRES),
                      GetDeviceCaps(printer, PHYSICALHEIGHT) - oy - GetDeviceCaps(printer, VERTRES)};
    DeviceToMargin(printer, &leftTop);
    DeviceToMargin(printer, &rightBottom);
    *out = RECT{leftTop.x, leftTop.y, rightBottom.x, rightBottom.y};
    return 1;
}

CoPaper::CoPaper(CoScheduleInterface* owner, const QString& name) : m_name(name)
{
    Init();
    m_owner = owner;
}

CoPaper::~CoPaper()
{
    freePrinter();
    if (m_printDlg.hDC)
        DeleteDC(m_printDlg.hDC);
}

// Replaces the record without freeing anything, so the paper must not hold blocks or a printer
// context when this runs.
void CoPaper::Init()
{
    CoItem::Init();
    m_printDlg = PRINTDLG();
    m_printDlg.Flags = kPrintDlgFlags | PD_PRINTSETUP;
    m_margins = RECT{};
}

void CoPaper::freePrinter()
{
    GlobalFree(m_printDlg.hDevMode);
    GlobalFree(m_printDlg.hDevNames);
    // Cleared handles keep a later call, such as the destructor's, from freeing the blocks twice.
    m_printDlg.hDevMode = nullptr;
    m_printDlg.hDevNames = nullptr;
}

int CoPaper::GetType() const
{
    return COT_PAPER;
}

QString CoPaper::GetName()
{
    // The object's first word is its vtable pointer, and the vtable lies in the module that
    // defines the derived class, which leads to that module's name. A name once found is kept; an
    // empty one is looked up again on the next call.
    if (m_name.isEmpty())
        m_name = moduleDisplayName(*reinterpret_cast<void* const*>(this));
    return m_name;
}

QString CoPaper::GetTitleFormat() const
{
    return m_titleFormat;
}

BOOL CoPaper::SetTitleFormat(const QString& format)
{
    return coitem::setField(this, m_titleFormat, format);
}

QString CoPaper::GetJobTitle()
{
    return m_jobTitle.isEmpty() ? GetName() : m_jobTitle;
}

void CoPaper::SetMargins(const RECT& margins)
{
    if (margins.left != m_margins.left || margins.top != m_margins.top || margins.right != m_margins.right ||
        margins.bottom != m_margins.bottom) {
        m_margins = margins;
        SetModified(1);
    }
}

BOOL CoPaper::PreparePrinting(CoPrintContext* context)
{
    // The ward's printer must be in place before a printer context is made from it.
    takePrinterOfWard();
    // The printer context of an earlier job lives until it is replaced here or the paper is
    // destroyed.
    if (m_printDlg.hDC)
        DeleteDC(m_printDlg.hDC);
    m_printDlg.hDC = createPrinterDc(m_printDlg.hDevMode, m_printDlg.hDevNames);
    // The context's own record is kept for EndPrinting to put back. Its flags also serve this job,
    // with the hook added that sets the dialog title.
    context->GetPrintDlg(&m_savedPrintDlg);
    m_printDlg.Flags = m_savedPrintDlg.Flags | PD_ENABLEPRINTHOOK;
    m_printDlg.lpfnPrintHook = PaperPrintHook;
    m_printDlg.lCustData = reinterpret_cast<LPARAM>(this);
    // The job gets the paper's printer; the context, not the job, owns no printer context.
    PRINTDLG handed = m_printDlg;
    handed.hDC = nullptr;
    context->SetPrintDlg(handed);
    return 1;
}

BOOL CoPaper::BeginPrinting(HDC dc, HDC, CoPrintContext* context)
{
    // The printer chosen in the print dialog becomes the paper's; blocks the paper no longer
    // holds are freed unless the job still uses them.
    HGLOBAL mode = context->GetDevMode(), names = context->GetDevNames();
    // The saved record is compared too, because EndPrinting hands its blocks back to the context
    // and they must still exist then.
    if (m_printDlg.hDevMode != mode && m_printDlg.hDevMode != m_savedPrintDlg.hDevMode)
        GlobalFree(m_printDlg.hDevMode);
    if (m_printDlg.hDevNames != names && m_printDlg.hDevNames != m_savedPrintDlg.hDevNames)
        GlobalFree(m_printDlg.hDevNames);
    m_printDlg.hDevMode = mode;
    m_printDlg.hDevNames = names;
    // Marks the chosen printer as this ward's, so that takePrinterOfWard does not replace it with
    // the stored one.
    m_printerWard = printerWard();
    m_geometry = GeometryOn(dc);
    return 1;
}

CoPaper::Geometry CoPaper::GeometryOn(HDC dc) const
{
    const int W = GetDeviceCaps(dc, PHYSICALWIDTH), H = GetDeviceCaps(dc, PHYSICALHEIGHT);
    const int ox = GetDeviceCaps(dc, PHYSICALOFFSETX), oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
    RECT m = m_margins, border{};
    GetUnprintableMargins(dc, &border);
    // A margin smaller than the unprintable border is widened to it.
    MaxMargins(&m, &border);
    POINT leftTop{m.left, m.top}, rightBottom{m.right, m.bottom};
    MarginToDevice(dc, &leftTop);
    MarginToDevice(dc, &rightBottom);
    Geometry g;
    // Pixel 0 is the corner of the printable area, not of the sheet, hence the offsets. With W
    // 4960, ox 100 and margins of 600 pixels, left is 500, right is 4960 - 600 - 100 = 4260 and
    // width is 3760.
    g.left = leftTop.x - ox;
    g.top = leftTop.y - oy;
    g.right = W - rightBottom.x - ox;
    g.bottom = H - rightBottom.y - oy;
    g.width = W - rightBottom.x - leftTop.x;
    g.height = g.bottom - g.top;
    return g;
}

BOOL CoPaper::EndPrinting(HDC, HDC, CoPrintContext* context)
{
    // m_printDlg still holds the printer chosen for the job, and that is what gets stored next.
    context->SetPrintDlg(m_savedPrintDlg);
    SavePrinterSettings();
    return 1;
}

BOOL CoPaper::PrintPage(HDC dc, HDC, CoPrintContext* context)
{
    if (!dc)
        return 1;
    // Saving and restoring the state keeps settings made in one DrawPage from reaching the next
    // page.
    const int level = dc->save();
    DrawPage(*dc, context);
    dc->restore(level);
    return 1;
}

BOOL CoPaper::PrinterSetup()
{
    takePrinterOfWard();
    if (!runPrinterSetup(nullptr, m_printDlg.hDevMode, m_printDlg.hDevNames))
        return 0;
    SavePrinterSettings();
    return 1;
}

BOOL CoPaper::runPrinterSetup(HWND owner, HGLOBAL& devMode, HGLOBAL& devNames)
{
    // The dialog works on a copy, so the set-up flags and hook do not stay in the paper's record.
    PRINTDLG pd = m_printDlg;
    pd.hwndOwner = modalOwner(owner);
    pd.hDC = nullptr;
    pd.hDevMode = devMode;
    pd.hDevNames = devNames;
    // PD_RETURNDC is cleared because nothing here would delete a printer context returned by the
    // dialog.
    pd.Flags = (pd.Flags | PD_PRINTSETUP | PD_ENABLESETUPHOOK) & ~PD_RETURNDC;
    pd.lpfnSetupHook = PaperPrintHook;
    pd.lCustData = reinterpret_cast<LPARAM>(this);
    const BOOL ok = PrintDlg(&pd);
    // The dialog rewrites given blocks in place and makes new ones only where there were none.
    devMode = pd.hDevMode;
    // Both handles are passed back on cancel as well, so that blocks the dialog made do not lose
    // their owner.
    devNames = pd.hDevNames;
    return ok ? 1 : 0;
}

BOOL CoPaper::EditSettings()
{
    takePrinterOfWard();
    PAGESETUPDLG psd;
    psd.hwndOwner = modalOwner(nullptr);
    psd.hDevMode = m_printDlg.hDevMode;
    psd.hDevNames = m_printDlg.hDevNames;
    RECT minimum{};
    // If no printer context can be made, the minimum stays zero on every side.
    if (HDC printer = createPrinterDc(m_printDlg.hDevMode, m_printDlg.hDevNames)) {
        GetUnprintableMargins(printer, &minimum);
        DeleteDC(printer);
    }
    psd.rtMinMargin = minimum;
    psd.rtMargin = m_margins;
    // The margins may have been set for another printer, so they are raised to this one's minimum
    // before the dialog shows them.
    MaxMargins(&psd.rtMargin, &minimum);
    psd.Flags = PSD_MINMARGINS | PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
    const BOOL ok = PageSetupDlg(&psd);
    if (!ok) {
        // Blocks the dialog made for a paper without a printer are not the paper's.
        if (psd.hDevMode != m_printDlg.hDevMode)
            GlobalFree(psd.hDevMode);
        if (psd.hDevNames != m_printDlg.hDevNames)
            GlobalFree(psd.hDevNames);
        return 0;
    }
    // An old block is freed only when the dialog replaced it; freeing an unchanged one would
    // destroy the block adopted below.
    if (psd.hDevMode != m_printDlg.hDevMode)
        GlobalFree(m_printDlg.hDevMode);
    if (psd.hDevNames != m_printDlg.hDevNames)
        GlobalFree(m_printDlg.hDevNames);
    m_printDlg.hDevMode = psd.hDevMode;
    m_printDlg.hDevNames = psd.hDevNames;
    SetMargins(psd.rtMargin);
    // This stores only the printer; the margins are stored by Serialize.
    SavePrinterSettings();
    return 1;
}

int CoPaper::printerWard() const
{
    return m_owner && m_owner->IsWardOpen() ? m_owner->GetSectionId() : 0;
}

QString CoPaper::keyPath(int ward)
{
    const QString name = GetName();
    // Without a name the path would be the key above all papers, so callers get an empty path and
    // stop. A paper named A uses A\12 under kKeyPath for ward 12, and A alone for ward 0.
    if (name.isEmpty())
        return QString();
    const QString path = QString::fromUtf16(kKeyPath) + name;
    return ward > 0 ? path + u'\\' + QString::number(ward) : path;
}

void CoPaper::takePrinterOfWard()
{
    // A paper that never read its settings (-1) is left alone. One that read them for ward 0 reads
    // again once ward 7 is open.
    if (m_printerWard >= 0 && printerWard() != m_printerWard)
        LoadPrinterSettings();
}

BOOL CoPaper::SavePrinterSettings()
{
    // Each ward keeps its own printer for a paper: papers of every ward share one name.
    const QString path = keyPath(printerWard());
    if (path.isEmpty())
        return 0;
    // The user's own settings: an ordinary user may not write the machine's.
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, wide(path), 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                       nullptr) != ERROR_SUCCESS)
        return 0;
    bool ok = true;
    // writeBlock stands before ok so that the second block is written even if the first failed. A
    // null block is skipped and leaves the stored value in place.
    if (m_printDlg.hDevMode)
        ok = writeBlock(key, u"DevMode", m_printDlg.hDevMode) && ok;
    if (m_printDlg.hDevNames)
        ok = writeBlock(key, u"DevNames", m_printDlg.hDevNames) && ok;
    RegCloseKey(key);
    return ok ? 1 : 0;
}

BOOL CoPaper::LoadPrinterSettings()
{
    // The old blocks go first, so a failed read cannot leave the paper with another ward's
    // printer.
    freePrinter();
    // A paper read while its ward opens does not know the ward yet: the first job or dialog of
    // the open ward reads again.
    m_printerWard = printerWard();
    HKEY key = nullptr;
    // A ward without a printer of its own starts from the one the paper's name kept.
    const QString own = keyPath(m_printerWard), shared = keyPath(0);
    // The shared key is tried only when the ward's own key cannot be opened; a ward key that lacks
    // a value does not fall back to it.
    if (own.isEmpty() || (RegOpenKeyEx(HKEY_CURRENT_USER, wide(own), 0, KEY_READ, &key) != ERROR_SUCCESS &&
                          RegOpenKeyEx(HKEY_CURRENT_USER, wide(shared), 0, KEY_READ, &key) != ERROR_SUCCESS))
        return 0;
    const bool ok =
        readBlock(key, u"DevMode", m_printDlg.hDevMode) && readBlock(key, u"DevNames", m_printDlg.hDevNames);
    RegCloseKey(key);
    return ok ? 1 : 0;
}

BOOL CoPaper::Serialize(CoArchive* archive)
{
    if (!archive)
        return 0;
    coitem::exchangeText(archive, u"TitleFormat", m_titleFormat);
    // The printer goes to the registry, not into the archive, so storing a paper also writes user
    // settings. A failure there does not fail the archive.
    if (archive->IsLoading())
        LoadPrinterSettings();
    else
        SavePrinterSettings();
    archive->ExchangeInt(u"MarginLeft", &m_margins.left);
    archive->ExchangeInt(u"MarginTop", &m_margins.top);
    archive->ExchangeInt(u"MarginRight", &m_margins.right);
    archive->ExchangeInt(u"MarginBottom", &m_margins.bottom);
    return FinishSerialize(archive);
}

void CoPaper::CopyPaperBase(const CoPaper& source)
{
    // The printer blocks are left out because each paper frees its own; shared handles would be
    // freed twice.
    m_titleFormat = source.m_titleFormat;
    CopyFields(source);
}

void CoPaper::Assign(const CoPaper& source)
{
    CopyPaperBase(source);
}
