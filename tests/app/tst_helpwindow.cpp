// Help > Help and Help > About Varlo.
#include "app/helpwindow.h"

#include "testsupport.h"

#include <QRegularExpression>
#include <QTextBrowser>

#include <zlib.h>

class TestHelpWindow : public QObject {
    Q_OBJECT
private slots:
    // The guide of the language code when there is one, else the English guide.
    void guideFollowsTheLanguageCode_data() {
        QTest::addColumn<QString>("langCode");
        QTest::addColumn<QString>("guide");
        QTest::newRow("translated") << "DE"
                                    << "user-guide_DE.md";
        // Spaces around the code are ignored when the guide is chosen.
        QTest::newRow("code with spaces") << " DE "
                                          << "user-guide_DE.md";
        // A code without its own guide falls back to the English one.
        QTest::newRow("no translation") << "FR"
                                        << "user-guide.md";
        QTest::newRow("no code (English)") << ""
                                           << "user-guide.md";
    }
    void guideFollowsTheLanguageCode() {
        QFETCH(QString, langCode);
        QTemporaryDir dir;
        QVERIFY(writeBytes(dir.filePath("user-guide.md"), "# Guide"));
        QVERIFY(writeBytes(dir.filePath("user-guide_DE.md"), "# Anleitung"));
        // QTEST compares the chosen file name with the row's guide column.
        QTEST(QFileInfo(app::userGuidePath(langCode, dir.path())).fileName(), "guide");
    }

    void shippedGuideIsShown() {
        app::THelpWindow window;
        // With no folder given, the window shows the shipped guide; each heading must appear in
        // its plain text.
        window.showGuide();
        const QString text = window.browser().toPlainText();
        for (const char* heading : {"Getting started", "Tag modes", "Templates", "Undo and saving",
                                    "The tag cache", "The command line", "Where settings"})
            QVERIFY2(text.contains(QLatin1String(heading)), heading);
    }

    void aboutNamesVersionsInUse() {
        // A fixed version makes the name-and-version check predictable.
        QCoreApplication::setApplicationVersion(QStringLiteral("9.8.7"));
        const QString text = app::aboutText();
        QVERIFY(text.contains(QStringLiteral("Varlo 9.8.7")));
        QVERIFY(text.contains(QStringLiteral("Licence:")));
        // The Qt and zlib versions are read from the running libraries through qVersion and
        // zlibVersion, so the text must match what is loaded.
        QVERIFY(text.contains(QStringLiteral("Qt ") + QLatin1String(qVersion())));
        QVERIFY(text.contains(QStringLiteral("zlib ") + QLatin1String(zlibVersion())));
        // For SQLite only the major version 3 is fixed; any minor number passes.
        QVERIFY(QRegularExpression(QStringLiteral("SQLite 3\\.\\d+")).match(text).hasMatch());
    }
};

QTEST_MAIN(TestHelpWindow)
#include "tst_helpwindow.moc"
