/*
 * Runs the window for one points-redemption document, held in m_doc, with widgets on one side and
 * m_doc->header on the other. showHeader copies the document into the widgets; takeEdits copies
 * date, content and memo back, while member, points and handler go through setters of m_doc as
 * soon as they are entered. A document is opened by putting a number in Edit_ID, setting
 * m_idChanged and calling Edit_IDExit, whether the number is typed, newly drawn or reached by
 * prior/next. m_showing marks the time in which showHeader fills widgets, so that their change
 * signals are not taken for user input. Hot keys arrive in command and end in the same methods as
 * the buttons.
 */
#include "sales/HY_DFDForm.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/HotKeyDefForm.h"
#include "core/app/DMForm.h"
#include "core/app/DocNumbers.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/print/PrintFormat.h"
#include "core/print/Report.h"
#include "core/print/ReportValues.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "master/PickerParts.h"
#include "sales/HY_DxjfForm.h"
#include "sales/PointsRedemption.h"

namespace jxc {

namespace {

// A tag of 0 means that no control tag is set at all, so the default leaves the box untagged.
QLineEdit* Box(QWidget* parent, const char* name, bool readOnly = false, int tag = 0) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setReadOnly(readOnly);
  if (tag) SetControlTag(e, tag);
  return e;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

// The new window belongs to the caller as well as to owner: the callers here hold it in a
// unique_ptr, and deleting it first also takes it off its parent's child list.
TFormHY_DFD* TFormHY_DFD::CreateForMember(QWidget* owner, const QString& DWBM) {
  return new TFormHY_DFD(owner, DWBM, QString());
}

TFormHY_DFD* TFormHY_DFD::CreateForDoc(QWidget* owner, const QString& ID) {
  return new TFormHY_DFD(owner, QString(), ID);
}

TFormHY_DFD::TFormHY_DFD(QWidget* owner, const QString& member, const QString& id)
    : QDialog(owner), BoxQuestions(this), m_doc(std::make_unique<PointsRedemption>()) {
  setObjectName(QStringLiteral("FormHY_DFD"));
  setWindowTitle(QStringLiteral("兑现积分单"));
  m_doc->owner = this;
  m_doc->questions = this;
  m_hotKeys.setDatabase(&DM().MainConnection);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  tbSave = AddToolAction(ToolBar1, "tbSave", QStringLiteral("保存[&S]"));
  tbNew = AddToolAction(ToolBar1, "tbNew", QStringLiteral("新增[&A]"));
  tbDelete = AddToolAction(ToolBar1, "tbDelete", QStringLiteral("删除[&D]"));
  tbPrint = AddToolAction(ToolBar1, "tbPrint", QStringLiteral("打印[&P]"));
  tbExit = AddToolAction(ToolBar1, "tbExit", QStringLiteral("退出[&E]"));
  ToolBar1->addSeparator();
  tbHotKey = AddToolAction(ToolBar1, "tbHotKey", QStringLiteral("热键[&H]"));

  Edit_ID = Box(this, "Edit_ID");
  Edit_ID->setMaxLength(16);
  DateTimePicker1 = new QDateEdit(this);
  DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
  DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
  DateTimePicker1->setCalendarPopup(true);
  SetControlTag(DateTimePicker1, 6);
  Edit_DWBM = Box(this, "Edit_DWBM", false, 6);
  btDWBM = Button(this, "btDWBM", QStringLiteral("..."));
  btDWBM->setMaximumWidth(28);
  SetControlTag(btDWBM, 6);
  Edit_DWMC = Box(this, "Edit_DWMC", true);
  Edit_SYJF = Box(this, "Edit_SYJF", true);
  Edit_DXJF = Box(this, "Edit_DXJF", false, 6);
  Edit_DXJF->setMaxLength(10);
  ComboBox_DXNR = new QComboBox(this);
  ComboBox_DXNR->setObjectName(QStringLiteral("ComboBox_DXNR"));
  ComboBox_DXNR->setEditable(true);
  SetControlTag(ComboBox_DXNR, 6);
  ComboBox_JBR = new QComboBox(this);
  ComboBox_JBR->setObjectName(QStringLiteral("ComboBox_JBR"));
  SetControlTag(ComboBox_JBR, 6);
  Edit_JBRMC = Box(this, "Edit_JBRMC", true);
  Edit_ZDR = Box(this, "Edit_ZDR", true);
  Edit_SHR = Box(this, "Edit_SHR", true);
  Memo_BZ = new QPlainTextEdit(this);
  Memo_BZ->setObjectName(QStringLiteral("Memo_BZ"));
  Memo_BZ->setToolTip(QStringLiteral("Ctrl+Enter 换行"));
  Memo_BZ->setMaximumHeight(70);
  SetControlTag(Memo_BZ, 8);
  btSH = Button(this, "btSH", QStringLiteral("审核通过(&T)"));
  btQXSH = Button(this, "btQXSH", QStringLiteral("取消审核(&Q)"));
  btQXSH->setEnabled(false);
  btDXLC = Button(this, "btDXLC", QStringLiteral("兑现历程(&H)"));

  auto* grid = new QGridLayout;
  auto label = [this](const QString& t) { return new QLabel(t, this); };
  grid->addWidget(label(QStringLiteral("单号：")), 0, 0);
  grid->addWidget(Edit_ID, 0, 1);
  grid->addWidget(label(QStringLiteral("日期：")), 0, 2);
  grid->addWidget(DateTimePicker1, 0, 3);
  grid->addWidget(label(QStringLiteral("会员客户：")), 1, 0);
  auto* memberRow = new QHBoxLayout;
  memberRow->addWidget(Edit_DWBM);
  memberRow->addWidget(btDWBM);
  grid->addLayout(memberRow, 1, 1);
  grid->addWidget(Edit_DWMC, 1, 2, 1, 2);
  grid->addWidget(label(QStringLiteral("剩余积分：")), 2, 0);
  grid->addWidget(Edit_SYJF, 2, 1);
  grid->addWidget(label(QStringLiteral("兑现积分：")), 2, 2);
  grid->addWidget(Edit_DXJF, 2, 3);
  grid->addWidget(label(QStringLiteral("兑现内容：")), 3, 0);
  grid->addWidget(ComboBox_DXNR, 3, 1, 1, 3);
  grid->addWidget(label(QStringLiteral("经 办 人：")), 4, 0);
  grid->addWidget(ComboBox_JBR, 4, 1);
  grid->addWidget(Edit_JBRMC, 4, 2, 1, 2);
  grid->addWidget(label(QStringLiteral("制 单 人：")), 5, 0);
  grid->addWidget(Edit_ZDR, 5, 1);
  grid->addWidget(label(QStringLiteral("审 核 人：")), 5, 2);
  grid->addWidget(Edit_SHR, 5, 3);
  grid->addWidget(label(QStringLiteral("备注：")), 6, 0, Qt::AlignTop);
  grid->addWidget(Memo_BZ, 6, 1, 1, 3);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {btSH, btQXSH, btDXLC}) buttons->addWidget(b);
  auto* main = new QVBoxLayout(this);
  main->addWidget(ToolBar1);
  main->addLayout(grid);
  main->addLayout(buttons);

