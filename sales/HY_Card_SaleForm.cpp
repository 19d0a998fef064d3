/*
 * Edits one member's record together with its cards, and writes or prints them. MemberCardIssue
 * holds the data: showMember copies the record into the boxes, and takeEdits copies changed boxes
 * back and posts them. Saving, card writing, printing and closing first call takeEdits, so text
 * still being typed is included. Writing and printing also need a successful save. Both ways of
 * closing pass through canClose, which asks about unsaved work once.
 */
#include "sales/HY_Card_SaleForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/Messages.h"
#include "core/print/PrintFormat.h"
#include "core/print/Report.h"
#include "core/print/ReportValues.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "sales/CardHelper.h"

namespace jxc {

TFormHY_Card_Sale::TFormHY_Card_Sale(QWidget* owner, const QString& DWBM)
    : QDialog(owner), m_issue(std::make_unique<MemberCardIssue>()) {
  setObjectName(QStringLiteral("FormHY_Card_Sale"));
  setWindowTitle(QStringLiteral("发放会员卡"));
  m_issue->owner = this;
  ToolBar1 = new QToolBar(this);
  tbSave = AddToolAction(ToolBar1, "tbSave", QStringLiteral("保存[&S]"));
  tbWrite = AddToolAction(ToolBar1, "tbWrite", QStringLiteral("写卡[&W]"));
  tbPrint = AddToolAction(ToolBar1, "tbPrint", QStringLiteral("打印[&P]"));
  tbFormat = AddToolAction(ToolBar1, "tbFormat", QStringLiteral("格式[&G]"));
  tbExit = AddToolAction(ToolBar1, "tbExit", QStringLiteral("退出[&E]"));

  Edit_BM = new QLineEdit(this);
  Edit_BM->setObjectName(QStringLiteral("Edit_BM"));
  btChoice = new QPushButton(QStringLiteral("..."), this);
  btChoice->setObjectName(QStringLiteral("btChoice"));
  // In a QDialog, push buttons are auto-default, so Enter in a text box could press this one and
  // open the member picker.
  btChoice->setAutoDefault(false);
  ComboBox_HYJB = new QComboBox(this);
  ComboBox_HYJB->setObjectName(QStringLiteral("ComboBox_HYJB"));
  ComboBox_SYJG = new QComboBox(this);
  ComboBox_SYJG->setObjectName(QStringLiteral("ComboBox_SYJG"));
  ComboBox_SYJG->addItems({QStringLiteral("零售价"), QStringLiteral("会员价")});
  ComboBox_XB = new QComboBox(this);
  ComboBox_XB->setObjectName(QStringLiteral("ComboBox_XB"));
  // The empty first item stands for a member with no sex recorded.
  ComboBox_XB->addItems({QString(), QStringLiteral("男"), QStringLiteral("女")});

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("会员编码："), this), 0, 0);
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(Edit_BM);
  codeRow->addWidget(btChoice);
  grid->addLayout(codeRow, 0, 1);
  // Field names and captions drive both the layout and the data transfer: m_edits keeps the pairs
  // that showMember and takeEdits loop over, so a new row here needs no other code.
  const std::pair<const char*, const char*> edits[] = {
      {"MC", "会员名称："},   {"DZ", "地    址："},   {"DH", "电    话："},
      {"SJ", "手    机："},   {"SYZK", "适用折扣："}, {"SR", "生    日："},
      {"DWZY", "单位职业："}, {"XQAH", "兴趣爱好："}, {"BZ", "备    注："}};
  int r = 0;
  for (const auto& [field, caption] : edits) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QStringLiteral("Edit_") + QString::fromLatin1(field));
    m_edits << qMakePair(QString::fromLatin1(field), e);
    // Two fields share a row, with captions in columns 0 and 2 and boxes beside them. SJ has r =
    // 3, which gives row 3 / 2 + 1 = 2 and col 2, so its box is in column 3.
    const int row = r / 2 + 1, col = (r % 2) * 2;
    grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, col);
    grid->addWidget(e, row, col + 1);
    ++r;
    // setText does not emit editingFinished, so showMember can fill the boxes without starting
    // takeEdits.
    connect(e, &QLineEdit::editingFinished, this, [this] { takeEdits(); });
  }
  // First row below the edits: with nine of them r is 9, so base is 9 / 2 + 2 = 6, while the last
  // edit (r = 8) sits in row 5.
  const int base = r / 2 + 2;
  grid->addWidget(new QLabel(QStringLiteral("会员级别："), this), base, 0);
  grid->addWidget(ComboBox_HYJB, base, 1);
  grid->addWidget(new QLabel(QStringLiteral("适用价格："), this), base, 2);
  grid->addWidget(ComboBox_SYJG, base, 3);
  grid->addWidget(new QLabel(QStringLiteral("性    别："), this), base + 1, 0);
  grid->addWidget(ComboBox_XB, base + 1, 1);

  DBGridEh1 = new DataGrid(this);
  DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
  Navigator = new TNavigatorBar(this);
  Navigator->setObjectName(QStringLiteral("DBNavigator1"));
  auto* main = new QVBoxLayout(this);
  main->addWidget(ToolBar1);
  main->addLayout(grid);
  main->addWidget(new QLabel(QStringLiteral("发卡记录："), this));
  main->addWidget(DBGridEh1, 1);
  main->addWidget(Navigator);

  GetPrintFormat();
  m_issue->open(DWBM);  // a database error reaches the opener
  for (int i = 0; i < m_issue->levels.recordCount(); ++i) {
    const QString bm =
        m_issue->levels.valueAt(i, m_issue->levels.fieldIndex(QStringLiteral("BM"))).toString();
    const QString mc =
        m_issue->levels.valueAt(i, m_issue->levels.fieldIndex(QStringLiteral("MC"))).toString();
    // The item shows code and name but carries the bare code as data; showMember and chooseLevel
    // work with that data, not with the text.
    ComboBox_HYJB->addItem(bm + QStringLiteral(" ") + mc, bm);
  }
  // Without HY_BJ only the code, the sex and the cards stay usable.
  if (CheckOtherRight(nullptr, QStringLiteral("HY_BJ"))) {
    for (const auto& e : m_edits) e.second->setEnabled(false);
    ComboBox_HYJB->setEnabled(false);
    ComboBox_SYJG->setEnabled(false);
  }
  DBGridEh1->setDataSet(&m_issue->cards);
  Navigator->setDataSet(&m_issue->cards);
  QList<GridColumn> cols;
  const std::pair<const char*, const char*> cardCols[] = {{"CARD", "卡号"},
                                                          {"FKRQ", "发卡日期"},
                                                          {"YXQZ", "有效期至"},
                                                          {"STATE", "状态"},
                                                          {"BZ", "备注"}};
  for (const auto& [f, t] : cardCols) {
    GridColumn g;
    g.field = QString::fromLatin1(f);
    g.title = QString::fromUtf8(t);
    if (g.field == QLatin1String("STATE")) {
      g.editor = ColumnEditor::Lookup;
      for (const char* s : {"在用", "挂失", "停用"})
        g.lookupItems << qMakePair(QString::fromUtf8(s), QString::fromUtf8(s));
    }
    cols << g;
  }
  for (const char* f : {"FKRQ", "YXQZ"}) {
    const int i = m_issue->cards.fieldIndex(QString::fromLatin1(f));
    // The index is negative when the cards have no such field, and the format is then left alone.
    if (i >= 0) m_issue->cards.field(i).displayFormat = QStringLiteral("yyyy/mm/dd");
  }
  DBGridEh1->setColumns(cols);
  // Enter moves to the next control, except in the card grid.
  new HotKeyFilter(this, nullptr, {});
  // Must follow the filling of ComboBox_HYJB, or findData would find no level to select.
  showMember();
  // For an existing member the work starts in the cards; for a new one the focus is left as it is.
  if (!DWBM.isEmpty()) DBGridEh1->setFocus();

  connect(Edit_BM, &QLineEdit::editingFinished, this, [this] {
    // editingFinished also fires when the box merely loses focus, so the member is reloaded only
    // if the code differs from the one held.
    if (Edit_BM->text() != m_issue->member.asString(QStringLiteral("BM")))
      ShowWldwInfo(Edit_BM->text());
  });
  connect(btChoice, &QPushButton::clicked, this, [this] {
    QString code, name;
    if (ChoosePartner(code, name, QStringLiteral("KH"))) ShowWldwInfo(code);
  });
  // activated fires only on a user's choice, so setCurrentIndex in showMember does not come back
  // here. showMember then redraws the boxes, which brings in whatever chooseLevel changed in the
  // record.
  connect(ComboBox_HYJB, &QComboBox::activated, this, [this](int i) {
    m_issue->chooseLevel(ComboBox_HYJB->itemData(i).toString());
    showMember();
  });
  connect(ComboBox_SYJG, &QComboBox::activated, this, [this] { takeEdits(); });
  connect(ComboBox_XB, &QComboBox::activated, this, [this] { takeEdits(); });
  connect(tbSave, &QAction::triggered, this, [this] { Save(false); });
  connect(tbWrite, &QAction::triggered, this, [this] {
    // Saves first, so a card is not written from rows whose save failed.
    if (!Save(true)) return;
    DataSet& c = m_issue->cards;
    if (c.isEmpty()) return;
    WriteCardNo(c.asString(QStringLiteral("CARD")), c.asString(QStringLiteral("KHBM")));
  });
  connect(tbPrint, &QAction::triggered, this, [this] {
    // The save comes before the check of the print file, so with no format file the member is
    // still saved and nothing is printed.
    if (!Save(true) || m_printFile.isEmpty()) return;
    Report report;
    if (!report.loadFromFile(m_printFile)) return;
    ReportBinding b;
    b.header = &m_issue->member;
    b.detail = &m_issue->cards;
    b.title = windowTitle();
    // The record holds the level's code in HYJB, so the report gets the MC of the level selected
    // in the combo instead. The name is compared without regard to case. For other names an
    // invalid QVariant is returned, meaning no value from here.
    b.own = [this](const QString& name, const ReportValueContext&) -> QVariant {
      if (name.compare(QLatin1String("HYJB"), Qt::CaseInsensitive) == 0)
        return m_issue->levels.lookupValue(QStringLiteral("BM"), ComboBox_HYJB->currentData(),
                                           QStringLiteral("MC"));
      return QVariant();
    };
    BindReportValues(report, b);
    if (m_preview)
      report.showPreview(this);
    else
      report.print(QString(), 1);
  });
  connect(tbFormat, &QAction::triggered, this, [this] {
    ShowPrintFormatSetup(QStringLiteral("DJ"), QStringLiteral("HYK"), this);
    // Resolved again so that the next print uses the format just set up.
    GetPrintFormat();
  });
  connect(tbExit, &QAction::triggered, this, [this] { close(); });
  resize(760, 560);
}

