/*
 * Prepares the rows of the roster sheet and puts into words why a sheet cannot be printed
 * readably. The staff list is merged with the rows kept from before, and the merged rows are split
 * into pages, with the page numbers derived from the same split as the page starts. The messages
 * are built from a RowFit that has already been measured; nothing is measured here. Rows, symbols,
 * names and footer are checked in that order, and only the first trouble is told, with the
 * remedies that its figures allow. The text and the place it points to follow the same order and
 * must be changed together. Settings outside their limits are corrected in place and reported as
 * lines of text.
 */
#include "plugins/papers/tarvik/RowList.h"

#include <algorithm>
#include <map>
#include <set>

namespace tarvik {

// The order, names and numbers come from `staff`; `kept` only adds the blank rows and page breaks.
// A kept staff row that is no longer listed disappears, while its blank rows move up to the last
// listed staff before it. If A, blank, B, blank was kept and B has left, both blanks follow A.
std::vector<CoItemPtr<CoPrtStaff>> mergeRows(const std::vector<std::pair<int, QString>>& staff,
                                             const CoPrtStaffs& kept, CoScheduleInterface* owner)
{
    std::set<int> listed;
    for (const auto& entry : staff)
        listed.insert(entry.first);
    // The blank rows after each listed staff row (0: before any), and the page breaks by staff.
    std::map<int, std::vector<const CoPrtStaff*>> blanksAfter;
    std::map<int, int> breaks;
    int anchor = 0;
    for (int i = 0; i < kept.GetCount(); ++i) {
        const CoPrtStaff* row = kept.at(i);
        if (row->IsBlank) {
            blanksAfter[anchor].push_back(row);
            continue;
        }
        breaks[row->GetID()] = row->NextPage;
        // Moves on only for staff still listed, because blanks tied to anyone else would never be
        // added below.
        if (listed.count(row->GetID()))
            anchor = row->GetID();
    }
    std::vector<CoItemPtr<CoPrtStaff>> rows;
    const auto addBlanks = [&](int after) {
        const auto found = blanksAfter.find(after);
        if (found == blanksAfter.end())
            return;
        for (const CoPrtStaff* blank : found->second) {
            CoItemPtr<CoPrtStaff> copy(new CoPrtStaff(owner));
            copy->CopyFrom(blank);
            // A blank row's number means nothing, and a staff row may carry the same one: the
            // store gives it a number of its own.
            copy->SetID(0);
            rows.push_back(std::move(copy));
        }
    };
    addBlanks(0);
    for (const auto& [id, name] : staff) {
        CoItemPtr<CoPrtStaff> row(new CoPrtStaff(owner));
        row->Name = name;
        row->SetID(id);
        row->IsBlank = 0;
        const auto found = breaks.find(id);
        // Staff who had no row before start without a page break.
        row->NextPage = found == breaks.end() ? 0 : found->second;
        rows.push_back(std::move(row));
        // The key 0 stands for the blanks at the very top; without this check a staff row numbered
        // 0 would add them a second time.
        if (id != 0)
            addBlanks(id);
    }
    return rows;
}

// Gives the index of the first row of each page. A page ends when it is full or when a row asks
// for a new one, and blank rows take up lines like any other. Five rows at 2 a page start pages at
// 0, 2 and 4; with a break on row 1 they start at 0, 1 and 3. An empty list still has one page.
std::vector<int> pageFirstRows(const CoPrtStaffs& rows, int pageStaffs)
{
    std::vector<int> firsts{0};
    // A count of 0 or less is taken as one row a page.
    const int perPage = std::max(1, pageStaffs);
    int lines = 0;
    for (int i = 0; i < rows.GetCount(); ++i) {
        if (lines >= perPage || rows.at(i)->NextPage) {
            firsts.push_back(i);
            lines = 0;
        }
        ++lines;
    }
    return firsts;
}

// Gives each row its page number, counted from 1. Page starts of 0, 2 and 4 for five rows give 1,
// 1, 2, 2, 3.
std::vector<int> rowPages(const CoPrtStaffs& rows, int pageStaffs)
{
    const std::vector<int> firsts = pageFirstRows(rows, pageStaffs);
    std::vector<int> pages(size_t(rows.GetCount()), 1);
    size_t page = 0;
    for (int i = 0; i < rows.GetCount(); ++i) {
        // The starts never decrease, so the page only moves forward and one pass over the rows is
        // enough.
        while (page + 1 < firsts.size() && firsts[page + 1] <= i)
            ++page;
        pages[size_t(i)] = int(page) + 1;
    }
    return pages;
}

bool hasNarrowMargin(const plat::RECT& margins)
{
    return margins.left < kLeastMargin || margins.top < kLeastMargin || margins.right < kLeastMargin ||
           margins.bottom < kLeastMargin;
}

// Only sides under the limit change, and hasNarrowMargin() is false afterwards, since a margin
// exactly at the limit is not narrow.
void raiseNarrowMargins(plat::RECT& margins)
{
    for (auto* side : {&margins.left, &margins.top, &margins.right, &margins.bottom})
        if (*side < kLeastMargin)
            *side = kLeastMargin;
}

namespace {

// Where the user reads a refusal: in the settings sheet or when a job is refused.
enum class SaidIn { Sheet, Job };

// Millimetres with one decimal, cut rather than rounded, so that a size under a limit never
// reads as the limit.
QString millimetres(int hundredths)
{
    // 349 reads as 3.4, not 3.5.
    return QStringLiteral("%1.%2").arg(hundredths / 100).arg(hundredths / 10 % 10);
}

// Where the paper is set up: the sheet, being modal, holds its own way to the printer.
QString printerSetUp(SaidIn where)
{
    return where == SaidIn::Sheet ? QStringLiteral("「行・頁・余白」の「プリンタの設定...」")
                                  : QStringLiteral("ファイル > プリンタの設定");
}

// Turning the paper is offered only when it stands upright now.
QString paperWay(const RowFit& fit, SaidIn where)
{
    return (fit.landscape ? QStringLiteral("大きな用紙にする")
                          : QStringLiteral("用紙を横にするか、大きな用紙にする")) +
           QStringLiteral(" (%1)").arg(printerSetUp(where));
}

// Joins the trouble, the remedy and, for landscape paper, a hint to turn it upright. The sheet
// wording is shorter because its reader already has the settings open.
QString rowsTooLow(const RowFit& fit, SaidIn where)
{
    const bool sheet = where == SaidIn::Sheet;
    QString text =
        sheet ? QStringLiteral(" 行の高さが %1 mm より低くなり、読めません。\n").arg(kLowestRow / 100)
              : QStringLiteral("予実勤務表の行の高さが %1 mm になり、%2 mm より低いため読めません。\n")
                    .arg(millimetres(fit.rowHeight))
                    .arg(kLowestRow / 100);
    // A count of 0 means that even one staff a page is too low, so the advice turns to the margins
    // and the day sums instead.
    if (fit.mostPageStaffs > 0) {
        const QString fewer =
            sheet ? QStringLiteral("ページ内のスタッフ数を %1 以下に").arg(fit.mostPageStaffs)
                  : QStringLiteral("帳票の設定の「行・頁・余白」で、ページ内のスタッフ数 %1 を %2 以下に")
                        .arg(fit.pageStaffs)
                        .arg(fit.mostPageStaffs);
        text += fewer + (fit.marginsToSpare ? QStringLiteral("するか、上下の余白を減らして下さい。")
                                            : QStringLiteral("して下さい。"));
    } else if (sheet) {
        text += fit.marginsToSpare ? QStringLiteral("上下の余白か縦計の項目数を減らして下さい。")
                                   : QStringLiteral("縦計の項目数を減らして下さい。");
    } else {
        text +=
            fit.marginsToSpare
                ? QStringLiteral("帳票の設定で上下の余白か縦計の項目数を減らすか、大きな用紙にして下さい。")
                : QStringLiteral("帳票の設定で縦計の項目数を減らすか、大きな用紙にして下さい。");
    }
    if (fit.landscape)
        text += QStringLiteral("\n用紙を縦にすると、行が高くなります（%1）。").arg(printerSetUp(where));
    return text;
}

// What else takes width from the page, in the user's words; the name width only when it is
// asked what may be narrowed.
enum class NameWidth { Listed, Left };
// Lists only what can still give way: margins when at least one side is above the least, a name
// width above one character, and group or sum columns that exist.
QStringList widthTakers(const RowFit& fit, NameWidth nameWidth)
{
    QStringList takers;
    if (fit.leftMargin > kLeastMargin || fit.rightMargin > kLeastMargin)
        takers << QStringLiteral("左右の余白 (%1 mm と %2 mm)")
                      .arg(fit.leftMargin / 100)
                      .arg(fit.rightMargin / 100);
    if (nameWidth == NameWidth::Listed && fit.staffChars > 1)
        takers << QStringLiteral("スタッフ名の幅 (%1)").arg(fit.staffChars);
    if (fit.groupColumns > 0)
        takers << QStringLiteral("グループの列 (%1 列)").arg(fit.groupColumns);
    if (fit.staffSums > 0)
        takers << QStringLiteral("横計の項目 (%1 個)").arg(fit.staffSums);
    return takers;
}

// The first bullet is part of the fixed text and the join adds the others, so `ways` must hold at
// least one entry.
QString oneOf(const QString& goal, const QStringList& ways)
{
    return goal + QStringLiteral("、次のどれかにして下さい。\n・") + ways.join(QStringLiteral("\n・"));
}

QString daysAdvice(const RowFit& fit, SaidIn where)
{
    // A narrower name column would set a name already set smaller to fit it smaller still.
    QStringList ways;
    if (const QStringList takers = widthTakers(fit, fit.nameShrunk ? NameWidth::Left : NameWidth::Listed);
        !takers.isEmpty())
        ways << QStringLiteral("帳票の設定で%1 を減らす").arg(takers.join(QStringLiteral("、")));
    if (fit.symbolShrunk)
        ways << QStringLiteral("印刷用勤務シンボルの「%1」を短くする").arg(fit.symbol);
    // Added without a condition, which also keeps the list from being empty.
    ways << paperWay(fit, where);
    return oneOf(QStringLiteral("日の列を広げるため"), ways);
}

QString nameAdvice(const RowFit& fit, SaidIn where)
{
    // FitRows() has found a name width that keeps both names and symbols readable, so that single
    // number is the whole advice.
    if (fit.leastStaffChars > 0)
        return QStringLiteral(
                   "帳票の設定の「文言」で、スタッフ名の幅 %1 を %2 以上にするか、名前を短くして下さい。")
            .arg(fit.staffChars)
            .arg(fit.leastStaffChars);
    // A wider name column takes the width from the days: what else takes width comes first.
    QStringList ways;
    if (const QStringList takers = widthTakers(fit, NameWidth::Left); !takers.isEmpty())
        ways << QStringLiteral("帳票の設定で%1 を減らす").arg(takers.join(QStringLiteral("、")));
    ways << paperWay(fit, where) << QStringLiteral("スタッフの設定で名前「%1」を短くする").arg(fit.name);
    return QStringLiteral(
               "スタッフ名の幅をどれにしても、名前と勤務記号を共に読める大きさでは印刷できません。\n") +
           oneOf(QStringLiteral("名前の列を広げるため"), ways);
}

QString footerAdvice(const RowFit& fit, SaidIn where)
{
    QStringList ways{
        QStringLiteral("帳票の設定の「文言」で%1を短くする")
            .arg(fit.footerLower ? QStringLiteral("フッター下段") : QStringLiteral("フッター上段"))};
    if (fit.leftMargin > kLeastMargin || fit.rightMargin > kLeastMargin)
        ways << QStringLiteral("帳票の設定で左右の余白 (%1 mm と %2 mm) を減らす")
                    .arg(fit.leftMargin / 100)
                    .arg(fit.rightMargin / 100);
    ways << paperWay(fit, where);
    return oneOf(QStringLiteral("フッターを読める大きさにするため"), ways);
}

// Returns an empty text for a readable sheet. The last return needs no check of its own: with
// rows, symbols and names ruled out, the footer is what remains.
QString unreadable(const RowFit& fit, SaidIn where)
{
    if (fit.readable())
        return QString();
    if (!fit.rowsReadable())
        return rowsTooLow(fit, where);
    // Filled in separately from the symbol or name, so a percent sign and digit in the user's text
    // are not taken for a placeholder.
    const QString size = QStringLiteral("の文字サイズが %1 mm になり、%2 mm より小さいため読めません。\n");
    const QString lead = where == SaidIn::Sheet ? QStringLiteral(" ") : QStringLiteral("予実勤務表の");
    if (!fit.symbolsReadable())
        return lead + QStringLiteral("勤務記号「%1」").arg(fit.symbol) +
               size.arg(millimetres(fit.symbolHeight), millimetres(kLeastText)) + daysAdvice(fit, where);
    if (!fit.namesReadable())
        return lead + QStringLiteral("スタッフ名「%1」").arg(fit.name) +
               size.arg(millimetres(fit.nameHeight), millimetres(kLeastText)) + nameAdvice(fit, where);
    return lead + (fit.footerLower ? QStringLiteral("フッター下段") : QStringLiteral("フッター上段")) +
           size.arg(millimetres(fit.footerHeight), millimetres(kLeastText)) + footerAdvice(fit, where);
}

} // namespace

QString rowsTooLowBalloon(const RowFit& fit)
{
    return rowsTooLow(fit, SaidIn::Sheet);
}

QString rowsTooLowMessage(const RowFit& fit)
{
    return rowsTooLow(fit, SaidIn::Job);
}

QString unreadableBalloon(const RowFit& fit)
{
    return unreadable(fit, SaidIn::Sheet);
}

QString unreadableMessage(const RowFit& fit)
{
    return unreadable(fit, SaidIn::Job);
}

UnreadableAt unreadableAt(const RowFit& fit)
{
    // In the order unreadable() tells them.
    if (fit.readable() || !fit.rowsReadable() || !fit.symbolsReadable())
        return UnreadableAt::StaffCount;
    // The name width is pointed to only when a wider one would cure it; otherwise widening is no
    // use and the place is the staff count, as for rows and symbols.
    if (!fit.namesReadable())
        return fit.leastStaffChars > 0 ? UnreadableAt::NameWidth : UnreadableAt::StaffCount;
    return fit.footerLower ? UnreadableAt::LowerFooter : UnreadableAt::UpperFooter;
}

// Corrects the values in place and returns one line for each change, so an empty list means
// nothing was touched. Margins are only kept from going below 0 here; raising them to the least
// margin is left to raiseNarrowMargins().
QStringList clampSettings(plat::RECT& margins, CoPrtWording& wording)
{
    QStringList changes;
    const auto clamp = [&changes](int& value, int least, int most, const QString& what, int unit,
                                  const QString& suffix) {
        const int fixed = std::clamp(value, least, most);
        if (fixed == value)
            return;
        // The unit turns stored hundredths into millimetres for the margins and is 1 for plain
        // counts. The suffix placeholder appears twice and one call fills both; a name width of 0
        // is reported as 0 → 1.
        changes
            << QStringLiteral("%1: %2%4 → %3%4").arg(what).arg(value / unit).arg(fixed / unit).arg(suffix);
        value = fixed;
    };
    const QString mm = QStringLiteral(" mm");
    clamp(margins.left, 0, kWidestMargin, QStringLiteral("左余白"), 100, mm);
    clamp(margins.top, 0, kWidestMargin, QStringLiteral("上余白"), 100, mm);
    clamp(margins.right, 0, kWidestMargin, QStringLiteral("右余白"), 100, mm);
    clamp(margins.bottom, 0, kWidestMargin, QStringLiteral("下余白"), 100, mm);
    clamp(wording.PageStaffs, 1, kMostPageStaffs, QStringLiteral("ページ内のスタッフ数"), 1, QString());
    clamp(wording.StaffChars, 1, kMostStaffChars, QStringLiteral("スタッフ名の幅"), 1, QString());
    return changes;
}

// Meant for a list with at least one change, as the heading announces corrections.
QString clampedMessage(const QStringList& changes)
{
    return QStringLiteral("予実勤務表の設定に印刷できない値があったため、次のように直しました。\n") +
           changes.join(u'\n');
}

} // namespace tarvik
