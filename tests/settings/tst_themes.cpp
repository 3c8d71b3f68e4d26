/*
 * Checks the built-in theme table in settings::themes(): its size, name lookup, which themes carry
 * colours, and that text stays readable against its background. The bar for readable is the 4.5:1
 * contrast ratio of WCAG AA, applied to every palette and to list colours. It also checks the
 * conversion between the stored list-colour integer and 0xRRGGBB.
 */
#include "settings/themes.h"

#include <QTest>

class TestThemes : public QObject {
    Q_OBJECT
private slots:
    void fourteenNamesFromTheirCaptions() {
        QCOMPARE(settings::themes().size(), size_t(14));
        int dark = 0;
        for (const settings::Theme& theme : settings::themes()) {
            // A theme's name is its caption with the spaces removed, and themeNamed returns a
            // pointer into the same table.
            QCOMPARE(QString::fromLatin1(theme.caption).remove(' '), QLatin1String(theme.name));
            QCOMPARE(settings::themeNamed(QLatin1String(theme.name)), &theme);
            dark += theme.colours && theme.colours->dark;
        }
        QVERIFY(dark >= 2);
        // The desktop theme has no colours of its own.
        QVERIFY(!settings::themeNamed(settings::kDesktopTheme)->colours);
        QVERIFY(!settings::themeNamed("nexos")); // names compare exactly
        QVERIFY(settings::darkFallbackTheme().colours->dark);
    }

    void palettesAreReadable() {
        for (const settings::Theme& theme : settings::themes()) {
            if (!theme.colours)
                continue;
            const settings::ThemeColours& c = *theme.colours;
            // Each pair is a text role and the background it is drawn on, including plain text on
            // the alternate row colour.
            for (auto [front, back] : {std::pair{c.text, c.base},
                                       {c.windowText, c.window},
                                       {c.buttonText, c.button},
                                       {c.text, c.alternateBase},
                                       {c.highlightedText, c.highlight}})
                QVERIFY2(settings::contrastRatio(front, back) >= 4.5, theme.name);
        }
    }

    void listColourTextHasContrast_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<quint32>("rgb");
        // The stored integer keeps red in the low byte and blue in the high byte. For the default,
        // 220 | 228 << 8 | 227 << 16 is stored as 0xE3E4DC and read back as RGB 0xDCE4E3.
        QTest::newRow("red in the low byte") << 0x0000FF << 0xFF0000u;
        QTest::newRow("blue in the high byte") << 0xFF0000 << 0x0000FFu;
        QTest::newRow("the default") << (220 | 228 << 8 | 227 << 16) << 0xDCE4E3u;
        QTest::newRow("mid grey") << 0x777777 << 0x777777u;
        QTest::newRow("black") << 0 << 0u;
    }

    void listColourTextHasContrast() {
        QFETCH(int, stored);
        QFETCH(quint32, rgb);
        QCOMPARE(settings::fromStoredColour(stored), rgb);
        QCOMPARE(settings::toStoredColour(rgb), stored);
        QVERIFY(settings::contrastRatio(settings::contrastText(rgb), rgb) >= 4.5);
    }

    void everyColourGetsReadableText() {
        // Steps of 17 give 0, 17, … 255 on each channel, so 4096 colours are checked, including
        // pure black and pure white.
        for (quint32 r = 0; r < 256; r += 17)
            for (quint32 g = 0; g < 256; g += 17)
                for (quint32 b = 0; b < 256; b += 17) {
                    const quint32 rgb = r << 16 | g << 8 | b;
                    QVERIFY(settings::contrastRatio(settings::contrastText(rgb), rgb) >= 4.5);
                }
    }
};

QTEST_GUILESS_MAIN(TestThemes)
#include "tst_themes.moc"
