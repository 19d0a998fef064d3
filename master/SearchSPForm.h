#pragma once
// The goods search "搜索商品" of a document grid: the user names a goods by code, barcode
// or initials and the document's line cursor moves to its first line, then to the next one
// on each press; in stocktaking mode the counted quantity of the found line is edited here.
//
//   std::unique_ptr<TFormSearchSP> dlg(TFormSearchSP::CreateForLines(owner, lines, 1));
//   dlg->exec();   // the effect is the position of lines (and, in mode 1, its counts)
#include <QDialog>
#include <memory>

#include "master/GoodsSearch.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace jxc {

class PickerKeyFilter;

class TFormSearchSP : public QDialog {
  Q_OBJECT

 public:
  static TFormSearchSP* CreateForLines(QWidget* owner, DataSet& lines, int mode);
  ~TFormSearchSP() override;

  GoodsSearch& logic() { return *m_logic; }

  QLabel* Label_SPBM;
  QLineEdit* Edit_SPBM;
  QToolButton* btChooseSP;
  QLineEdit* Edit_SPMC;
  QLabel* Label_SPSL;
  QLineEdit* Edit_SPSL;
  QPushButton* btSearch;
  QPushButton* btExit;

 public slots:
  void btSearchClick();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  TFormSearchSP(QWidget* owner, DataSet& lines, int mode);
  bool onKey(QWidget* receiver, QKeyEvent* key);
  void leaveCode();
  void showState();

  std::unique_ptr<GoodsSearch> m_logic;
  PickerKeyFilter* m_keys = nullptr;
  bool m_edited = false;
  bool m_showing = false;
};

}  // namespace jxc