  // The steps depend on each other: open() has to come before employees, contents and
  // memberTypable are read below. The combo boxes are filled before any signal is connected, so
  // the first item becoming current changes nothing in the document.
  RunReported(this, [&] {
    DateTimePicker1->setDate(Pub_Today);
    GetPrintFormat();
    LoadHotKeys(QStringLiteral("DFD"), m_hotKeys);
    m_doc->open();
    for (int r = 0; r < m_doc->employees.recordCount(); ++r) {
      const QString bm = m_doc->employees.valueAt(r, 0).toString();
      // The shown text is code, two spaces and name, while the item data is the code alone: code
      // 01 with name Li shows "01  Li" and carries "01". showHeader finds the handler by this data
      // and the activated handler passes it on, so the data must stay the bare code.
      ComboBox_JBR->addItem(bm + QStringLiteral("  ") + m_doc->employees.valueAt(r, 1).toString(),
                            bm);
    }
    ComboBox_DXNR->addItems(m_doc->contents);
  });
  m_keys = new HotKeyFilter(this, &m_hotKeys, [this](int c) { command(c); });
  // When codes may not be typed, the box refuses both input and focus, and the member can still be
  // chosen with btDWBM.
  if (!m_doc->memberTypable) {
    Edit_DWBM->setReadOnly(true);
    Edit_DWBM->setFocusPolicy(Qt::NoFocus);
    Edit_DWBM->setStyleSheet(QStringLiteral("background: #d8d8d8"));
  }

