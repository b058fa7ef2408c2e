/*
 * Shows one router status twice in a status panel and checks how the values are drawn. In the
 * first pass the ADSL part is left at its default presence and its mode value must be grey, and in
 * the second it is present and must take the normal value colour. The colour is judged from the
 * painted pixels as well as from the enabled flag.
 */
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QTest>

#include "core/text/LanguageTable.h"
#include "core/types/RouterStatus.h"
#include "gui/app/StatusPanel.h"

namespace {

// Whether any pixel of the label as drawn has the colour of an enabled value.
bool DrawnInTheValueColour(QLabel& label) {
    // The active colour is read even from a disabled label, so a greyed value is compared with the
    // colour it would have when enabled.
    const QColor value = label.palette().color(QPalette::Active, QPalette::WindowText);
    const QImage image = label.grab().toImage();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == value) return true;
        }
    }
    return false;
}

}  // namespace

class StatusPanelTest : public QObject {
    Q_OBJECT

    const LanguageTable english = LanguageTable::FromEnglishFile();

  private slots:
    void adslValuesAreGreyWhileTheGroupIsDisabled() {
        StatusPanel panel(english);
        // The panel's widgets belong to whoever places them; here, to the test.
        std::unique_ptr<QGroupBox> adsl(panel.AdslGroup());
        std::unique_ptr<QGroupBox> lan(panel.LanGroup());
        const std::unique_ptr<QGroupBox> wan(panel.WanGroup());
        const std::unique_ptr<QLabel> model(panel.ModelLine());
        RouterStatus status;
        status.lan.txPackets = "1234";
        status.adsl.mode = "G.DMT";
        panel.Show(status);
        adsl->show();
        lan->show();
        QVERIFY(QTest::qWaitForWindowExposed(adsl.get()));
        auto* mode = adsl->findChild<QLabel*>("adslModeValue");
        QVERIFY(!mode->isEnabled());
        QVERIFY(!DrawnInTheValueColour(*mode));
        // The LAN value is the counter-check: it shows that the pixel search does find the colour
        // when a value is enabled.
        auto* lanTx = lan->findChild<QLabel*>("lanTxValue");
        QVERIFY(DrawnInTheValueColour(*lanTx));
        // Values stand out from the labels above them.
        QVERIFY(lanTx->palette().color(QPalette::Active, QPalette::WindowText) !=
                lan->palette().color(QPalette::Active, QPalette::WindowText));

        status.adsl.present = 1;
        panel.Show(status);
        QVERIFY(mode->isEnabled());
        QVERIFY(DrawnInTheValueColour(*mode));
    }
};

QTEST_MAIN(StatusPanelTest)
#include "StatusPanelTest.moc"
