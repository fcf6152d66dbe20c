#pragma once
// A head-count range as the dialogs show and read it: "3-5", "3-", "-5", "4", empty for none;
// and the numbers of the dialogs' number boxes, read and checked alike.
#include <QString>

#include <optional>

namespace cond {

// The most a box of two digits takes, a head-count's limit or a count.
constexpr int kMostInTwoDigits = 99;

// A number box's text as the number it holds, with a sign if typed, and full-width digits read
// as the digits they are; none when it holds anything else or nothing.
std::optional<int> boxNumber(const QString& text);
// The balloon of a number outside least..most.
QString outOfRange(int least, int most);

struct Range
{
    int min = -1;
    int max = -1;
    bool operator==(const Range&) const = default;
};

QString rangeText(int min, int max);

// The text with full-width digits, minus and spaces as their half-width forms: what the IME
// types by default reads as the same number.
QString halfWidth(const QString& text);

// A box's text read back: the values are kept even when the text is refused. A limit above
// kMostInTwoDigits is refused with its range.
struct ParsedRange
{
    Range range;
    QString error; // null when accepted
};
ParsedRange parseRange(const QString& text);

} // namespace cond
