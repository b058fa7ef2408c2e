#include "app/CAboutDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "widgets/ButtonArt.h"
#include "widgets/LanguageText.h"

CAboutDlg::CAboutDlg(const LanguageTable& language, QWidget* parent) : QDialog(parent) {
    setWindowTitle(LanguageText(language, "About_Title"));
    auto* icon = new QLabel;
    icon->setPixmap(ButtonArt::AppIcon().pixmap(32, 32));
    auto* lines = new QVBoxLayout;
    for (const char* key : {"About1", "About2"}) {
        auto* line = new QLabel(LanguageText(language, key));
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
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
