/*
 * Turns markup into tokens and renders them as plain text, HTML or a drawn line. Parse stores
 * offsets into its own copy of the markup, so a token means nothing without the object that made
 * it. Format and Draw walk the tokens in order and look ids up through a CoMarkupNames built for
 * that one call. Both carry the id of the last group set along, since a group item is looked up
 * within the set named before it. What has no picture goes through plainText, so the outputs share
 * their wording and placeholders.
 */
#include "core/service/CoMarkupText.h"

#include "core/interfaces/CoScheduleInterface.h"
#include "core/model/CoDate.h"
#include "core/model/CoDuty.h"
#include "core/model/CoGroup.h"
#include "core/model/CoStaff.h"
#include "platform/graphics/Dc.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

struct TagName
{
    const char16_t* text;
    CoMarkupText::Kind kind;
};
// The brackets belong to the text because Parse compares the whole opening tag. A blank or an
// attribute inside the brackets therefore makes the tag an unknown one.
constexpr TagName kTags[] = {
    {u"<Duty>", CoMarkupText::KindDuty},         {u"<Staff>", CoMarkupText::KindStaff},
    {u"<Date>", CoMarkupText::KindDate},         {u"<Level>", CoMarkupText::KindLevel},
    {u"<GroupSet>", CoMarkupText::KindGroupSet}, {u"<GroupItem>", CoMarkupText::KindGroupItem},
};

const QString kUnknownStaff = QStringLiteral("#不明なスタッフ#");
const QString kUnknownDate = QStringLiteral("#不明な日付#");
const QString kUnknownLevel = QStringLiteral("#不明なレベル#");
const QString kUnknownGroupSet = QStringLiteral("#不明なユニット#");
const QString kUnknownGroupItem = QStringLiteral("#不明なグループ#");
const QString kLevelTexts[3] = {QStringLiteral("絶対！"), QStringLiteral("できれば"),
                                QStringLiteral("可能なら…")};

// Tested before each index into kLevelTexts, which has three entries, and before a level's icon is
// asked for.
bool validLevel(int level)
{
    return level >= 0 && level <= 2;
}

// The text a token shows as plain text; levels 0..2 included.
QString plainText(CoMarkupNames& names, int& groupSet, CoMarkupText::Kind kind, int value,
                  const QString& text)
{
    switch (kind) {
    case CoMarkupText::KindPlain:
        return text;
    case CoMarkupText::KindDuty:
        return names.duty(value)->GetName();
    case CoMarkupText::KindStaff:
        return names.staffName(value);
    case CoMarkupText::KindDate:
        return names.dateText(value);
    case CoMarkupText::KindLevel:
        return CoMarkupNames::levelText(value);
    case CoMarkupText::KindGroupSet: {
        // Kept even when no set has this id, so that items after it are not looked up in the set
        // named earlier.
        groupSet = value;
        CoGroupSet* set = names.findGroupSet(value);
        return set ? set->GetFullName() + u'：' : kUnknownGroupSet;
    }
    case CoMarkupText::KindGroupItem:
        return names.groupItemName(groupSet, value);
    case CoMarkupText::KindOther:
        break;
    }
    return QString();
}

} // namespace

CoMarkupNames::CoMarkupNames(CoScheduleInterface* service) : m_service(service)
{
    // Without a service the collections stay null and the lookups of staff, days and groups answer
    // with their placeholders. The collections fetched below are plain pointers that this class
    // does not free.
    if (!service)
        return;
    service->GetDuties(&m_duties, 0);
    service->GetStaffs(&m_staffs);
    service->GetGroups(&m_commonGroups, 1);
    service->GetGroups(&m_wardGroups, 0);
    m_begin = service->GetBeginDate();
}

CoMarkupNames::~CoMarkupNames() = default;

CoDuty* CoMarkupNames::findDuty(int id) const
{
    return m_duties ? static_cast<CoDuty*>(m_duties->GetByID(id)) : nullptr;
}

const CoDuty* CoMarkupNames::duty(int id)
{
    if (m_duties) {
        if (CoDuty* found = findDuty(id))
            return found;
        return static_cast<CoDuty*>(m_duties->GetByID(CoDuties::UnknownID));
    }
    // Reached only when no ward duties were fetched. The collection is made once and kept, since
    // the duty handed out belongs to it and must last as long as this object.
    if (!m_fallback)
        m_fallback.reset(new CoDuties(nullptr));
    return m_fallback->GetUnknown();
}

QString CoMarkupNames::staffName(int id) const
{
    auto* staff = m_staffs ? static_cast<CoStaff*>(m_staffs->GetByID(id)) : nullptr;
    return staff ? staff->GetNameAt(m_begin) : kUnknownStaff;
}

QString CoMarkupNames::dateText(int day) const
{
    // A negative index never reaches the service, and a packed date of 0 counts as no such day.
    const PackedDate packed = day >= 0 && m_service ? m_service->GetDayDate(day) : 0;
    if (packed == 0)
        return kUnknownDate;
    const CoDate date = CoDate::FromPacked(packed);
    return QStringLiteral("%1月%2日").arg(int(date.Month)).arg(int(date.Day));
}

