#pragma once
// The violation window's frame: its menu, the toolbar in a rebar, the status bar whose three
// level panes (each with its level's icon) show the view's counts, the title "違反一覧", and its
// place on the screen kept in the ward's options. It registers itself with the application
// while it exists. Its document is never modified, so closing never asks.
#include "app/lists/ListFrame.h"

class CViolationFrame : public CListFrame
{
  public:
    static constexpr char16_t kTitle[] = u"違反一覧";
    // The text the level panes are measured by.
    static constexpr char16_t kPaneSample[] = u"9999(9999)";

    CViolationFrame();
    ~CViolationFrame() override;

    // The level panes' indexes in the status bar, levels 0 to 2.
    int levelPane(int level) const;

  protected:
    bool onCreateBars() override;
};
