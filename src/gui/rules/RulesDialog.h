#pragma once

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/rules/RuleBook.h"
#include "core/rules/RuleTexts.h"

class LanguageTable;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// Lists the rules, one line of text each, and lets the user add, change, test and remove
// them. A broken rule stays in the list with its reason until it is mended or removed.
class RulesDialog : public QDialog {
    Q_OBJECT
  public:
    // The lines the window shows now, each with the page it was filed in.
    using ShownLine = std::pair<SyslogEntry, std::optional<LogCategory>>;
    using ShownLines = std::function<std::vector<ShownLine>()>;

    RulesDialog(const LanguageTable& language, std::vector<std::string> texts, ShownLines shown,
                QWidget* parent = nullptr);

    // The rules' texts as the user left them, in order.
    const std::vector<std::string>& Texts() const { return texts; }

    QListWidget& List() { return *list; }
    QLineEdit& Editor() { return *editor; }
    // What the last check or test said.
    QString Verdict() const;

  private:
    void Refill(int select);
    void OnSelected(int row);
    void OnEdited();
    void Add();
    void Change();
    void Remove();
    void Test();
    // A book of the rule being edited alone; the reason when it is broken.
    RuleBook EditedBook() const;

    const LanguageTable& language;
    RuleTexts ruleTexts;
    std::vector<std::string> texts;
    ShownLines shown;
    QListWidget* list = nullptr;
    QLineEdit* editor = nullptr;
    QLabel* verdict = nullptr;
    QPushButton* change = nullptr;
    QPushButton* remove = nullptr;
    QPushButton* test = nullptr;
};
