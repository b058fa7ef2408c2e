#pragma once

#include <QList>
#include <QTreeView>

#include <functional>

// A report list: rows of texts under column titles, whole rows selected, no tree. Its
// column widths are fixed fractions of its width, kept as the page is laid out and resized.
class ReportListView : public QTreeView {
    Q_OBJECT
  public:
    // The column widths for a list `width` pixels wide.
    using WidthRule = std::function<QList<int>(int width)>;

    explicit ReportListView(QWidget* parent = nullptr);

    void SetWidthRule(WidthRule rule);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void ApplyWidthRule();

    WidthRule widthRule;
};
