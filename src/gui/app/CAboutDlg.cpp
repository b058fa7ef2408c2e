/*
 * Builds the whole About dialog in its constructor from the language table and the program's
 * version, and leaves closing to QDialog.
 */
#include "gui/app/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app/AppInfo.h"
#include "gui/widgets/ApplicationIcon.h"
#include "gui/widgets/LanguageText.h"

CAboutDlg::CAboutDlg(const LanguageTable& language, QWidget* parent) : QDialog(parent) {
    setWindowTitle(LanguageText(language, "About_Title"));
    auto* icon = new QLabel;
    icon->setPixmap(ApplicationIcon().pixmap(32, 32));
    auto* lines = new QVBoxLayout;
    // The length goes in with the pointer, so the version text need not end in a zero byte.
    const QString version =
        QString::fromLatin1(AppInfo::Version().data(), qsizetype(AppInfo::Version().size()));
    for (const QString& text :
         {LanguageText(language, "About1").arg(version), LanguageText(language, "About2")}) {
        auto* line = new QLabel(text);
        // Plain text keeps Qt from reading a "<" in a translation as markup.
        line->setTextFormat(Qt::PlainText);
        line->setAlignment(Qt::AlignCenter);
        lines->addWidget(line);
    }
    auto* buttons = new QDialogButtonBox;
    QPushButton* ok =
        buttons->addButton(LanguageText(language, "Btn_OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(lines, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    // Holds the dialog at its size hint: it grows with longer texts, and the user cannot resize
    // it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
