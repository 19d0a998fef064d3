/*
 * Shows a registry of print formats in an editable grid with a toolbar for browsing, designing,
 * saving and leaving. The constructor prepares the dataset's fields, opens the registry and then
 * binds the grid to that dataset. Browsing and designing read the current row and put a changed
 * file name back into it. Nothing they change is stored until tbSaveClick, and closing asks first
 * when changes are outstanding. The kind DJ selects the document layout, and other kinds get the
 * shorter report layout.
 */
#include "core/PrintFormatRegistryForm.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/PrintFormatDesign.h"
#include "core/SetupXPFormatForm.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/print/Report.h"
#include "core/print/ReportValues.h"
#include "core/ui/DataGrid.h"

namespace jxc {

TFormPrintFormatRegistry::TFormPrintFormatRegistry(const QString& kind, QWidget* parent)
    : QWidget(parent), m_registry(kind) {
  setWindowTitle(m_registry.caption());
  DataSet& ds = m_registry.dataSet();
  const bool doc = m_registry.kind() == QLatin1String("DJ");
  Field name;
  name.name = QStringLiteral("DJMC");
  name.label = doc ? QStringLiteral("单据名称") : QStringLiteral("报表名称");
  name.readOnly = true;
  name.displayWidth = 24;
  // Evaluated per row from that row's own fields. Attribute is looked up first because not every
  // dataset need have it; without it the name is FullName alone.
  ds.addCalcField(name, [](const DataRow& r) {
    return QVariant(r.asString(QStringLiteral("FullName")) +
                    (r.dataSet().fieldIndex(QStringLiteral("Attribute")) >= 0
                         ? r.asString(QStringLiteral("Attribute"))
                         : QString()));
  });
  m_registry.open();
  const QStringList shown =
      doc ? QStringList{"DJMC", "FileName", "AllCopies", "AllRows", "Preview", "AddDate"}
          : QStringList{"DJMC", "FileName", "Preview", "AddDate"};
  const QStringList labels =
      doc ? QStringList{QString(), "打印格式文件", "打印份数", "每页行数", "预览", "添加日期"}
          : QStringList{QString(), "打印格式文件", "预览", "添加日期"};
  // Starts from nothing visible, so a field that is not listed below stays hidden.
  for (int i = 0; i < ds.fieldCount(); ++i) ds.field(i).visible = false;
  // Both lists must keep the same length and order, since one index serves both. In the report
  // layout index 1 is FileName with 打印格式文件, and index 3 is AddDate with 添加日期.
  for (int i = 0; i < shown.size(); ++i) {
    const int fi = ds.fieldIndex(shown[i]);
    if (fi < 0) continue;
    Field& f = ds.field(fi);
    f.visible = true;
    if (!labels[i].isEmpty()) f.label = labels[i];
  }
  ds.field(QStringLiteral("AddDate")).readOnly = true;

  auto* bar = new QToolBar(this);
  QAction* browse = bar->addAction(QStringLiteral("浏览[&B]"));
  QAction* design = bar->addAction(QStringLiteral("设计[&D]"));
  QAction* save = bar->addAction(QStringLiteral("保存[&S]"));
  QAction* quit = bar->addAction(QStringLiteral("退出[&X]"));
  m_grid = new DataGrid(this);
  m_grid->setObjectName(QStringLiteral("DBGrid1"));
  // The file cell has its browse button, 预览 is a check box, and the columns are wide
  // enough to read a path.
  auto col = [](const char* field, const QString& title, int width) {
    GridColumn c;
    c.field = QString::fromLatin1(field);
    c.title = title;
    c.width = width;
    return c;
  };
  QList<GridColumn> cols;
  cols << col("DJMC", doc ? QStringLiteral("单据名称") : QStringLiteral("报表名称"), 190);
  GridColumn file = col("FileName", QStringLiteral("打印格式文件"), 420);
  file.editor = ColumnEditor::Ellipsis;
  file.titleColor = kEditableTitleColor;
  cols << file;
  // Copies and rows appear for documents only, matching the longer shown list above. They sit
  // after the file column, so that column keeps index 1 in both layouts.
  if (doc) {
    GridColumn copies = col("AllCopies", QStringLiteral("打印份数"), 70);
    copies.titleColor = kEditableTitleColor;
    GridColumn rows = col("AllRows", QStringLiteral("每页行数"), 70);
    rows.titleColor = kEditableTitleColor;
    cols << copies << rows;
  }
  GridColumn preview = col("Preview", QStringLiteral("预览"), 50);
  preview.editor = ColumnEditor::CheckBox;
  preview.titleColor = kEditableTitleColor;
  cols << preview << col("AddDate", QStringLiteral("添加日期"), 150);
  m_grid->setColumns(cols);
  // The grid works on the registry's own dataset, so its edits are what save() finds. The
  // destructor depends on this link too.
  m_grid->setDataSet(&ds);
  m_grid->setEllipsisHandler([this](DataGrid&, int) { tbBrowseClick(); });
  auto* box = new QVBoxLayout(this);
  box->setContentsMargins(0, 0, 0, 0);
  box->addWidget(bar);
  box->addWidget(m_grid);
  resize(1000, 480);
  connect(browse, &QAction::triggered, this, [this] { tbBrowseClick(); });
  connect(design, &QAction::triggered, this, [this] { tbDesignClick(); });
  connect(save, &QAction::triggered, this, [this] { tbSaveClick(); });
  connect(quit, &QAction::triggered, this, [this] { close(); });
  // The column is recognised by its field name, so reordering cols does not break this check.
  connect(m_grid->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& ix) {
    if (m_grid->column(ix.column()).field == QLatin1String("DJMC")) tbDesignClick();
  });
  // An empty registry gets no current cell. Otherwise the first row's file name is selected, ready
  // for browsing.
  if (ds.recordCount() > 0) m_grid->setCurrentCell(0, 1);
}

