/*
 * Plays a generated one-second WAV file through the real media back end. It checks that the back
 * end reports the end exactly once and reports no failure. It also checks that a final progress
 * report at position zero follows the end. The test is skipped on systems without an audio output.
 */
#include "playlists/media/mediabackend.h"

#include "testsupport.h"

#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using namespace playlists;

class TstMediaBackend : public QObject {
    Q_OBJECT

private slots:
    void playsAWaveToItsEnd();
};

namespace {

/// One second of a quiet 440 Hz tone, 8 kHz mono 16-bit PCM.
QByteArray oneSecondWave() {
    constexpr int kRate = 8000;
    QByteArray samples;
    for (int i = 0; i < kRate; ++i) {
        // Square wave: the sign flips every 9 samples, so one period is 18 samples, about 444 Hz
        // at 8000 samples per second, with an amplitude of 2000 out of the 16-bit range.
        const qint16 value = qint16(2000 * ((i / 9) % 2 ? 1 : -1));
        samples.append(reinterpret_cast<const char*>(&value), 2);
    }
    const auto le32 = [](quint32 v) {
        QByteArray b(4, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto le16 = [](quint16 v) {
        QByteArray b(2, 0);
        qToLittleEndian(v, b.data());
        return b;
    };
    // RIFF/WAVE header: the RIFF size counts the 36 header bytes after it plus the data, followed
    // by a 16-byte fmt chunk with format 1 (PCM), 1 channel, the rate, a byte rate of 8000 × 2, a
    // block align of 2 and 16 bits.
    return "RIFF" + le32(36 + quint32(samples.size())) + "WAVEfmt " + le32(16) + le16(1) + le16(1) +
           le32(kRate) + le32(kRate * 2) + le16(2) + le16(16) + "data" +
           le32(quint32(samples.size())) + samples;
}

} // namespace

void TstMediaBackend::playsAWaveToItsEnd() {
    if (!TMediaBackend::audioOutputAvailable())
        QSKIP("no audio output on this system");
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("tone.wav"));
    QVERIFY(writeBytes(wave, oneSecondWave()));
    TMediaBackend backend;
    QSignalSpy finished(&backend, &AudioBackend::finished);
    QSignalSpy failed(&backend, &AudioBackend::failed);
    QSignalSpy reports(&backend, &AudioBackend::progress);
    backend.setVolume(10);
    backend.open(wave, 0);
    // Passes once finished fires or a failure has been spied; the next check then shows the
    // failure's first argument as text.
    QVERIFY2(finished.wait(15000) || !failed.isEmpty(), "no notice within 15 s");
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.at(0).at(0).toString()));
    QCOMPARE(finished.size(), 1);
    // The third argument of the last progress report, the position, must drop to 0 within 3 s
    // after the end.
    QTRY_VERIFY_WITH_TIMEOUT(!reports.isEmpty() && reports.last().at(2).toLongLong() == 0, 3000);
}

QTEST_GUILESS_MAIN(TstMediaBackend)
#include "tst_mediabackend.moc"
