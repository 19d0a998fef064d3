#pragma once
// The SMS phrase library: phrases by category, chosen into a message. Its rules are in
// sales/SmsPhrases.h.
#include <QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;

namespace jxc {

class DataGrid;
class SmsPhraseLibrary;

class TFormSendSMS_Choice : public QDialog {
  Q_OBJECT

 public:
  explicit TFormSendSMS_Choice(QWidget* owner = nullptr);
  ~TFormSendSMS_Choice() override;
  SmsPhraseLibrary& library() { return *m_lib; }
  // The chosen text after OK.
  QString Result;

  void rebuildTree();
  void chooseCategory(int row);
  bool save();
  void addCategory();
  void deleteCategory();
  void choose();
  void done(int r) override;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void showMemo();
  std::unique_ptr<SmsPhraseLibrary> m_lib;
  QListWidget* m_tree;
  QLineEdit* m_categoryBox;
  DataGrid* m_grid;
  QPlainTextEdit* m_memo;
  QCheckBox* m_withCompany;
  bool m_loadingMemo = false;
  bool m_closing = false;
};

}  // namespace jxc
