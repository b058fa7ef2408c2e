/*
 * Edits a list of rules held as plain texts, working on the dialog's own copy. Add, Change and
 * Remove alter that copy and then call Refill, which rebuilds the list, so a list row is always an
 * index into `texts`. Whatever is in the edit line is parsed again on each edit, and the verdict
 * label shows what is wrong with it. Test counts how many of the lines shown at present the edited
 * rule would match.
 */
#include "gui/rules/RulesDialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/recording/UserText.h"
#include "gui/find/TextMatcherFactory.h"
#include "gui/widgets/LanguageText.h"

namespace {

// RuleBook needs a factor, but the books made here are only checked for errors and matched against
// lines, so it times nothing.
constexpr int kSilenceFactorForTests = 3;

// Makes matchers with the same arguments as RuleWatch does, so a pattern is judged here as it will
// be when the rules are loaded.
std::shared_ptr<const ITextMatcher> MatcherOf(const std::string& pattern, bool regex) {
    return MakeTextMatcher(QString::fromStdString(pattern), regex, nullptr);
}

// The object name is a fixed identifier, while the label and accessible name follow the language.
QPushButton* Button(const LanguageTable& language, const char* key, const char* name) {
    auto* button = new QPushButton(LanguageText(language, key));
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(LanguageText(language, key));
    return button;
}

}  // namespace

RulesDialog::RulesDialog(const LanguageTable& language, std::vector<std::string> texts,
                         ShownLines shown, QWidget* parent)
    : QDialog(parent),
      language(language),
      ruleTexts(language),
      texts(std::move(texts)),
      shown(std::move(shown)),
      list(new QListWidget),
      editor(new QLineEdit),
      verdict(new QLabel) {
    setWindowTitle(LanguageText(language, "RU_Dialog"));
    list->setObjectName("rules");
    list->setAccessibleName(LanguageText(language, "RU_List"));
    editor->setObjectName("rule");
    editor->setAccessibleName(LanguageText(language, "RU_Edit"));
    auto* form = new QLabel(LanguageText(language, "RU_Form"));
    form->setTextFormat(Qt::PlainText);
    form->setWordWrap(true);
    verdict->setObjectName("verdict");
    verdict->setTextFormat(Qt::PlainText);
    verdict->setWordWrap(true);

    auto* add = Button(language, "RU_Add", "add");
    // These two are members because OnSelected switches them on and off; they have to exist before
    // the first Refill.
    change = Button(language, "RU_Change", "change");
    remove = Button(language, "RU_Remove", "remove");
    test = Button(language, "RU_Test", "test");
    auto* row = new QHBoxLayout;
    for (QPushButton* button : {add, change, remove, test}) row->addWidget(button);
    row->addStretch(1);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(LanguageText(language, "Btn_OK"), QDialogButtonBox::AcceptRole)
        ->setObjectName("ok");
    buttons->addButton(LanguageText(language, "Btn_Cancel"), QDialogButtonBox::RejectRole)
        ->setObjectName("cancel");

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list, 1);
    layout->addWidget(editor);
    layout->addWidget(form);
    layout->addLayout(row);
    layout->addWidget(verdict);
    layout->addWidget(buttons);

    connect(list, &QListWidget::currentRowChanged, this, &RulesDialog::OnSelected);
    // textEdited fires for the user's typing only, not for setText, which is why OnSelected calls
    // OnEdited itself.
    connect(editor, &QLineEdit::textEdited, this, &RulesDialog::OnEdited);
    connect(add, &QPushButton::clicked, this, &RulesDialog::Add);
    connect(change, &QPushButton::clicked, this, &RulesDialog::Change);
    connect(remove, &QPushButton::clicked, this, &RulesDialog::Remove);
    connect(test, &QPushButton::clicked, this, &RulesDialog::Test);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(760, 420);
    Refill(texts.empty() ? -1 : 0);
}

QString RulesDialog::Verdict() const {
    return verdict->text();
}