  // textEdited comes only from the user's typing, not from setText. The first key closes the
  // loaded document and blanks the other fields, so they never show data under a number that is
  // not theirs. Code that calls setText on this box must therefore set m_idChanged itself.
  connect(Edit_ID, &QLineEdit::textEdited, this, [this] {
    m_doc->close();
    m_idChanged = true;
    showHeader();
  });
  connect(Edit_ID, &QLineEdit::editingFinished, this, [this] { Edit_IDExit(); });
  // editingFinished also fires when the box is merely passed through. isModified is true only
  // after typing, so the member is not looked up again for nothing.
  connect(Edit_DWBM, &QLineEdit::editingFinished, this, [this] {
    if (Edit_DWBM->isModified()) typedMember();
  });
  connect(btDWBM, &QPushButton::clicked, this, [this] { pickMember(); });
  // The modified mark is cleared before setPointsText, so a box opened during the check cannot
  // start it a second time through the loss of focus. Refused text puts the focus back, and
  // showHeader then writes the header's own value with two decimals.
  connect(Edit_DXJF, &QLineEdit::editingFinished, this, [this] {
    if (!Edit_DXJF->isModified() || !m_doc->isOpen()) return;
    Edit_DXJF->setModified(false);
    if (!m_doc->setPointsText(Edit_DXJF->text())) Edit_DXJF->setFocus();
    showHeader();
  });
  // activated fires only on a choice by the user, so the setCurrentIndex in showHeader does not
  // come back here and needs no m_showing test.
  connect(ComboBox_JBR, &QComboBox::activated, this, [this] {
    m_doc->setHandler(ComboBox_JBR->currentData().toString());
    showHeader();
  });
  // These three signals also fire when showHeader sets the values; takeEdits returns at once in
  // that case because m_showing is true.
  connect(ComboBox_DXNR, &QComboBox::currentTextChanged, this, [this] { takeEdits(); });
  connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { takeEdits(); });
  connect(Memo_BZ, &QPlainTextEdit::textChanged, this, [this] { takeEdits(); });
  connect(tbSave, &QAction::triggered, this, [this] { Save(false); });
  connect(tbNew, &QAction::triggered, this, [this] { newDocument(); });
  connect(tbDelete, &QAction::triggered, this, [this] { remove(); });
  connect(tbPrint, &QAction::triggered, this, [this] { print(); });
  connect(tbExit, &QAction::triggered, this, [this] { close(); });
  connect(tbHotKey, &QAction::triggered, this,
          [this] { DefineHotKeys(DM().MainConnection, QStringLiteral("DFD"), &m_hotKeys, this); });
  connect(btSH, &QPushButton::clicked, this, [this] { SH(1); });
  connect(btQXSH, &QPushButton::clicked, this, [this] { SH(0); });
  connect(btDXLC, &QPushButton::clicked, this, [this] {
    if (!m_doc->isOpen()) return;
    // The member is taken from the header and not from the boxes, so a code typed but not yet
    // accepted cannot open a history.
    const QString code = m_doc->header.asString(QStringLiteral("DWBM"));
    if (code.isEmpty()) return;
    std::unique_ptr<TFormHY_Dxjf> h(
        TFormHY_Dxjf::CreateForMember(this, code, m_doc->header.asString(QStringLiteral("DWMC"))));
    h->exec();
  });

