/*
 * Keeps the roster paper's settings, brings them up to date from the open ward and turns them into
 * a page layout for printing. Loading clamps the settings and remembers the corrections until the
 * user is next told of them. Both editing and printing first refresh rows, symbols and section
 * name; editing then works on copies that return to the paper only on OK. Printing goes through
 * PreparePrinting, where PrepareLayout fills m_layout, and then BeginPrinting, which measures the
 * rows again on the actual device. The column and page tables in m_layout index into m_rows, so
 * the layout must be rebuilt whenever the rows change.
 */
#include "plugins/papers/tarvik/RosterPaper.h"

#include "core/interfaces/CoPrintContext.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoArchive.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoSection.h"
#include "core/model/CoStaff.h"
#include "core/model/CoStaffGroup.h"
#include "platform/dialogs/MessageBox.h"
#include "platform/graphics/SysColors.h"
#include "platform/system/MemoryBlock.h"
#include "plugins/common/WardStaff.h"
#include "plugins/papers/tarvik/EraText.h"
#include "plugins/papers/tarvik/RowList.h"
#include "plugins/papers/tarvik/SettingsSheet.h"

#include <algorithm>
#include <utility>

using namespace plat;

namespace {

// The duty with this id starts with a full-width space as its symbol and is not in use.
constexpr int kBlankDuty = 1;
// Group set ids 1 to 3 are looked up in the common sets, other non-zero ids in the ward's own.
constexpr int kLastCommonGroupSet = 3;

// The open ward's record; null when the list does not hold it.
const CoSection* sectionOf(CoScheduleInterface& service)
{
    CoSections* sections = nullptr;
    if (!service.GetSections(&sections) || !sections)
        return nullptr;
    return static_cast<const CoSection*>(sections->GetByID(service.GetSectionId()));
}

// Replaces the collection's children by copies of `items`, in that order.
template <class T>
void replaceItems(CoCollection& collection, const std::vector<CoItemPtr<T>>& items, bool renumber)
{
    // The sources must not depend on the collection for their lifetime, since its children go
    // before anything is copied.
    collection.RemoveAll();
    for (size_t i = 0; i < items.size(); ++i) {
        CoItem* added = nullptr;
        // A child that cannot be added is left out, and the later ones keep the number of their
        // place: if the second of three fails, the orders are 1 and 3.
        if (!collection.AddNew(&added) || !added)
            continue;
        added->CopyFrom(items[i].get());
        added->SetParent(&collection);
        if (renumber)
            added->SetOrder(int(i) + 1);
    }
}

} // namespace

CoRosterPaper::CoRosterPaper(CoScheduleInterface* owner)
    : CoPaper(owner, QStringLiteral("予実勤務表")), m_wording(new CoPrtWording(owner)),
      m_daySums(new CoPrtDaySums(owner)), m_staffSums(new CoPrtStaffSums(owner)),
      m_rows(new CoPrtStaffs(owner)), m_seals(new CoPrtSeals(owner)), m_symbols(new CoPrtSymbols(owner))
{
    // Only a starting value; PreparePrinting replaces it with a title that holds the ward and
    // month.
    m_jobTitle = m_name;
    // Both sum collections store their children in the paper's element, so distinct names keep the
    // two kinds apart.
    m_daySums->SetElementName(u"VsumItems");
    m_staffSums->SetElementName(u"HsumItems");
    // The system's icon title font supplies the fields not set below, such as weight and character
    // set.
    SystemParametersInfo(SPI_GETICONTITLELOGFONT, sizeof(LogFont), &m_templateFont, 0);
    const QString face = QStringLiteral("ＭＳ 明朝");
    // The face name is copied without a terminator, so the zeroed buffer is what ends it and
    // removes the rest of a longer system name.
    std::fill(std::begin(m_templateFont.lfFaceName), std::end(m_templateFont.lfFaceName), u'\0');
    std::copy_n(reinterpret_cast<const char16_t*>(face.utf16()), face.size(), m_templateFont.lfFaceName);
    // A negative height asks for the character height instead of the cell height, and width 0 lets
    // the font mapper choose a matching width.
    m_templateFont.lfHeight = -10;
    m_templateFont.lfWidth = 0;
    // Copied only now that the template is complete; later changes to the template do not reach
    // these two fonts.
    m_textFont = m_templateFont;
    m_symbolFont = m_templateFont;
    // A sheet whose settings were never confirmed prints inside margins most printers reach;
    // the printer's own border still raises them where it is wider.
    m_margins = RECT{tarvik::kLeastMargin, tarvik::kLeastMargin, tarvik::kLeastMargin, tarvik::kLeastMargin};
}

