/*
 * Turns the list of switches into start values or refuses it as a whole. Each argument is split
 * into letter and value, the value loses its quotes, and ward and date then pass through a
 * checking helper. A repeated switch overwrites the earlier value. Whether folder, ward and date
 * were given is judged after the loop, by values still empty or zero.
 */
#include "app/shell/CommandLine.h"

#include "core/model/CoDate.h"

namespace mesk5 {

namespace {

enum class Value {
    Read,
    Unterminated, // a value opening a quote it never closes: reading stops here
};

// A value that opens with a double quote ends at the next one; what follows it is ignored.
Value unquote(QString& value)
{
    if (!value.startsWith(u'"'))
        return Value::Read;
    const qsizetype close = value.indexOf(u'"', 1);
    if (value.size() == 1 || close < 0)
        return Value::Unterminated;
    value = value.mid(1, close - 1);
    return Value::Read;
}

// True for an empty text too, so the callers rule that out themselves.
bool allDigits(const QString& text)
{
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

std::optional<int> wardId(const QString& value)
{
    // An empty value reads as 0, which parseCommandLine refuses at its end as a missing ward.
    if (value.isEmpty())
        return 0;
    bool ok = false;
    const int id = value.toInt(&ok, 10);
    // toInt fails on overflow but accepts a sign; the digit test refuses "+5" and "-5".
    if (!ok || !allDigits(value))
        return std::nullopt;
    return id;
}

std::optional<PackedDate> packedDate(const QString& value, QString* fault)
{
    if (value.size() != 8 || !allDigits(value))
        return std::nullopt;
    const int number = value.toInt();
    // 20240230 splits into 2024, 2 and 30 and is refused, as that February has 29 days. `fault`
    // stays untouched then; it is set just for real dates outside the served years.
    const int year = number / 10000, month = number / 100 % 100, day = number % 100;
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > CoDate::GetMonthLength(year, month))
        return std::nullopt;
    if (year < CoDate::kFirstServedYear || year > CoDate::kLastServedYear) {
        if (fault)
            *fault = servedDatesText();
        return std::nullopt;
    }
    return CoDate(year, month, day).Pack();
}

} // namespace

QString servedDatesText()
{
    return QStringLiteral("日付は %1年1月1日から %2年12月31日までの日付を指定して下さい。")
        .arg(CoDate::kFirstServedYear)
        .arg(CoDate::kLastServedYear);
}

std::optional<StartupValues> parseCommandLine(const QStringList& arguments, QString* fault)
{
    StartupValues values;
    for (const QString& argument : arguments) {
        if (argument.size() < 3 || (argument[0] != u'-' && argument[0] != u'/') || argument[2] != u':')
            return std::nullopt;
        QString value = argument.mid(3);
        // Switches read before this one keep their values, so the line still succeeds if folder,
        // ward and date were among them.
        if (unquote(value) == Value::Unterminated)
            break;
        switch (argument[1].toUpper().unicode()) {
        case u'F':
            values.dataFolder = value;
            break;
        case u'S':
            if (const auto id = wardId(value))
                values.section = *id;
            else
                return std::nullopt;
            break;
        case u'D':
            if (const auto date = packedDate(value, fault))
                values.date = *date;
            else
                return std::nullopt;
            break;
        case u'R':
            values.reference = true;
            break;
        default:
            return std::nullopt;
        }
    }
    if (values.dataFolder.isEmpty() || values.date == 0 || values.section == 0)
        return std::nullopt;
    return values;
}

} // namespace mesk5
