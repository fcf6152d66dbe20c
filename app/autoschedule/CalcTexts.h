#pragma once
// The texts of counts, steps and CPU times that the automatic-scheduling window and its results
// list show alike.
#include <QLocale>
#include <QString>

#include <array>

namespace calctexts {

// The system's number formatting: groups of three with "," and no decimals.
inline QString number(int value)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(value);
}

// "m:ss.t" from milliseconds.
inline QString time(int t)
{
    return QString::asprintf("%d:%02d.%d", t / 60000, t / 1000 % 60, t % 1000 / 100);
}

// Per-level violation counts, level 0 first.
using LevelCounts = std::array<int, 3>;

// Whether `counts` are worse than `before`: more violations at the first level that differs.
inline bool worse(const LevelCounts& counts, const LevelCounts& before)
{
    return counts > before;
}

inline QString levelCounts(const LevelCounts& c)
{
    return QStringLiteral("絶対！ %1　できれば %2　可能なら… %3").arg(c[0]).arg(c[1]).arg(c[2]);
}

// The caption of the calculation window's level figures, worded as the end of a run words them:
// amounts added up, not the violation list's entries.
inline constexpr char16_t kLevelCaption[] = u"違反の量（人数・回数の合計、期間後の日も含む）";
inline QString levelCaption()
{
    return QString::fromUtf16(kLevelCaption);
}

// What the end of a run tells besides that it ended: the best result's violations counted as the
// violation list counts them, what the window's own figures count, and a result worse in the
// period than the roster the run began from.
// compared is false when the check could not count the starting roster as it counts the best:
// with open cells it counts no shortfall on the days they could still fill.
// afterUnapplied: the run began while an earlier run's results waited to be applied, which a user
// could take for the roster it is weighed against.
inline QString outcomeNote(const LevelCounts& start, const LevelCounts& best, bool compared = true,
                           bool afterUnapplied = false)
{
    QString note = QStringLiteral("最良の勤務表の違反（違反一覧と同じ、期間内の件数）\n") + levelCounts(best);
    if (compared && worse(best, start)) {
        note += QStringLiteral("\n\n計算前の勤務表（%1）より期間内の違反が多くなっています。\n"
                               "適用するとこの違反が残ります。")
                    .arg(levelCounts(start));
        if (afterUnapplied)
            note += QStringLiteral("\n計算前の勤務表は計算を始めたときに使われていた勤務表で、"
                                   "適用していない前の結果ではありません。");
    }
    note += QStringLiteral("\n\n自動スケジュールの画面の数は人数・回数の量の合計で、\n"
                           "期間の後の日も含めて比べています。");
    return note;
}

} // namespace calctexts
