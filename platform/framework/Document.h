#pragma once
// Documents hold what their views show; templates make a document with its frame and view.
#include "platform/framework/CmdTarget.h"
#include "platform/framework/MenuTable.h"
#include "platform/windows/Window.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace plat {

class DocTemplate;
class Frame;
class View;

class Document : public CmdTarget
{
  public:
    Document() = default;
    ~Document() override;
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    DocTemplate* docTemplate() const { return template_; }
    const std::vector<View*>& views() const { return views_; }
    View* firstView() const { return views_.empty() ? nullptr : views_.front(); }
    void addView(View* view);
    // The document closes with its last view when a template holds it.
    void removeView(View* view);

    // Every view but `sender` gets onUpdate.
    void updateAllViews(View* sender, LPARAM hint = 0, void* object = nullptr);

    // A new, empty document; false abandons it.
    virtual bool onNewDocument() { return true; }
    // Destroys the frames of its views; the document goes with them.
    void closeFrames();

  private:
    friend class DocTemplate;
    DocTemplate* template_ = nullptr;
    std::vector<View*> views_;
};

class DocTemplate
{
  public:
    struct Parts
    {
        std::function<std::unique_ptr<Document>()> document;
        std::function<Frame*()> frame; // made with new
        std::function<View*()> view;   // made with new
        QString title;
        std::span<const MenuEntry> menu;
        std::span<const ACCEL> accelerators;
        DWORD frameStyle = WS_OVERLAPPEDWINDOW;
    };
    explicit DocTemplate(Parts parts);
    // Closes the frames of its documents.
    ~DocTemplate();
    DocTemplate(const DocTemplate&) = delete;
    DocTemplate& operator=(const DocTemplate&) = delete;

    // A new document in a new frame at `rect` with its view, shown; null when any part fails.
    Document* openDocument(const RECT& rect, HWND owner = nullptr);
    std::vector<Document*> documents() const;
    void closeAllDocuments();

  private:
    friend class Document;
    // A document left without views is taken off the list at once and deleted once the
    // calls that reached it have returned.
    void release(Document* document);

    Parts parts_;
    std::vector<std::unique_ptr<Document>> documents_;
    QObject guard_;
};

} // namespace plat
