/*
 * Edits the print settings of one document or report: its format file, preview, rows per page and
 * copies. The constructor loads the setup and fills the widgets from it. Browsing and designing
 * change just the file edit, and done() carries all widget values back into the setup and stores
 * them, whichever way the dialog is closed.
 */
#include "core/PrintFormat_ALLForm.h"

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

TFormPrintFormat_ALL::TFormPrintFormat_ALL(QWidget* owner, const QString& kind,
                                           const QString& shortName)
    : QDialog(owner) {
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
  // Must precede setValue, which clamps to the range in force: with the default maximum of 99, a
  // stored 500 would turn into 99.
  m_spinRows->setRange(0, 999);
  m_spinRows->setValue(m_setup.allRows);
  m_spinCopies = new QSpinBox(this);
  m_spinCopies->setRange(1, 99);
  m_spinCopies->setValue(m_setup.allCopies);
  if (m_setup.showsRows()) {
    grid->addWidget(new QLabel(QStringLiteral("每页打印行数："), this), 2, 0);
    grid->addWidget(m_spinRows, 2, 1);
  } else {
    // The box has a parent but no place in the layout, so it must be hidden. Its loaded value
    // survives and is stored again on closing.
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
  // Leaving has no cancel meaning here, because accept() and reject() both end in done().
  connect(quit, &QPushButton::clicked, this, [this] { accept(); });
}

TFormPrintFormat_ALL::~TFormPrintFormat_ALL() = default;

void TFormPrintFormat_ALL::btnBrowseClick() {
  QDir().mkpath(m_setup.customFolder());
  const QString f = QFileDialog::getOpenFileName(
      this, PrintFormatRegistry::browseTitle(m_setup.row().FullName), m_setup.customFolder(),
      PrintFormatFileFilter(m_setup.kind() == QLatin1String("DJ")));
  // An empty result means the user cancelled, so the present name stays.
  if (!f.isEmpty()) m_editFile->setText(f);
}

void TFormPrintFormat_ALL::btnDesignClick() {
  QString created;
  // Takes the edit's text rather than m_setup.fileName, which is not updated until closing.
  DesignPrintFormatFile(this, m_setup.kind(), m_setup.row().FullName, m_editFile->text(), &created);
  if (!created.isEmpty()) m_editFile->setText(created);
}

void TFormPrintFormat_ALL::done(int r) {
  if (!m_stored) {
    // Set before storing, so a further call of done() neither stores nor reports again.
    m_stored = true;
    // Trimmed so that stray blanks do not become part of the stored file name.
    m_setup.fileName = m_editFile->text().trimmed();
    m_setup.preview = m_checkPreview->isChecked();
    m_setup.allRows = m_spinRows->value();
    m_setup.allCopies = m_spinCopies->value();
    QString why;
    if (!m_setup.store(&why)) ShowFailure(QStringLiteral("保存"), why, this);
  }
  QDialog::done(r);
}

}  // namespace jxc
