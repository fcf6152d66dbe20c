#pragma once
#include "core/model/CoCollection.h"
#include "platform/graphics/LogFont.h"

#include <QString>

#include <memory>

namespace plat {
class Dc;
using HDC = Dc*;
struct RECT;
} // namespace plat

struct CoDutyDrawCache;
struct CoDutyDrawCacheDeleter
{
    void operator()(CoDutyDrawCache* cache) const;
};

// Mixes colour a into colour b by weight (255 gives a, 0 gives b), per channel, truncated.
COLORREF BlendColor(COLORREF a, COLORREF b, BYTE weight);

// A duty (shift) that can stand in a roster cell, with a display style for each way a duty
// shows in a cell: planned, planned and fixed, actual.
class CoDuty : public CoItem
{
  public:
    enum : int { StylePlanned = 0, StyleFixed = 1, StyleActual = 2, StyleCount = 3 };
    // Shift classes; the other bits of ShiftClasses belong to their users and are kept.
    enum : DWORD { ShiftDay = 0x800000, ShiftNight = 0x400000, ShiftRest = 0x200000 };

    explicit CoDuty(CoScheduleInterface* owner = nullptr);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;

    // Paints the style's symbol box: the background, then the symbol in the largest size of the
    // style's font that fits the rectangle, centred. 0 for a null context or rectangle, a style
    // outside 0..2, or a symbol that does not fit even at one pixel (the background is painted).
    virtual BOOL Draw(plat::HDC dc, const plat::RECT* rect, int style) const;
    // The same with every colour blended with `blend` by `weight` (255: the duty's own colours).
    virtual BOOL Draw2(plat::HDC dc, const plat::RECT* rect, int style, COLORREF blend, BYTE weight) const;
    virtual QString GetName() const;
    virtual BOOL SetName(const QString& name);
    // A null text for a style outside 0..2.
    virtual QString GetSymbol(int style) const;
    // A new planned symbol carries over to the fixed and actual styles that still showed the
    // old one.
    virtual BOOL SetSymbol(int style, const QString& symbol);
    virtual COLORREF GetTextColor(int style) const;
    virtual BOOL SetTextColor(int style, COLORREF color);
    virtual COLORREF GetBackColor(int style) const;
    virtual BOOL SetBackColor(int style, COLORREF color);
    // An all-zero font (and 0) for a style outside 0..2.
    virtual BOOL GetFont(plat::LogFont* out, int style) const;
    // Carries over like SetSymbol.
    virtual BOOL SetFont(int style, const plat::LogFont& font);
    virtual DWORD GetShiftClasses() const;
    virtual BOOL SetShiftClasses(DWORD classes);
    virtual QString GetCode() const;
    virtual BOOL SetCode(const QString& code);
    // Minutes after midnight, or minutes of work; -1 when not set.
    virtual int GetBeginTime() const;
    virtual BOOL SetBeginTime(int minutes);
    virtual int GetEndTime() const;
    virtual BOOL SetEndTime(int minutes);
    virtual int GetTime() const;
    virtual BOOL SetTime(int minutes);
    virtual int GetBeginNight() const;
    virtual BOOL SetBeginNight(int minutes);
    virtual int GetEndNight() const;
    virtual BOOL SetEndNight(int minutes);
    virtual int GetNightTime() const;
    virtual BOOL SetNightTime(int minutes);
    // Writes the symbol box as a 32-bit bitmap file, with a one-pixel frame when `border` is
    // set. 1 only when the whole file was written; on failure the file at `path` is left as it
    // was, and no file is left where there was none.
    virtual BOOL SaveBitmap(const QString& path, int width, int height, int style, BOOL border) const;

  protected:
    ~CoDuty() override;
    void Assign(const CoDuty& source);

  private:
    friend class CoDuties;

    struct Style
    {
        QString Symbol;
        COLORREF TextColor = 0x000000;
        COLORREF BackColor = 0xFFFFFF;
        plat::LogFont Font;
    };

    static bool validStyle(int style) { return style >= 0 && style < StyleCount; }
    // Sets one style's member, carrying a change of the planned style over to the styles
    // that still matched it.
    template <class T> BOOL setCarried(int style, T Style::*member, const T& value);

    QString m_name;
    Style m_styles[StyleCount];
    DWORD m_shiftClasses = 0;
    int m_beginTime = -1;
    int m_endTime = -1;
    int m_time = -1;
    int m_beginNight = -1;
    int m_endNight = -1;
    int m_nightTime = -1;
    QString m_code;
    // The fitted font of each style, made for one box size; not part of the duty's value.
    mutable std::unique_ptr<CoDutyDrawCache, CoDutyDrawCacheDeleter> m_drawCache;
};

// The duties of the hospital. A load always leaves the blank duty "未定" (ID 1) as the first
// child; the unknown duty (ID 2), which stands for a duty ID that no duty has, is a fixed member
// that is found by ID but is never one of the children and never stored.
class CoDuties : public CoCollection
{
  public:
    enum : int { BlankID = 1, UnknownID = 2 };

    explicit CoDuties(CoScheduleInterface* owner);

    int GetType() const override;
    BOOL Serialize(CoArchive* archive) override;
    BOOL Clone(CoItem** out) const override;
    BOOL CopyFrom(const CoItem* source) override;
    BOOL SetOwner(CoScheduleInterface* owner) override;
    // 0 finds the blank duty (an empty cell holds 0), 2 the unknown duty.
    CoItem* GetByID(int id) const override;

    CoDuty* GetUnknown() const { return m_unknown; }

  protected:
    ~CoDuties() override;
    CoItem* CreateItem() override;

  private:
    void copyFrom(const CoDuties& source);
    void ensureBlank();

    CoDuty* m_unknown = nullptr;
};
