/*
 * Builds the Help menu's two commands: a dialog that renders the Markdown user guide chosen by the
 * language setting, and an About box listing the Qt, SQLite and zlib versions in use. The guide
 * dialog is made on the first opening and then reused through a guarded pointer shared by the
 * handler's copies.
 */
#include "helpwindow.h"

#include "commandset.h"
#include "settings/multilanguage.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextBrowser>
#include <QUuid>
#include <QVBoxLayout>

#include <zlib.h>

namespace app {

namespace {

/// The SQLite library the tag cache runs on, asked from a connection of its own.
QString sqliteVersion() {
    // A unique connection name keeps this throw-away in-memory connection apart from any other
    // SQLite connection the program holds.
    const QString name = QStringLiteral("about-") + QUuid::createUuid().toString();
    QString version;
    {
        // The inner block ends db and query before removeDatabase, which Qt expects to find no
        // connection objects still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("select sqlite_version()")) && query.next())
                version = query.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // The version stays empty when the driver cannot open the database or the query fails.
    return version.isEmpty() ? QCoreApplication::translate("app", "not available") : version;
}

} // namespace

QString userGuidePath(const QString& langCode, const QString& folder) {
    const QString translated =
        folder + QStringLiteral("/user-guide_") + langCode.trimmed() + QStringLiteral(".md");
    // Example: " DE " is trimmed to "DE" and gives folder/user-guide_DE.md if that file exists; a
    // blank code or a missing translation falls back to the English guide.
    if (!langCode.trimmed().isEmpty() && QFile::exists(translated))
        return translated;
    return folder + QStringLiteral("/user-guide.md");
}

THelpWindow::THelpWindow(QWidget* parent) : QDialog(parent), m_browser(new QTextBrowser) {
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Varlo Help"));
    m_browser->setOpenExternalLinks(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(820, 640);
}

void THelpWindow::showGuide() {
    QFile guide(userGuidePath(settings::lookupText(QStringLiteral("LangCode"))));
    if (guide.open(QIODevice::ReadOnly))
        m_browser->setMarkdown(QString::fromUtf8(guide.readAll()));
}

QString aboutText() {
    return QCoreApplication::translate("app",
                                       "<h3>Varlo %1</h3>"
                                       "<p>A tag editor and organiser for music libraries.</p>"
                                       "<p>Licence: %2</p>"
                                       "<p>Qt %3<br>SQLite %4<br>zlib %5</p>")
        .arg(QCoreApplication::applicationVersion(), QStringLiteral(VARLO_LICENCE),
             QString::fromLatin1(qVersion()), sqliteVersion(), QString::fromLatin1(zlibVersion()));
}

void attachHelpCommands(TCommandSet& commands, QWidget* window) {
    // Created on first use and kept, so the guide keeps its place between openings.
    auto help = std::make_shared<QPointer<THelpWindow>>();
    commands.setHandler(QStringLiteral("HelpContents"), [window, help] {
        // The QPointer goes null once the dialog is destroyed, so a new one is made then;
        // showGuide rereads the file at each opening, so a language changed in the meantime takes
        // effect.
        if (!*help)
            *help = new THelpWindow(window);
        (*help)->showGuide();
        (*help)->show();
        (*help)->raise();
        (*help)->activateWindow();
    });
    commands.setHandler(QStringLiteral("ActAbout"), [window] {
        QMessageBox::about(window, QCoreApplication::translate("app", "About Varlo"), aboutText());
    });
}

} // namespace app
