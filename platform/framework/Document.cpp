/*
 * Ties documents to their views and frames and settles when each is deleted. openDocument builds
 * document, frame and view in that order, then stores the document in the template's list. Closing
 * runs the other way: frames are destroyed, their views leave, and the last removeView takes the
 * document off the list, its deletion left to the event loop.
 */
#include "platform/framework/Document.h"

#include "platform/framework/Frame.h"
#include "platform/framework/View.h"

#include "platform/windows/Input.h"

#include <QMetaObject>

#include <algorithm>

namespace plat {

Document::~Document()
{
    for (View* view : views_)
        view->detachDocument();
}

void Document::addView(View* view)
{
    if (std::find(views_.begin(), views_.end(), view) == views_.end())
        views_.push_back(view);
}

void Document::removeView(View* view)
{
    std::erase(views_, view);
    view->detachDocument();
    if (views_.empty() && template_)
        template_->release(this);
}

void Document::updateAllViews(View* sender, LPARAM hint, void* object)
{
    // A copy: a view may close on an update.
    const std::vector<View*> views = views_;
    for (View* view : views)
        if (view != sender && std::find(views_.begin(), views_.end(), view) != views_.end())
            view->onUpdate(sender, hint, object);
}

void Document::closeFrames()
{
    // Window handles, not Frame pointers: a frame object is deleted with its window, so only
    // IsWindow can tell later whether it is still there. Two views in one frame add its handle
    // once.
    std::vector<HWND> frames;
    for (View* view : views_)
        if (Frame* f = view->frame(); f && std::find(frames.begin(), frames.end(), f->hwnd()) == frames.end())
            frames.push_back(f->hwnd());
    for (HWND hwnd : frames)
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
}

DocTemplate::DocTemplate(Parts parts) : parts_(std::move(parts)) {}

DocTemplate::~DocTemplate()
{
    // Documents released here wait in calls queued on guard_, which, as the last member, is
    // destroyed first and drops them.
    closeAllDocuments();
    documents_.clear();
}

Document* DocTemplate::openDocument(const RECT& rect, HWND owner)
{
    if (!parts_.document || !parts_.frame || !parts_.view)
        return nullptr;
    std::unique_ptr<Document> document = parts_.document();
    if (!document || !document->onNewDocument())
        return nullptr;
    Frame* frame = parts_.frame();
    if (!frame)
        return nullptr;
    if (!frame->create(parts_.title, parts_.frameStyle & ~WS_VISIBLE, rect, owner)) {
        delete frame;
        return nullptr;
    }
    if (!parts_.menu.empty())
        frame->setMenu(parts_.menu);
    frame->setAccelerators(parts_.accelerators);
    View* view = parts_.view();
    if (!view || !view->create(*frame, document.get())) {
        delete view;
        DestroyWindow(frame->hwnd()); // the frame object goes with it
        return nullptr;
    }
    // Set only now: while it is null, removeView cannot reach release, and the local unique_ptr
    // stays the sole owner on every failure path above.
    document->template_ = this;
    Document* result = document.get();
    documents_.push_back(std::move(document));
    frame->setView(view);
    view->onInitialUpdate();
    ShowWindow(frame->hwnd(), SW_SHOW);
    SetFocus(view->hwnd());
    return result;
}

std::vector<Document*> DocTemplate::documents() const
{
    std::vector<Document*> list;
    for (const auto& d : documents_)
        list.push_back(d.get());
    return list;
}

void DocTemplate::closeAllDocuments()
{
    // Walks a copy, since closing frames can lead to release, which erases from documents_.
    for (Document* d : documents())
        d->closeFrames();
}

void DocTemplate::release(Document* document)
{
    const auto it = std::find_if(documents_.begin(), documents_.end(),
                                 [document](const auto& d) { return d.get() == document; });
    if (it == documents_.end())
        return;
    // Shared so that the queued lambda can be copied. Its body is empty: dropping its last copy is
    // what deletes the document.
    std::shared_ptr<Document> dying(std::move(*it));
    documents_.erase(it);
    dying->template_ = nullptr;
    QMetaObject::invokeMethod(&guard_, [dying] {}, Qt::QueuedConnection);
}

} // namespace plat
