// The main program: the roster window and the windows it opens.
#include "app/shell/Mesk5App.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    QApplication qt(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    CMesk5App app(QCoreApplication::arguments());
    return app.run();
}
