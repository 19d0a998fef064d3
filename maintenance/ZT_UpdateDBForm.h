#pragma once
// "升级数据库(账套升级)": runs the upgrade script and the repairs (rules in
// maintenance/DatabaseUpgrade.h) and lists the lines that did not run.
#include <QDialog>

class QAction;
class QCheckBox;
class QPlainTextEdit;
class QToolButton;

namespace jxc {

class Database;

class TFormZT_UpdateDB : public QDialog {
  Q_OBJECT

 public:
  // The account-set manager's window on the database it connected (Db) and the
  // registry: the script can be opened and edited. Without Db the current account set;
  // without Registry the "[ZT]" lines are skipped. Administrator: the user proved to be
  // the set's administrator, so a script other than the shipped one may run once he
  // confirms it; otherwise only the shipped script runs.
  explicit TFormZT_UpdateDB(QWidget* owner = nullptr, Database* db = nullptr,
                            Database* registry = nullptr, bool administrator = false);
  ~TFormZT_UpdateDB() override;
  // The menu's window: for a login other than admin the script is read-only and
  // "打开脚本[&O]" hidden.
  static TFormZT_UpdateDB* CreateForCurrentUser(QWidget* owner);

  QCheckBox* CheckBox1 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QPlainTextEdit* Memo_NotRun = nullptr;
  QToolButton* tbOpen = nullptr;
  QAction* tbOpenAction = nullptr;  // the toolbar's place of tbOpen (hidden with it)
  QToolButton* tbStart = nullptr;
  QToolButton* tbExit = nullptr;

  void CheckBox1Click();
  void tbStartClick();

 private:
  Database* m_db;
  Database* m_registry;
  bool m_administrator;
};

}  // namespace jxc
