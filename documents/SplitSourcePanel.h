#pragma once
// The header editors of a split (the back office's split document and the split at the
// counter): the source goods with its button, name, model and unit, the batch with its
// button and expiry, and the quantity. The batch edit takes input only while the source is
// kept by batch. Edits go to the shared split rules; the window refreshes the panel.
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace jxc {

class DataSet;
class SplitLines;

class SplitSourcePanel : public QWidget {
  Q_OBJECT

 public:
  SplitSourcePanel(SplitLines& split, DataSet& header, QWidget* parent = nullptr);

  QLineEdit* DBEdit_SPBM;
  QToolButton* btTS;
  QLineEdit* DBEdit_SPMC;
  QLineEdit* DBEdit_XHGG;
  QLineEdit* DBEdit_PH;
  QToolButton* btPH;
  QLineEdit* DBEdit_BZQZ;
  QLineEdit* DBEdit_JLDW;
  QLineEdit* DBEdit_SL;
  QLineEdit* DBEdit_CB;  // hidden: the costing method the batch edit follows

  // The editors from the header.
  void refresh();

 signals:
  void goodsButton();
  void batchButton();
  // A typed value was taken (or refused): the window refreshes.
  void edited();

 private:
  // The batch edit is open only for a source kept by batch.
  void DBEdit_CBChange();

  SplitLines& m_split;
  DataSet& m_header;
};

}  // namespace jxc
