#pragma once
// Designer of one receipt format file (".kvz"): port, empty lines before and after,
// automatic cut, and the title, body and footer lines. Modal; the file is written in
// place when the user saves, or to saveTo when one is given (an installed format designed
// into the custom folder: the first save copies it there, the installed file stays).
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace jxc {

class TFormSetupXPFormat : public QDialog {
  Q_OBJECT
 public:
  TFormSetupXPFormat(QWidget* owner, const QString& fileName, const QString& saveTo = QString());

  // Writes the file from the controls; shows "保存成功！" or the failure. True on success.
  bool Save();

  // The lines of one area as the file holds them (every displayed line is one line).
  static QStringList AreaLines(const QPlainTextEdit* area);
  // The stored form of a receipt line: quoted when reading it back would otherwise lose
  // blanks around it or a pair of surrounding quotes.
  static QString StoredLine(const QString& line);

  QComboBox* comboPort = nullptr;
  QLineEdit* editKH_BT = nullptr;
  QLineEdit* editKH_BW = nullptr;
  QCheckBox* checkQZ_Auto = nullptr;
  QPlainTextEdit* memoTitle = nullptr;
  QPlainTextEdit* memoData = nullptr;
  QPlainTextEdit* memoFooter = nullptr;
  QPushButton* btSave = nullptr;
  QPushButton* btExit = nullptr;

 private:
  void Load();
  void btSaveClick();

  QString m_fileName;
  QString m_saveTo;
};

}  // namespace jxc
