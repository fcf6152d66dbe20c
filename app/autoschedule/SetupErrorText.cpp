/*
 * Composes the message shown when the engine refuses a setup. The first refusal comes as separate
 * lines for date, name and duty, followed by the engine's own text; further refusals take one line
 * each, up to a limit. cellTexts turns the ids of both kinds into texts, leaving empty what it
 * cannot resolve, and the composing code skips those parts.
 */
#include "app/autoschedule/SetupErrorText.h"

#include "core/interfaces/CoEngine.h"
#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoCalendarDay.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoModuleCollection.h"
#include "core/model/CoStaff.h"
#include "platform/system/DateFormat.h"
#include "platform/system/Locale.h"

#include <QStringList>

#include <algorithm>

namespace calctexts {

namespace {

// What names one cell; each part empty when the cell does not name it or the ward does not know
// it.
struct CellTexts
{
    QString date;
    QString name;
    QString duty;
};

CellTexts cellTexts(CoScheduleInterface& s, int staffId, PackedDate date, int dutyId)
{
    CellTexts out;
    // A date of 0 means that the refusal names no day. A negative index from the lookup leaves the
    // date empty too.
    const int day = date != 0 ? s.GetDayIndex(date) : -1;
    if (CoCalendarDay* calendarDay = day >= 0 ? s.GetDay(day) : nullptr) {
        const CoDate d = CoDate::FromPacked(calendarDay->GetDate());
        out.date = plat::formatDate(plat::LOCALE_USER_DEFAULT, plat::DATE_LONGDATE, d.Year, d.Month, d.Day,
                                    QString())
                       .value_or(QString());
    }
    if (staffId != 0) {
        // The name is the one valid at the schedule's begin date, not on the refused day.
        const int position = s.GetStaffPosition(staffId);
        if (CoStaff* staff = position >= 0 ? s.GetStaff(position) : nullptr)
            out.name = staff->GetNameAt(s.GetBeginDate());
    }
    CoDuties* duties = nullptr;
    if (dutyId != 0 && s.GetDuties(&duties, 0) && duties)
        if (auto* duty = static_cast<CoDuty*>(duties->GetByID(dutyId)))
            out.duty = duty->GetName();
    return out;
}

} // namespace

QString setupErrorText(CoScheduleInterface& service, const CoEngine& engine)
{
    const CellTexts first =
        cellTexts(service, engine.GetErrorStaff(), engine.GetErrorDate(), engine.GetErrorDuty());
    QString text;
    if (!first.date.isEmpty())
        text += first.date + QStringLiteral("\n");
    if (!first.name.isEmpty())
        text += first.name + QStringLiteral(" さん\n");
    if (!first.duty.isEmpty())
        text += first.duty + QStringLiteral("\n");
    text += engine.GetErrorText();
    // This count leaves out the first refusal, which is already in the text.
    const int more = engine.GetMoreRefusalCount();
    if (more <= 0)
        return text;
    // The others on one line each, so that all of them can be mended before the next start.
    text += QStringLiteral("\nほかにも成立しない箇所が %1 件あります。\n").arg(more);
    // If the limit were 5 and there were 8 more, five lines would follow and the last line would
    // count the other 3.
    const int listed = std::min(more, kListedRefusals);
    for (int i = 0; i < listed; ++i) {
        int staffId = 0, dutyId = 0;
        PackedDate date = 0;
        engine.GetMoreRefusal(i, &staffId, &date, &dutyId);
        const CellTexts cell = cellTexts(service, staffId, date, dutyId);
        QStringList parts;
        // Empty parts are dropped before joining, so a cell without a name gives date and duty
        // with one wide space between them. The honorific is added just to a name that exists, as
        // it would otherwise stand alone.
        for (const QString& part :
             {cell.date, cell.name.isEmpty() ? QString() : cell.name + QStringLiteral(" さん"), cell.duty})
            if (!part.isEmpty())
                parts << part;
        text += parts.join(QStringLiteral("　")) + QStringLiteral("\n");
    }
    if (more > listed)
        text += QStringLiteral("ほか %1 件\n").arg(more - listed);
    return text;
}

} // namespace calctexts
