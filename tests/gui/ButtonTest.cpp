/*
 * Samples pixels from the button pictures to check that each symbol has its colour on a blue tile,
 * then checks that the button widget paints the picture of its current state and carries its text.
 * The picture test runs once per row of its data function. The widget test takes those same
 * pictures as its reference.
 */
#include <QTest>

#include "gui/widgets/ButtonArt.h"
#include "gui/widgets/CTipButton.h"

using ButtonArt::Button;
using ButtonArt::State;

// Lets the test table's columns and QFETCH carry this type.
Q_DECLARE_METATYPE(ButtonArt::Button)

namespace {

// QImage equality also compares the format, so both sides are brought to one that ignores alpha.
QImage Pixels(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

QColor CentreOf(Button button, State state) {
    return Pixels(ButtonArt::Image(button, state)).pixelColor(16, 15);
}

// White passes too, which is why the grey row also asks for a lightness below 230.
bool IsGrey(const QColor& c) {
    return qAbs(c.red() - c.green()) < 12 && qAbs(c.green() - c.blue()) < 12;
}

}  // namespace

class ButtonTest : public QObject {
    Q_OBJECT

  private slots:
    void imagesShowTheirSymbolOnTheTile_data() {
        QTest::addColumn<Button>("button");
        QTest::addColumn<QString>("centre");
        QTest::newRow("REC: a red ball") << Button::REC << "red";
        QTest::newRow("STO: a white bar across red") << Button::STO << "white";
        QTest::newRow("PLAYER: a green triangle") << Button::PLAYER << "green";
        QTest::newRow("NEW: a white sheet") << Button::NEW << "white";
        QTest::newRow("SETUP: a grey spanner") << Button::SETUP << "grey";
    }

    void imagesShowTheirSymbolOnTheTile() {
        QFETCH(Button, button);
        QFETCH(QString, centre);
        const QImage normal = Pixels(ButtonArt::Image(button, State::Normal));
        QCOMPARE(normal.size(), QSize(32, 32));
        // Near the lower left corner, clear of the symbol in the middle.
        const QColor tile = normal.pixelColor(5, 28);
        QVERIFY2(tile.blue() > tile.red() + 40 && tile.blue() > tile.green() + 40,
                 qPrintable(tile.name()));

        const QColor c = CentreOf(button, State::Normal);
        // Red must exceed twice the other two together: (200, 30, 40) passes with 200 over 140,
        // (200, 60, 50) fails with 200 under 220.
        const bool matches = centre == "red"     ? c.red() > 2 * (c.green() + c.blue())
                             : centre == "green" ? c.green() > 2 * (c.red() + c.blue())
                             : centre == "white" ? c.lightness() > 240
                                                 : IsGrey(c) && c.lightness() < 230;
        QVERIFY2(matches, qPrintable(c.name()));

        QVERIFY(IsGrey(CentreOf(button, State::Disabled)));
        QVERIFY(Pixels(ButtonArt::Image(button, State::Pressed)) != normal);
        QVERIFY(ButtonArt::Image(button, State::Focused).isNull());
    }

    void buttonDrawsTheImageOfItsState() {
        CTipButton button;
        button.LoadImages(Button::REC);
        QCOMPARE(button.sizeHint(), QSize(32, 32));
        QCOMPARE(Pixels(button.grab()), Pixels(ButtonArt::Image(Button::REC, State::Normal)));
        button.setDown(true);
        QCOMPARE(Pixels(button.grab()), Pixels(ButtonArt::Image(Button::REC, State::Pressed)));
        // Released first, so that only the disabled state is left to draw.
        button.setDown(false);
        button.setEnabled(false);
        QCOMPARE(Pixels(button.grab()), Pixels(ButtonArt::Image(Button::REC, State::Disabled)));
    }

    void tooltipTextNamesTheButton() {
        CTipButton button;
        button.SetTooltipText("Record", true);
        QCOMPARE(button.toolTip(), QString("Record"));
        QCOMPARE(button.accessibleName(), QString("Record"));
        // With false the earlier tooltip goes as well, while the accessible name still follows the
        // text.
        button.SetTooltipText("Stop", false);
        QVERIFY(button.toolTip().isEmpty());
        QCOMPARE(button.accessibleName(), QString("Stop"));
    }
};

QTEST_MAIN(ButtonTest)
#include "ButtonTest.moc"
