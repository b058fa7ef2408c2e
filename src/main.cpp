#include <QApplication>

#include "app/CMonitorApp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName("quolmar-syslog");
    CMonitorApp monitor;
    return monitor.Run();
}
