#pragma once
// Toolbars of a frame: buttons from a table of command ids over a strip of equal images, whose
// enabling and check marks follow the commands' update handlers at idle, and whose clicks go to
// the frame as WM_COMMAND, through the command routing.
#include "platform/controls/Rebar.h"
#include "platform/framework/Frame.h"

#include <memory>
#include <span>
#include <vector>

namespace plat {

// One button of a toolbar table: a command id, or 0 for a separator.
using ToolButton = UINT;

class ToolBar : public CommandBar
{
  public:
    struct Images
    {
        const Bitmap* strip = nullptr; // the images side by side, the i-th for the i-th button
        SIZE size{16, 16};
        COLORREF transparent = RGB(255, 0, 255);
    };
    // Made with new; the object goes with its window. A child of `parent`: the frame's window,
    // where it is laid out along the top, or a rebar's, which lays it out. Null when the strip
    // holds fewer images than the table has buttons, or a window cannot be made.
    static ToolBar* create(Frame& frame, HWND parent, std::span<const ToolButton> buttons, const Images& images,
                           UINT barId = 0, DWORD style = TBSTYLE_FLAT | TBSTYLE_TOOLTIPS);
    static ToolBar* fromWindow(HWND hwnd);

    HWND barWindow() const override { return hwnd_; }
    void updateCommandStates(Frame& frame) override;

    // Owned by the toolbar; the control draws from it (TB_GETIMAGELIST).
    ImageList* imageList() const { return images_.get(); }
    // The size the buttons take side by side.
    SIZE idealSize() const;

  private:
    ToolBar() = default;
    static LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
    WNDPROC super_ = nullptr;
    std::unique_ptr<ImageList> images_;
    std::vector<ToolButton> buttons_;
};

// A frame's rebar along its top edge: toolbars (or other windows) in bands. The rebar keeps
// its height to its rows, and the frame lays itself out again when that changes.
HWND createReBar(Frame& frame, DWORD style = RBS_BANDBORDERS, UINT barId = 0);
// A band holding `child` at the size its window has (a toolbar's ideal size).
bool addReBarBand(HWND rebar, HWND child, UINT bandStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP);
// The band index of a child, -1 when none holds it.
int reBarBandOf(HWND rebar, HWND child);

} // namespace plat
