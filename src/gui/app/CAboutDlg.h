#pragma once

#include <QDialog>

class LanguageTable;

// The About box: the icon, two lines of text and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT
  public:
    CAboutDlg(const LanguageTable& language, QWidget* parent = nullptr);
};
