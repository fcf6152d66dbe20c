#pragma once
// A head-count range as the dialogs show and read it: "3-5", "3-", "-5", "4", empty for none.
#include <QString>

namespace cond {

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

// A box's text read back: the values are kept even when the text is refused.
struct ParsedRange
{
    Range range;
    QString error; // null when accepted
};
ParsedRange parseRange(const QString& text);

} // namespace cond
