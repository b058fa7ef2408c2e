#include <QAbstractTableModel>
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>

#include <map>
#include <memory>
#include <utility>

#include "gui/pages/ReportListView.h"

namespace {

constexpr int kColumns = 3;

// Rows that are only numbers: any count costs nothing, each cell says where it is.
class NumberedRows : public QAbstractTableModel {
  public:
    explicit NumberedRows(int rows) : rows(rows) {}

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : rows;
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : kColumns;
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) return {};
        if (index.row() == longRow && index.column() == 0) return LongText();
        return QString("r%1c%2").arg(index.row()).arg(index.column());
    }

    static QString LongText() { return QString(120, 'W'); }

    void InsertAtTop(int count) {
        beginInsertRows({}, 0, count - 1);
        rows += count;
        if (longRow >= 0) longRow += count;
        endInsertRows();
    }
    void Remove(int first, int last) {
        beginRemoveRows({}, first, last);
        rows -= last - first + 1;
        endRemoveRows();
    }

    int longRow = -1;

  private:
    int rows;
};

// Remembers where each cell was drawn.
class DrawnCells : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        drawn[{index.row(), index.column()}] = option.rect;
        QStyledItemDelegate::paint(painter, option, index);
    }
    mutable std::map<std::pair<int, int>, QRect> drawn;
};

}  // namespace

// The list of the log, network and viewer pages over lists of up to ten million rows: rows
// in their places, drawn, measured, chosen and read out only where they are in sight.
class ReportListViewTest : public QObject {
    Q_OBJECT
  private slots:
    void init() { Show(1000); }
    void cleanup() {
        list.reset();
        rows.reset();
    }

