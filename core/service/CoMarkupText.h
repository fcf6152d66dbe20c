#pragma once
// Markup text: plain text in which tags hold ids of duties, staff, days, levels, group sets and
// group items (<Duty>5</Duty>, <Staff>3,4</Staff>). Conditions, engines and the main program
// write their messages in it; the service turns it into plain text or HTML, or draws it with
// duty boxes and level icons, always with the names of the ward open at that moment.
//
// A tag holds a comma-separated list, one token per element. Tag names compare without case; a
// tag of any other name shows nothing, and a tag without its closing tag leaves the rest of the
// text plain. HTML output escapes every name and text, so no name can break a report.
#include "core/model/CoTypes.h"

#include <QString>

#include <vector>

class CoScheduleInterface;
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

// "&", "<", ">" and '"' as character references, for element text and attribute values alike.
QString EscapeHtml(const QString& text);
