# vantor_precompile(<target> [QT_GUI])
# The standard and Qt headers most units include, parsed once per target rather than once per
# unit. QT_GUI adds the widget and painting headers.
function(vantor_precompile target)
  cmake_parse_arguments(ARG "QT_GUI" "" "" ${ARGN})
  set(headers <algorithm> <cstring> <functional> <map> <memory> <optional> <string> <vector>
              <QByteArray> <QString>)
  if(ARG_QT_GUI)
    list(APPEND headers <QImage> <QPainter> <QWidget>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
