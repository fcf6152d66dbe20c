#pragma once
// What the control tests share about pictures: where they keep them and where a control stands.
#include "platform/windows/Window.h"

#include <QDir>
#include <QString>

namespace ctltest {

// The file a test's picture is kept in, under the build's artefacts folder.
inline QString artefactPath(const QString& name)
{
    QDir().mkpath(QStringLiteral("artefacts"));
    return QStringLiteral("artefacts/") + name;
}

// A control's rectangle in its parent's (or dialog's) client coordinates.
inline plat::RECT rectIn(plat::HWND parent, plat::HWND control)
{
    return plat::windowRectIn(control, parent);
}

} // namespace ctltest