TFormHY_Card_Sale::~TFormHY_Card_Sale() = default;

// Both fields are reset first, so an earlier format does not survive if ResolveDocPrintFormat sets
// nothing.
void TFormHY_Card_Sale::GetPrintFormat() {
  m_printFile.clear();
  m_preview = false;
  ResolveDocPrintFormat(m_printFile, m_preview, QStringLiteral("HYK"));
}

void TFormHY_Card_Sale::ShowWldwInfo(const QString& code) {
  RunReported(this, [&] { m_issue->showWldwInfo(code); });
  // Runs after a failed load as well, which puts the boxes, including the typed code, back to the
  // record actually held.
  showMember();
}

void TFormHY_Card_Sale::showMember() {
  DataSet& m = m_issue->member;
  Edit_BM->setText(m.asString(QStringLiteral("BM")));
  for (const auto& [field, e] : m_edits) e->setText(m.displayText(field));
  // findData gives -1 for a code that is not among the levels, and the combo then shows no
  // selection.
  ComboBox_HYJB->setCurrentIndex(ComboBox_HYJB->findData(m.asString(QStringLiteral("HYJB"))));
  ComboBox_SYJG->setCurrentText(m.asString(QStringLiteral("SYJG")));
  ComboBox_XB->setCurrentText(m.asString(QStringLiteral("XB")));
}

