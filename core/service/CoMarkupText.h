#pragma once
// Markup text: plain text in which tags hold ids of duties, staff, days, levels, group sets and
// group items (<Duty>5</Duty>, <Staff>3,4</Staff>). Conditions, engines and the main program
// write their messages in it; the service turns it into plain text or HTML, or draws it with
// duty boxes and level icons, always with the names of the ward open at that moment.
//
// A tag holds a comma-separated list, one token per element. Tag names compare without case; a
// tag of any other name shows nothing, and a tag without its closing tag leaves the rest of the
// text plain. HTML output escapes every name and text, so no name can break a report.
#include "core/model/CoItem.h"
#include "core/model/CoTypes.h"

#include <QString>

#include <vector>

class CoScheduleInterface;
class CoDuty;
class CoDuties;
class CoStaffs;
class CoGroupSet;
class CoGroupSets;
namespace plat {
class Dc;
struct RECT;
} // namespace plat

class CoMarkupText
{
  public:
    enum Kind : int {
        KindOther = -1, // a tag of an unknown name: shows nothing
        KindPlain = 1,
        KindDuty = 2,
        KindStaff = 3,
        KindDate = 4, // day index over the three open periods
        KindLevel = 5,
        KindGroupSet = 6,
        KindGroupItem = 7, // within the group set named last
    };
    struct Token
    {
        qsizetype start;
        qsizetype length;
        Kind kind;
    };

    explicit CoMarkupText(const QString& markup = QString());

    void Parse(const QString& markup);
    const std::vector<Token>& tokens() const { return m_tokens; }
    QString text(const Token& token) const { return m_markup.mid(token.start, token.length); }
    // The token's number: leading blanks, an optional sign, decimal digits up to the first
    // other character; no digits give 0.
    int number(const Token& token) const;
    static int readNumber(QStringView text);

    // Plain text (html 0) or HTML (html 1) with the names of the service's open ward.
    QString Format(CoScheduleInterface* service, BOOL html) const;
    // Draws the text vertically centred in rect, clipped to it, then "（note）" when a note is
    // given. With measureOnly nothing is painted and rect becomes (0, 0, width, text height).
    // 0 only for a null context or rectangle.
    BOOL Draw(plat::Dc* dc, plat::RECT* rect, const QString& note, CoScheduleInterface* service,
              BOOL measureOnly) const;

  private:
    QString m_markup; // a shared copy, so the tokens stay valid whatever the caller does
    std::vector<Token> m_tokens;
};

// The names of the open ward's duties, staff, days and groups, the collections fetched once, with
// the placeholders of ids the ward does not hold.
class CoMarkupNames
{
  public:
    explicit CoMarkupNames(CoScheduleInterface* service);
    ~CoMarkupNames();
    CoMarkupNames(const CoMarkupNames&) = delete;
    CoMarkupNames& operator=(const CoMarkupNames&) = delete;

    // Null for an id the ward duties do not hold.
    CoDuty* findDuty(int id) const;
    // The unknown duty for an id the ward duties do not hold.
    const CoDuty* duty(int id);
    // The name in force on the period's first day.
    QString staffName(int id) const;
    // "4月1日" for a day index of the service's day array.
    QString dateText(int day) const;
    // Among the common group sets first, then the ward's.
    CoGroupSet* findGroupSet(int id) const;
    QString groupItemName(int groupSet, int id) const;
    // "絶対！", "できれば", "可能なら…", or the unknown level's placeholder.
    static QString levelText(int level);

  private:
    CoScheduleInterface* m_service;
    CoDuties* m_duties = nullptr;
    CoStaffs* m_staffs = nullptr;
    CoGroupSets* m_commonGroups = nullptr;
    CoGroupSets* m_wardGroups = nullptr;
    PackedDate m_begin = 0;
    CoItemPtr<CoDuties> m_fallback;
};

// "&", "<", ">" and '"' as character references, for element text and attribute values alike.
QString EscapeHtml(const QString& text);
