#pragma once
// The Qt event type that carries posted window messages: the window layer posts it and the
// application's loop counts it as work.
#include <QEvent>

namespace plat::detail {

inline constexpr QEvent::Type kPostedMessageEvent = QEvent::Type(QEvent::User + 0x101);

} // namespace plat::detail
