// The lookup progress window and the new-version wizard, driven as a user would.
#include "loopbackserver.h"
#include "testsupport.h"

#include "online/ui/getnewversionform.h"
#include "online/ui/tagdbform.h"
#include "settings/multilanguage.h"
#include "settings/optionnames.h"
#include "settings/registrysave.h"
#include "settings/settings.h"
#include "settings/ui/optionsdialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

/// Saves a picture of `widget` when VARLO_SCREENSHOT_DIR names a folder (for looking at).
void screenshot(QWidget& widget, const QString& name) {
    // Without VARLO_SCREENSHOT_DIR the function returns at once, so normal runs write no images.
    const QString folder = qEnvironmentVariable("VARLO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // Lets events run for 300 ms before grabbing so the picture shows the painted widget.
    QTest::qWait(300);
    widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

online::LookupQuery query(const QString& artist) {
    online::LookupQuery q;
    q.artist = artist;
    return q;
}

// Builds one offered file entry; size defaults to 10 bytes when a test does not care about it.
online::TProductFile offeredFile(const QString& name, const QString& url, qint64 size = 10) {
    online::TProductFile file;
    file.name = name;
    file.url = url;
    file.size = size;
    file.description = name + QStringLiteral(" for Debian/nInstall it with your package manager");
    return file;
}

// A version with no files; each test fills the slots it needs.
online::TProductInfo newVersion() {
    online::TProductInfo info;
    online::parseVersionText(QStringLiteral("2.3.1.40"), info);
    return info;
}

// Matches only whole label text on visible labels, so hidden labels and partial matches do not
// count.
bool visibleText(QWidget& root, const QString& text) {
    for (const QLabel* label : root.findChildren<QLabel*>())
        if (label->isVisible() && label->text() == text)
            return true;
    return false;
}

} // namespace

class TestOnlineForms : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { trustLoopbackServer(); }

    // Query "A" appears twice, so three outcomes from only two server requests show the repeat is
    // answered without a second request.
    void lookupWindowClosesWithEveryAnswer() {
        LoopbackServer server;
        CannedResponse answer;
        answer.body = fileBytes(QStringLiteral(VARLO_TEST_DATA "/online/one-match.xml"));
        server.route("/s/", answer);
        online::TGetTagDBInfoForm form({query("A"), query("B"), query("A")},
                                       {server.url("/s").toString(), {}});
        QCOMPARE(form.windowTitle(), QStringLiteral("TagDB"));
        form.show();
        // QTRY polls until the dialog accepts by itself once every query is answered.
        QTRY_COMPARE(form.result(), int(QDialog::Accepted));
        QCOMPARE(form.outcomes().size(), 3);
        QCOMPARE(server.requests().size(), 2);
    }

    void lookupCancelledMidRunGivesNothing() {
        LoopbackServer server;
        CannedResponse drip;
        drip.body = fileBytes(QStringLiteral(VARLO_TEST_DATA "/online/one-match.xml"));
        // Sending the body in pieces every 50 ms keeps requests in flight long enough for the
        // cancel to land mid-run.
        drip.dripIntervalMs = 50;
        server.route("/s/", drip);
        QList<online::LookupQuery> queries;
        for (int i = 0; i < 10; ++i)
            queries << query(QString::number(i));
        online::TGetTagDBInfoForm form(queries, {server.url("/s").toString(), {}});
        form.show();
        // Waits until at least one request reached the server before cancelling.
        QTRY_VERIFY(!server.requests().isEmpty());
        screenshot(form, "tagdb-lookup");
        QTest::mouseClick(form.cancelButton(), Qt::LeftButton);
        QCOMPARE(form.result(), int(QDialog::Rejected));
        // A cancelled run is rejected and reports no outcomes, even for answers that already
        // arrived.
        QVERIFY(form.outcomes().isEmpty());
    }

    void offerScreen_data() {
        QTest::addColumn<int>("files");
        QTest::addColumn<bool>("chooserShown");
        QTest::addColumn<bool>("downloadShown");
        // One file needs no chooser but still gets the download button; no files shows neither.
        QTest::newRow("one file") << 1 << false << true;
        QTest::newRow("two files") << 2 << true << true;
        QTest::newRow("none") << 0 << false << false;
    }
    void offerScreen() {
        QFETCH(int, files);
        QFETCH(bool, chooserShown);
        QFETCH(bool, downloadShown);
        online::TProductInfo info = newVersion();
        // Slot 1 stays empty: the chooser must still name the right slots.
        for (int i = 0; i < files; ++i)
            info.files[size_t(i + 1)] =
                offeredFile(QStringLiteral("<b>File %1</b>").arg(i + 1), "https://h/f.deb");
        online::TGetNewVersionForm form(info, {});
        form.show();
        QCOMPARE(form.fileChooser()->isVisible(), chooserShown);
        QCOMPARE(form.firstButton()->isVisible(), downloadShown);
        if (files > 0) {
            // The first chooser entry must carry slot index 1, the slot it came from, not its
            // position 0.
            QCOMPARE(form.fileChooser()->itemData(0).toInt(), 1);
            // The markup must appear as literal text, not rendered bold.
            QVERIFY(visibleText(form, QStringLiteral("<b>File 1</b>"))); // shown as plain text
            QVERIFY(visibleText(form, QStringLiteral("Install it with your package manager")));
        }
        if (files == 2)
            screenshot(form, "wizard-offer");
    }

    void cancellingTheFolderChooserKeepsTheOffer() {
        online::TProductInfo info = newVersion();
        info.files[0] = offeredFile("Package", "https://h/f.deb");
        // The first callback returns the target folder; returning an empty string acts as
        // cancelling the folder choice.
        online::TGetNewVersionForm form(info, {}, {[](const QString&) { return QString(); }, {}});
        form.show();
        QTest::mouseClick(form.firstButton(), Qt::LeftButton);
        // After a cancelled folder choice the form stays on the Offer screen.
        QCOMPARE(form.screen(), online::TGetNewVersionForm::Screen::Offer);
    }

    void downloadThenInstall() {
        LoopbackServer server(LoopbackServer::Https);
        CannedResponse package;
        package.body = QByteArray(300000, 'p');
        package.dripIntervalMs = 50;
        package.dripBytes = 30000;
        server.route("/varlo.deb", package);
        QTemporaryDir folder;
        QString opened;
        online::TProductInfo info = newVersion();
        info.files[0] = offeredFile("Package", server.url("/varlo.deb").toString(), 300000);
        // The second callback receives the downloaded path and returns true; it records the path
        // here.
        online::TGetNewVersionForm form(info, {},
                                        {[&](const QString&) { return folder.path(); },
                                         [&](const QString& path) {
                                             opened = path;
                                             return true;
                                         }});
        QSignalSpy closeProgram(&form, &online::TGetNewVersionForm::closeProgramRequested);
        form.show();
        QTest::mouseClick(form.firstButton(), Qt::LeftButton);
        // The screen switches to Download at once, and the button is hidden so the download cannot
        // start twice.
        QCOMPARE(form.screen(), online::TGetNewVersionForm::Screen::Download);
        QVERIFY(!form.firstButton()->isVisible());
        screenshot(form, "wizard-download");
        QTRY_COMPARE(form.screen(), online::TGetNewVersionForm::Screen::Install);
        screenshot(form, "wizard-install");
        QCOMPARE(form.downloadedFile(), folder.filePath("varlo.deb"));
        // On the Install screen the button hands the file to the opener and emits
        // closeProgramRequested exactly once.
        QTest::mouseClick(form.firstButton(), Qt::LeftButton);
        QCOMPARE(opened, folder.filePath("varlo.deb"));
        QCOMPARE(closeProgram.size(), 1);
    }

    void failedDownloadReturnsToTheOfferWithTheReason() {
        LoopbackServer server(LoopbackServer::Https);
        QTemporaryDir folder;
        online::TProductInfo info = newVersion();
        // No route answers "/missing.deb", so the download fails with 404.
        info.files[0] = offeredFile("Package", server.url("/missing.deb").toString());
        online::TGetNewVersionForm form(info, {},
                                        {[&](const QString&) { return folder.path(); }, {}});
        form.show();
        QTest::mouseClick(form.firstButton(), Qt::LeftButton);
        // A failed download returns to Offer, shows a visible label containing the status, and
        // leaves the folder empty.
        QTRY_COMPARE(form.screen(), online::TGetNewVersionForm::Screen::Offer);
        bool reasonShown = false;
        for (const QLabel* label : form.findChildren<QLabel*>())
            reasonShown |= label->isVisible() && label->text().contains(QLatin1String("404"));
        QVERIFY(reasonShown);
        screenshot(form, "wizard-failed");
        QVERIFY(QDir(folder.path()).isEmpty());
    }

    void onlinePageHoldsTheConnectionSettings() {
        QTemporaryDir dir;
        settings::TRegistrySave store(dir.filePath(QStringLiteral("Varlo.conf")));
        settings::Settings values;
        settings::TMultiLanguage languages;
        settings::TSettings dialog(values, store, languages);
        auto* stack = dialog.findChild<QStackedWidget*>();
        // The Online page is made current before showing, because isVisible is false for widgets
        // on hidden pages.
        stack->setCurrentIndex(int(settings::Page::Online));
        dialog.show();
        auto* server = dialog.findChild<QLineEdit*>(QLatin1String(settings::names::TagDBServer));
        QVERIFY(server && server->isVisible());
        QVERIFY(
            dialog.findChild<QLineEdit*>(QLatin1String(settings::names::FreeDBProxy))->isVisible());
        QVERIFY(dialog.findChild<QSpinBox*>(QLatin1String(settings::names::FreeDBTimeout))
                    ->isVisible());
        server->setText(QStringLiteral("http://tagdb.example.org/"));
        screenshot(dialog, "options-online");
        // Apply must write the edited text into values under the TagDBServer name.
        dialog.Apply();
        QCOMPARE(values.value(QLatin1String(settings::names::TagDBServer)).toString(),
                 QStringLiteral("http://tagdb.example.org/"));
    }
};

QTEST_MAIN(TestOnlineForms)
#include "tst_onlineforms.moc"
