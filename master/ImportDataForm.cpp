/*
 * Builds the dialog that maps sheet columns to grid fields and leaves the reading and importing to
 * DataImport. The constructor collects the importable columns of the caller's grid, creates the
 * logic over that grid's dataset and shows the logic's mapping in the inner grid. Browsing opens a
 * file and importing runs the logic; both then rebuild the drop-down of sheet columns, since the
 * sheet may have changed. The caller's grid is kept by reference and has to outlive the dialog.
 */
#include "master/ImportDataForm.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/ui/DataGrid.h"
#include "master/MasterWindowParts.h"
#include "master/PickerParts.h"

namespace jxc {

// The order of the result is the grid's order. Hidden columns, columns without a field and columns
// that cannot be edited are left out, so the import offers no field the user could not fill by
// hand.
QList<ImportColumn> ImportableColumns(const DataGrid& grid) {
  QList<ImportColumn> out;
  for (int i = 0; i < grid.columnCount(); ++i) {
    const GridColumn& c = grid.column(i);
    if (!c.visible || c.field.isEmpty() || !grid.isColumnEditable(i)) continue;
    bool seen = false;  // a field under two columns (two check boxes) is imported once
    for (const ImportColumn& o : out) seen = seen || o.field == c.field;
    if (seen) continue;
    QString title = grid.columnTitle(i);
    // The bar is dropped from the title: "A|B" is listed as "AB".
    title.replace(QLatin1Char('|'), QString());
    out << ImportColumn{c.field, title};
  }
  return out;
}

TFormImportData::TFormImportData(QWidget* owner, DataGrid& grid, const QString& key)
    : QDialog(owner), m_grid(grid) {
  setObjectName(QStringLiteral("FormImportData"));
  setWindowTitle(QStringLiteral("导入外部数据"));
  DataSet* target = grid.dataSet();
  // The grid needs its dataset by now, as the pointer is dereferenced here. The logic must exist
  // before the mapping is bound to DBGridEh1 and before fillSheetColumns asks for the sheet.
  m_logic = std::make_unique<DataImport>(*target, key, ImportableColumns(grid), this);

  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(new QLabel(QStringLiteral("数据源文件(Excel)："), this));
  Edit_File = new QLineEdit(this);
  Edit_File->setObjectName(QStringLiteral("Edit_File"));
  fileRow->addWidget(Edit_File, 1);
  spBrowse = AddToolButton(this, fileRow, "spBrowse", "浏览...");
  spImport = AddToolButton(this, fileRow, "spImport", "导入[&I]");
  spExit = AddToolButton(this, fileRow, "spExit", "退出[&E]");

  Label_Rule = new QLabel(DataImport::RuleText(), this);
  Label_Rule->setObjectName(QStringLiteral("Label_Rule"));
  Label_Rule->setWordWrap(true);
  Label_Rule->setStyleSheet(QStringLiteral("color: #800000"));

  GroupBox1 = new QGroupBox(QStringLiteral("定义导入项目"), this);
  GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
  auto* tools = new QHBoxLayout;
  tbSave = AddToolButton(this, tools, "tbSave", "保存定义[&S]");
  tbDelete = AddToolButton(this, tools, "tbDelete", "清空定义[&D]");
  BitBtn1 = AddToolButton(this, tools, "BitBtn1", "全选");
  BitBtn2 = AddToolButton(this, tools, "BitBtn2", "全撤");
  tools->addStretch();
  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  GridColumn xh = ListColumn("XH", "序号", 40);
  GridColumn zdmc = ListColumn("ZDMC", "导入项目", 160);
  GridColumn bl = ListColumn("BL", "数据源文件表栏", 180);
  bl.titleColor = kEditableTitleColor;
  bl.editor = ColumnEditor::Lookup;
  GridColumn xz = CheckColumn("XZ", "选择", 50);
  xz.titleColor = kEditableTitleColor;
  DBGridEh1->setColumns({xh, zdmc, bl, xz});
  DBGridEh1->setDataSet(&m_logic->mapping);
  DBGridEh1->setTitleClickSorts(false);
  auto* gl = new QVBoxLayout(GroupBox1);
  gl->addLayout(tools);
  gl->addWidget(DBGridEh1, 1);

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(fileRow);
  lay->addWidget(Label_Rule);
  lay->addWidget(GroupBox1, 1);

  connect(spBrowse, &QPushButton::clicked, this, &TFormImportData::spBrowseClick);
  connect(spImport, &QPushButton::clicked, this, &TFormImportData::spImportClick);
  connect(spExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(tbSave, &QPushButton::clicked, this, &TFormImportData::tbSaveClick);
  connect(tbDelete, &QPushButton::clicked, this, &TFormImportData::tbDeleteClick);
  connect(BitBtn1, &QPushButton::clicked, this,
          [this] { RunReported(this, [this] { m_logic->choice(true); }); });
  connect(BitBtn2, &QPushButton::clicked, this,
          [this] { RunReported(this, [this] { m_logic->choice(false); }); });
  // Runs after setColumns, because it looks up the BL column by name and writes into it.
  fillSheetColumns();
  resize(640, 480);
  CentreOnMainWindow(this);
}

TFormImportData::~TFormImportData() = default;

void TFormImportData::fillSheetColumns() {
  const int bl = DBGridEh1->columnIndex(QStringLiteral("BL"));
  // The empty first entry lets a field be set back to no sheet column. With sheet columns A and B
  // the list is empty, A, B.
  QList<QPair<QString, QString>> items{{QString(), QString()}};
  for (const QString& c : m_logic->sheet().columns) items.append({c, c});
  DBGridEh1->column(bl).lookupItems = items;
  DBGridEh1->applyColumns();
}

void TFormImportData::spBrowseClick() {
  const QString path = QFileDialog::getOpenFileName(
      this, QStringLiteral("选择数据源"), QString(),
      QStringLiteral("Excel files (*.xls);;Excel 2007 files (*.xlsx)"));
  // A cancelled file dialog gives an empty path; the file and the drop-down then stay as they
  // were.
  if (path.isEmpty()) return;
  Edit_File->setText(path);
  m_logic->openFile(path);
  fillSheetColumns();
}

void TFormImportData::spImportClick() {
  // The path is taken from the edit box and not from the last browse, so one typed by hand works
  // too; blanks around it are cut off.
  m_logic->run(Edit_File->text().trimmed());
  fillSheetColumns();
}

void TFormImportData::tbSaveClick() { m_logic->saveMapping(); }

void TFormImportData::tbDeleteClick() {
  RunReported(this, [this] { m_logic->clearMapping(); });
}

}  // namespace jxc