  // A given id opens that document; without one a new number is drawn. Both run after the
  // connections and the combo boxes are in place, since showHeader looks up the handler in the
  // list.
  if (!id.isEmpty()) {
    Edit_ID->setText(id);
    m_idChanged = true;
    Edit_IDExit();
  } else {
    newDocument();
  }
  // The member can only be set once a document is open. If no number was obtained, the window
  // stays empty and the member passed in is dropped.
  if (m_doc->isOpen() && !member.isEmpty()) {
    RunReported(this, [&] { m_doc->setMemberCode(member); });
    showHeader();
  }
  resize(620, 420);
}

TFormHY_DFD::~TFormHY_DFD() = default;

// Both values are reset first, so a format from an earlier call cannot survive when the new lookup
// sets nothing.
void TFormHY_DFD::GetPrintFormat() {
  m_printFile.clear();
  m_preview = false;
  ResolveDocPrintFormat(m_printFile, m_preview, QStringLiteral("DFD"));
}

// Puts a fresh number through the same path as a typed one, so load decides what opens for it. If
// no number comes back, the current document and its number stay as they are.
void TFormHY_DFD::newDocument() {
  QString id;
  RunReported(this, [&] { id = PointsRedemption::NewNumber(); });
  if (id.isEmpty()) return;
  Edit_ID->setText(id);
  // setText does not emit textEdited, and without this flag Edit_IDExit would return before
  // loading.
  m_idChanged = true;
  Edit_IDExit();
}

// Loads the number once per change, although editingFinished fires on Enter and again on leaving
// the box. The flag is cleared before the load, so a message box that takes the focus cannot start
// a second one. A number that cannot be shown is wiped, and clear() does not set the flag again.
void TFormHY_DFD::Edit_IDExit() {
  if (!m_idChanged) return;
  m_idChanged = false;
  bool shown = false;
  RunReported(this, [&] { shown = m_doc->load(Edit_ID->text()); });
  if (!shown) Edit_ID->clear();
  showHeader();
}

void TFormHY_DFD::showHeader() {
  // From here until restore(), takeEdits ignores signals. Without this, setting the date would
  // copy the other widgets, still holding the previous document's text, into the new header.
  FlagGuard showingGuard(m_showing, true);
  PointsRedemption& d = *m_doc;
  const bool open = d.isOpen();
  // A closed document yields empty text, so its fields are not read.
  auto text = [&](const char* f) {
    return open ? d.header.asString(QString::fromLatin1(f)) : QString();
  };
  // With no document open the date box keeps the date it last showed, as it has no blank state
  // here.
  if (open) DateTimePicker1->setDate(d.header.asDateTime(QStringLiteral("RQ")).date());
  Edit_DWBM->setText(text("DWBM"));
  Edit_DWBM->setModified(false);
  Edit_DWMC->setText(text("DWMC"));
  // Remaining points are blank without a member row, which differs from a real balance of zero: 0
  // shows as "0.00" and 12.5 as "12.50".
  const bool hasMember = open && d.member.isOpen() && !d.member.isEmpty();
  Edit_SYJF->setText(hasMember ? QString::number(d.member.asDouble(QStringLiteral("SYJF")), 'f', 2)
                               : QString());
  Edit_DXJF->setText(open ? QString::number(d.header.asDouble(QStringLiteral("DXJF")), 'f', 2)
                          : QString());
  Edit_DXJF->setModified(false);
  ComboBox_DXNR->setEditText(text("DXNR"));
  // findData gives -1 for a code that is not in the list, and the combo box then shows no
  // selection instead of a wrong handler.
  ComboBox_JBR->setCurrentIndex(ComboBox_JBR->findData(text("JBRBM")));
  Edit_JBRMC->setText(text("JBRMC"));
  Edit_ZDR->setText(text("ZDR"));
  Edit_SHR->setText(text("SHR"));
  Memo_BZ->setPlainText(text("BZ"));
  showingGuard.restore();
  SetState();
}

