/*
 * Lets the user choose, design and store print formats, for one document or report in a dialog or
 * for a whole list in a grid. Both windows hand the chosen name to DesignPrintFormatFile, which
 * picks the designer and hands back the name of a newly created format. The dialog copies its
 * setup object into widgets when built and writes them back once on closing. The registry window
 * edits the registry's dataset directly: browsing and designing work on the current row, and
 * tbSaveClick stores the result.
 */
#include "core/PrintFormatForm.h"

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

#include "core/SetupXPFormatForm.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/db/DataSetModel.h"
#include "core/print/Report.h"
#include "core/print/ReportValues.h"
#include "core/ui/DataGrid.h"

namespace jxc {

bool DesignPrintFormatFile(QWidget* parent, const QString& kind, const QString& fullName,
                           const QString& fileName, QString* newFileName) {
  // The target keeps two paths apart: t.load is read and t.save is written. A new format has no
  // file yet, so isNew() lets it past the existence check.
  const FormatDesignTarget t = ResolveFormatForDesign(kind, fullName, fileName);
  if (!t.exists() && !t.isNew()) {
    ShowBox(parent, fullName + QStringLiteral("格式文件(") + t.save + QStringLiteral(")不存在！"),
            QStringLiteral("提示："), MsgIcon::Warning);
    return false;
  }
  // The target folder must exist before a designer tries to write its file there.
  QDir().mkpath(QFileInfo(t.save).absolutePath());
  // A kind rooted at PrintFormatBB uses the report designer whatever its file is. The receipt
  // designer is reached when the format is not new, its file is no report template and the kind
  // has another root.
  const bool reports = PrintFormatRootName(kind) == QLatin1String("PrintFormatBB");
  if (t.isNew() || IsReportTemplateFile(t.save) || reports) {
    Report r;
    if (t.isNew()) {
      ReportTemplate empty;
      empty.name = fullName;
      r.setTemplate(empty);
    } else if (!r.loadFromFile(t.load)) {
      return true;
    }
    // Set after loading, so that the designer saves to t.save even when the template came from a
    // different t.load.
    r.setFileName(t.save);
    r.setVariableNames(ReportValueNames());
    const bool saved = r.design(parent);
    // The name is handed back only for a new format that was really saved. Otherwise *newFileName
    // stays as it was, and callers that pass an empty string read that as nothing to take over.
    if (saved && t.isNew() && newFileName) *newFileName = t.newName;
  } else {
    TFormSetupXPFormat dlg(parent, t.load, t.save);
    dlg.exec();
  }
  return true;
}

// ---------------------------------------------------------------- format dialog

TFormPrintFormat_ALL::TFormPrintFormat_ALL(QWidget* owner, const QString& kind,
                                           const QString& shortName)
    : QDialog(owner) {
  // Loaded first, because the caption, the start values and the choice of visible rows below all
  // come from m_setup.
  m_setup.load(kind, shortName);
  setWindowTitle(m_setup.caption());
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("打印格式文件："), this), 0, 0);
  m_editFile = new QLineEdit(m_setup.fileName, this);
  grid->addWidget(m_editFile, 0, 1, 1, 2);
  auto* browse = new QPushButton(QStringLiteral("浏览[&B]"), this);
  auto* design = new QPushButton(QStringLiteral("设计[&D]"), this);
  auto* quit = new QPushButton(QStringLiteral("退出[&E]"), this);
  grid->addWidget(browse, 0, 3);
  m_checkPreview = new QCheckBox(QStringLiteral("打印前先预览"), this);
  m_checkPreview->setChecked(m_setup.preview);
  grid->addWidget(m_checkPreview, 1, 1);
  m_spinRows = new QSpinBox(this);
  // The range comes before the value because QSpinBox clamps to its current range, 0 to 99 by
  // default: a stored 150 set first would become 99. The value 0 stays allowed and means filling
  // the paper, as the help text says.
  m_spinRows->setRange(0, 999);
  m_spinRows->setValue(m_setup.allRows);
  m_spinCopies = new QSpinBox(this);
  // At least one copy: a stored 0 shows as 1, and done() then writes 1 back.
  m_spinCopies->setRange(1, 99);
  m_spinCopies->setValue(m_setup.allCopies);
  if (m_setup.showsRows()) {
    grid->addWidget(new QLabel(QStringLiteral("每页打印行数："), this), 2, 0);
    grid->addWidget(m_spinRows, 2, 1);
  } else {
    // Hidden rather than left out of the layout alone, since a visible child without a layout
    // would be drawn in the dialog's corner. The box still holds the loaded value, which done()
    // writes back.
    m_spinRows->hide();
  }
  if (m_setup.showsCopies()) {
    grid->addWidget(new QLabel(QStringLiteral("打印份数："), this), 3, 0);
    grid->addWidget(m_spinCopies, 3, 1);
  } else {
    m_spinCopies->hide();
  }
  auto* where =
      new QLabel(QStringLiteral("系统默认的打印格式存放位置是：") + m_setup.customFolder(), this);
  where->setWordWrap(true);
  where->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* help = new QLabel(
      QStringLiteral("说明：\n"
                     "1. [浏览]选择打印格式文件，[设计]打开格式设计窗口修改所选的格式。\n"
                     "2. 格式文件类型：*.frf、*.rmf 为报表格式，*.kvz 为小票打印格式。\n"
                     "3. [每页打印行数]用于固定行数的格式（如套打单据），0 表示按纸张排满。\n"
                     "4. 设计窗口中：拖动对象改变位置，拖动右下角改变大小，方向键微调位置，"
                     "Shift+方向键调整大小，Delete 删除所选对象，双击字段列表插入字段。"),
      this);
  help->setWordWrap(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(design);
  buttons->addWidget(quit);
  auto* box = new QVBoxLayout(this);
  box->addLayout(grid);
  box->addWidget(where);
  box->addWidget(help);
  box->addLayout(buttons);
  resize(560, 320);
  connect(browse, &QPushButton::clicked, this, [this] { btnBrowseClick(); });
  connect(design, &QPushButton::clicked, this, [this] { btnDesignClick(); });
  // Leaving through this button accepts, while Escape and the window's close button reject.
  // QDialog leads both through done(), so the settings are stored either way.
  connect(quit, &QPushButton::clicked, this, [this] { accept(); });
}

