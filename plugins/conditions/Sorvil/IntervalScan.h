#pragma once
// The walk over one person's days that the interval condition's evaluation and its listing share,
// so that both judge a roster alike. A from duty opens an interval; a to duty that follows it
// through an unbroken run of listed duties closes nothing, any other to duty is checked against
// the last from duty and closes the interval. A day holding a duty of both lists is checked
// first when an interval is open and then opens a new one.
namespace intervalscan {

enum : int { None = 0, From = 1, To = 2 };

// kind(day) gives the day's From/To bits; check(day, between) is called for every checked to
// duty with the days strictly between it and the from duty (0 when no interval was open).
template <class Kind, class Check> void walk(int first, int last, Kind kind, Check check)
{
    bool open = false;
    bool run = false;
    int between = 0;
    for (int d = first; d <= last; ++d) {
        const int k = kind(d);
        if (k & From) {
            if (open && between > 0 && (k & To))
                check(d, between);
            open = true;
            run = true;
            between = 0;
        } else if (!(k & To)) {
            if (open)
                ++between;
            run = false;
        } else if (run) {
            ++between;
        } else {
            check(d, between);
            between = 0;
            open = false;
        }
    }
}

// Days missing for a width, 0 when the interval is kept.
inline int missing(int between, int width)
{
    return between > 0 && between < width ? width - between : 0;
}

} // namespace intervalscan
