#include "plugins/papers/tarvik/RowList.h"

#include <algorithm>
#include <map>
#include <set>

namespace tarvik {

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
        row->NextPage = found == breaks.end() ? 0 : found->second;
        rows.push_back(std::move(row));
        if (id != 0)
            addBlanks(id);
    }
    return rows;
}

std::vector<int> pageFirstRows(const CoPrtStaffs& rows, int pageStaffs)
{
    std::vector<int> firsts{0};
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

std::vector<int> rowPages(const CoPrtStaffs& rows, int pageStaffs)
{
    const std::vector<int> firsts = pageFirstRows(rows, pageStaffs);
    std::vector<int> pages(size_t(rows.GetCount()), 1);
    size_t page = 0;
    for (int i = 0; i < rows.GetCount(); ++i) {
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

void raiseNarrowMargins(plat::RECT& margins)
{
    for (auto* side : {&margins.left, &margins.top, &margins.right, &margins.bottom})
        if (*side < kLeastMargin)
            *side = kLeastMargin;
}

QString rowsTooLowBalloon(const RowFit& fit)
{
    const QString first =
        QStringLiteral(" 行の高さが %1 mm より低くなり、読めません。\n").arg(kLowestRow / 100);
    if (fit.mostPageStaffs <= 0)
        return first + (fit.marginsToSpare ? QStringLiteral("上下の余白か縦計の項目数を減らして下さい。")
                                           : QStringLiteral("縦計の項目数を減らして下さい。"));
    return first +
           (fit.marginsToSpare
                ? QStringLiteral("ページ内のスタッフ数を %1 以下にするか、上下の余白を減らして下さい。")
                : QStringLiteral("ページ内のスタッフ数を %1 以下にして下さい。"))
               .arg(fit.mostPageStaffs);
}

QString rowsTooLowMessage(const RowFit& fit)
{
    QString text = QStringLiteral("予実勤務表の行の高さが %1 mm になり、%2 mm より低いため読めません。\n")
                       .arg(fit.rowHeight / 100.0, 0, 'f', 1)
                       .arg(kLowestRow / 100);
    if (fit.mostPageStaffs > 0)
        text +=
            (fit.marginsToSpare
                 ? QStringLiteral(
                       "帳票の設定の「行・頁・余白」で、ページ内のスタッフ数 %1 を %2 以下にするか、"
                       "上下の余白を減らして下さい。")
                 : QStringLiteral(
                       "帳票の設定の「行・頁・余白」で、ページ内のスタッフ数 %1 を %2 以下にして下さい。"))
                .arg(fit.pageStaffs)
                .arg(fit.mostPageStaffs);
    else
        text +=
            fit.marginsToSpare
                ? QStringLiteral("帳票の設定で上下の余白か縦計の項目数を減らすか、大きな用紙にして下さい。")
                : QStringLiteral("帳票の設定で縦計の項目数を減らすか、大きな用紙にして下さい。");
    if (fit.landscape)
        text += QStringLiteral("\n用紙を縦にすると、行が高くなります（ファイル > プリンタの設定）。");
    return text;
}

namespace {

QString millimetres(int hundredths)
{
    return QString::number(hundredths / 100.0, 'f', 1);
}

// What widens the day columns, or the name column, in the user's words.
QString textAdvice(const RowFit& fit)
{
    // A name set smaller to fit its column wants a wider column; anything else wants wider days.
    if (fit.symbolsReadable() && fit.nameShrunk) {
        if (fit.leastStaffChars > 0)
            return QStringLiteral(
                       "帳票の設定の「文言」で、スタッフ名の幅 %1 を %2 以上にするか、名前を短くして下さい。")
                .arg(fit.staffChars)
                .arg(fit.leastStaffChars);
        return QStringLiteral("スタッフの設定で名前を短くして下さい。");
    }
    QStringList narrower;
    if (fit.leftMargin > kLeastMargin || fit.rightMargin > kLeastMargin)
        narrower << QStringLiteral("左右の余白 (%1 mm と %2 mm)")
                        .arg(fit.leftMargin / 100)
                        .arg(fit.rightMargin / 100);
    if (fit.staffChars > 1)
        narrower << QStringLiteral("スタッフ名の幅 (%1)").arg(fit.staffChars);
    if (fit.groupColumns > 0)
        narrower << QStringLiteral("グループの列 (%1 列)").arg(fit.groupColumns);
    if (fit.staffSums > 0)
        narrower << QStringLiteral("横計の項目 (%1 個)").arg(fit.staffSums);
    QStringList ways;
    if (!narrower.isEmpty())
        ways << QStringLiteral("帳票の設定で%1 を減らす").arg(narrower.join(QStringLiteral("、")));
    if (fit.symbolShrunk)
        ways << QStringLiteral("印刷用勤務シンボルの「%1」を短くする").arg(fit.symbol);
    if (!fit.landscape)
        ways << QStringLiteral("用紙を横にする (ファイル > プリンタの設定)");
    ways << QStringLiteral("大きな用紙にする");
    return QStringLiteral("日の列を広げるため、次のどれかにして下さい。\n・") + ways.join(QStringLiteral("\n・"));
}

QString tooSmall(const RowFit& fit)
{
    if (!fit.symbolsReadable())
        return QStringLiteral("勤務記号「%1」の高さが %2 mm になり、%3 mm より小さいため読めません。")
            .arg(fit.symbol, millimetres(fit.symbolHeight), millimetres(kLeastText));
    return QStringLiteral("スタッフ名「%1」の高さが %2 mm になり、%3 mm より小さいため読めません。")
        .arg(fit.name, millimetres(fit.nameHeight), millimetres(kLeastText));
}

} // namespace

QString unreadableBalloon(const RowFit& fit)
{
    if (fit.readable())
        return QString();
    if (!fit.rowsReadable())
        return rowsTooLowBalloon(fit);
    return u' ' + tooSmall(fit) + u'\n' + textAdvice(fit);
}

QString unreadableMessage(const RowFit& fit)
{
    if (fit.readable())
        return QString();
    if (!fit.rowsReadable())
        return rowsTooLowMessage(fit);
    return QStringLiteral("予実勤務表の") + tooSmall(fit) + u'\n' + textAdvice(fit);
}

QStringList clampSettings(plat::RECT& margins, CoPrtWording& wording)
{
    QStringList changes;
    const auto clamp = [&changes](int& value, int least, int most, const QString& what, int unit,
                                  const QString& suffix) {
        const int fixed = std::clamp(value, least, most);
        if (fixed == value)
            return;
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

QString clampedMessage(const QStringList& changes)
{
    return QStringLiteral("予実勤務表の設定に印刷できない値があったため、次のように直しました。\n") +
           changes.join(u'\n');
}

} // namespace tarvik
