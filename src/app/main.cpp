#include "app/startup.h"
#include "tags/fileio.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[]) {
    // Answered before any window system is needed, so it works on a plain terminal.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("varlo %s\n", VARLO_VERSION);
        return 0;
    }
    tags::keepFreedBuffersForReuse();
    QApplication::setOrganizationName(QStringLiteral("Halvern"));
    QApplication::setApplicationName(QStringLiteral("Varlo"));
    QApplication::setApplicationVersion(QStringLiteral(VARLO_VERSION));
    QApplication application(argc, argv);
    app::TStartup startup(QApplication::arguments().mid(1));
    return startup.run();
}
