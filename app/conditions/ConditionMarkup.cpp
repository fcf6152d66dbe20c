/*
 * Turns a condition's markup into drawn text, or only into its extent. The private draw scans for
 * tags, reads the ids between them, looks up the names through CoMarkupNames and hands each piece
 * to Layout, which holds the pen position and the cut. Draw runs it with the largest int as the
 * cut, which means no cut, and DrawCut with the caller's. The group set named last lives in the
 * renderer, so what a group item shows can depend on the rows handled before it.
 */
#include "app/conditions/ConditionMarkup.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/service/CoMarkupText.h"
#include "platform/graphics/Dc.h"
#include "platform/graphics/SysColors.h"

#include <algorithm>
#include <limits>
#include <vector>

using namespace plat;

namespace {

enum class Tag { Duty, Staff, Date, Level, GroupSet, GroupItem };

struct TagText
{
    QStringView start;
    QStringView end;
    Tag tag;
};

constexpr TagText kTags[] = {
    {u"<Duty>", u"</Duty>", Tag::Duty},
    {u"<Staff>", u"</Staff>", Tag::Staff},
    {u"<Date>", u"</Date>", Tag::Date},
    {u"<Level>", u"</Level>", Tag::Level},
    {u"<GroupSet>", u"</GroupSet>", Tag::GroupSet},
    {u"<GroupItem>", u"</GroupItem>", Tag::GroupItem},
};

const QString kUnknownDuty = QStringLiteral("#不明な勤務#");
const QString kUnknownGroup = QStringLiteral("#不明なグループ#");
const QString kUnknownLevelPlain = QStringLiteral("不明なレベル");

// Empty parts are dropped, so "3,,5" gives 3 and 5, and an empty content gives an empty list that
// the callers have to allow for.
std::vector<int> tokens(const QString& content)
{
    std::vector<int> values;
    for (QStringView token : QStringView(content).split(u',', Qt::SkipEmptyParts))
        values.push_back(CoMarkupText::readNumber(token));
    return values;
}

// Lays pieces out from the pen position, one line, each clipped to its own extent. With a cut,
// drawing stops at the last whole letter or duty box that ends at or before it.
class Layout
{
  public:
    Layout(Dc& dc, const RECT& rect, bool measureOnly, MarkupStyle style, int cut)
        : m_dc(dc), m_r(rect), m_measure(measureOnly), m_end(rect.left), m_right(rect.right), m_style(style),
          m_cut(cut)
    {
    }

    void piece(const QString& text)
    {
        if (m_stopped)
            return;
        UINT ellipsis = 0;
        // The ellipsis measures a piece no wider than the space left to the caller's right edge.
        if (m_style == MarkupStyle::ViolationList) {
            ellipsis = DT_PATH_ELLIPSIS;
            // Reopened for each piece, since the previous one left the right edge at its own end;
            // the maximum keeps the space from turning negative.
            m_r.right = std::max(m_r.left, m_right);
        }
        m_dc.drawText(text, &m_r, DT_CALCRECT | DT_NOPREFIX | DT_SINGLELINE | DT_BOTTOM | ellipsis);
        QString shown = text;
        // With the pen at 80 and the cut at 100, a piece 30 wide would end at 110, so only the
        // letters that fit into 20 stay. If none fits, the shown text is empty and the end stays
        // at 80.
        if (m_r.right > m_cut) {
            shown = WholeLettersWithin(m_dc, text, m_cut - m_r.left);
            m_r.right = m_r.left + m_dc.textExtent(shown).cx;
            m_stopped = true;
        }
        if (!m_measure)
            m_dc.extTextOut(m_r.left, m_r.top + 2, ETO_CLIPPED, &m_r, shown);
        m_end = m_r.right;
        m_r.left = m_r.right;
    }
    // The duty's box in a square of the current height, then its name.
    void duty(const CoDuty& duty, const plat::Pen& frame)
    {
        if (m_stopped)
            return;
        const int side = m_r.bottom - m_r.top;
        // The box is all or nothing: with the pen at 90, a side of 16 and the cut at 100 it is
        // left out, and m_end stays at the end of the last piece.
        if (m_r.left + side > m_cut) {
            m_stopped = true;
            return;
        }
        if (!m_measure) {
            const int saved = m_dc.save();
            m_dc.selectPen(frame);
            m_dc.selectBrush(Brush::null());
            m_dc.rectangle(m_r.left + 1, m_r.top + 1, m_r.left + side - 1, m_r.top + side - 1);
            m_dc.restore(saved);
            const RECT inner{m_r.left + 2, m_r.top + 2, m_r.left + side - 2, m_r.top + side - 2};
            duty.Draw(&m_dc, &inner, CoDuty::StylePlanned);
        }
        // One pixel stays free between box and name. The name may still be cut to nothing, and the
        // drawn part then ends just after the box.
        m_r.left += side + 1;
        piece(duty.GetName());
    }
    void gap()
    {
        // Counted from the right edge of the last piece, so a repeated call does not widen the
        // gap; m_end does not include it.
        if (m_style == MarkupStyle::ConditionList && !m_stopped)
            m_r.left = m_r.right + 1;
    }
    int end() const { return m_end; }

