/*
 * Builds the About box from each embedded language file in turn, without showing it, and looks
 * among its label texts for the product name followed by the program's version.
 */
#include <QLabel>
#include <QTest>

#include "core/app/AppInfo.h"
#include "core/text/EmbeddedLanguages.h"
#include "core/text/LanguageTable.h"
#include "gui/app/CAboutDlg.h"

namespace {

QByteArray Bytes(std::string_view file) {
    // Copies the view by its explicit length, so the file needs no terminating zero.
    return QByteArray(file.data(), qsizetype(file.size()));
}

QStringList LabelTexts(const QWidget& dialog) {
    QStringList texts;
    // The search is recursive, so labels nested in inner widgets are found too.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->text().isEmpty()) texts << label->text();
    }
    return texts;
}

}  // namespace

// The About box names the build's version in every language, the same as --version and the
// package, never a number written into the language files.
class AboutDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void ShowsTheBuildsVersionInEachLanguage_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("product");
        QTest::newRow("English") << Bytes(EnglishLanguageFile()) << "Quolmar Syslog";
        QTest::newRow("French") << Bytes(FrenchLanguageFile()) << "Olvex Syslog";
        QTest::newRow("German") << Bytes(GermanLanguageFile()) << "Marlune Syslog";
    }

    void ShowsTheBuildsVersionInEachLanguage() {
        QFETCH(QByteArray, file);
        QFETCH(QString, product);
        LanguageTable language;
        language.Parse(file.constData(), size_t(file.size()));
        const CAboutDlg dialog(language);
        const QString version =
            QString::fromLatin1(AppInfo::Version().data(), qsizetype(AppInfo::Version().size()));
        // One label's whole text must equal the name, a space and the version: with version 1.2,
        // "Quolmar Syslog 1.2" passes but "Quolmar Syslog 1.2 beta" fails.
        QVERIFY2(LabelTexts(dialog).contains(product + " " + version),
                 qPrintable(LabelTexts(dialog).join(" | ")));
    }
};

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(AboutDialogTest)
#include "AboutDialogTest.moc"