// Copies the three freely edited widgets into the header. Each value is compared first, so a call
// that finds nothing changed writes nothing; this matters because Save, SH and closeEvent call it
// every time.
void TFormHY_DFD::takeEdits() {
  if (m_showing || !m_doc->isOpen()) return;
  DataSet& h = m_doc->header;
  RunReported(this, [&] {
    // On an audited document only the memo, which SetState leaves enabled, is still taken over.
    if (!m_doc->audited()) {
      if (h.asString(QStringLiteral("DXNR")) != ComboBox_DXNR->currentText())
        h.setValue(QStringLiteral("DXNR"), ComboBox_DXNR->currentText().left(100));
      // An invalid QTime with a valid date gives midnight, so the header date is compared and
      // stored without a time of day.
      const QDateTime rq(DateTimePicker1->date(), QTime());
      if (h.asDateTime(QStringLiteral("RQ")) != rq) h.setValue(QStringLiteral("RQ"), rq);
    }
    if (h.asString(QStringLiteral("BZ")) != Memo_BZ->toPlainText())
      h.setValue(QStringLiteral("BZ"), Memo_BZ->toPlainText().left(250));
  });
}

// Derives the enabled widgets from open and audited alone, so it can be called after any change.
// Exactly one of the two audit buttons is enabled while a document is open, and neither when none
// is.
void TFormHY_DFD::SetState() {
  const bool open = m_doc->isOpen();
  const bool audited = m_doc->audited();
  btSH->setEnabled(open && !audited);
  btQXSH->setEnabled(open && audited);
  for (QWidget* w : std::initializer_list<QWidget*>{DateTimePicker1, Edit_DWBM, btDWBM, Edit_DXJF,
                                                    ComboBox_DXNR, ComboBox_JBR})
    w->setEnabled(open && !audited);
}

// Moves the focus to what is missing for a member or a handler. Any other result except None just
// makes it return false.
bool TFormHY_DFD::CheckZB() {
  const auto missing = m_doc->checkZB(true);
  if (missing == PointsRedemption::Missing::Member) Edit_DWBM->setFocus();
  if (missing == PointsRedemption::Missing::Handler) ComboBox_JBR->setFocus();
  return missing == PointsRedemption::Missing::None;
}

// Edits are collected before the check so that it sees the latest input. ok starts as false, so a
// save that breaks off before giving a result counts as failed, which print relies on.
bool TFormHY_DFD::Save(bool silent) {
  if (!m_doc->isOpen()) return false;
  takeEdits();
  if (!CheckZB()) return false;
  bool ok = false;
  RunReported(this, [&] { ok = m_doc->save(silent); });
  showHeader();
  return ok;
}

// direction 1 audits and 0 takes the audit back. Only auditing needs a complete header, so the
// check is left out for 0.
void TFormHY_DFD::SH(int direction) {
  takeEdits();
  if (direction == 1 && !CheckZB()) return;
  RunReported(this, [&] { m_doc->sh(direction); });
  showHeader();
}

void TFormHY_DFD::typedMember() {
  // Cleared first: a message box from setMember makes the box lose focus, and the editingFinished
  // this causes would otherwise look the same code up again.
  Edit_DWBM->setModified(false);
  if (!m_doc->isOpen()) return;
  PointsRedemption::MemberResult r = PointsRedemption::MemberResult::Found;
  RunReported(this, [&] { r = m_doc->setMember(Edit_DWBM->text(), true); });
  // The box is rewritten from the header before the focus goes back, so after a failed lookup it
  // shows the code the document really holds.
  showHeader();
  if (r != PointsRedemption::MemberResult::Found) Edit_DWBM->setFocus();
}

