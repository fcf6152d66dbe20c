#pragma once
// A ward's display options (Options.xml): grid line widths, the totals shown, the places of the
// duty palette and of the windows, the violation marks shown, the automatic-scheduling switches,
// the roster's tab stop, and its colour design; and the common colour designs every ward can
// pick from (ColorSets.xml of the common folder).
#include "app/shell/CoWindowPlacement.h"
#include "core/model/CoCollectionOf.h"
#include "core/model/CoItem.h"
#include "platform/graphics/LogFont.h"

#include <QString>

#include <array>
#include <vector>

enum : int {
    COT_OPTIONS = 12,
    COT_COLORSET = 34,
    COT_COLORSETS = 67,
};

inline constexpr std::int32_t kOptionsFileKind = 0x1000A;
inline constexpr std::int32_t kColorSetsFileKind = 0x10015;

// One colour design: colours (COLORREF) by role and the two fonts of the roster.
class ColorSet : public CoItem
{
  public:
    // The colour roles in the order of the file.
    enum Role {
        Text,
        Back,
        Sunday,
        Saturday,
        Line,
        VertLine,
        HorzLine,
        SumLine,
        Select,
        Cross,
        SumMove,
        RangeBack,
        RangeWindow,
        Blank,
        Nowhere,
        TwoLine,
        TwoVertLine,
        TwoHorzLine,
        PlanBack,
        ActualBack,
        FourWeekLine,
        RoleCount
    };
    static constexpr DWORD kDefaultColour = 0xFFFFFFFF; // PlanBack and ActualBack: the duty's own

    explicit ColorSet(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    QString GetName() const { return m_name; }
    BOOL SetName(const QString& name);
    QString GetCreator() const { return m_creator; }
    BOOL SetCreator(const QString& creator);
    PackedDate GetDate() const { return m_date; }
    BOOL SetDate(PackedDate date);
    DWORD GetColor(Role role) const { return m_colors[role]; }
    BOOL SetColor(Role role, DWORD color);
    void GetTextFont(plat::LogFont* out) const { *out = m_textFont; }
    BOOL SetTextFont(const plat::LogFont& font);
    void GetNumberFont(plat::LogFont* out) const { *out = m_numberFont; }
    BOOL SetNumberFont(const plat::LogFont& font);

    void Assign(const ColorSet& source);
    // Colours and fonts to their defaults; name, creator and date stay.
    void Reset();
    static DWORD defaultColor(Role role);
    static plat::LogFont defaultTextFont();

  protected:
    ~ColorSet() override;

  private:
    QString m_name;
    QString m_creator;
    PackedDate m_date = 0;
    std::array<DWORD, RoleCount> m_colors{};
    plat::LogFont m_textFont;
    plat::LogFont m_numberFont;
};

// The name a colour design records as its creator: the user the program runs as.
QString colorSetCreatorName();

// The common designs, kept sorted by name.
class ColorSets : public CoCollectionOf<ColorSets, ColorSet>
{
  public:
    explicit ColorSets(CoScheduleInterface* owner);
    int GetType() const override;
    // Exchange sort by name without regard to case; Order becomes the position + 1. Marks the
    // collection modified only when something moved.
    BOOL SortByOrder() override;

  protected:
    ~ColorSets() override;
};

class Options : public CoItem
{
  public:
    explicit Options(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;
    BOOL IsModified() const override;
    BOOL SetModified(BOOL modified) override;

    void Assign(const Options& source);
    void Reset();
    // The common setter of single integer fields.
    BOOL SetValue(int& field, int value);
    // Takes the design named ColorSetName from the common designs (exact name); empties the name
    // when none has it.
    void SelectColorSet();

    ColorSet* GetColorSet() const { return m_colorSet; }
    ColorSets* m_pColorSets = nullptr; // not owned

    // Stored fields, named by their keys.
    int LineWidth, SumLineWidth, TwoLineWidth, MouseBlend;
    int DayTotalNum, DayTotalPos, StaffTotalNum, StaffTotalPos;
    int LeftScrollBar;
    int DutyXPos, DutyYPos, DutyWidth, DutyHeight, DutyRight, DutyView;
    int CancelTime, InputCancel;
    std::vector<std::int32_t> DispGroup;
    int LineNumber, NowOnly, ShowTool, LCID;
    CoWindowPlacement Main, Condition, Warning, CalcList; // CalcList keeps no Maximize
    int CalcXPos, CalcYPos;
    int WarningView, WarningVert, WarningHorz, WarningPermit, WarningHint;
    QString ColorSetName;
    int AutoView, AutoCheck, CalcWindow, OutReport;
    int TabStopType, TabStopWeek, TabStopDays, TabStopBefore;
    std::array<std::vector<std::int32_t>, 5> TabStopDuty;
    int MaxPreview;

  protected:
    ~Options() override;

  private:
    ColorSet* m_colorSet;
};
