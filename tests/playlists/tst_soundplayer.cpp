/*
 * Tests TSoundFilePlayer with a TSilentBackend whose opened files, state and end the test can
 * inspect and drive by hand. The player takes ownership of the backend, so a raw pointer is kept
 * before the move to reach the backend afterwards. One test checks that bare names resolve against
 * the data folder, that a new sound replaces the one playing, and that finished fires once per
 * real end. The other checks that a sound which cannot be played still ends with finished.
 */
#include "playlists/silentbackend.h"
#include "playlists/soundplayer.h"

#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace playlists;

class TstSoundPlayer : public QObject {
    Q_OBJECT

private slots:
    void playsOneSoundAtATime();
    void unplayableSoundStillFinishes_data();
    void unplayableSoundStillFinishes();
};

void TstSoundPlayer::playsOneSoundAtATime() {
    QTemporaryDir data;
    // Only the paths matter in these checks; the one-byte contents are never examined.
    QVERIFY(writeBytes(data.filePath(QStringLiteral("ding.wav")), "x"));
    QVERIFY(writeBytes(data.filePath(QStringLiteral("b.wav")), "x"));
    auto owned = std::make_unique<TSilentBackend>();
    TSilentBackend* backend = owned.get();
    TSoundFilePlayer player(std::move(owned), data.path());
    QSignalSpy finished(&player, &TSoundFilePlayer::finished);
    player.PlaySoundFile(QStringLiteral("ding.wav"));
    // A bare name is resolved against the data folder given to the constructor.
    QCOMPARE(backend->opened(), QStringList{data.filePath(QStringLiteral("ding.wav"))});
    player.PlaySoundFile(data.filePath(QStringLiteral("b.wav")));
    QCOMPARE(player.playing(), data.filePath(QStringLiteral("b.wav")));
    QCOMPARE(backend->state(), AudioBackend::State::Playing);
    // After this end, finished has fired only once, so replacing ding.wav with b.wav did not emit
    // it.
    backend->finish();
    QCOMPARE(finished.size(), 1);
    QVERIFY(player.playing().isEmpty());
    // Stopping with nothing playing emits no further finished.
    player.StopSoundFile();
    QCOMPARE(finished.size(), 1);
}

void TstSoundPlayer::unplayableSoundStillFinishes_data() {
    QTest::addColumn<bool>("exists");
    QTest::newRow("missing file") << false;
    QTest::newRow("decoder fails") << true;
}

void TstSoundPlayer::unplayableSoundStillFinishes() {
    QFETCH(bool, exists);
    QTemporaryDir data;
    if (exists)
        QVERIFY(writeBytes(data.filePath(QStringLiteral("bad.mp3")), "x"));
    auto owned = std::make_unique<TSilentBackend>();
    TSilentBackend* backend = owned.get();
    TSoundFilePlayer player(std::move(owned), data.path());
    QSignalSpy finished(&player, &TSoundFilePlayer::finished);
    player.PlaySoundFile(QStringLiteral("bad.mp3"));
    if (exists)
        backend->fail(QStringLiteral("no decoder"));
    // QTRY_COMPARE lets the event loop run until finished arrives, in case it is emitted after
    // PlaySoundFile returns.
    QTRY_COMPARE(finished.size(), 1);
}

QTEST_GUILESS_MAIN(TstSoundPlayer)
#include "tst_soundplayer.moc"
