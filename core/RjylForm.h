#pragma once
// Tips browser over the account set's questions and answers (GG_RJYL); every posted
// change and delete is written at once.
#include <QWidget>

class QPlainTextEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace jxc {

class DataSet;
class DataSetModel;

class TFormRjyl : public QWidget {
  Q_OBJECT

 public:
  explicit TFormRjyl(QWidget* parent = nullptr);
  ~TFormRjyl() override;

  DataSet* Query = nullptr;
  QTableView* DBGrid1 = nullptr;
  QPlainTextEdit* DBMemo1 = nullptr;
  QPushButton* btExit = nullptr;
  // The navigator bar: first, prior, next, last, insert, delete, edit, post, cancel, refresh.
  QToolButton* navButton(const QString& hint) const;

  // Writes the pending change of the dataset; false (message shown) when it failed, the
  // change then stays for another try.
  bool WriteThrough();

 protected:
  void closeEvent(QCloseEvent* ev) override;

 private:
  void showAnswer();
  void navigate(int button);
  DataSetModel* m_model = nullptr;
  QList<QToolButton*> m_nav;
  bool m_loading = false;
};

}  // namespace jxc
