/*
 * Turns the state of a row of controls into a pattern and a row filter. Typing restarts a
 * single-shot timer while the toggles act at once, and both lead to ReadControls(), which either
 * stores a new matcher and emits FilterChanged() or marks the field and keeps the old one. The
 * signal carries nothing: listeners ask Pattern() and Filter() for the new state. SetTexts() has
 * to come before ShowCounts() has any effect.
 */
#include "gui/find/FindBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/text/LanguageTable.h"
#include "gui/find/TextMatcherFactory.h"
#include "gui/widgets/LanguageText.h"

namespace {

// Long enough to gather the keys of a word typed at speed, short enough to feel at once.
constexpr int kTypingPauseMs = 150;

void Name(QWidget* control, const QString& text) {
    control->setToolTip(text);
    control->setAccessibleName(text);
}

}  // namespace

FindBar::FindBar(QWidget* parent)
    : QWidget(parent),
      field(new QLineEdit(this)),
      regexToggle(MakeToggle(QStringLiteral(".*"))),
      hideToggle(MakeToggle(QStringLiteral("!"))),
      filterToggle(MakeToggle(QStringLiteral("\u25bd"))),
      counts(new QLabel(this)),
      closeButton(new QToolButton(this)) {
    field->setObjectName(QStringLiteral("filterField"));
    field->setAccessibleName(QStringLiteral("Filter"));
    field->setClearButtonEnabled(true);
    regexToggle->setObjectName(QStringLiteral("regexToggle"));
    hideToggle->setObjectName(QStringLiteral("hideMatchingToggle"));
    filterToggle->setObjectName(QStringLiteral("filterToggle"));
    // Checked before the signals are connected, so the default does not set off ReadControls()
    // during construction.
    filterToggle->setChecked(true);
    counts->setObjectName(QStringLiteral("filterCounts"));
    counts->setAccessibleName(QStringLiteral("Filter counts"));
    closeButton->setObjectName(QStringLiteral("closeFilter"));
    closeButton->setText(QStringLiteral("\u00d7"));
    closeButton->setAutoRaise(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    layout->addWidget(filterToggle);
    layout->addWidget(regexToggle);
    layout->addWidget(hideToggle);
    layout->addWidget(counts);
    layout->addWidget(closeButton);

    typing.setSingleShot(true);
    typing.setInterval(kTypingPauseMs);
    connect(&typing, &QTimer::timeout, this, &FindBar::ReadControls);
    // Each change starts the pause anew: keys at 0, 100 and 200 ms lead to one read, at about 350
    // ms.
    connect(field, &QLineEdit::textChanged, this, [this] { typing.start(); });
    connect(regexToggle, &QToolButton::toggled, this, &FindBar::ReadControls);
    connect(hideToggle, &QToolButton::toggled, this, &FindBar::ReadControls);
    connect(filterToggle, &QToolButton::toggled, this, &FindBar::ReadControls);
    connect(closeButton, &QToolButton::clicked, this, &FindBar::ClearAndClose);
    hide();
}

// Runs in the constructor's initialiser list, so it may rely on the QWidget base but not on
// members declared after the toggles, such as the timer.
QToolButton* FindBar::MakeToggle(const QString& symbol) {
    auto* toggle = new QToolButton(this);
    toggle->setText(symbol);
    toggle->setCheckable(true);
    toggle->setAutoRaise(true);
    return toggle;
}

void FindBar::SetTexts(const LanguageTable& language) {
    field->setPlaceholderText(LanguageText(language, "FB_Placeholder"));
    Name(regexToggle, LanguageText(language, "FB_Regex"));
    Name(hideToggle, LanguageText(language, "FB_HideMatching"));
    Name(filterToggle, LanguageText(language, "FB_FilterList"));
    Name(closeButton, LanguageText(language, "FB_Close"));
    // The field's own clear button takes its name from this action.
    if (auto* clear = field->findChild<QAction*>(QStringLiteral("_q_qlineeditclearaction"))) {
        // The action is found by a name internal to Qt, so the field has to work without it too.
        clear->setText(LanguageText(language, "FB_ClearText"));
        clear->setToolTip(clear->text());
    }
    countsText = LanguageText(language, "FB_Counts");
}

void FindBar::OpenAndFocus() {
    show();
    field->setFocus(Qt::ShortcutFocusReason);
    field->selectAll();
}

void FindBar::ClearAndClose() {
    // Noted before the reset below, so that closing a bar without a pattern does not make the list
    // filter again.
    const bool hadPattern = pattern != nullptr;
    {
        // Keeps textChanged from starting the typing pause for a text that is being cleared on
        // purpose.
        const QSignalBlocker quiet(field);
        field->clear();
    }
    // A pause begun by earlier keys would otherwise still run out and emit a second change after
    // the bar is closed.
    typing.stop();
    pattern.reset();
    MarkInvalid({});
    hide();
    // Emitted last, so that listeners find the pattern gone and the bar already hidden.
    if (hadPattern) emit FilterChanged();
}

void FindBar::ShowCounts(int shown, int total) {
    // Until the page has its texts there are no words to count in.
    if (countsText.isEmpty()) return;
    // The first arg() fills the lowest-numbered place marker, so the text's %1 is the rows shown
    // and %2 the total.
    counts->setText(countsText.arg(shown).arg(total));
}

// Gets the keys that the focused child leaves unhandled. Escape is not passed on, so it does not
// also reach the windows around the bar.
void FindBar::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ClearAndClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FindBar::ReadControls() {
    // A toggle pressed during the typing pause reads the text now, which makes the pending read
    // needless.
    typing.stop();
    QString error;
    std::shared_ptr<const ITextMatcher> matcher;
    if (!field->text().isEmpty()) {
        matcher = MakeTextMatcher(field->text(), regexToggle->isChecked(), &error);
        // Leaves without touching the pattern or emitting, so the list keeps the last expression
        // that could be read.
        if (!matcher) return MarkInvalid(error);
    }
    MarkInvalid({});
    // An empty field arrives here with a null matcher, which takes the filter away.
    pattern = std::move(matcher);
    emit FilterChanged();
}

RowFilter FindBar::Filter() const {
    // With the filter toggle off the pattern itself stays set, so matches can still be marked.
    if (!pattern || !filterToggle->isChecked()) return {};
    return RowFilter(pattern, hideToggle->isChecked());
}

// The message alone decides the state: an empty one means valid. The palette is taken from the
// parent, not from the field, so an earlier mark is dropped rather than carried over.
void FindBar::MarkInvalid(const QString& error) {
    invalid = !error.isEmpty();
    // Marked in the field itself: a box for each key typed would stand in the way.
    QPalette palette = field->parentWidget()->palette();
    if (invalid) palette.setColor(QPalette::Base, QColor(0xE0, 0x40, 0x40).lighter(160));
    // The lightened red needs dark text, also where the theme's own text is light.
    if (invalid) palette.setColor(QPalette::Text, Qt::black);
    field->setPalette(palette);
    field->setToolTip(error);
    field->setAccessibleDescription(error);
}