void TFormHY_DFD::pickMember() {
  // The state is tested here too, because the picker must not change the member of an audited
  // document whichever way this is reached.
  if (!m_doc->isOpen() || m_doc->audited()) return;
  QString code, name;
  if (!ChoosePartner(code, name, QStringLiteral("KH"))) return;
  RunReported(this, [&] { m_doc->setMemberCode(code); });
  showHeader();
}

// The number is cleared only after a confirmed removal. clear() leaves m_idChanged alone, so
// leaving the empty box loads nothing.
void TFormHY_DFD::remove() {
  RunReported(this, [&] {
    if (m_doc->remove(true)) Edit_ID->clear();
  });
  showHeader();
}

void TFormHY_DFD::print() {
  // CheckDocRight returning true stops the print, so its result reads as "refused".
  if (!m_doc->isOpen() || CheckDocRight(QStringLiteral("DFD"), QStringLiteral("Print"))) return;
  // Saving first makes the paper agree with the stored document. It also comes before the test for
  // a print file, so a print without a format still saves.
  if (!Save(true) || m_printFile.isEmpty()) return;
  Report report;
  if (!report.loadFromFile(m_printFile)) return;
  ReportBinding b;
  b.header = &m_doc->header;
  b.title = QStringLiteral("兑现积分单");
  b.amount = 0;
  BindReportValues(report, b);
  if (m_preview) {
    report.showPreview(this);
  } else {
    report.print(QString(), 1);
    ShowBox(this, QStringLiteral("打印完成！"), QStringLiteral("提示："));
  }
}

void TFormHY_DFD::command(int cmd) {
  // Keys reach this method even when the matching widget is disabled, so the state the buttons
  // show has to be tested again here.
  const bool editable = m_doc->isOpen() && !m_doc->audited();
  switch (cmd) {
    case hk::FocusDocNo:
      Edit_ID->setFocus();
      break;
    case hk::PrintFormatSetup:
      ShowPrintFormatSetup(QStringLiteral("DJ"), QStringLiteral("DFD"), this);
      GetPrintFormat();
      break;
    case hk::PriorDocument:
    case hk::NextDocument: {
      QString id;
      RunReported(this, [&] {
        id = PriorNextDoc(
            QStringLiteral("DFD"), Edit_ID->text(),
            cmd == hk::PriorDocument ? QStringLiteral("prior") : QStringLiteral("next"));
      });
      // An empty or unchanged id means there is nowhere to go, and the loaded document is left
      // alone instead of being read again.
      if (!id.isEmpty() && id != Edit_ID->text()) {
        Edit_ID->setText(id);
        m_idChanged = true;
        Edit_IDExit();
      }
      break;
    }
    case hk::FocusDate:
      if (editable) DateTimePicker1->setFocus();
      break;
    case hk::FocusPartner:
      if (editable) Edit_DWBM->setFocus();
      break;
    case hk::FocusHandler:
      if (editable) ComboBox_JBR->setFocus();
      break;
    case hk::FocusMemo:
      if (editable) Memo_BZ->setFocus();
      break;
    case hk::ChoosePartner:
      if (editable) {
        Edit_DWBM->setFocus();
        pickMember();
      }
      break;
    case hk::Audit:
      if (editable && btSH->isEnabled()) SH(1);
      break;
    case hk::Unaudit:
      // editable is false for an audited document, so this case asks the button instead.
      if (btQXSH->isEnabled()) SH(0);
      break;
    default:
      break;
  }
}

void TFormHY_DFD::closeEvent(QCloseEvent* e) {
  // The last edits must be in the header before editing() is asked, or closing could miss them.
  // Only after the question is passed are the data sets closed; ignoring the event keeps the
  // window and its document open.
  takeEdits();
  if (m_doc->editing() && !ConfirmExitUnsaved(this)) {
    e->ignore();
    return;
  }
  m_doc->close();
  m_hotKeys.close();
  m_doc->employees.close();
  e->accept();
}

// Escape reaches a QDialog as reject(). Sending it to close() takes it through closeEvent and the
// question about unsaved changes.
void TFormHY_DFD::reject() { close(); }

}  // namespace jxc
