/*
 * Runs a log table model through inserts, trims, deletions, filtering and holding, and checks what
 * a view would learn of it. A harness applies each change both to the model and to a plain list,
 * while a second list is rebuilt purely from the model's signals. The model gathers changes and
 * tells them later, on Flush() or from the event loop, so the signal-built list must match the
 * model's data at every moment, but the plain list only after such a telling. Further tests cover
 * how many notifications are sent, the attached widget, text decoding and tooltips.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <climits>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "LogRowEntry.h"
#include "core/find/SubstringMatcher.h"
#include "gui/rows/LogTableModel.h"

namespace {

using RowTexts = QStringList;

// Drives the model the way the store does (insert at the top, trim the bottom to the limit)
// and keeps two witnesses: the reference list the store believes in, and a mirror built
// only from the model's notifications, which is what a view knows.
class Harness {
  public:
    // The tester is a member, so it is connected before these handlers. They run directly inside
    // the model's signal and therefore read the rows as they stand at that moment.
    Harness() {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model,
                         [this](const QModelIndex&, int first, int last) {
                             // Ascending order keeps every index valid: for first 0 and last 2,
                             // the new rows land at 0, 1 and 2, and the old top row ends up at 3.
                             for (int r = first; r <= last; ++r) mirror.insert(r, ViewRow(r));
                             ++insertNotifications;
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved, &model,
                         [this](const QModelIndex&, int first, int last) {
                             // The last index is inclusive, so first 3 and last 4 remove two rows.
                             mirror.remove(first, last - first + 1);
                             ++removeNotifications;
                         });
        // Told to read everything again, a view forgets what it knew.
        QObject::connect(&model, &QAbstractItemModel::modelReset, &model, [this] {
            // A reset leaves both counters alone; they count only insert and remove signals.
            mirror.clear();
            for (int r = 0; r < model.rowCount(); ++r) mirror.append(ViewRow(r));
        });
    }

    // Shows only rows holding `piece`; all rows when it is empty.
    void Filter(const std::string& piece) {
        // Model and harness share one matcher, so Shown() judges a cell by the same rule as the
        // model. A null pattern stands for no filter.
        pattern = piece.empty() ? nullptr : std::make_shared<SubstringMatcher>(piece);
        model.SetFilter(pattern ? RowFilter(pattern, false) : RowFilter());
    }

    void Hold(bool on) {
        held = on;
        model.SetHeld(on);
    }

    // The serial is never reused within a harness, not even after DeleteAll(), so each row is
    // unique and a swapped or repeated row fails the comparison. With limit 3, ten inserts leave
    // rows 10, 9 and 8.
    void Insert(int times) {
        for (int i = 0; i < times; ++i) {
            const std::string n = std::to_string(++serial);
            model.InsertTop(LogRowEntry("t" + n, "h" + n, "m" + n));
            reference.push_front({"t" + QString::fromStdString(n), "h" + QString::fromStdString(n),
                                  "m" + QString::fromStdString(n)});
            Trim();
        }
    }

    // The limit must be zero or more: a count cannot drop below zero, so the loops in Trim() would
    // not end for a negative one.
    void SetLimit(int rows) {
        limit = rows;
        Trim();
    }

    // The index counts all stored rows, including filtered-out and untold ones. The model is also
    // given indexes out of range, which the reference ignores, so the model has to ignore them
    // too.
    void DeleteRow(int index) {
        model.DeleteRow(index);
        if (index >= 0 && index < static_cast<int>(reference.size())) {
            reference.erase(reference.begin() + index);
        }
    }

    void DeleteAll() {
        model.DeleteAll();
        reference.clear();
    }

    // Stops before the severity column, leaving the three texts that Insert() puts into a
    // reference row.
    RowTexts ViewRow(int r) const {
        RowTexts texts;
        for (int c = 0; c < LogRowsModel::SeverityColumn; ++c) {
            texts << model.data(model.index(r, c)).toString();
        }
        return texts;
    }

    // What the view was told still holds: no row changed under it without a notification.
    bool MirrorHolds() const {
        // Comparing sizes first keeps mirror[r] in range and catches rows that came or went
        // without a signal.
        if (model.rowCount() != mirror.size()) return false;
        for (int r = 0; r < mirror.size(); ++r) {
            if (ViewRow(r) != mirror[r]) return false;
        }
        return true;
    }

    // The reference rows that the filter lets through.
    QList<RowTexts> Shown() const {
        QList<RowTexts> shown;
        for (const RowTexts& row : reference) {
            const auto holds = [this](const QString& cell) {
                return pattern->Matches(cell.toStdString());
            };
            // The null test has to come first, because the lambda dereferences the pattern. One
            // matching cell is enough: "1" lets row 12 through and keeps row 20 out.
            if (!pattern || std::any_of(row.begin(), row.end(), holds)) shown.append(row);
        }
        return shown;
    }

    // The mirror is tied to the model first and to the reference second, so all three agree. The
    // four-iterator form of std::equal also compares lengths, so a missing bottom row fails.
    bool ViewShowsReference() const {
        const QList<RowTexts> shown = Shown();
        return MirrorHolds() &&
               std::equal(shown.begin(), shown.end(), mirror.begin(), mirror.end());
    }

    LogTableModel model;
    // Declared after the model so that it is destroyed before it. In fatal mode a breach of the
    // item model rules ends the test program at once.
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::Fatal};
    // Newest row first, as in the model, and unfiltered; Shown() applies the filter.
    std::deque<RowTexts> reference;
    QList<RowTexts> mirror;
    // Counts signals, not rows: a hundred rows told together add one.
    int insertNotifications = 0;
    int removeNotifications = 0;
    std::shared_ptr<const ITextMatcher> pattern;
    bool held = false;

  private:
    // Count() includes rows the view has not been told of yet, so trimming works the same before
    // and after a flush. Excess rows go one by one from the bottom, the oldest first.
    void Trim() {
        while (model.Count() > limit) model.DeleteRow(model.Count() - 1);
        while (static_cast<int>(reference.size()) > limit) reference.pop_back();
    }

    int limit = INT_MAX;
    int serial = 0;
};

}  // namespace

class LogTableModelTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test pairs this table with the test of the same name and runs that test once per row,
    // with a new harness each time.
    void staysConsistentAcrossFlushes_data() {
        // A script is a list of steps, each a letter and a number:
        //   L n  set the limit to n and trim    I n  insert n rows, trimming after each
        //   F    Flush()                        P    let the event loop run the timed flush
        //   C    DeleteAll()                    D n  DeleteRow(n)
        //   E n  Enable(n != 0)                 R n  show only rows holding n; R-1 all
        //   H n  hold still (n != 0) or let go
        // After F, P and E the view must show exactly the reference rows the filter lets
        // through, unless it is held.
        QTest::addColumn<QString>("script");
        QTest::newRow("limit 3, ten inserts in one go") << "L3 I10 F";
        QTest::newRow("inserts then DeleteAll before any flush") << "L3 I5 C I4 F I2 F";
        QTest::newRow("DeleteAll with known and pending rows") << "I5 F I3 C F I2 F";
        QTest::newRow("trim some known rows") << "L5 I5 F I2 F";
        QTest::newRow("trim every known row, then pending ones") << "L4 I4 F I6 F I9 F";
        QTest::newRow("trim below the pending inserts, twice") << "L2 I2 F I5 I5 F";
        // The view knows rows 6 to 1 and four more are pending. Limit 2 leaves 10 and 9, so the
        // trim takes every known row and two pending ones.
        QTest::newRow("lower the limit below the pending rows") << "I6 F I4 L2 F L0 F";
        QTest::newRow("only trims, then the event loop") << "I6 P L2 P";
        QTest::newRow("limit 0 keeps nothing") << "L0 I5 F I1 F";
        QTest::newRow("DeleteRow in the middle with changes pending") << "L5 I5 F I2 D1 F";
        QTest::newRow("DeleteRow of a pending top row") << "I3 F I2 D0 F";
        // Four rows have indexes 0 to 3, so D4 is just past the end; D-1 parses as minus one.
        QTest::newRow("DeleteRow out of range") << "I3 F I1 D4 D-1 F";
        QTest::newRow("delete from the bottom until empty") << "I3 F I2 D4 D3 D2 D1 D0 D0 F I1 F";
        QTest::newRow("flush run by the event loop") << "L3 I10 P I1 P I7 P";
        // No F follows, so Enable() itself must bring the view up to date: rows 13 to 10 after the
        // first E1, and 15 to 12 after the second, when the model is already enabled.
        QTest::newRow("refill while disabled") << "L4 I5 F E0 C I8 E1 I2 E1";
        QTest::newRow("flush with nothing pending") << "F I1 F F";
        QTest::newRow("filter over known and pending rows") << "I12 F I5 R1 F I9 F R-1 F";
        // Limit 6 keeps rows 30 to 25, of which 29 to 25 hold a 2. After twelve more, 42 to 37 are
        // left and only 42 is shown.
        QTest::newRow("filtered rows trimmed from the bottom") << "L6 R2 I30 F I12 F L2 F";
        QTest::newRow("a burst past the limit shows none filtered") << "L5 R3 I5 F I200 F";
        QTest::newRow("middle delete under a filter") << "R1 I15 F D3 D0 F";
        // The inserts under H1 leave rows 9 to 6 in the reference; these must be shown once H0
        // lets go.
        QTest::newRow("held rows wait, trims still shown") << "L4 I4 F H1 I2 F I3 F H0 F";
        QTest::newRow("held, the known rows all trimmed") << "L3 I3 F H1 I9 F H0 F";
        QTest::newRow("held and filtered, then emptied") << "R2 I20 F H1 I30 C F H0 I4 F";
    }

    void staysConsistentAcrossFlushes() {
        QFETCH(QString, script);
        Harness h;
        for (const QString& step : script.split(' ')) {
            // A bare letter such as F gives 0, since an empty string converts to zero.
            const int n = step.mid(1).toInt();
            switch (step[0].toLatin1()) {
                case 'L':
                    h.SetLimit(n);
                    break;
                case 'I':
                    h.Insert(n);
                    break;
                case 'F':
                    h.model.Flush();
                    break;
                case 'P':
                    // Never calls Flush() itself; the macro keeps the event loop running until the
                    // model's own timer has told the changes, or fails on its timeout.
                    QTRY_VERIFY(h.ViewShowsReference());
                    break;
                case 'C':
                    h.DeleteAll();
                    break;
                case 'D':
                    h.DeleteRow(n);
                    break;
                case 'E':
                    h.model.Enable(n != 0);
                    break;
                case 'R':
                    h.Filter(n < 0 ? std::string() : std::to_string(n));
                    break;
                case 'H':
                    h.Hold(n != 0);
                    break;
                default:
                    QFAIL(qPrintable("unknown step " + step));
            }
            // The count must be right after every step, even with changes still pending.
            QCOMPARE(h.model.Count(), static_cast<int>(h.reference.size()));
            QVERIFY2(h.MirrorHolds(), qPrintable("after " + step));
            // L, I, C, D and R may leave changes untold, so only the mirror is checked after them.
            // H gets here only as H0, which has to show the waiting rows without a flush.
            if (!h.held && QStringLiteral("FPEH").contains(step[0])) {
                QVERIFY2(h.ViewShowsReference(), qPrintable("after " + step));
            }
        }
    }

    void staysConsistentInRandomInterleavings() {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            Harness h;
            // Fixed seeds, and a generator whose output the C++ standard defines, make a failing
            // seed and step repeatable.
            std::mt19937 random(seed);
            // Gives 0 to n - 1; n must be positive, as a remainder by zero is undefined.
            auto below = [&random](int n) {
                return static_cast<int>(random() % static_cast<unsigned>(n));
            };
            h.SetLimit(below(8));
            for (int step = 0; step < 400; ++step) {
                const int choice = below(100);
                if (choice < 55) {
                    h.Insert(1 + below(6));
                } else if (choice < 70) {
                    h.model.Flush();
                } else if (choice < 80) {
                    QCoreApplication::processEvents();
                } else if (choice < 87) {
                    h.SetLimit(below(10));
                } else if (choice < 93) {
                    // The added one keeps the argument positive for an empty model and sometimes
                    // picks the index just past the end.
                    h.DeleteRow(below(h.model.Count() + 1));
                } else if (choice < 95) {
                    h.DeleteAll();
                } else if (choice < 97) {
                    h.Filter(below(3) == 0 ? std::string() : std::to_string(below(10)));
                } else if (choice < 99) {
                    h.Hold(below(2) == 1);
                } else {
                    h.model.Enable(below(2) == 1);
                }
                QCOMPARE(h.model.Count(), static_cast<int>(h.reference.size()));
                QVERIFY2(h.MirrorHolds(),
                         qPrintable(QString("seed %1 step %2").arg(seed).arg(step)));
            }
            // A hold may still be on and would keep rows back. The model may also be disabled
            // here, and the flush is expected to tell the changes all the same.
            h.Hold(false);
            h.model.Flush();
            QVERIFY2(h.ViewShowsReference(), qPrintable(QString("seed %1").arg(seed)));
        }
    }

    void burstReachesTheViewAsOneChange() {
        Harness h;
        h.SetLimit(100);
        h.Insert(100);
        h.model.Flush();
        h.insertNotifications = h.removeNotifications = 0;

        h.Insert(5000);
        // Insert() never enters the event loop, so a timed flush cannot have run; any signal here
        // would come from the insert or trim itself.
        QCOMPARE(h.insertNotifications, 0);
        QCOMPARE(h.model.Count(), 100);

        QTRY_COMPARE(h.insertNotifications, 1);
        QVERIFY(h.removeNotifications <= 1);
        QVERIFY(h.ViewShowsReference());
        // The serial stood at 100 before the burst, so the newest row is 5100; the last cell is
        // its message.
        QCOMPARE(h.mirror.front().back(), QString("m5100"));
    }

    void aStreamIsToldInSteps() {
        Harness h;
        h.SetLimit(100);
        h.Insert(1);
        QTRY_COMPARE(h.insertNotifications, 1);  // the first line after a quiet spell
        // More lines right after a telling wait for the next step, however the loop runs.
        h.Insert(3);
        QCoreApplication::processEvents();
        QCOMPARE(h.insertNotifications, 1);
        // The three rows come in one signal, so the count goes from 1 to 2 and not to 4.
        QTRY_COMPARE(h.insertNotifications, 2);
        QVERIFY(h.ViewShowsReference());
    }

    void enableSwitchesTheAttachedView() {
        LogTableModel model;
        auto view = std::make_unique<QWidget>();
        model.SetView(view.get());
        model.Enable(false);
        QVERIFY(!view->isEnabled());
        model.Enable(true);
        QVERIFY(view->isEnabled());

        view.reset();
        // The widget was destroyed through the test's own pointer, so the model has to notice that
        // by itself; the check is that this call does not crash.
        model.Enable(false);  // a view that is gone is left alone
    }

    void rowTextsAreCodePage1252PlainText() {
        LogTableModel model;
        model.SetHeaders({"Time", "Host", "Message", "Severity", "Received"});
        // In code page 1252 byte E9 is é and 80 is the euro sign, which Latin-1 would turn into a
        // control character. The space after \x80 ends the escape; a 5 directly behind it would be
        // read as part of it.
        model.InsertTop(LogRowEntry("Jan  2 03:04:05", "caf\xe9", "<b>\x80 5</b>"));
        // Until the flush the model has no row to index.
        model.Flush();
        QCOMPARE(model.data(model.index(0, 1)).toString(), QString::fromUtf8("café"));
        QCOMPARE(model.data(model.index(0, 2)).toString(), QString::fromUtf8("<b>€ 5</b>"));
        QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QString("Message"));
        const auto alignment =
            Qt::Alignment(model.data(model.index(0, 2), Qt::TextAlignmentRole).toInt());
        // Tests one bit, so a vertical alignment may be combined with it.
        QVERIFY(alignment & Qt::AlignLeft);
    }

    // Each cell's tooltip is its whole text, for a column that cuts it.
    void eachCellsTooltipIsItsWholeText() {
        LogTableModel model;
        model.InsertTop(LogRowEntry("Jan  2 03:04:05", "caf\xe9", std::string(2000, 'm')));
        model.Flush();
        QCOMPARE(model.data(model.index(0, 0), Qt::ToolTipRole).toString(),
                 QString("Jan  2 03:04:05"));
        QCOMPARE(model.data(model.index(0, 1), Qt::ToolTipRole).toString(),
                 QString::fromUtf8("café"));
        QCOMPARE(model.data(model.index(0, 2), Qt::ToolTipRole).toString(), QString(2000, 'm'));
    }

    // A line of the newer layout shows its time as the others do; the sender's stamp in full
    // is where the times are, in their tooltips.
    void theSendersFullStampIsInTheTimesTooltips() {
        LogTableModel model;
        model.SetStampWords("Sender's stamp: %1");
        SyslogEntry entry = LogRowEntry("Dec 31 18:10:00", "h", "m");
        entry.receivedMs = 1'798'737'000'500;
        entry.stamp = "2026-12-31T17:10:00.123456+00:00";
        model.InsertTop(entry);
        // Inserted last and therefore row 0; the stamped entry moves down to row 1.
        model.InsertTop(LogRowEntry("Dec 31 18:10:01", "h", "older layout"));
        model.Flush();
        const auto tip = [&](int row, int column) {
            return model.data(model.index(row, column), Qt::ToolTipRole).toString();
        };
        const QString stamp("Sender's stamp: 2026-12-31T17:10:00.123456+00:00");
        QCOMPARE(tip(1, LogRowsModel::TimeColumn), stamp);
        // The expected arrival text comes from the model's own function, so this pins only the
        // joining: arrival, line break, stamp.
        QCOMPARE(tip(1, LogRowsModel::ReceivedColumn),
                 LogRowsModel::ArrivalText(entry.receivedMs) + '\n' + stamp);
        // Without a stamp the tooltip is the cell's text alone, with no empty stamp line.
        QCOMPARE(tip(0, LogRowsModel::TimeColumn), QString("Dec 31 18:10:01"));
    }
};

QTEST_MAIN(LogTableModelTest)
#include "LogTableModelTest.moc"
