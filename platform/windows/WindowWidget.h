#pragma once
// The QWidget behind a window and the Qt-side event dispatcher (internal).
#include "platform/windows/WindowImpl.h"

#include <QEvent>
#include <QInputMethodEvent>
#include <QObject>
#include <QWidget>

namespace plat::detail {

class WindowWidget : public QWidget
{
  public:
    WindowWidget(Window* w, QWidget* parent, Qt::WindowFlags flags);
    void detach() { window_ = nullptr; }
    void setVisible(bool visible) override;

  protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

  private:
    void nameOwner();
    void compose(const QInputMethodEvent& e);
    Window* window_;
};

// Number of Qt events being handled by window widgets right now.
int& qtEventDepth();

// Posted messages and deferred painting travel through this object's events.
class Dispatcher : public QObject
{
  public:
    static Dispatcher& instance();
    // Any thread.
    void post(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void requestPaint();

  protected:
    void customEvent(QEvent* e) override;

  private:
    bool paintRequested_ = false;
};

} // namespace plat::detail
