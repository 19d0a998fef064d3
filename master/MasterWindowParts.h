#pragma once
// The frame the master-data windows are built on: a working window (an MDI child with
// its tab) and a modal code-table dialog, each with a row of tool buttons, a navigator,
// a data grid, Esc to close, Enter as Tab outside the grid and the close question while
// changes are pending.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "core/ui/DialogParts.h"
#include "core/ui/GridServices.h"

class QBoxLayout;
class QComboBox;
class QHBoxLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace jxc {

class DataGrid;
class DataSet;
class TNavigatorBar;
class WindowKeyFilter;

// A tool button named Name with the caption Text (UTF-8), added to Row.
QPushButton* AddToolButton(QWidget* parent, QHBoxLayout* row, const char* name, const char* text);
// A read-only note with the given lines.
QPlainTextEdit* NewMemoPanel(QWidget* parent, const char* objectName, const QStringList& lines);
// A grid column of Field titled Title, Width pixels (0: from the field).
struct GridColumn;
GridColumn ListColumn(const char* field, const char* title, int width = 0);
GridColumn CheckColumn(const char* field, const char* title, int width, const char* checked = "T",
                       const char* unchecked = "F");
// The grid gets the input-method name of the setting (kept as its property "imeName").
void ApplyInputMethodName(QWidget* control);

// Edit boxes of a detail panel bound to fields of a dataset's current row: they show the
// row as the cursor moves, and what the user types goes through the field's typed-text
// path (hooks and checks) when the box is left.
class FieldBinder : public QObject {
  Q_OBJECT

 public:
  FieldBinder(DataSet& data, QObject* parent);
  void bind(QLineEdit* edit, const QString& field);
  void bind(QPlainTextEdit* memo, const QString& field);
  // A drop-down of (stored value, shown text) pairs.
  void bind(QComboBox* box, const QString& field, const QList<QPair<QString, QString>>& items);
  // Shows the current row in every bound box.
  void refresh();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct Binding {
    QWidget* control;
    QString field;
  };
  void write(QWidget* control, const QString& text);
  DataSet& m_data;
  QList<Binding> m_bindings;
  bool m_refreshing = false;
};

class TMasterWindow : public QWidget {
  Q_OBJECT

 public:
  TMasterWindow(const char* objectName, const char* caption, QWidget* parent = nullptr);
  ~TMasterWindow() override;

  QHBoxLayout* ToolBar1;

 protected:
  // True while the list holds unsaved changes.
  virtual bool hasPendingChanges() const = 0;
  // After the close question passed: settings written, queries closed.
  virtual void closing() {}
  // A key pressed inside the window before its control sees it; true swallows it.
  virtual bool windowKey(QWidget* receiver, QKeyEvent* key);
  // The grid whose Enter is its own.
  DataGrid* m_grid = nullptr;

  void closeEvent(QCloseEvent* e) override;

 private:
  QPointer<WindowKeyFilter> m_keys;
};

class TCodeTableDialog : public LeaveCheckedDialog {
  Q_OBJECT

 public:
  TCodeTableDialog(QWidget* owner, const char* objectName, const char* caption);

  QHBoxLayout* ToolBar1;
  TNavigatorBar* DBNavigator1;
  DataGrid* DBGrid1;
  QPushButton* tbSave;
  QPushButton* tbDC;
  QPushButton* tbPrint;
  QPushButton* tbExit;

 protected:
  // Builds the tool row (with Extra buttons added before 退出[&E]) over Data.
  void buildFrame(DataSet& data, const std::function<void()>& extra = {});
  virtual bool hasPendingChanges() const = 0;
  virtual void tbSaveClick() = 0;
  bool mayLeave() override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  DataSet* m_data = nullptr;
};

}  // namespace jxc