TFormPrintFormat_ALL::~TFormPrintFormat_ALL() = default;

// Creates the custom folder if needed so the file dialog can start there. Cancelling gives an
// empty name, which leaves the edit as it was.
void TFormPrintFormat_ALL::btnBrowseClick() {
  QDir().mkpath(m_setup.customFolder());
  const QString f = QFileDialog::getOpenFileName(
      this, PrintFormatRegistry::browseTitle(m_setup.row().FullName), m_setup.customFolder(),
      PrintFormatFileFilter(m_setup.kind() == QLatin1String("DJ")));
  if (!f.isEmpty()) m_editFile->setText(f);
}

// Designs the name now in the edit, even if it has not been stored yet. A blank edit starts a new
// format, whose name fills the edit once it is saved.
void TFormPrintFormat_ALL::btnDesignClick() {
  QString created;
  DesignPrintFormatFile(this, m_setup.kind(), m_setup.row().FullName, m_editFile->text(), &created);
  if (!created.isEmpty()) m_editFile->setText(created);
}

// Copies the widgets back into m_setup and stores them before the dialog closes. m_stored limits
// this to the first call; a failed store shows its reason and the dialog still closes.
void TFormPrintFormat_ALL::done(int r) {
  if (!m_stored) {
    m_stored = true;
    m_setup.fileName = m_editFile->text().trimmed();
    m_setup.preview = m_checkPreview->isChecked();
    m_setup.allRows = m_spinRows->value();
    m_setup.allCopies = m_spinCopies->value();
    QString why;
    if (!m_setup.store(&why)) ShowFailure(QStringLiteral("保存"), why, this);
  }
  QDialog::done(r);
}

// ---------------------------------------------------------------- registries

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
  // Computes the shown name from FullName and Attribute, so "A" with "B" reads "AB". The index
  // check covers datasets without an Attribute field, where FullName stands alone.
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
  // Hides every field first, so that only those listed in shown come back.
  for (int i = 0; i < ds.fieldCount(); ++i) ds.field(i).visible = false;
  // shown and labels run in parallel: for documents, index 2 gives AllCopies the label 打印份数. An
  // empty label keeps the one the field already has, as for DJMC at index 0, and a field the
  // dataset lacks is skipped.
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
  // The title colour marks the columns meant for editing. DJMC and AddDate go without it, as their
  // fields are read-only.
  file.titleColor = kEditableTitleColor;
  cols << file;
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
  m_grid->setDataSet(&ds);
  // The handler ignores its arguments and works on the dataset's current row.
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
  connect(m_grid->view(), &QTableView::doubleClicked, this, [this](const QModelIndex& ix) {
    // A double click opens the designer from the name column only, which cannot be edited anyway.
    if (m_grid->column(ix.column()).field == QLatin1String("DJMC")) tbDesignClick();
  });
  // Column 1 is the file name, the second entry in cols.
  if (ds.recordCount() > 0) m_grid->setCurrentCell(0, 1);
}

// Members are destroyed before the QWidget base deletes its children. Left to that, the grid would
// outlive m_registry and keep pointing at a dataset that is gone.
TFormPrintFormatRegistry::~TFormPrintFormatRegistry() {
  // The grid goes before the dataset it shows.
  delete m_grid;
}

QTableView* TFormPrintFormatRegistry::grid() const { return m_grid->view(); }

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

void TFormPrintFormatRegistry::tbDesignClick() {
  DataSet& ds = m_registry.dataSet();
  if (ds.currentRow() < 0) return;
  QString created;
  DesignPrintFormatFile(this, m_registry.kind(), ds.asString(QStringLiteral("FullName")),
                        ds.asString(QStringLiteral("FileName")), &created);
  if (!created.isEmpty()) ds.setValue(QStringLiteral("FileName"), created);
}

bool TFormPrintFormatRegistry::tbSaveClick() {
  QString why;
  if (!m_registry.save(&why)) {
    ShowBoxWithReason(this, QStringLiteral("保存失败！"), why);
    return false;
  }
  ShowBox(this, QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

// An edit still in progress counts as unsaved, as do pending changes. Refusing the question
// ignores the event, which keeps the window open.
void TFormPrintFormatRegistry::closeEvent(QCloseEvent* e) {
  DataSet& ds = m_registry.dataSet();
  if ((ds.state() != DataSetState::Browse || ds.HasPendingChanges()) && !ConfirmExitUnsaved(this)) {
    e->ignore();
    return;
  }
  e->accept();
}

// The kind DJ adds the copies and rows columns and titles the name column 单据名称.
TFormPrintFormat_DJ::TFormPrintFormat_DJ(QWidget* parent)
    : TFormPrintFormatRegistry(QStringLiteral("DJ"), parent) {}
TFormPrintFormat_BB::TFormPrintFormat_BB(QWidget* parent)
    : TFormPrintFormatRegistry(QStringLiteral("BB"), parent) {}

}  // namespace jxc
