// What the screen shows of a top-level window: its surface and its children's, stacked as the
// children list says (the first child on top), the see-through parts beneath their siblings.
// The screen, renderWindow and hit-testing all follow this one order.
#include "platform/graphics/Paint.h"
#include "platform/windows/Input.h"
#include "platform/windows/WindowImpl.h"
#include "platform/windows/WindowWidget.h"

#include <QPainter>

namespace plat {

using detail::live;

namespace detail {

namespace {

// Looks at the child's own WS_VISIBLE bit and not at its ancestors: compose goes down only through
// shown children, so a hidden parent already cuts off everything below it.
bool shownChild(const Window* c)
{
    return live(c->handle) && (c->style & WS_VISIBLE);
}

// The window's area in painter coordinates, its window origin at `at`.
QRegion areaAt(const Window* w, QPoint at)
{
    QRegion r(QRect(at, w->rect.size()));
    if (w->shape)
        r &= w->shape->qregion().translated(at);
    return r;
}

void drawSurface(QPainter& p, const Window* w, QPoint at, const QRegion& region)
{
    if (!w->surface || region.isEmpty())
        return;
    // This replaces the painter's clip instead of narrowing it, so `region` must already be cut to
    // the ancestors' areas.
    p.setClipRegion(region);
    p.drawImage(at, *w->surface);
}

void drawCaret(QPainter& p, const Window* w, QPoint at, const QRegion& region)
{
    const CaretState caret = caretState();
    if (caret.owner != w->handle || caret.hideCount != 0)
        return;
    const QRect client(at + w->client.topLeft(), w->client.size());
    p.setClipRegion(region & client);
    // XOR with white inverts what lies beneath, which keeps the caret visible on light and dark
    // backgrounds alike. The normal mode must come back before the next surface is drawn.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(caret.rect.translated(client.topLeft()), Qt::white);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

enum class Place { Root, InStack };

// Paints back to front: the window's own surface, its caret, the children's see-through parts,
// then the children from last to first, so that the first child ends on top. Children are clipped
// to the client area that is left of the parent's clip.
void compose(QPainter& p, const Window* w, QPoint at, const QRegion& clip, Shown caret, Place place)
{
    const QRegion visible = clip & areaAt(w, at);
    if (visible.isEmpty())
        return;
    QRegion own = visible;
    // The parent has already painted this part beneath the siblings; painting it again here would
    // cover them. A root has no such earlier pass, so it draws its whole surface.
    if (place == Place::InStack && !w->seeThrough.isEmpty())
        own -= w->seeThrough.translated(at);
    drawSurface(p, w, at, own);
    if (caret == Shown::WithCaret)
        drawCaret(p, w, at, own);
    const QPoint origin = at + w->client.topLeft();
    const QRegion inner = visible & QRect(origin, w->client.size());
    if (inner.isEmpty())
        return;
    // See-through parts lie beneath every sibling; the rest in order, the last child lowest.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        const Window* c = *it;
        if (shownChild(c) && !c->seeThrough.isEmpty()) {
            const QPoint cAt = origin + c->rect.topLeft();
            drawSurface(p, c, cAt, inner & areaAt(c, cAt) & c->seeThrough.translated(cAt));
        }
    }
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it)
        if (shownChild(*it))
            compose(p, *it, origin + (*it)->rect.topLeft(), inner, caret, Place::InStack);
}

} // namespace

void composeWindow(QPainter& p, const Window* w, QPoint at, const QRegion& clip, Shown caret)
{
    p.save();
    compose(p, w, at, clip, caret, Place::Root);
    p.restore();
}

void updateOnScreen(const Window* w, const QRect& area)
{
    const Window* root = w;
    while (root->parent)
        root = root->parent;
    if (!root->widget || !root->widget->isVisible() || !IsWindowVisible(w->handle))
        return;
    // `area` is in the window's own coordinates. With the window at (110, 70) and its root at
    // (100, 50) on the screen, it moves by (10, 20).
    root->widget->update(area.translated(screenOrigin(w) - screenOrigin(root)));
}

} // namespace detail

void setSeeThroughRect(HWND hwnd, const RECT* rect)
{
    Window* w = live(hwnd);
    if (!w)
        return;
    const QRegion area = rect ? QRegion(toQRect(*rect).translated(w->client.topLeft())) : QRegion();
    if (area == w->seeThrough)
        return;
    w->seeThrough = area;
    detail::updateOnScreen(w, QRect(QPoint(0, 0), w->rect.size()));
}

QImage renderWindow(HWND hwnd)
{
    Window* w = live(hwnd);
    if (!w || !w->surface)
        return QImage();
    // The children are painted onto a copy, so the window's own surface stays free of them.
    QImage img = w->surface->copy();
    QPainter p(&img);
    detail::composeWindow(p, w, QPoint(0, 0), QRegion(img.rect()), detail::Shown::WithoutCaret);
    return img;
}

} // namespace plat