CoRosterPaper::~CoRosterPaper() = default;

int CoRosterPaper::GetType() const
{
    return COT_PAPER;
}

BOOL CoRosterPaper::Clone(CoItem** out) const
{
    if (!out)
        return 0;
    auto* copy = new CoRosterPaper(m_owner);
    copy->Assign(*this);
    *out = copy;
    return 1;
}

BOOL CoRosterPaper::CopyFrom(const CoItem* source)
{
    if (!source || source->GetType() != GetType())
        return 0;
    Assign(*static_cast<const CoPaper*>(source));
    return 1;
}

void CoRosterPaper::Assign(const CoPaper& source)
{
    CopyPaperBase(source);
}

BOOL CoRosterPaper::Serialize(CoArchive* archive)
{
    // The base goes first, and if it fails none of the paper's own settings are exchanged.
    if (!archive || !CoPaper::Serialize(archive))
        return 0;
    CoCollection* collections[] = {m_daySums.get(), m_staffSums.get(), m_rows.get(), m_seals.get(),
                                   m_symbols.get()};
    if (archive->IsStoring()) {
        // Everything is written again, and the row list whole, in its current order.
        for (CoCollection* collection : collections)
            collection->MarkModified();
        m_wording->SetModified(1);
        // Has to come before the row collection is serialized below, or it would take away the
        // rows just written.
        archive->RemoveAll(m_rows->GetElementName(), m_rows->GetElementType());
    }
    BOOL ok = m_wording->Serialize(archive);
    // The call stands left of && so that each collection is still processed after an earlier one
    // has failed.
    for (CoCollection* collection : collections)
        ok = collection->Serialize(archive) && ok;
    if (archive->IsLoading()) {
        // Done after the wording has been read, since its values are what gets clamped. The
        // message waits for tellCorrections, and the modified flag lets the corrected values be
        // saved.
        m_corrections = tarvik::clampSettings(m_margins, *m_wording);
        if (!m_corrections.isEmpty())
            SetModified(1);
    }
    return ok;
}