// Writes only values that differ from the record, so calling it with nothing changed does not put
// the record into edit state. Text boxes are compared with displayText, the same form showMember
// put into them. HYJB is left out because it goes through chooseLevel.
void TFormHY_Card_Sale::takeEdits() {
  DataSet& m = m_issue->member;
  if (!m.isOpen() || m.isEmpty()) return;
  RunReported(this, [&] {
    for (const auto& [field, e] : m_edits)
      if (m.displayText(field) != e->text()) m.setText(field, e->text());
    if (m.asString(QStringLiteral("SYJG")) != ComboBox_SYJG->currentText())
      m.setValue(QStringLiteral("SYJG"), ComboBox_SYJG->currentText());
    if (m.asString(QStringLiteral("XB")) != ComboBox_XB->currentText())
      m.setValue(QStringLiteral("XB"), ComboBox_XB->currentText());
    // Posts only if a change above started an edit.
    if (m.state() != DataSetState::Browse) m.post();
  });
}

bool TFormHY_Card_Sale::Save(bool silent) {
  // A click on a tool button does not take the focus from a text box, so editingFinished may not
  // have fired yet.
  takeEdits();
  // Starts false, so an error inside save, which skips the assignment, counts as not saved.
  bool ok = false;
  RunReported(this, [&] { ok = m_issue->save(silent); });
  return ok;
}

// takeEdits runs before editing() is asked, so text in the focused box counts as unsaved work.
// m_closing lets repeated calls pass: closeEvent asks here, and QDialog::closeEvent then calls
// reject(), which asks again.
bool TFormHY_Card_Sale::canClose() {
  if (m_closing) return true;
  takeEdits();
  if (m_issue->editing() && !ConfirmExitUnsaved(this)) return false;
  m_issue->cards.close();
  m_issue->storeSettings();
  m_closing = true;
  return true;
}

void TFormHY_Card_Sale::reject() {
  if (canClose()) QDialog::reject();
}

// An ignored event keeps the dialog open after the user declines to leave.
void TFormHY_Card_Sale::closeEvent(QCloseEvent* e) {
  if (!canClose()) {
    e->ignore();
    return;
  }
  QDialog::closeEvent(e);
}

}  // namespace jxc
