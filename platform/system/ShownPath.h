#pragma once
// How a path is named in the program's boxes. Any member of a shared folder may put a line break
// or another control character into a name, which would otherwise write lines of that member's own
// into the box: each is shown escaped (\n, \t, \x1b, \u202e). A path below a folder this thread
// keeps work in where it stands now (HeldFolderScope) is named where that folder stands. Every
// path a box names goes through here.
#include <QString>

namespace plat {

QString ShownPath(const QString& path);

} // namespace plat