// The explicit delete is needed because m_registry, a member, goes before the base class would
// delete child widgets.
TFormPrintFormatRegistry::~TFormPrintFormatRegistry() {
  // The grid goes before the dataset it shows.
  delete m_grid;
}

QTableView* TFormPrintFormatRegistry::grid() const { return m_grid->view(); }

// Does nothing without a current row. A chosen file replaces FileName in that row; cancelling
// returns an empty string and leaves the row unchanged.
void TFormPrintFormatRegistry::tbBrowseClick() {
  DataSet& ds = m_registry.dataSet();
  if (ds.currentRow() < 0) return;
  const QString full = ds.asString(QStringLiteral("FullName"));
  // Made when missing, so the dialog starts there and not in the working directory.
  QDir().mkpath(PrintFormatCustomFolder(m_registry.kind(), full));
  const QString f =
      QFileDialog::getOpenFileName(this, PrintFormatRegistry::browseTitle(full),
                                   PrintFormatCustomFolder(m_registry.kind(), full),
                                   PrintFormatFileFilter(m_registry.kind() == QLatin1String("DJ")));
  if (!f.isEmpty()) ds.setValue(QStringLiteral("FileName"), f);
}

// Passes the row's full name and file name to the designer. The row changes only if created comes
// back filled, which happens when an empty name led to a new format that was saved.
void TFormPrintFormatRegistry::tbDesignClick() {
  DataSet& ds = m_registry.dataSet();
  if (ds.currentRow() < 0) return;
  QString created;
  DesignPrintFormatFile(this, m_registry.kind(), ds.asString(QStringLiteral("FullName")),
                        ds.asString(QStringLiteral("FileName")), &created);
  if (!created.isEmpty()) ds.setValue(QStringLiteral("FileName"), created);
}

// Reports the result both in a message and as the return value, for callers that must know whether
// the save worked.
bool TFormPrintFormatRegistry::tbSaveClick() {
  QString why;
  if (!m_registry.save(&why)) {
    ShowBoxWithReason(this, QStringLiteral("保存失败！"), why);
    return false;
  }
  ShowBox(this, QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

void TFormPrintFormatRegistry::closeEvent(QCloseEvent* e) {
  DataSet& ds = m_registry.dataSet();
  // The question is asked only if an edit is open or changes are pending; with neither, the window
  // closes at once.
  if ((ds.state() != DataSetState::Browse || ds.HasPendingChanges()) && !ConfirmExitUnsaved(this)) {
    e->ignore();
    return;
  }
  e->accept();
}

}  // namespace jxc
