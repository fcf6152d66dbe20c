#pragma once
// The small sunken label of the automatic-scheduling window: an optional level picture at its left
// and a right-aligned text (a count, the step count, the time or the number of rosters found).
// Its owner sets the picture once and the text on every tick; it reports nothing.
#include "app/autoschedule/PaintedControl.h"
#include "platform/graphics/Gdi.h"
#include "platform/windows/Window.h"

#include <QString>

class CoLevelLabel
{
  public:
    static constexpr char16_t kClassName[] = u"CoLevelLabel";
    static void registerClass() { PaintedControl<CoLevelLabel>::registerClass(); }
    // The label of window `hwnd` (of class CoLevelLabel), null for another window.
    static CoLevelLabel* fromWindow(plat::HWND hwnd)
    {
        return PaintedControl<CoLevelLabel>::fromWindow(hwnd);
    }

    // Not owned; null shows no picture.
    void setBitmap(const plat::Bitmap* bitmap);
    // Stores the text and invalidates the label.
    void setText(const QString& text);
    const QString& text() const { return m_text; }
    void paint(plat::Dc& dc) const;

  private:
    friend class PaintedControl<CoLevelLabel>;
    explicit CoLevelLabel(plat::HWND hwnd) : m_hwnd(hwnd) {}

    plat::HWND m_hwnd;
    const plat::Bitmap* m_bitmap = nullptr;
    QString m_text;
};
