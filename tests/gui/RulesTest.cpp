/*
 * Checks rules from their text to what they cause: matching lines, editing in the dialog, desktop
 * notices, highlights and the alerts page. Rules are given as text to a RuleBook, a RulesDialog or
 * a RuleWatch, and Line supplies the entries they look at. RuleWatch gets its notifier and clock
 * from the test, so notices land in a list and time stands still. The alerts page reads the alerts
 * of the watch's engine and shows new ones after its model is refreshed.
 */
#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <random>

#include "UnnamedControls.h"
#include "core/text/LanguageTable.h"
#include "gui/find/PatternSetScan.h"
#include "gui/find/TextMatcherFactory.h"
#include "gui/rules/AlertsPage.h"
#include "gui/rules/RuleWatch.h"
#include "gui/rules/RulesDialog.h"

namespace {

// The address and the host differ, so a test can tell which of them a text was built from. The
// category is not part of the entry and is passed beside it.
SyslogEntry Line(std::string text, std::string host = "gw") {
    SyslogEntry entry;
    entry.facility = 16;
    entry.severity = 4;
    entry.address = "10.0.0.3";
    entry.host = std::move(host);
    entry.text = std::move(text);
    return entry;
}

class RulesTest : public QObject {
    Q_OBJECT

  private:
    const LanguageTable language = LanguageTable::FromEnglishFile();