void CoRosterPaper::tellCorrections()
{
    // Without an owner to show the message, the corrections stay for a later call.
    if (m_corrections.isEmpty() || !m_owner)
        return;
    const QString text = tarvik::clampedMessage(m_corrections);
    // Cleared before the message box opens, so a call made while it is showing finds nothing to
    // tell again.
    m_corrections.clear();
    m_owner->ShowMessage(nullptr, text, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CoRosterPaper::IsModified() const
{
    if (CoPaper::IsModified() || m_wording->IsModified())
        return 1;
    // The pointers are of different classes; the casts give the list the single element type it
    // needs.
    for (const CoCollection* collection :
         {static_cast<const CoCollection*>(m_daySums.get()),
          static_cast<const CoCollection*>(m_staffSums.get()), static_cast<const CoCollection*>(m_rows.get()),
          static_cast<const CoCollection*>(m_seals.get()),
          static_cast<const CoCollection*>(m_symbols.get())}) {
        if (collection->IsModified())
            return 1;
    }
    return 0;
}

BOOL CoRosterPaper::EndStore(BOOL written)
{
    // The outcome is passed to the wording and every collection, because IsModified asks each of
    // them as well as the base.
    m_wording->EndStore(written);
    for (CoCollection* collection :
         {static_cast<CoCollection*>(m_daySums.get()), static_cast<CoCollection*>(m_staffSums.get()),
          static_cast<CoCollection*>(m_rows.get()), static_cast<CoCollection*>(m_seals.get()),
          static_cast<CoCollection*>(m_symbols.get())})
        collection->EndStore(written);
    return CoPaper::EndStore(written);
}

void CoRosterPaper::RefreshFromSchedule()
{
    RefreshRows();
    RefreshSymbols();
    FillSection();
}

void CoRosterPaper::RefreshRows()
{
    CoScheduleInterface* service = m_owner;
    // With no ward open the stored rows stay as they are instead of being emptied.
    if (!service || !service->IsWardOpen())
        return;
    const PackedDate begin = service->GetBeginDate();
    std::vector<std::pair<int, QString>> staff;
    for (const int p : wardstaff::rowPositions(*service, service->GetPeriodInfo(SPQ_BEGIN),
                                               service->GetPeriodInfo(SPQ_END))) {
        // Id and name travel as a pair: the id ties a row to its staff member even where two share
        // a name.
        const CoStaff* member = service->GetStaff(p);
        staff.emplace_back(member->GetID(), member->GetNameAt(begin));
    }
    // The merge reads the present rows, so it has to finish before replaceItems clears them. The
    // rows are then numbered from 1 in merged order.
    const std::vector<CoItemPtr<CoPrtStaff>> fresh = tarvik::mergeRows(staff, *m_rows, m_owner);
    replaceItems(*m_rows, fresh, true);
}

void CoRosterPaper::RefreshSymbols()
{
    CoDuties* duties = nullptr;
    if (!m_owner || !m_owner->GetDuties(&duties, 0) || !duties)
        return;
    // Built completely before the collection is replaced, because the loop still looks up the
    // present symbols in it.
    std::vector<CoItemPtr<CoPrtSymbol>> fresh;
    for (int i = 0; i < duties->GetCount(); ++i) {
        const auto* duty = static_cast<const CoDuty*>(duties->GetItem(i));
        CoItemPtr<CoPrtSymbol> symbol(new CoPrtSymbol(m_owner));
        symbol->Name = duty->GetName();
        symbol->SetID(duty->GetID());
        duty->GetFont(&symbol->Font, CoDuty::StylePlanned);
        const bool blank = duty->GetID() == kBlankDuty;
        symbol->Symbol = blank ? QStringLiteral("　") : duty->GetSymbol(CoDuty::StylePlanned);
        symbol->SetIsUse(blank ? 0 : 1);
        symbol->SetOrder(i + 1);
        if (const CoItem* kept = m_symbols->GetByID(duty->GetID()))
            symbol->CopyFrom(kept);
        fresh.push_back(std::move(symbol));
    }
    replaceItems(*m_symbols, fresh, false);
}

void CoRosterPaper::FillSection()
{
    // Only an empty section name is filled, so a text entered in the settings is never replaced by
    // the ward's name.
    if (!m_wording->Section.isEmpty() || !m_owner)
        return;
    if (const CoSection* section = m_owner->GetCurrentSection()) {
        m_wording->Section = section->GetName();
        m_wording->SetModified(1);
    }
}

BOOL CoRosterPaper::EditSettings()
{
    if (!m_owner)
        return 0;
    // Comes before the copies below, so that the sheet opens with the present staff and duties.
    RefreshFromSchedule();
    if (!m_owner->IsWardOpen())
        return 0;
    tellCorrections();
    // The sheet measures on the printer a job of this ward prints on, not on the one the paper
    // was read with while the ward was being opened.
    takePrinterOfWard();
    // From here the sheet edits its own copies. Cancelling drops them, and the paper keeps the
    // state the refresh gave it.
    CoControlsSheet sheet(m_owner, GetID());
    sheet.wording->CopyFrom(m_wording.get());
    tarvik::copyItems(*m_daySums, *sheet.daySums);
    tarvik::copyItems(*m_staffSums, *sheet.staffSums);
    tarvik::copyItems(*m_rows, *sheet.rows);
    tarvik::copyItems(*m_seals, *sheet.seals);
    tarvik::copyItems(*m_symbols, *sheet.symbols);
    sheet.margins = GetMargins();
    // The sheet gets its own copy of the printer blocks, so a printer set up there does not touch
    // the paper's before OK.
    sheet.printer.copyFrom(devMode(), devNames());
    // Both callbacks hold the local sheet by reference; they are its own members and so must not
    // be kept beyond this call.
    sheet.setUpPrinter = [this, &sheet](HWND owner) {
        return runPrinterSetup(owner, sheet.printer.devMode, sheet.printer.devNames) == 1;
    };
    sheet.fitRows = [this, &sheet](int pageStaffs, const RECT& margins) {
        return FitSettings(sheet, pageStaffs, margins);
    };
    // What the refresh changed is no edit of the user's: a cancelled sheet saves nothing.
    if (sheet.DoModal() != IDOK)
        return 0;
    // The same copies as before the dialog, now in the other direction.
    m_wording->CopyFrom(sheet.wording.get());
    tarvik::copyItems(*sheet.daySums, *m_daySums);
    tarvik::copyItems(*sheet.staffSums, *m_staffSums);
    tarvik::copyItems(*sheet.rows, *m_rows);
    tarvik::copyItems(*sheet.seals, *m_seals);
    tarvik::copyItems(*sheet.symbols, *m_symbols);
    SetMargins(sheet.margins);
    // The printer chosen in the sheet is the paper's from now on, kept as the menu's set-up keeps it.
    if (sheet.printer.bytes() != tarvik::PrinterBlocks::bytesOf(devMode(), devNames())) {
        // The old blocks are freed before their handles are overwritten. The exchange leaves the
        // sheet with null handles, so each new block has one owner.
        GlobalFree(m_printDlg.hDevMode);
        GlobalFree(m_printDlg.hDevNames);
        m_printDlg.hDevMode = std::exchange(sheet.printer.devMode, nullptr);
        m_printDlg.hDevNames = std::exchange(sheet.printer.devNames, nullptr);
        SavePrinterSettings();
    }
    MarkModified();
    return 1;
}

std::optional<tarvik::RowFit> CoRosterPaper::FitSettings(const CoControlsSheet& sheet, int pageStaffs,
                                                         const RECT& margins) const
{
    if (!m_owner || !m_owner->IsWardOpen())
        return std::nullopt;
    // A trial paper with the sheet's copies lays the rows out as a job would.
    CoItemPtr<CoRosterPaper> trial(new CoRosterPaper(m_owner));
    // Copied before PageStaffs is set, as the copy would overwrite the row count being tried.
    trial->m_wording->CopyFrom(sheet.wording.get());
    trial->m_wording->PageStaffs = pageStaffs;
    tarvik::copyItems(*sheet.daySums, *trial->m_daySums);
    tarvik::copyItems(*sheet.staffSums, *trial->m_staffSums);
    tarvik::copyItems(*sheet.rows, *trial->m_rows);
    tarvik::copyItems(*sheet.symbols, *trial->m_symbols);
    trial->m_margins = margins;
    // The negative rectangle stands for no selection, so an off-phase four-week sheet is measured
    // from the period's begin.
    trial->PrepareLayout(RECT{-1, -1, -1, -1});
    return FitRowsOnPrinter(*trial, sheet.printer.devMode, sheet.printer.devNames);
}

BOOL CoRosterPaper::PreparePrinting(CoPrintContext* context)
{
    // Told before the refresh and the row check, so the corrections are reported even when the job
    // is then refused.
    tellCorrections();
    RefreshFromSchedule();
    if (m_rows->GetCount() == 0) {
        // A job that prints nothing says why, before anything else.
        if (m_owner)
            m_owner->ShowMessage(nullptr,
                                 QStringLiteral("予実勤務表に印刷するスタッフがいません。\n") +
                                     wardstaff::noRowsReason(*m_owner),
                                 MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    // The base's answer is what the method returns unless the rows prove unreadable, which turns
    // it into 0.
    const BOOL result = CoPaper::PreparePrinting(context);
    CoScheduleInterface* service = m_owner;
    if (!service || !service->IsWardOpen())
        return result;
    RECT selection{-1, -1, -1, -1};
    // Preset to -1, which PrepareLayout reads as no selected day.
    context->GetSelection(&selection);
    // Must run before the fit check and the page count, which both depend on the layout it builds.
    const CoDate start = PrepareLayout(selection);
    // Rows too low to read are refused before the job starts, on the printer it starts with.
    if (const std::optional<tarvik::RowFit> fit = FitRowsOnPrinter(*this, devMode(), devNames());
        fit && !fit->readable()) {
        service->ShowMessage(nullptr, tarvik::unreadableMessage(*fit), MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    context->SetMinPage(1);
    context->SetMaxPage(m_layout.pageCount());

    const CoSection* section = sectionOf(*service);
    const CoDate begin = CoDate::FromPacked(service->GetBeginDate());
    // The month in the titles is that of the four-week start or the period's begin, moved on by
    // one where the ward asks for it: a period from 16 April is then titled May.
    CoDate reference = m_layout.fourWeek ? start : begin;
    if (section && section->GetIsMonthNext())
        reference = reference.NextMonth();
    // The title names the file a job prints to: the ward and a four-week sheet's first day tell
    // the sheets of one month apart.
    const QString ward = section ? section->GetName() : m_wording->Section;
    // Widths 4 and 2 pad with spaces, so April 2024 reads "2024年 4月".
    m_jobTitle = QStringLiteral("%1 %2年%3月")
                     .arg(GetName() + (ward.isEmpty() ? QString() : u' ' + ward))
                     .arg(int(reference.Year), 4)
                     .arg(int(reference.Month), 2);
    if (m_layout.fourWeek)
        m_jobTitle += QStringLiteral("%1日から").arg(int(reference.Day));
    // A reference, so the period text is written into the wording itself and replaces what
    // SubTitle held.
    QString& sub = m_wording->SubTitle;
    switch (m_wording->TitleType) {
    case 0:
        sub.clear();
        break;
    case 1:
        sub = QStringLiteral("%1年%2月").arg(int(reference.Year), 4).arg(int(reference.Month), 2);
        break;
    case 2: {
        // Empty before the first era in the table; the month is then left out too, as it would
        // stand without a year.
        const QString era = tarvik::eraYearText(reference);
        // The month as the year style writes it, so both styles read alike.
        sub = era.isEmpty() ? QString() : QStringLiteral("%1%2月").arg(era).arg(int(reference.Month), 2);
        break;
    }
    case 3:
        sub = QStringLiteral("%1月").arg(int(reference.Month), 2);
        break;
    default:
        break;
    }
    // Appended to the month text: a start on 15 April 2024 in style 1 gives "2024年 4月15日からの4週".
    if (m_layout.fourWeek && m_wording->TitleType != 0)
        sub += QStringLiteral("%1日からの4週").arg(int(reference.Day), 2);
    return result;
}

BOOL CoRosterPaper::BeginPrinting(HDC dc, HDC attribDc, CoPrintContext* context)
{
    const BOOL result = CoPaper::BeginPrinting(dc, attribDc, context);
    // With no device, ward or rows there is nothing to measure, and the base's answer stands.
    if (!dc || !m_owner || !m_owner->IsWardOpen() || m_rows->GetCount() == 0)
        return result;
    // The print dialog may have chosen another printer, with its own paper.
    const tarvik::RowFit fit = FitRows(*dc);
    if (fit.readable())
        return result;
    m_owner->ShowMessage(nullptr, tarvik::unreadableMessage(fit), MB_OK | MB_ICONEXCLAMATION);
    return 0;
}

// Needs an owner with an open ward, which PreparePrinting and FitSettings check first. Returns the
// sheet's first day; for a monthly sheet that is the period's begin.
CoDate CoRosterPaper::PrepareLayout(const RECT& selection)
{
    CoScheduleInterface* service = m_owner;
    // The ward's record; a ward missing from the list prints as a monthly one.
    const CoSection* section = sectionOf(*service);
    const CoDate begin = CoDate::FromPacked(service->GetBeginDate());
    // Starts from an empty layout, so no value of an earlier job remains.
    m_layout = tarvik::SheetLayout();
    m_layout.fourWeek = (section && section->GetRange() == CoSection::RangeFourWeeks) || m_wording->MonthWeek;
    CoDate start = begin;
    if (!m_layout.fourWeek) {
        m_layout.firstDay = service->GetPeriodInfo(SPQ_FIRST);
        m_layout.lastDay = service->GetPeriodInfo(SPQ_LAST);
    } else {
        // The ward's four-week start fixes the phase of the 28-day cycle. Without one, the
        // period's own begin does, and the search below is skipped.
        const CoDate phaseDate = CoDate::FromPacked(section ? section->GetFourWeekStart() : 0);
        const int w = phaseDate.IsEmpty() ? begin.GetDayModulo(28) : phaseDate.GetDayModulo(28);
        // The begin lies inside a cycle, so the nearest cycle starts around it are sought. With w
        // = 5 and a begin at 12, they lie 7 days before it, 21 days after and 49 days after.
        if (begin.GetDayModulo(28) != w) {
            CoDate previous = begin.PrevDay();
            while (previous.GetDayModulo(28) != w)
                previous = previous.PrevDay();
            CoDate next1 = begin.NextDay();
            while (next1.GetDayModulo(28) != w)
                next1 = next1.NextDay();
            CoDate next2 = next1;
            for (int i = 0; i < 28; ++i)
                next2 = next2.NextDay();
            const CoDate selected =
                selection.left >= 0 ? CoDate::FromPacked(service->GetDayDate(selection.left)) : CoDate();
            // The candidates ascend, so the last one not after the selected day wins: with starts
            // at -7, 21 and 49, a day 30 after the begin picks 21. Without a selection the sheet
            // starts at the begin.
            for (const CoDate& candidate : {previous, next1, next2}) {
                if (!candidate.IsEmpty() && !selected.IsEmpty() && !candidate.IsAfter(selected))
                    start = candidate;
            }
        }
        int first = service->GetDayIndex(start.Pack());
        // A start the service holds no day for falls back to the period's begin.
        if (first < 0) {
            start = begin;
            first = service->GetDayIndex(start.Pack());
        }
        m_layout.firstDay = first;
        // Days beyond the last one held keep their columns empty.
        m_layout.lastDay = std::min(first + 27, service->GetDayCount() - 1);
    }
    // Both ends count, hence + 1; a last day before the first gives 0 instead of a negative count.
    m_layout.dayCount = std::max(0, m_layout.lastDay - m_layout.firstDay + 1);
    m_layout.pageStaffs = m_wording->PageStaffs;
    // Only day sums marked as in use take up lines: 20 staff rows and 3 such sums make 23 rows per
    // page.
    m_layout.daySumRows = int(sumsInUse(*m_daySums).size());
    m_layout.rowsPerPage = m_wording->PageStaffs + m_layout.daySumRows;
    BuildGroupColumns();
    // Reads pageStaffs, so it must follow the assignment above.
    BuildPageTable();
    return start;
}

// Keeps the collection's order. The pointers refer to its own children and are good only until it
// is refilled.
std::vector<const CoPrtStaffSum*> CoRosterPaper::sumsInUse(const CoPrtSums& sums) const
{
    std::vector<const CoPrtStaffSum*> used;
    for (int i = 0; i < sums.GetCount(); ++i) {
        if (sums.GetIsUseAt(i))
            used.push_back(sums.at(i));
    }
    return used;
}

void CoRosterPaper::BuildGroupColumns()
{
    m_layout.groups.clear();
    CoScheduleInterface* service = m_owner;
    if (!service || !service->IsWardOpen())
        return;
    CoGroupSets *common = nullptr, *ward = nullptr;
    CoStaffGroups* staffGroups = nullptr;
    service->GetGroups(&common, 1);
    service->GetGroups(&ward, 0);
    service->GetStaffGroups(&staffGroups);
    // Group membership is taken as of the period's first day, so a change during the period does
    // not show.
    const PackedDate begin = service->GetBeginDate();
    for (const int g : m_wording->PrtGroup) {
        // Added before any check, so an entry that is 0 or names an unknown set still takes its
        // column. Such a column has no header and an empty texts list, which must not be indexed
        // by row.
        tarvik::GroupColumn& column = m_layout.groups.emplace_back();
        if (g == 0)
            continue;
        const bool isCommon = g >= 1 && g <= kLastCommonGroupSet;
        CoGroupSets* sets = isCommon ? common : ward;
        const auto* set = sets ? static_cast<const CoGroupSet*>(sets->GetByID(g)) : nullptr;
        if (!set)
            continue;
        column.header = set->GetFullName();
        // One text per row, so a row index of m_rows also works here; skipped rows keep an empty
        // text.
        column.texts.resize(size_t(m_rows->GetCount()));
        for (int r = 0; r < m_rows->GetCount(); ++r) {
            const CoPrtStaff* row = m_rows->at(r);
            if (row->IsBlank || row->Name.isEmpty())
                continue;
            // By the row's staff id: namesakes each get their own group.
            const int position = service->GetStaffPosition(row->GetID());
            const CoStaff* staff = position >= 0 ? service->GetStaff(position) : nullptr;
            // Comparing the ids leaves the text empty when the position does not lead back to the
            // same staff member.
            if (!staff || staff->GetID() != row->GetID())
                continue;
            int itemId = 0;
            if (isCommon) {
                const CoStaffHistory* history = staff->GetHistoryAt(begin);
                // A staff member with no history entry for the begin date falls back to the first
                // entry there is.
                if (!history && staff->GetCount() > 0)
                    history = static_cast<const CoStaffHistory*>(staff->GetItem(0));
                itemId = history ? history->GetGroupItem(g) : 0;
            } else if (staffGroups) {
                // The ward's own sets are not in the staff history; membership is found through
                // the staff id in a separate list.
                const auto* own = static_cast<const CoStaffGroup*>(staffGroups->GetByID(staff->GetID()));
                itemId = own ? own->GetGroupItemAt(g, begin) : 0;
            }
            // An id the set does not hold leaves the text empty.
            if (const auto* item = static_cast<const CoGroupItem*>(set->GetByID(itemId)))
                column.texts[size_t(r)] = item->GetName();
        }
    }
}

void CoRosterPaper::BuildPageTable()
{
    tarvik::SheetLayout& l = m_layout;
    // A page holds the staff rows its setting names; the day-sum lines under them stay free, so
    // the last page always has room for the day sums.
    l.pageFirstRows = tarvik::pageFirstRows(*m_rows, l.pageStaffs);
    l.pageFirstSerials.clear();
    // Each page records the number its first named row gets. If pages start at rows 0 and 20 and 2
    // of the first 20 rows have no name, the serials are 1 and 19.
    int serial = 1;
    int row = 0;
    for (const int first : l.pageFirstRows) {
        // The row index carries on from page to page, so no row is counted twice; this relies on
        // the first rows being in ascending order.
        for (; row < first; ++row)
            if (!m_rows->at(row)->Name.isEmpty())
                ++serial;
        l.pageFirstSerials.push_back(serial);
    }
}

std::vector<int> CoRosterPaper::PageRows(int pageIndex) const
{
    std::vector<int> shown;
    if (!m_layout.hasPage(pageIndex))
        return shown;
    const int first = m_layout.pageFirstRows[size_t(pageIndex)];
    const int count = m_rows->GetCount();
    // A page break on the very first row leaves the first page without rows.
    if (pageIndex == 0 && count > 0 && m_rows->at(0)->NextPage)
        return shown;
    // Stops at the page's staff limit or the end of the list, whichever comes first.
    for (int r = first; r < count && int(shown.size()) < m_layout.pageStaffs; ++r) {
        // The first row's own flag is what opened this page, so only later ones end it: from row
        // 20, a break at row 32 gives rows 20 to 31.
        if (r != first && m_rows->at(r)->NextPage)
            break;
        shown.push_back(r);
    }
    return shown;
}

int CoRosterPaper::rowOfStaff(int staffId) const
{
    // The first row with the id wins; -1 means the staff member has no row on the sheet.
    for (int r = 0; r < m_rows->GetCount(); ++r) {
        if (m_rows->at(r)->GetID() == staffId)
            return r;
    }
    return -1;
}
