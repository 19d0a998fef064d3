#pragma once
// What the counter windows (sale, return) show alike around their CounterDocument: the
// title panel, the number, date and store bar with "表栏[&B]" and "热键[&H]", the lines
// grid, the barcode box, salesperson, goods text and totals, and the behaviour of those
// controls: the number box's load, the combos, the write-off box, Enter in the barcode
// box, the grid's swallowed keys, the hot-key commands both windows run, Esc and the
// title's slogan. Each window adds its own tool buttons, buttons and commands.
#include <QDialog>

#include "core/db/DataSet.h"
#include "documents/BoxQuestions.h"
#include "sales/CounterDocument.h"
#include "sales/CounterWindowParts.h"

class QComboBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace jxc {

class DataGrid;
class HotKeyFilter;

class CounterWindow : public QDialog, protected BoxQuestions {
  Q_OBJECT

 public:
  ~CounterWindow() override;

  // Controls by their names.
  QFrame* Panel_Title = nullptr;
  QLabel* imgLeft = nullptr;
  QLabel* imgMiddle = nullptr;
  QLabel* imgLogo = nullptr;
  QLabel* lbTitle = nullptr;
  QLineEdit* Edit_ID = nullptr;
  QLineEdit* Edit_RQ = nullptr;
  QComboBox* DBLookupComboboxEh_CK = nullptr;
  QLabel* lbCKMC = nullptr;
  QToolButton* tbSZBL = nullptr;
  QToolButton* tbHotKey = nullptr;
  DataGrid* DBGridEh1 = nullptr;
  QLineEdit* Edit_Codebar = nullptr;
  QComboBox* DBLookupComboboxEh_JBR = nullptr;
  QLabel* lbJBRMC = nullptr;
  QLabel* stSPMC = nullptr;
  QFrame* Bevel1 = nullptr;
  QLabel* lbZJE = nullptr;
  QLineEdit* DBEdit_TJE = nullptr;
  QLabel* lbYJS = nullptr;

  // Runs a hot-key command of the window's scope.
  void runCommand(int command);
  void Edit_IDExit();
  void tbSZBLClick();
  void tbHotKeyClick();
  // The state of the buttons and editors for the shown document.
  void SetState();

 protected:
  // Kind: the hot-key, layout and print scope ("XSD_POS"); DocKind: the numbering kind.
  CounterWindow(CounterDocument& doc, const QString& kind, const QString& docKind, QWidget* owner);

  // Builds the shared controls; DueCaption is the amount due's ("应   收：", "应   付：").
  // The window then adds its tool buttons to topBar (and its stretch), its extra entry
  // controls to entryRow (and its stretch), its totals to totals and its buttons to
  // bottom (column 2).
  void buildFrame(const QString& dueCaption);
  // The window's creation: scaling, caption, the hot keys of the scope with their filter,
  // the lists into the combos, a given number loaded.
  void createFrame(const QString& title);
  // A new document under the next number (auto numbering) or an empty, editable box.
  void newDocument();
  void refresh();
  void focusControl(const QString& name);

  // The window's own commands, run before the shared ones; true when handled.
  virtual bool runOwnCommand(int command) = 0;
  // The button an empty Enter in the barcode box (and the salesperson each time) goes to.
  virtual QWidget* commitButton() const = 0;
  // The window's part of SetState.
  virtual void setOwnState(bool open, bool committed) = 0;
  // The window's creation (FormCreate) and the print format (hot key 421).
  virtual void FormCreate() = 0;
  virtual void GetPrintFormat() = 0;
  // After the lines' first open: the grid layout applied once.
  virtual void afterFirstLayout() {}

  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

  CounterDocument& m_doc;
  QString m_kind;
  QString m_docKind;
  CounterTitlePanel m_title;
  QHBoxLayout* topBar = nullptr;
  QHBoxLayout* entryRow = nullptr;
  QGridLayout* totals = nullptr;
  QGridLayout* bottom = nullptr;
  DataSet m_hotKeys;
  HotKeyFilter* m_filter = nullptr;
  bool m_idChanged = false;
  bool m_refreshing = false;
  bool m_layoutApplied = false;
  bool m_dateWithTime = false;  // an existing document shows its date and time

 private:
  void escape();
};

}  // namespace jxc
