#pragma once
// The SMS account dialog: provider, account, the ways of sending and the templates.
#include <QDialog>
#include <memory>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QTextEdit;

namespace jxc {

class DataGrid;
class SmsPhraseLibrary;

class TFormSendSMS_Option : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSendSMS_Option(QWidget* owner = nullptr);
  // Writes the settings (whatever way the dialog closes).
  void done(int r) override;
  // Inserts the placeholder at the caret of the template editor entered last.
  void insertPlaceholder(const QString& item);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  QLineEdit *m_userId, *m_userName, *m_pwd;
  QButtonGroup *m_provider, *m_way1, *m_way2;
  QPlainTextEdit *m_content1, *m_content2, *m_target;
  QListWidget* m_placeholders;
};

// Opens the account dialog modally, then reloads the account.
void ShowSmsOptions(QWidget* owner = nullptr);
// True when an account is set up; without one the account dialog opens first, and it is
// true only when the account was filled in there.
bool EnsureSmsAccount(QWidget* owner);

}  // namespace jxc
