// shelfdesk: starts the home window and runs the event loop.
#include <QApplication>

#include "shell/home.h"

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    HOME* home = new HOME;
    home->show();
    const int result = application.exec();
    delete home;
    return result;
}