  private:
    Dc& m_dc;
    RECT m_r;
    bool m_measure;
    int m_end;
    int m_right;
    MarkupStyle m_style;
    int m_cut;
    bool m_stopped = false;
};

} // namespace

QString ExtractTagContent(const QString& text, QStringView startTag, QStringView endTag, qsizetype* position)
{
    // Both tags are searched from the same position, so an end tag standing before the start tag
    // also gives an empty result with the position kept.
    const qsizetype from = *position;
    const qsizetype start = text.indexOf(startTag, from);
    const qsizetype end = text.indexOf(endTag, from);
    if (start < 0 || end < 0 || end < start + startTag.size())
        return QString();
    *position = end + endTag.size();
    return text.mid(start + startTag.size(), end - start - startTag.size());
}

ConditionMarkupRenderer::ConditionMarkupRenderer(CoScheduleInterface* service, MarkupStyle style)
    : m_service(service), m_style(style), m_shadowPen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW))
{
}

QString WholeLettersWithin(Dc& dc, const QString& text, int width)
{
    // The longest start that fits, found by halving; never between the halves of a surrogate
    // pair.
    qsizetype fits = 0, over = text.size() + 1;
    // A length of fits is known to fit, and over is the shortest length ruled out so far. It
    // starts one past the size so that the whole text can win: for five letters that all fit, the
    // lengths tried are 3, 4 and 5.
    while (over - fits > 1) {
        const qsizetype mid = (fits + over) / 2;
        if (dc.textExtent(text.left(mid)).cx <= width)
            fits = mid;
        else
            over = mid;
    }
    if (fits > 0 && fits < text.size() && text.at(fits - 1).isHighSurrogate())
        --fits;
    return text.left(fits);
}

int ConditionMarkupRenderer::Draw(Dc& dc, const RECT& rect, const QString& markup, bool measureOnly)
{
    return draw(dc, rect, markup, measureOnly, std::numeric_limits<int>::max());
}

int ConditionMarkupRenderer::DrawCut(Dc& dc, const RECT& rect, const QString& markup, int cut)
{
    return draw(dc, rect, markup, false, cut);
}

int ConditionMarkupRenderer::draw(Dc& dc, const RECT& rect, const QString& markup, bool measureOnly, int cut)
{
    CoMarkupNames names(m_service);
    Layout pen(dc, rect, measureOnly, m_style, cut);
    const qsizetype size = markup.size();
    qsizetype p = 0;
    qsizetype plain = 0; // the first character not drawn yet
    // Pieces of a list, with "," between them; duties leave a pixel after each piece.
    auto list = [&](const std::vector<int>& ids, bool gaps, auto&& one) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (i > 0) {
                pen.piece(QStringLiteral(","));
                if (gaps)
                    pen.gap();
            }
            one(ids[i]);
        }
    };
    // The scan runs to the end even after Layout has stopped at the cut, so a group set named in
    // the cut-off part is still remembered for later rows.
    while (p < size) {
        const TagText* found = nullptr;
        for (const TagText& tag : kTags) {
            if (QStringView(markup).sliced(p).startsWith(tag.start)) {
                found = &tag;
                break;
            }
        }
        qsizetype next = p;
        const QString content =
            found ? ExtractTagContent(markup, found->start, found->end, &next) : QString();
        // Judged by the moved position, not by the content: a tag pair with nothing between is
        // still consumed, while a start tag without its end is passed character by character and
        // stays plain text.
        if (!found || next == p) {
            ++p;
            continue;
        }
        // Plain characters go as one piece: their widths add up, so they land where one piece
        // each would put them, at a fraction of the text calls.
        if (p > plain)
            pen.piece(markup.mid(plain, p - plain));
        p = next;
        plain = next;
        const std::vector<int> ids = tokens(content);
        switch (found->tag) {
        case Tag::Duty:
            list(ids, true, [&](int id) {
                if (const CoDuty* duty = names.findDuty(id))
                    pen.duty(*duty, m_shadowPen);
                else
                    pen.piece(kUnknownDuty);
                pen.gap();
            });
            break;
        case Tag::Staff:
            list(ids, false, [&](int id) { pen.piece(names.staffName(id)); });
            break;
        case Tag::Date:
            list(ids, false, [&](int day) { pen.piece(names.dateText(day)); });
            break;
        case Tag::Level: {
            // The last number wins, and a tag without numbers counts as -1, which is unknown.
            const int level = ids.empty() ? -1 : ids.back();
            const bool known = level >= 0 && level <= 2;
            pen.piece(!known && m_style == MarkupStyle::ViolationList ? kUnknownLevelPlain
                                                                      : CoMarkupNames::levelText(level));
            break;
        }
        case Tag::GroupSet: {
            if (!ids.empty())
                m_groupSet = ids.back();
            const CoGroupSet* set = names.findGroupSet(m_groupSet);
            pen.piece(set ? set->GetFullName() + u'の' : kUnknownGroup);
            break;
        }
        case Tag::GroupItem:
            list(ids, false, [&](int id) { pen.piece(names.groupItemName(m_groupSet, id)); });
            break;
        }
    }
    if (size > plain)
        pen.piece(markup.mid(plain));
    return pen.end();
}