    void placesRowsByTheirNumber_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("hint");
        // The top row expected: `top` less `sights` times the rows wholly in sight.
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("sights");
        using View = QAbstractItemView;
        QTest::newRow("in sight: no move") << 3 << int(View::EnsureVisible) << 0 << 0;
        QTest::newRow("far down: at the bottom")
            << 7654321 << int(View::EnsureVisible) << 7654322 << 1;
        QTest::newRow("at the top") << 5000000 << int(View::PositionAtTop) << 5000000 << 0;
        QTest::newRow("at the bottom") << 5000000 << int(View::PositionAtBottom) << 5000001 << 1;
        QTest::newRow("near the start, at the bottom")
            << 1 << int(View::PositionAtBottom) << 0 << 0;
        QTest::newRow("the last row at the top")
            << 9999999 << int(View::PositionAtTop) << 10000000 << 1;
    }

    // A row's place is computed from its number in a list of ten million, both ways, and
    // the vertical scroll bar counts rows; the table's header of rows holds none.
    void placesRowsByTheirNumber() {
        QFETCH(int, row);
        QFETCH(int, hint);
        QFETCH(int, top);
        QFETCH(int, sights);
        Show(10000000);
        top -= sights * (list->viewport()->height() / RowHeight());

        const QModelIndex index = rows->index(row, 1);
        list->scrollTo(index, QAbstractItemView::ScrollHint(hint));
        QCOMPARE(list->verticalScrollBar()->value(), top);
        const QRect cell = list->visualRect(index);
        QCOMPARE(cell.top(), (row - top) * RowHeight());
        QCOMPARE(cell.left(), list->horizontalHeader()->sectionViewportPosition(1));
        QCOMPARE(list->indexAt(cell.center()), index);
        QCOMPARE(list->indexAt(cell.topLeft() + QPoint(1, RowHeight())), rows->index(row + 1, 1));
        QCOMPARE(list->verticalHeader()->count(), 0);
    }

    // Far down a long list, after its columns were moved, each cell in sight is drawn once in
    // its own place and no row out of sight is drawn.
    void drawsTheRowsInSightInTheirPlaces() {
        Show(10000000);
        auto* delegate = new DrawnCells(list.get());
        list->setItemDelegate(delegate);
        list->horizontalHeader()->moveSection(2, 0);
        const int top = 5000000;
        list->verticalScrollBar()->setValue(top);
        delegate->drawn.clear();
        list->viewport()->repaint();

        const int partly = (list->viewport()->height() + RowHeight() - 1) / RowHeight();
        QCOMPARE(delegate->drawn.size(), size_t(partly * kColumns));
        for (const auto& [cell, rect] : delegate->drawn) {
            const auto [row, column] = cell;
            QVERIFY2(row >= top && row < top + partly, qPrintable(QString::number(row)));
            QCOMPARE(rect, list->visualRect(rows->index(row, column)));
        }
        QCOMPARE(delegate->drawn.at({top, 2}).left(), 0);
    }

    void keysMoveTheCurrentRowAndKeepItInSight_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("expected");  // -1: the last row; -2: a page below row 10
        QTest::newRow("down") << int(Qt::Key_Down) << 11;
        QTest::newRow("up") << int(Qt::Key_Up) << 9;
        QTest::newRow("page down") << int(Qt::Key_PageDown) << -2;
        QTest::newRow("end") << int(Qt::Key_End) << -1;
        QTest::newRow("home") << int(Qt::Key_Home) << 0;
    }

    void keysMoveTheCurrentRowAndKeepItInSight() {
        QFETCH(int, key);
        QFETCH(int, expected);
        const int sight = list->viewport()->height() / RowHeight();
        if (expected == -1) expected = rows->rowCount() - 1;
        if (expected == -2) expected = 10 + sight;
        list->setFocus();
        list->setCurrentIndex(rows->index(10, 0));

        QTest::keyClick(list.get(), Qt::Key(key));
        QCOMPARE(list->currentIndex().row(), expected);
        QVERIFY(list->selectionModel()->isRowSelected(expected, {}));
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
    }

    // Tab leaves the list rather than walking its cells.
    void tabLeavesTheList() {
        QWidget window;
        auto* inWindow = new ReportListView(&window);
        inWindow->setModel(rows.get());
        auto* next = new QWidget(&window);
        next->setFocusPolicy(Qt::StrongFocus);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        inWindow->setFocus();
        inWindow->setCurrentIndex(rows->index(0, 0));
        QTest::keyClick(inWindow, Qt::Key_Tab);
        QVERIFY(next->hasFocus());
    }

    // A click chooses its whole row; a shift-click after scrolling chooses the rows between,
    // the first of them now out of sight; a click below the last row chooses none.
    void clicksChooseWholeRows() {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCenter(2, 1));
        QCOMPARE(list->selectionModel()->selectedRows().size(), 1);
        QVERIFY(list->selectionModel()->isRowSelected(2, {}));

        list->verticalScrollBar()->setValue(100);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCenter(102, 0));
        const QItemSelection chosen = list->selectionModel()->selection();
        QCOMPARE(chosen.size(), 1);
        QCOMPARE(chosen.first().top(), 2);
        QCOMPARE(chosen.first().bottom(), 102);
        QCOMPARE(chosen.first().width(), kColumns);

        Show(3);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, CellCenter(1, 0));
        QVERIFY(list->selectionModel()->hasSelection());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          CellCenter(1, 0) + QPoint(0, 4 * RowHeight()));
        QVERIFY(!list->selectionModel()->hasSelection());
    }

    void theTopRowStaysWhileRowsComeAndGo_data() {
        QTest::addColumn<int>("change");  // rows added at the top (> 0) or the first removed
        QTest::addColumn<bool>("moves");
        QTest::newRow("rows added above") << 50 << false;
        QTest::newRow("rows removed below") << -900 << false;
        QTest::newRow("rows removed from under the top") << -50 << true;
    }

    // Laying the list out again never passes its scroll bar through the top, which would let
    // a held log list go; rows gone from under the top move it, told as scrolling is.
    void theTopRowStaysWhileRowsComeAndGo() {
        QFETCH(int, change);
        QFETCH(bool, moves);
        list->verticalScrollBar()->setValue(100);
        QSignalSpy scrolled(list->verticalScrollBar(), &QScrollBar::valueChanged);
        if (change > 0) {
            rows->InsertAtTop(change);
        } else {
            rows->Remove(-change, rows->rowCount() - 1);
        }
        QCoreApplication::processEvents();
        const int sight = list->viewport()->height() / RowHeight();
        const int top = moves ? rows->rowCount() - sight : 100;
        QCOMPARE(list->verticalScrollBar()->value(), top);
        QCOMPARE(scrolled.size(), moves ? 1 : 0);
        if (moves) QCOMPARE(scrolled.first().first().toInt(), top);
    }

    // The width of a column's texts is that of the rows in sight, wherever they are.
    void measuresTheTextsOfTheRowsInSight() {
        Show(1000000);
        rows->longRow = 500000;
        const int wide = list->fontMetrics().horizontalAdvance(NumberedRows::LongText());
        QVERIFY(list->WidthOfTexts(0) < wide);
        list->scrollTo(rows->index(500000, 0), QAbstractItemView::PositionAtCenter);
        QVERIFY(list->WidthOfTexts(0) >= wide);
    }

    // A screen reader finds the list as a table and reads any of its cells by row and
    // column; the cell under a point is the one drawn there.
    void assistiveToolsReadItsCellsAsATable() {
        Show(1000000);
        QAccessibleInterface* table = QAccessible::queryAccessibleInterface(list.get());
        QVERIFY(table);
        QCOMPARE(table->role(), QAccessible::Table);
        QAccessibleTableInterface* cells = table->tableInterface();
        QVERIFY(cells);
        QCOMPARE(cells->rowCount(), 1000000);
        QCOMPARE(cells->columnCount(), kColumns);
        QAccessibleInterface* far = cells->cellAt(777777, 1);
        QVERIFY(far);
        QCOMPARE(far->text(QAccessible::Name), QString("r777777c1"));
        QVERIFY(far->state().invisible);

        list->scrollTo(rows->index(777777, 1), QAbstractItemView::PositionAtTop);
        QVERIFY(!far->state().invisible);
        const QPoint point = list->viewport()->mapToGlobal(CellCenter(777778, 2));
        QAccessibleInterface* under = table->childAt(point.x(), point.y());
        QVERIFY(under);
        QCOMPARE(under->text(QAccessible::Name), QString("r777778c2"));
        QCOMPARE(under->tableCellInterface()->rowIndex(), 777778);
    }

  private:
    void Show(int count) {
        list = std::make_unique<ReportListView>();
        rows = std::make_unique<NumberedRows>(count);
        list->setModel(rows.get());
        list->resize(400, 300);
        list->show();
        QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    }

    int RowHeight() const { return list->visualRect(rows->index(0, 0)).height(); }

    QPoint CellCenter(int row, int column) const {
        const int top = list->verticalScrollBar()->value();
        const QRect cell = list->visualRect(rows->index(top, column));
        return cell.center() + QPoint(0, (row - top) * RowHeight());
    }

    std::unique_ptr<NumberedRows> rows;
    std::unique_ptr<ReportListView> list;
};

QTEST_MAIN(ReportListViewTest)
#include "ReportListViewTest.moc"
