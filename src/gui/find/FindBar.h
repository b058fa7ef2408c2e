#pragma once

#include <QTimer>
#include <QWidget>

#include <memory>

#include "core/find/RowFilter.h"

class LanguageTable;
class QLabel;
class QLineEdit;
class QToolButton;

// The bar above a log list that finds and filters its rows: the text looked for, whether it
// is a regular expression, whether the list is filtered by it (else its matches are only
// marked, and F3 goes from one to the next), whether matching rows are kept or hidden, and
// how many rows show. An expression that cannot be read is marked in the field and changes
// nothing.
class FindBar : public QWidget {
    Q_OBJECT
  public:
    explicit FindBar(QWidget* parent = nullptr);

    void SetTexts(const LanguageTable& language);

    // Shows the bar with the field focused and its text selected.
    void OpenAndFocus();
    // Empties the field and hides the bar; the filter goes with it.
    void ClearAndClose();

    // The pattern typed; null while the field is empty.
    const std::shared_ptr<const ITextMatcher>& Pattern() const { return pattern; }
    // The filter the controls describe: none while the field is empty or the list is not
    // to be filtered.
    RowFilter Filter() const;
    // Whether the field holds an expression that cannot be read.
    bool PatternInvalid() const { return invalid; }
    void ShowCounts(int shown, int total);

    QLineEdit& Field() { return *field; }
    QToolButton& RegexToggle() { return *regexToggle; }
    QToolButton& HideToggle() { return *hideToggle; }
    QToolButton& FilterToggle() { return *filterToggle; }
    QLabel& Counts() { return *counts; }

  signals:
    // The pattern or the filter changed; typing is gathered for a moment first.
    void FilterChanged();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QToolButton* MakeToggle(const QString& symbol);
    void ReadControls();
    void MarkInvalid(const QString& error);

    QLineEdit* field;
    QToolButton* regexToggle;
    QToolButton* hideToggle;
    QToolButton* filterToggle;
    QLabel* counts;
    QToolButton* closeButton;
    QTimer typing;
    std::shared_ptr<const ITextMatcher> pattern;
    bool invalid = false;
    QString countsText;
};