    // Buttons are found by object name, so the test does not depend on their labels.
    static void Click(RulesDialog& dialog, const char* name) {
        QPushButton* button = dialog.findChild<QPushButton*>(name);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The editor may still hold the text of a selected rule, so it is cleared before the keys are
    // sent.
    static void Type(RulesDialog& dialog, const QString& text) {
        dialog.Editor().clear();
        QTest::keyClicks(&dialog.Editor(), text);
    }

  private slots:
    // The scan only narrows down what the rules look at: with it, every line matches the
    // same rules as without, whatever the patterns, the fields and the bytes of the host.
    void theScanChangesNoMatch() {
        // The patterns differ in kind: plain text, anchors, a backreference, and x*, which matches
        // even empty text and so gives a scan nothing to look for. In rule k the dot is literal:
        // "a.b" among the words fits it and "axb" does not.
        const std::vector<std::string> texts = {
            "a when message has drop",
            "b when message has \"SRC=10.\"",
            "c when message matches \"^fw: (drop|accept)\"",
            "d when message matches \"DPT=\\d{2} \"",
            "e when message matches \"(ab)\\1\"",
            "f when host has rtr1",
            "g when either matches \"^RTR2$\"",
            "h when host has caf\u00e9",
            "i when either has \"=0x\"",
            "j when message matches \"x*\"",
            "k when message has \"a.b\" severity err",
            "l when message matches \"LEN=6[0-9]$\"",
            // Regardless of case, \xe9 takes the code page's capital too, which the scan would
            // not: a host with such a byte is left to the rule.
            "m when host matches \"^caf\\xe9$\"",
        };
        // Both books build their matchers with this same factory and differ just in the scan given
        // to the second, so a difference in matches comes from the scan.
        const auto scanless = [](const std::string& pattern, bool regex) {
            return MakeTextMatcher(QString::fromStdString(pattern), regex, nullptr);
        };
        const RuleBook plain(texts, scanless, 3);
        const RuleBook scanned(texts, scanless, 3, PatternSetScan::Make);
        // The fixed seed gives the same lines on every run, so a failure can be repeated.
        std::mt19937 random(5);
        // "rtr22" contains RTR2 but must not satisfy ^RTR2$. The last three hosts carry bytes
        // outside printable ASCII.
        const std::vector<std::string> hosts = {"rtr1",    "RTR2",    "rtr22",
                                                "caf\xe9", "CAF\xc9", "x\x01y"};
        const std::vector<std::string> words = {
            "FW: DROP", "fw: accept", "SRC=10.1.2.3", "DPT=22 ", "abab",
            "a.b",      "axb",        "TOS=0x00",     "LEN=60",  "x"};
        int matches = 0;
        for (int n = 0; n < 3000; ++n) {
            SyslogEntry line = Line("", hosts[random() % hosts.size()]);
            line.severity = static_cast<int>(random() % 8);
            // The count is drawn once and the loop runs down to zero, so a line has one to four
            // words and its text is not empty when the last character is cut below.
            for (int w = random() % 4; w >= 0; --w)
                line.text += words[random() % words.size()] + " ";
            // Each word is followed by a space, which keeps a pattern ending in $ from matching.
            // Cutting it turns "LEN=60 " into "LEN=60", which rule l can match.
            if (random() % 3 == 0) line.text = line.text.substr(0, line.text.size() - 1);
            std::vector<size_t> without, with;
            plain.MatchLine(line, LogCategory::Firewall, without);
            scanned.MatchLine(line, LogCategory::Firewall, with);
            // The vectors are compared element by element, so the scan must keep the order of the
            // matches as well as their set.
            QCOMPARE(with, without);
            matches += static_cast<int>(with.size());
        }
        // Two books that matched nothing would agree too, so a good number of matches is required.
        QVERIFY(matches > 1000);
    }

    void theDialogListsAddsChangesRemovesAndKeepsBrokenRulesWithTheirReason() {
        RulesDialog dialog(language, {"a when message has x", "b when message has"}, {});
        QCOMPARE(dialog.List().count(), 2);
        QCOMPARE(dialog.List().item(1)->text(),
                 QString("Broken: \"has\" needs a value   b when message has"));
        QCOMPARE(UnnamedControls(dialog), QStringList());

        // The editor says at once what is wrong with what is typed.
        Type(dialog, "c when status wan-up");
        QCOMPARE(dialog.Verdict(), QString("\"wan-up\" is not a condition"));
        Type(dialog, "c when status wan-down do notify");
        QCOMPARE(dialog.Verdict(), QString());
        Click(dialog, "add");
        // Selecting a row puts its rule in the editor, and "change" then writes the edited text
        // back to that row. From a, b, c the list becomes a, changed b, c, and removing row 0
        // leaves the last two.
        dialog.List().setCurrentRow(1);
        QCOMPARE(dialog.Editor().text(), QString("b when message has"));
        Type(dialog, "b when message has y");
        Click(dialog, "change");
        dialog.List().setCurrentRow(0);
        Click(dialog, "remove");
        QCOMPARE(dialog.Texts(), (std::vector<std::string>{"b when message has y",
                                                           "c when status wan-down do notify"}));
    }

    void aTestCountsTheShownLinesTheEditedRuleMatches() {
        const std::vector<RulesDialog::ShownLine> lines = {
            {Line("Packet blocked"), LogCategory::Firewall},
            {Line("BLOCKED again"), LogCategory::Firewall},
            {Line("allowed"), LogCategory::Firewall},
        };
        // The dialog gets the lines through a callback that refers to the local vector, which is
        // declared first and so outlives the dialog.
        RulesDialog dialog(language, {}, [&] { return lines; });
        // Switched off, it is still tested for what it would match.
        Type(dialog, "off b when message has blocked category firewall");
        Click(dialog, "test");
        // "has" ignores case, so "Packet blocked" and "BLOCKED again" both count and "allowed"
        // does not.
        QCOMPARE(dialog.Verdict(), QString("2 of the 3 lines shown match."));
        Type(dialog, "b when message has blocked category wan");
        Click(dialog, "test");
        // The text still fits two lines, but all three are filed under Firewall, so the category
        // rules them out.
        QCOMPARE(dialog.Verdict(), QString("0 of the 3 lines shown match."));
        Type(dialog, "s when status wan-down");
        Click(dialog, "test");
        QCOMPARE(dialog.Verdict(),
                 QString("Only a rule on lines can be tested against the lines shown."));
    }

    void theWatchTellsTheDesktopAndTheAlertsPageKeepsTheNewestThousand() {
        RuleWatch watch(language);
        QList<DesktopNotice> notices;
        watch.SetNotifier([&](const DesktopNotice& notice) { notices << notice; });
        watch.SetRouterName([](const std::string& address) { return "gw (" + address + ")"; });
        int64_t now = 1'000'000;
        // The clock does not advance while the lines come in, so all the matches fall at one
        // instant. One notice is expected for them, that of the first line, while the match count
        // goes on to 1003.
        watch.SetClock([&] { return now; });
        // The first rule has "sound" without "notify" and still reaches the desktop; the second
        // names no action at all.
        watch.Load(
            {"blocked when message has blocked do sound highlight #ff8000", "quiet when silent 3"},
            3);
        AlertsPage page(watch.Engine().Alerts(), language);
        // The tester watches the model's signals from here on, so a refresh that adds or drops
        // rows without announcing them properly fails the test.
        QAbstractItemModelTester tester(&page.Model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        for (int i = 0; i < 1003; ++i) watch.OnLine(Line("blocked " + std::to_string(i)), {});
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0].summary, QString("blocked on gw (10.0.0.3)"));
        QCOMPARE(notices[0].body, QString("blocked 0"));
        QVERIFY(notices[0].sound);
        QCOMPARE(watch.MatchesOn("10.0.0.3"), QString("blocked: 1003 matches"));
        QCOMPARE(watch.HighlightOf(Line("was blocked"), {}), QColor("#ff8000"));
        QCOMPARE(watch.HighlightOf(Line("fine"), {}), std::nullopt);

        page.Model().Refresh();
        // Of the lines numbered 0 to 1002 the three oldest are gone, and the newest is in row 0.
        QCOMPARE(page.Model().rowCount(), 1000);
        QCOMPARE(page.Model().data(page.Model().index(0, AlertsModel::WhatColumn)).toString(),
                 QString("blocked 1002"));
        for (int i = 0; i < 5; ++i) watch.OnLine(Line("blocked again " + std::to_string(i)), {});
        page.Model().Refresh();
        QCOMPARE(page.Model().rowCount(), 1000);
        QCOMPARE(page.Model().data(page.Model().index(0, AlertsModel::WhatColumn)).toString(),
                 QString("blocked again 4"));
        // The five new alerts push out 3 to 7. They fill rows 0 to 4, "blocked 1002" moves to row
        // 5, and row 999 holds 1002 - 994 = 8.
        QCOMPARE(page.Model().data(page.Model().index(999, AlertsModel::WhatColumn)).toString(),
                 QString("blocked 8"));

        // A silence rule without "notify" keeps the desktop quiet but is on the page.
        QCOMPARE(watch.OnSilence("10.0.0.4", true), std::nullopt);
        page.Model().Refresh();
        QCOMPARE(page.Model().data(page.Model().index(0, AlertsModel::WhatColumn)).toString(),
                 QString("silent"));
        QCOMPARE(UnnamedControls(page), QStringList());
    }

