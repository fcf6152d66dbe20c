#pragma once
// The condition list's markup renderer: plain characters as they stand, duties as a small duty
// box followed by the duty's name, every other tag as the current name of what it names. Tags
// compare with their exact case; a start tag without its end tag shows as plain characters.
// The renderer keeps the group set named last, so that a later row's group items refer to it.
// The violation list's style measures each piece with a path ellipsis, advances the pen to the
// end of each piece without the condition list's pixel after duties and their commas, and names
// an unknown level without the # marks.
#include "platform/graphics/Gdi.h"
#include "platform/graphics/Geometry.h"

#include <QString>
#include <QStringView>

class CoScheduleInterface;
namespace plat {
class Dc;
}

// The text between the start tag at or after `position` and the first end tag after it; the
// position then moves past the end tag. Empty, the position kept, when either tag is missing.
QString ExtractTagContent(const QString& text, QStringView startTag, QStringView endTag, qsizetype* position);

enum class MarkupStyle { ConditionList, ViolationList };

// The longest start of a text, in whole letters, no wider than `width` in the context's font.
QString WholeLettersWithin(plat::Dc& dc, const QString& text, int width);

class ConditionMarkupRenderer
{
  public:
    explicit ConditionMarkupRenderer(CoScheduleInterface* service,
                                     MarkupStyle style = MarkupStyle::ConditionList);

    // Draws the markup from (rect.left, rect.top) in the context's font and text colour; the
    // caller clips to its column. With measureOnly nothing is painted. Returns the right edge of
    // the last piece (rect.left for an empty text), the same in both modes.
    int Draw(plat::Dc& dc, const plat::RECT& rect, const QString& markup, bool measureOnly = false);
    // Draws the markup as Draw does, but only as far as whole letters and duty boxes end at or
    // before `cut`: a letter is never drawn in part. Returns where the drawn part ends.
    int DrawCut(plat::Dc& dc, const plat::RECT& rect, const QString& markup, int cut);

    int groupSet() const { return m_groupSet; }
    void setService(CoScheduleInterface* service) { m_service = service; }

  private:
    int draw(plat::Dc& dc, const plat::RECT& rect, const QString& markup, bool measureOnly, int cut);

    CoScheduleInterface* m_service;
    MarkupStyle m_style;
    plat::Pen m_shadowPen;
    int m_groupSet = 0;
};
