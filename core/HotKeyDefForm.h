#pragma once
// The hot-key editor "热键(快捷键)定义": the commands of one scope with their chords,
// edited in a grid and written in one transaction; its rows go to the quick print and the
// Excel export with the dialog's caption as title.
#include "core/db/DataSet.h"
#include "core/ui/DialogParts.h"

class QComboBox;
class QPushButton;

namespace jxc {

class DataGrid;

class TFormHotKeyDef : public LeaveCheckedDialog {
  Q_OBJECT

 public:
  TFormHotKeyDef(Database& db, const QString& docType, QWidget* parent = nullptr);

  QComboBox* scopeBox() const { return m_scope; }
  DataGrid* grid() const { return m_grid; }
  DataSet& keys() { return m_keys; }
  QString scope() const;
  void selectScope(const QString& key);
  bool save();  // 保存[&S]; true when written

 protected:
  // Esc and the close button: asks (or checks) before leaving.
  bool mayLeave() override;

 private:
  void loadScopes(const QString& docType);
  void reloadKeys();
  void recomputeRow();

  Database& m_db;
  DataSet m_keys;
  QComboBox* m_scope;
  DataGrid* m_grid;
  QPushButton* m_save;
  QList<QPair<QString, QString>> m_keyNames;  // KEY_VALUE, KEY_NAME
  bool m_rightGranted = false;
  bool m_recomputing = false;
};

// Opens the hot-key editor for the scope, then reopens Query when given.
void DefineHotKeys(Database& db, const QString& docType, DataSet* query, QWidget* parent = nullptr);

}  // namespace jxc
