#pragma once
// Views: child windows of a frame that show a document and take commands first.
#include "platform/framework/CmdTarget.h"
#include "platform/windows/Window.h"

namespace plat {

class Document;
class Frame;

class View : public CmdTarget
{
  public:
    View();
    // Views are made with new; the object goes with its window.
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    static View* fromWindow(HWND hwnd);

    // A child of the frame filling its view area, attached to `document` (may be null).
    bool create(Frame& frame, Document* document, DWORD style = WS_CHILD | WS_VISIBLE, DWORD exStyle = 0);
    HWND hwnd() const { return hwnd_; }
    Document* document() const { return document_; }
    Frame* frame() const;

    // The view's handlers, then its document's.
    bool routeCommand(UINT id, CmdUI* ui) override;

    // Once, after the view is made and its document is ready.
    virtual void onInitialUpdate() { onUpdate(nullptr, 0, nullptr); }
    // A change of the document `sender` made (null: not a view), described by `hint` and
    // `object`. Repaints the whole view unless overridden.
    virtual void onUpdate(View* sender, LPARAM hint, void* object);
    // Alt with a letter, before the frame's menu bar: true when the view acted on it.
    virtual bool altKey(UINT) { return false; }

  protected:
    // Before each onDraw: a view that maps its drawing sets the context up here.
    virtual void onPrepareDC(HDC) {}
    virtual void onDraw(HDC dc);
    virtual bool handleMessage(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);
    // The document detaches when the view goes.
    friend class Document;
    void detachDocument() { document_ = nullptr; }

  private:
    static LRESULT proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND hwnd_ = nullptr;
    Document* document_ = nullptr;
};

} // namespace plat
