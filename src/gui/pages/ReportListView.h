#pragma once

#include <QList>
#include <QTreeView>

#include <functional>

// A report list: rows of texts under column titles, whole rows selected, no tree. Its
// column widths follow a rule of its width, kept as the page is laid out and resized.
class ReportListView : public QTreeView {
    Q_OBJECT
  public:
    // The column widths for a list `width` pixels wide.
    using WidthRule = std::function<QList<int>(int width)>;
    // What the rule is given: the list's whole width, or the width its rows are drawn in
    // (without the frame and a vertical scroll bar), for columns that fill it exactly.
    enum class WidthOf { List, Rows };

    explicit ReportListView(QWidget* parent = nullptr);

    void SetWidthRule(WidthRule rule, WidthOf basis = WidthOf::List);
    // Sets the widths by the rule again, for a rule that also weighs the texts shown. A list
    // out of sight (a tab behind another) is measured when it is shown: measuring lays out
    // its rows, which a list that is not drawn would otherwise never pay for.
    void ApplyWidthRule();

    // The width a column needs for its title and the texts of the rows in sight, which are
    // the only ones whose texts are built: the same cost for a list of any length.
    int WidthOfTexts(int column) const;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // The first rows of an empty list are measured, for a rule that weighs texts.
    void rowsInserted(const QModelIndex& parent, int start, int end) override;

  private:
    WidthRule widthRule;
    WidthOf basis = WidthOf::List;
    // The widths wait for the list to be shown.
    bool widthsPending = false;
};
