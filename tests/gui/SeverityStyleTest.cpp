/*
 * Checks the colours SeverityStyle picks for severities against light and dark view backgrounds.
 * Each check builds a palette with a chosen base and text colour, asks for the foreground of a
 * severity and judges the result by validity, contrast and hue. The colour tests measure with
 * ContrastRatio, so its own end points are pinned down separately.
 */
#include <QTest>

#include "gui/rows/SeverityStyle.h"

namespace {

// Sets just the three roles these tests rely on; the others keep QPalette's defaults. The
// placeholder grey differs from both text colours used here, so a debug colour taken from the text
// role would be noticed.
QPalette PaletteOn(const QColor& base, const QColor& text) {
    QPalette palette;
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::PlaceholderText, QColor(0x80, 0x80, 0x80));
    return palette;
}

}  // namespace

class SeverityStyleTest : public QObject {
    Q_OBJECT
  private slots:
    void ContrastRatioRunsFromOneToTwentyOne() {
        // Swapping the arguments must not change the ratio, and equal colours give its lower end,
        // 1.
        QCOMPARE(SeverityStyle::ContrastRatio(Qt::black, Qt::white), 21.0);
        QCOMPARE(SeverityStyle::ContrastRatio(Qt::white, Qt::black), 21.0);
        QCOMPARE(SeverityStyle::ContrastRatio(QColor(0x12, 0x34, 0x56), QColor(0x12, 0x34, 0x56)),
                 1.0);
    }

    // Qt Test pairs this with the test of the same name without "_data" and runs that once per
    // row.
    void RedsAndOrangeReadOnTheBase_data() {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<bool>("dark");
        QTest::newRow("white") << QColor(Qt::white) << false;
        QTest::newRow("light grey") << QColor(0xE8, 0xE8, 0xE8) << false;
        QTest::newRow("cream") << QColor(0xFF, 0xF8, 0xE0) << false;
        QTest::newRow("dark grey") << QColor(0x2B, 0x2B, 0x2B) << true;
        QTest::newRow("black") << QColor(Qt::black) << true;
        QTest::newRow("dark blue") << QColor(0x10, 0x18, 0x40) << true;
    }

    void RedsAndOrangeReadOnTheBase() {
        QFETCH(QColor, base);
        QFETCH(bool, dark);
        const QPalette palette = PaletteOn(base, dark ? Qt::white : Qt::black);
        QCOMPARE(SeverityStyle::HasDarkBase(palette), dark);
        // Starts at the largest possible ratio, so severity 0 passes the comparison and each later
        // red is held to the one before it.
        double previousContrast = 21;
        for (int severity = 0; severity <= 4; ++severity) {
            const QColor color = SeverityStyle::Foreground(severity, palette);
            QVERIFY(color.isValid());
            const double contrast = SeverityStyle::ContrastRatio(color, base);
            QVERIFY2(contrast >= 3.0, qPrintable(QString("severity %1: %2:1 for %3 on %4")
                                                     .arg(severity)
                                                     .arg(contrast)
                                                     .arg(color.name(), base.name())));
            const int hue = color.hslHue();
            // Red lies on both sides of 0 on the hue circle, so 355 and 5 both pass. Severity 4
            // has to be orange instead and is left out of the contrast ordering.
            if (severity < 4) {
                // Red, and no stronger than the severity above it.
                QVERIFY2(hue <= 10 || hue >= 350, qPrintable(color.name()));
                QVERIFY(contrast <= previousContrast);
                previousContrast = contrast;
            } else {
                QVERIFY2(hue >= 20 && hue <= 45, qPrintable(color.name()));
            }
        }
    }

    void NoticeAndInfoKeepTheViewsColourAndDebugIsGreyed() {
        const QPalette palette = PaletteOn(Qt::white, Qt::black);
        // An invalid colour means no colour of its own; -1 and 8 lie just outside the range 0 to 7
        // and must give the same.
        for (int severity : {-1, 5, 6, 8}) {
            QVERIFY2(!SeverityStyle::Foreground(severity, palette).isValid(),
                     qPrintable(QString::number(severity)));
        }
        QCOMPARE(SeverityStyle::Foreground(7, palette), palette.color(QPalette::PlaceholderText));
    }
};

QTEST_MAIN(SeverityStyleTest)
#include "SeverityStyleTest.moc"