CoGroupSet* CoMarkupNames::findGroupSet(int id) const
{
    CoItem* set = m_commonGroups ? m_commonGroups->GetByID(id) : nullptr;
    if (!set && m_wardGroups)
        set = m_wardGroups->GetByID(id);
    return static_cast<CoGroupSet*>(set);
}

QString CoMarkupNames::levelText(int level)
{
    return validLevel(level) ? kLevelTexts[level] : kUnknownLevel;
}

// The service does this lookup itself, by both ids. An item with no group set before it comes here
// with groupSet 0.
QString CoMarkupNames::groupItemName(int groupSet, int id) const
{
    CoGroupItem* item = m_service ? m_service->FindGroupItem(groupSet, id) : nullptr;
    return item ? item->GetName() : kUnknownGroupItem;
}

QString EscapeHtml(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // One pass over the source, so the ampersands written here are not escaped again. Apostrophes
    // stay as they are, which is why Format puts its attribute values in double quotes.
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            out += u"&amp;";
            break;
        case u'<':
            out += u"&lt;";
            break;
        case u'>':
            out += u"&gt;";
            break;
        case u'"':
            out += u"&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

CoMarkupText::CoMarkupText(const QString& markup)
{
    if (!markup.isNull())
        Parse(markup);
}

// Each round takes the plain run before a tag, then the tag's elements, then goes on behind its
// closing tag. With "a", a Duty tag around 5,7 and then "b", p is 1, gt 6, n 5 and close 10. The
// tokens start at 0, 7 and 9, and the next round starts at 17 with the "b".
void CoMarkupText::Parse(const QString& markup)
{
    m_markup = markup;
    m_tokens.clear();
    const qsizetype size = markup.size();
    // Empty runs are dropped, so two tags side by side have no plain token between them.
    auto plainRun = [this](qsizetype from, qsizetype to) {
        if (to > from)
            m_tokens.push_back({from, to - from, KindPlain});
    };
    qsizetype s = 0;
    while (s < size) {
        qsizetype p = s;
        // A bracket followed by a slash does not stop the scan: a closing tag with no opening one
        // stays plain text.
        while (p < size && !(markup[p] == u'<' && !(p + 1 < size && markup[p + 1] == u'/')))
            ++p;
        const qsizetype gt = p < size ? markup.indexOf(u'>', p + 1) : -1;
        // No further tag, or one that never ends: all from s on becomes a single plain token.
        if (gt < 0) {
            plainRun(s, size);
            return;
        }
        const qsizetype n = gt - p; // the tag name has n - 1 characters
        const QStringView name = QStringView(markup).mid(p + 1, n - 1);
        qsizetype close = -1;
        for (qsizetype q = markup.indexOf(u'<', gt + 1); q >= 0; q = markup.indexOf(u'<', q + 1)) {
            // A closing tag is n + 2 characters long, and that length is checked before the
            // character at q + n + 1 is read. The first closing tag of the same name wins, so tags
            // of one name do not nest, and other tags in between are part of the content.
            if (q + 1 < size && markup[q + 1] == u'/' && size - q >= n + 2 && markup[q + n + 1] == u'>' &&
                QStringView(markup).mid(q + 2, n - 1).compare(name, Qt::CaseInsensitive) == 0) {
                close = q;
                break;
            }
        }
        if (close < 0) {
            plainRun(s, size);
            return;
        }
        plainRun(s, p);
        const QStringView open = QStringView(markup).mid(p, n + 1);
        Kind kind = KindOther;
        for (const TagName& tag : kTags) {
            if (open.compare(QStringView(tag.text), Qt::CaseInsensitive) == 0)
                kind = tag.kind;
        }
        qsizetype piece = gt + 1;
        // Commas behind the closing tag do not count. Empty elements keep their token: "3,,4"
        // gives three, the middle one reading as number 0.
        for (qsizetype comma = markup.indexOf(u',', piece); comma >= 0 && comma < close;
             comma = markup.indexOf(u',', piece)) {
            m_tokens.push_back({piece, comma - piece, kind});
            piece = comma + 1;
        }
        m_tokens.push_back({piece, close - piece, kind});
        s = close + n + 2;
    }
}

int CoMarkupText::number(const Token& token) const
{
    return readNumber(QStringView(m_markup).mid(token.start, token.length));
}

int CoMarkupText::readNumber(QStringView text)
{
    qsizetype i = 0;
    const qsizetype end = text.size();
    while (i < end && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < end && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    // The cap keeps the next multiplication within long long however many digits follow, and still
    // lies outside int, so the clamp below gives the limit. "99999999999" stops at 4294967296 and
    // returns the largest int; " -12x" returns -12.
    for (; i < end && text[i] >= u'0' && text[i] <= u'9'; ++i)
        value = std::min<long long>(value * 10 + (text[i].unicode() - u'0'), 1LL << 32);
    value = negative ? -value : value;
    return int(
        std::clamp<long long>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QString CoMarkupText::Format(CoScheduleInterface* service, BOOL html) const
{
    CoMarkupNames names(service);
    int groupSet = 0;
    QString out;
    for (const Token& token : m_tokens) {
        // Plain text is not read as a number; plainText ignores the value for it.
        const int value = token.kind == KindPlain ? 0 : number(token);
        if (html && token.kind == KindDuty) {
            const CoDuty* duty = names.duty(value);
            // Both values go into one arg call: in chained calls a %2 inside the duty's symbol
            // would be taken for a place marker. The bitmap number is that of the duty found, so
            // an id the ward lacks gets the unknown duty's picture.
            out +=
                QStringLiteral("<IMG alt=\"%1\" src=\"../Bitmaps/DUTY%2.bmp\" align=middle>")
                    .arg(EscapeHtml(duty->GetSymbol(CoDuty::StylePlanned)), QString::number(duty->GetID()));
            out += EscapeHtml(duty->GetName());
        } else if (html && token.kind == KindLevel && validLevel(value)) {
            out +=
                QStringLiteral("<IMG alt=\"%1\" src=\"../../common/Bitmaps/Level%2.bmp\" align=middle> ")
                    .arg(EscapeHtml(kLevelTexts[value]), QString::number(value));
        } else {
            // Levels outside 0 to 2 come here in HTML too and show their placeholder. Group sets
            // also pass here, which is what updates groupSet for the items after them.
            const QString text = plainText(names, groupSet, token.kind, value, this->text(token));
            out += html ? EscapeHtml(text) : text;
        }
    }
    return out;
}

BOOL CoMarkupText::Draw(plat::Dc* dc, plat::RECT* rect, const QString& note, CoScheduleInterface* service,
                        BOOL measureOnly) const
{
    if (!dc || !rect)
        return 0;
    CoMarkupNames names(service);
    int groupSet = 0;
    // Undone by the restore at the end, so the clipping below does not outlast this call.
    const int saved = dc->save();
    if (!measureOnly)
        dc->intersectClipRect(rect->left, rect->top, rect->right, rect->bottom);
    // Measuring starts at 0, so that x ends up as the width.
    const plat::RECT layout = measureOnly ? plat::RECT{0, 0, 0, 0} : *rect;
    const plat::TEXTMETRIC metrics = dc->textMetrics();
    const int h = metrics.tmHeight;
    // With top 10, bottom 40 and a text height of 12, y is 10 + (30 - 12) / 2 = 19. Text higher
    // than the rectangle starts above it and is clipped.
    const int y = layout.top + (layout.bottom - layout.top - h) / 2;
    int x = layout.left;
    auto text = [&](const QString& s) {
        if (!measureOnly)
            dc->textOut(x, y, s);
        // x moves on whether or not anything is painted. Each branch below keeps to this, or the
        // measured width would differ from the drawn one.
        x += dc->textExtent(s).cx;
    };
    for (const Token& token : m_tokens) {
        const int value = token.kind == KindPlain ? 0 : number(token);
        if (token.kind == KindDuty) {
            const CoDuty* duty = names.duty(value);
            if (x > layout.left)
                x += metrics.tmOverhang;
            // The box leaves one pixel on each side for its frame. With x 20 and h 12 the box
            // spans 21 to 33, the frame 20 to 34, and the name starts at 34.
            const plat::RECT box{x + 1, y, x + 1 + h, y + h};
            if (!measureOnly) {
                dc->rectangle(box.left - 1, box.top - 1, box.right + 1, box.bottom + 1);
                duty->Draw(dc, &box, CoDuty::StylePlanned);
            }
            x += h + 2;
            text(duty->GetName());
            continue;
        }
        // The icon comes straight from the service, so without one the level is shown as text.
        if (token.kind == KindLevel && validLevel(value) && service) {
            // A missing icon shows the level's name instead.
            if (std::unique_ptr<plat::Bitmap> icon{service->LoadStateBitmap(value)};
                icon && !icon->isNull()) {
                if (!measureOnly) {
                    // The bitmap belongs to icon, and this context is declared inside its scope so
                    // that it goes first, while the bitmap selected into it still exists.
                    plat::Dc memory;
                    memory.selectBitmap(*icon);
                    const int top = layout.top + (layout.bottom - layout.top - icon->height()) / 2;
                    dc->bitBlt(x + 1, top, icon->width(), icon->height(), &memory, 0, 0, plat::SRCCOPY);
                }
                x += icon->width() + 2;
                continue;
            }
        }
        if (token.kind != KindOther)
            text(plainText(names, groupSet, token.kind, value, this->text(token)));
    }
    if (!note.isEmpty())
        text(QStringLiteral("（") + note + QStringLiteral("）"));
    dc->restore(saved);
    // Overwrites the caller's rectangle, position included; a caller that goes on to draw needs
    // its own copy.
    if (measureOnly)
        *rect = plat::RECT{0, 0, x + int(metrics.tmOverhang), h};
    return 1;
}
