#pragma once
// Image lists: equal-sized images, optionally with transparency, drawn by index.
#include "platform/graphics/Dc.h"
#include "platform/graphics/Gdi.h"

#include <QImage>

#include <vector>

namespace plat {

constexpr UINT ILC_MASK = 0x0001;
constexpr UINT ILC_COLOR = 0x0000;
constexpr UINT ILC_COLOR8 = 0x0008;
constexpr UINT ILC_COLOR24 = 0x0018;
constexpr UINT ILC_COLOR32 = 0x0020;

constexpr UINT ILD_NORMAL = 0x0000;
constexpr UINT ILD_TRANSPARENT = 0x0001;
constexpr UINT ILD_BLEND25 = 0x0002; // a quarter of the selection colour over the opaque pixels
constexpr UINT ILD_BLEND50 = 0x0004; // half
constexpr UINT ILD_MASK = 0x0010;

class ImageList
{
  public:
    ImageList(int cx, int cy, UINT flags);

    // A strip of images side by side, as many as fit its width; the monochrome mask (white =
    // transparent) applies when the list was made with ILC_MASK. Returns the first new index,
    // -1 when nothing was added.
    int add(const Bitmap& strip, const Bitmap* mask = nullptr);
    // The same, pixels of the given colour being transparent.
    int addMasked(const Bitmap& strip, COLORREF transparent);
    int addIcon(const Icon& icon);
    bool remove(int index); // -1 removes all
    int count() const { return int(images_.size()); }
    SIZE imageSize() const { return {cx_, cy_}; }
    bool hasMask() const { return masked_; }
    // ILD_MASK draws the mask (black where opaque, white where transparent).
    bool draw(int index, Dc& dc, int x, int y, UINT style) const;
    Icon icon(int index) const;

  private:
    int cx_;
    int cy_;
    bool masked_;
    std::vector<QImage> images_; // ARGB, transparent pixels have alpha 0
};
using HIMAGELIST = ImageList*;

} // namespace plat