// Each rule as written, a broken one after its reason.
void RulesDialog::Refill(int select) {
    list->clear();
    for (const std::string& text : texts) {
        // One book for each rule, so that a reason found is sure to belong to this row.
        const RuleBook one({text}, MatcherOf, kSilenceFactorForTests);
        QString line = QString::fromStdString(text);
        if (!one.BrokenRules().empty()) {
            const RuleBook::Broken& broken = one.BrokenRules().front();
            line =
                LanguageText(language, "RU_Broken")
                    .arg(QString::fromStdString(ruleTexts.Problem(broken.problem, broken.word))) +
                "   " + line;
        }
        list->addItem(line);
    }
    list->setCurrentRow(select);
    // Called directly as well, because setCurrentRow emits nothing when the row stays the same:
    // with -1 after clear() the buttons would otherwise keep their old state.
    OnSelected(select);
}

// Row -1 stands for no selection. The edit line then keeps its text, so after the last rule is
// removed its text can still be added again.
void RulesDialog::OnSelected(int row) {
    const bool chosen = row >= 0 && row < static_cast<int>(texts.size());
    change->setEnabled(chosen);
    remove->setEnabled(chosen);
    if (chosen) editor->setText(QString::fromStdString(texts[static_cast<size_t>(row)]));
    OnEdited();
}

RuleBook RulesDialog::EditedBook() const {
    return RuleBook({editor->text().toStdString()}, MatcherOf, kSilenceFactorForTests);
}

void RulesDialog::OnEdited() {
    const RuleBook book = EditedBook();
    // A blank line gets no verdict, so an empty editor is not reported as a broken rule. The book
    // holds one text, so the first broken entry is the one being edited.
    if (editor->text().trimmed().isEmpty() || book.BrokenRules().empty()) {
        verdict->clear();
        return;
    }
    const RuleBook::Broken& broken = book.BrokenRules().front();
    verdict->setText(QString::fromStdString(ruleTexts.Problem(broken.problem, broken.word)));
}

void RulesDialog::Add() {
    if (editor->text().trimmed().isEmpty()) return;
    // Broken rules are taken in too; Refill shows them with their reason.
    texts.push_back(editor->text().toStdString());
    Refill(static_cast<int>(texts.size()) - 1);
}

void RulesDialog::Change() {
    const int row = list->currentRow();
    if (row < 0 || editor->text().trimmed().isEmpty()) return;
    texts[static_cast<size_t>(row)] = editor->text().toStdString();
    Refill(row);
}

void RulesDialog::Remove() {
    const int row = list->currentRow();
    if (row < 0) return;
    texts.erase(texts.begin() + row);
    // Selects the rule that moved up into the gap, or the new last one. Removing row 2 of 3 gives
    // min(2, 1) = 1; removing the only rule gives min(0, -1) = -1, no selection.
    Refill(std::min(row, static_cast<int>(texts.size()) - 1));
}

// Counts the lines shown now that the rule being edited matches.
void RulesDialog::Test() {
    // A rule switched off is tested as if on: the user asks what it would match.
    RuleText::Reading reading = RuleText::Read(editor->text().toStdString());
    // The switch is turned on in the parsed copy, which is written back to text for the book; the
    // edit line stays as typed. A text that cannot be read goes to the book as it is, so that the
    // book can give the reason.
    if (reading.rule) reading.rule->on = true;
    const RuleBook book =
        reading.rule ? RuleBook({RuleText::Write(*reading.rule)}, MatcherOf, kSilenceFactorForTests)
                     : EditedBook();
    // A broken rule may leave the book without rules, so emptiness is checked before front().
    const bool lineRule = !book.Rules().empty() &&
                          std::holds_alternative<LineCondition>(book.Rules().front().condition);
    if (!book.BrokenRules().empty()) {
        OnEdited();
        return;
    }
    // Only rules with a line condition can be tried on shown lines; for others the user is told so
    // instead of seeing a count of zero.
    if (!lineRule) {
        verdict->setText(LanguageText(language, "RU_TestNoLines"));
        return;
    }
    // The callback may be unset, which counts as no lines and gives a result of 0 of 0.
    const std::vector<ShownLine> lines = shown ? shown() : std::vector<ShownLine>{};
    size_t matching = 0;
    std::vector<size_t> matched;
    for (const auto& [entry, category] : lines) {
        // The buffer is reused and has to be emptied for each line, or one match would make all
        // later lines count. With 40 lines of which 3 match, the text gets "3" and "40".
        matched.clear();
        book.MatchLine(entry, category, matched);
        if (!matched.empty()) ++matching;
    }
    verdict->setText(QString::fromStdString(UserText(
        language, "RU_TestResult", {std::to_string(matching), std::to_string(lines.size())})));
}
