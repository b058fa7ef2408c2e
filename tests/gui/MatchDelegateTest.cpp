#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTest>

#include <memory>

#include "core/find/SubstringMatcher.h"
#include "gui/find/MatchDelegate.h"
#include "gui/pages/ReportListView.h"

namespace {

// The values are the row numbers in the model, and RowCount, being last, is its size.
enum Row { MatchRow, NoMatchRow, CutMatchRow, SelectedRow, ColouredRow, RowCount };

// Where a colour shows in a row of the image: the leftmost and rightmost column; none when
// left > right.
struct Span {
    // Starts inverted, so a span without any pixel counts as empty and the first pixel found sets
    // both ends.
    int left = 1 << 30;
    int right = -1;
    bool Empty() const { return left > right; }
};

// Finds the outermost columns that hold exactly this colour. Glyph pixels drawn over the mark have
// other colours and are skipped, which does no harm, as gaps inside the span do not move its ends.
Span ColourIn(const QImage& image, const QRect& row, QRgb colour) {
    Span span;
    for (int y = row.top(); y <= row.bottom(); ++y) {
        for (int x = row.left(); x <= row.right(); ++x) {
            if (image.pixel(x, y) != colour) continue;
            span.left = std::min(span.left, x);
            span.right = std::max(span.right, x);
        }
    }
    return span;
}

// Takes a condition instead of a colour because smoothed text edges blend with the background and
// seldom match an exact value.
bool HasPixel(const QImage& image, const QRect& area, const std::function<bool(QColor)>& wanted) {
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (wanted(image.pixelColor(x, y))) return true;
        }
    }
    return false;
}

}  // namespace

// A small list drawn offscreen with a pattern set: the mark shows where the match is drawn
// and nowhere else.
class MatchDelegateTest : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        model = std::make_unique<QStandardItemModel>(RowCount, 1);
        model->setItem(MatchRow, new QStandardItem("alpha DROP beta"));
        model->setItem(NoMatchRow, new QStandardItem("nothing here"));
        model->setItem(CutMatchRow, new QStandardItem(QString(300, 'x') + "drop"));
        model->setItem(SelectedRow, new QStandardItem("alpha drop beta"));
        auto* coloured = new QStandardItem("alpha dRoP beta");
        coloured->setForeground(QColor(0xFF, 0x00, 0x00));
        model->setItem(ColouredRow, coloured);
        view = std::make_unique<ReportListView>();
        view->setModel(model.get());
        view->horizontalHeader()->hide();
        view->horizontalHeader()->setStretchLastSection(true);
        delegate = new MatchDelegate(view.get());
        view->setItemDelegate(delegate);
        view->resize(300, 200);
        view->selectionModel()->select(model->index(SelectedRow, 0), QItemSelectionModel::Select);
    }

    // Two palettes, because the mark colour is computed from the palette and has to be found on a
    // light and on a dark background.
    void TheMarkCoversTheMatchAlone_data() {
        QTest::addColumn<QColor>("base");
        QTest::addColumn<QColor>("text");
        QTest::newRow("light") << QColor(Qt::white) << QColor(Qt::black);
        QTest::newRow("dark") << QColor(0x20, 0x20, 0x20) << QColor(0xE0, 0xE0, 0xE0);
    }

    void TheMarkCoversTheMatchAlone() {
        QFETCH(QColor, base);
        QFETCH(QColor, text);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, base);
        palette.setColor(QPalette::Text, text);
        view->setPalette(palette);
        // The pattern is lower case and the row holds "DROP", so finding a mark also shows that
        // case is ignored.
        delegate->SetPattern(std::make_shared<SubstringMatcher>("drop"));
        const QImage image = view->viewport()->grab().toImage();
        const QRgb mark = MatchDelegate::MarkColor(palette).rgb();

        const QRect matchRow = view->visualRect(model->index(MatchRow, 0));
        const Span span = ColourIn(image, matchRow, mark);
        QVERIFY(!span.Empty());
        const QFontMetrics metrics(view->font());
        // The match begins after "alpha ", measured in the view's font. Up to 8 pixels more are
        // accepted for the margin between the cell's edge and its text.
        const int expectedLeft = matchRow.left() + metrics.horizontalAdvance("alpha ");
        QVERIFY2(
            span.left >= expectedLeft && span.left <= expectedLeft + 8,
            qPrintable(QString("mark from %1, text from %2").arg(span.left).arg(expectedLeft)));
        // Both ends are inclusive, hence the + 1: columns 40 to 69 are 30 pixels wide. One pixel
        // of difference is left for rounding, and the width is that of "DROP" as drawn, not of the
        // pattern.
        QVERIFY(qAbs(span.right - span.left + 1 - metrics.horizontalAdvance("DROP")) <= 1);

        QVERIFY(ColourIn(image, view->visualRect(model->index(NoMatchRow, 0)), mark).Empty());
        // The match lies in the part of the long text that is cut off.
        QVERIFY(ColourIn(image, view->visualRect(model->index(CutMatchRow, 0)), mark).Empty());
        // Selection must not hide the mark.
        QVERIFY(!ColourIn(image, view->visualRect(model->index(SelectedRow, 0)), mark).Empty());
    }

    void WithoutAPatternNothingIsMarked() {
        // A pattern is set first, so the test covers removing one and not merely the initial
        // state.
        delegate->SetPattern(std::make_shared<SubstringMatcher>("drop"));
        delegate->SetPattern(nullptr);
        const QImage image = view->viewport()->grab().toImage();
        QVERIFY(
            ColourIn(image, image.rect(), MatchDelegate::MarkColor(view->palette()).rgb()).Empty());
    }

    // In a selected row the marked text takes an unselected row's colour, which reads on the
    // mark, where the selection's own text colour (light on a dark selection) would not.
    void ASelectedMatchIsDrawnInTheTextColour() {
        // All four colours are set explicitly, so the result does not depend on the desktop's
        // theme.
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::Text, Qt::black);
        palette.setColor(QPalette::Highlight, QColor(0x20, 0x40, 0xA0));
        palette.setColor(QPalette::HighlightedText, Qt::white);
        view->setPalette(palette);
        delegate->SetPattern(std::make_shared<SubstringMatcher>("drop"));
        const QImage image = view->viewport()->grab().toImage();
        const QRect row = view->visualRect(model->index(SelectedRow, 0));
        const Span span = ColourIn(image, row, MatchDelegate::MarkColor(palette).rgb());
        QVERIFY(!span.Empty());
        const QRect marked(span.left, row.top(), span.right - span.left + 1, row.height());
        // Black text has lightness 0. The selection colour has (0x20 + 0xA0) / 2 = 96 and its
        // white text 255, so neither of them can pass the limit of 60.
        QVERIFY(HasPixel(image, marked, [](QColor c) { return c.lightness() < 60; }));
    }

    // The model's text colour (a severity's) is kept in an unselected row with a match.
    void TheRowsOwnColourIsKept() {
        delegate->SetPattern(std::make_shared<SubstringMatcher>("drop"));
        const QImage image = view->viewport()->grab().toImage();
        const QRect row = view->visualRect(model->index(ColouredRow, 0));
        // The limits leave room for smoothed edges around pure red, while a white or black pixel
        // fails them.
        QVERIFY(HasPixel(
            image, row, [](QColor c) { return c.red() > 200 && c.green() < 80 && c.blue() < 80; }));
    }

  private:
    std::unique_ptr<QStandardItemModel> model;
    std::unique_ptr<ReportListView> view;
    MatchDelegate* delegate = nullptr;
};

QTEST_MAIN(MatchDelegateTest)
#include "MatchDelegateTest.moc"
