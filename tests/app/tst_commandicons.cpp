/*
 * Checks each entry of app::commandIcons against a test window's command set: the command's action
 * must exist, and its icon, asked for at 16×16 with a device pixel ratio of 2, must yield a 32×32
 * pixmap with enough opaque pixels to be more than a blank image. The hicolor theme is set first
 * so the names are not found in a desktop theme.
 */
#include "testwindow.h"

#include "app/commandicons.h"

#include <QAction>
#include <QIcon>
#include <QImage>
#include <QTest>

class TestCommandIcons : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        testing::useHome(m_home);
        QIcon::setThemeName(QStringLiteral("hicolor")); // a desktop theme without these names
    }

    void everyIconRendersSharpAtTwiceTheSize() {
        testing::TestWindow ui;
        for (const app::CommandIcon& entry : app::commandIcons()) {
            QAction* action = ui.window->commands().action(QLatin1String(entry.command));
            QVERIFY2(action, entry.command);
            const QPixmap pixmap = action->icon().pixmap(QSize(16, 16), 2.0);
            QVERIFY2(!pixmap.isNull(), entry.icon);
            QCOMPARE(pixmap.size(), QSize(32, 32));
            const QImage image = pixmap.toImage();
            int opaque = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    opaque += qAlpha(image.pixel(x, y)) > 128;
            // More than 40 of the 1,024 pixels must be over half opaque, so an empty or
            // transparent icon fails.
            QVERIFY2(opaque > 40, entry.icon);
        }
    }

private:
    QTemporaryDir m_home;
};

QTEST_MAIN(TestCommandIcons)
#include "tst_commandicons.moc"