    // Status rules see the router's status as its general and ADSL reports build it.
    void statusReportsFiledDriveTheStatusRules() {
        RuleWatch watch(language);
        QList<DesktopNotice> notices;
        watch.SetNotifier([&](const DesktopNotice& notice) { notices << notice; });
        int64_t now = 0;
        watch.SetClock([&] { return now; });
        watch.Load({"snr when status snr-below 6 do notify"}, 3);
        SyslogEntry adsl = Line(
            "ADSL_Status:[Mode=G.dmt States=SHOWTIME UpSpeed=640 "
            "DownSpeed=8000 SNR=5 Atten=30]");
        // Line sets an ordinary facility, so both reports are given the status facility before
        // they are filed.
        adsl.facility = kStatusFacility;
        adsl.severity = 6;
        SyslogEntry general =
            Line("General_Status:[Model=T1 Style=2 GW_IP=1.1.1.1 BBandIp=1.1.1.2]");
        general.facility = kStatusFacility;
        general.severity = 6;
        watch.OnFiled(general, {});
        watch.OnFiled(adsl, {});
        // The general report carries no SNR; the ADSL report brings 5, which is below the rule's
        // 6. One notice is expected from the two.
        QCOMPARE(notices.size(), 1);
        // No router name function is set here, so the summary shows the bare address.
        QCOMPARE(notices[0].summary, QString("snr on 10.0.0.3"));
        QCOMPARE(notices[0].body, QString("SNR=5"));
    }
};

}  // namespace

// The dialog and the alerts page are widgets, so this test needs the full QApplication that
// QTEST_MAIN creates.
QTEST_MAIN(RulesTest)
#include "RulesTest.moc"
