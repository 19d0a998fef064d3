/*
 * Extends the adjusting document window with a panel for the assembled product, whose values live
 * in the document's header while the grid shows the lines. An edit goes from its box to an
 * AssemblyDocument setter, and refreshProduct then copies the header back into the boxes. The
 * document's totals and state signals trigger the same refresh, so the panel also follows changes
 * made elsewhere. The flag m_filling keeps refresh and edit handlers from running into each other.
 * Hot keys focus the product editors or show the product's picture.
 */
#include "stock/KC_ZZDForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "core/app/DMForm.h"
#include "core/app/Pickers.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"
#include "core/text/DateText.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "master/SPAssembleForm.h"

namespace jxc {

namespace {

// Marks the editors created with follows set. Price and amount are created without it and are made
// read-only separately.
constexpr int kStateTag = 9;

QLineEdit* editor(QWidget* parent, const QString& name, int width, bool follows = true) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaximumWidth(width);
  if (follows) SetControlTag(e, kStateTag);
  return e;
}

// A read-only box also drops out of the tab order and takes the button colour. Passing false
// undoes all three settings, the empty style sheet bringing back the normal look.
void setReadOnlyLook(QLineEdit* e, bool readOnly) {
  e->setReadOnly(readOnly);
  e->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
  e->setStyleSheet(readOnly ? QStringLiteral("background: palette(button);") : QString());
}

}  // namespace

TFormKC_ZZD::TFormKC_ZZD(QWidget* parent)
    : AdjustingDocForm(std::make_unique<AssemblyDocument>(DM().MainConnection), parent) {
  setObjectName(QStringLiteral("FormKC_ZZD"));
  buildProductPanel();
  // The document's totals are the product's cost in its own editors.
  lbZJE->hide();
  for (QLabel* l : findChildren<QLabel*>())
    if (l->text() == QStringLiteral("总 合 计：")) l->hide();
  // A double click shows the line's goods; hot key 404 the product's.
  disconnect(DBGridEh1->view(), &QTableView::doubleClicked, this, nullptr);
  // Connected after the earlier double-click connections to this window were removed; otherwise
  // both handlers would answer one double click.
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, &TFormKC_ZZD::DBGridEh1DblClick);
  AssemblyDocument* d = &assembly();
  // Both signals are connected before finishSetup, so changes it causes reach the panel. The
  // direct call after it fills the panel even when no signal was sent.
  connect(d, &Document::totalsChanged, this, &TFormKC_ZZD::refreshProduct);
  connect(d, &Document::stateChanged, this, &TFormKC_ZZD::refreshProduct);
  finishSetup();
  refreshProduct();
}

// Builds the panel in two grid rows, moves the frame's goods button into it, and connects the
// editors. It needs the base class's layout and btTS to exist already, so it runs from the
// constructor body.
void TFormKC_ZZD::buildProductPanel() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("Panel_Product"));
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  auto label = [&](const QString& t, int row, int col) {
    auto* l = new QLabel(t, panel);
    grid->addWidget(l, row, col, Qt::AlignRight);
    return l;
  };
  auto value = [&](const QString& name, int width) {
    QLabel* l = ValueLabel(panel, name, width);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };

  label(QStringLiteral("组装商品："), 0, 0);
  auto* goods = new QHBoxLayout;
  DBEdit_BM = editor(panel, QStringLiteral("DBEdit_BM"), 130);
  goods->addWidget(DBEdit_BM);
  // The frame's goods button (hidden without a partner) picks the product here.
  btTS->disconnect(this);
  goods->addWidget(btTS);
  btTS->setVisible(true);
  btTS->setToolTip(QStringLiteral("选择组装商品"));
  lbSPMC = value(QStringLiteral("lbSPMC"), 180);
  goods->addWidget(lbSPMC, 1);
  grid->addLayout(goods, 0, 1, 1, 3);
  label(QStringLiteral("型号规格："), 0, 4);
  lbXHGG = value(QStringLiteral("lbXHGG"), 110);
  grid->addWidget(lbXHGG, 0, 5);
  label(QStringLiteral("单    位："), 0, 6);
  lbJLDW = value(QStringLiteral("lbJLDW"), 50);
  grid->addWidget(lbJLDW, 0, 7);

  label(QStringLiteral("批    号："), 1, 0);
  DBEdit_PH = editor(panel, QStringLiteral("DBEdit_PH"), 130);
  DBEdit_PH->setMaxLength(10);
  grid->addWidget(DBEdit_PH, 1, 1);
  label(QStringLiteral("保质期至："), 1, 2);
  DBEdit_BZQZ = editor(panel, QStringLiteral("DBEdit_BZQZ"), 100);
  DBEdit_BZQZ->setPlaceholderText(QStringLiteral("yyyy-mm-dd"));
  grid->addWidget(DBEdit_BZQZ, 1, 3);
  label(QStringLiteral("组装数量："), 1, 4);
  DBEdit_SL = editor(panel, QStringLiteral("DBEdit_SL"), 90);
  grid->addWidget(DBEdit_SL, 1, 5);
  label(QStringLiteral("组装费用："), 1, 6);
  DBEdit_FY = editor(panel, QStringLiteral("DBEdit_FY"), 90);
  grid->addWidget(DBEdit_FY, 1, 7);
  Label_DJ = label(QStringLiteral("组装单价："), 1, 8);
  Label_DJ->setObjectName(QStringLiteral("Label_DJ"));
  DBEdit_DJ = editor(panel, QStringLiteral("DBEdit_DJ"), 90, false);
  grid->addWidget(DBEdit_DJ, 1, 9);
  Label_JE = label(QStringLiteral("组装金额："), 1, 10);
  Label_JE->setObjectName(QStringLiteral("Label_JE"));
  DBEdit_JE = editor(panel, QStringLiteral("DBEdit_JE"), 100, false);
  grid->addWidget(DBEdit_JE, 1, 11);
  grid->setColumnStretch(12, 1);
  // Price and amount are results shown for information, so they stay read-only whatever the
  // document's state.
  for (QLineEdit* e : {DBEdit_DJ, DBEdit_JE}) setReadOnlyLook(e, true);
  // The product's cost is hidden with the other costs.
  if (Pub_HideCost)
    for (QWidget* w : std::initializer_list<QWidget*>{Label_DJ, DBEdit_DJ, Label_JE, DBEdit_JE})
      w->setVisible(false);
  // The positions rely on the frame's layout: item 0 is expected to be the toolbar row. If that
  // does not match, tbZZ stays null, which is why later uses test it.
  if (auto* root = qobject_cast<QVBoxLayout*>(layout())) {
    root->insertWidget(3, panel);
    if (auto* bar = qobject_cast<QHBoxLayout*>(root->itemAt(0)->layout())) {
      tbZZ = TextToolButton(this, QStringLiteral("tbZZ"), QStringLiteral("定义[&C]"));
      tbZZ->setToolTip(QStringLiteral("组装商品的组装定义"));
      // Inserts before the last item of the bar: with 8 items the index is 7, and the old last
      // item moves to 8.
      bar->insertWidget(bar->count() - 1, tbZZ);
    }
  }
  // The goods button is left out of this chain, so Tab runs from the product code to batch,
  // expiry, quantity and fee.
  setTabOrder(DBEdit_BM, DBEdit_PH);
  setTabOrder(DBEdit_PH, DBEdit_BZQZ);
  setTabOrder(DBEdit_BZQZ, DBEdit_SL);
  setTabOrder(DBEdit_SL, DBEdit_FY);

  connect(btTS, &QToolButton::clicked, this, &TFormKC_ZZD::btTSClick);
  if (tbZZ) connect(tbZZ, &QToolButton::clicked, this, &TFormKC_ZZD::tbZZClick);
  // The product has its own handler instead of edited, because an empty or unchanged code must not
  // reach the document. If the product is "A01" and the user types " A01 ", trimming makes them
  // equal, setProductText is skipped, and the refresh restores the plain code.
  connect(DBEdit_BM, &QLineEdit::editingFinished, this, [this] {
    if (m_filling || !DBEdit_BM->isModified()) return;
    DBEdit_BM->setModified(false);
    const QString t = DBEdit_BM->text().trimmed();
    if (!t.isEmpty() && t != assembly().product()) assembly().setProductText(t);
    refreshProduct();
  });
  connect(DBEdit_PH, &QLineEdit::editingFinished, this,
          [this] { edited(DBEdit_PH, &AssemblyDocument::setProductBatchText); });
  connect(DBEdit_BZQZ, &QLineEdit::editingFinished, this,
          [this] { edited(DBEdit_BZQZ, &AssemblyDocument::setProductExpiryText); });
  connect(DBEdit_SL, &QLineEdit::editingFinished, this,
          [this] { edited(DBEdit_SL, &AssemblyDocument::setProductQuantityText); });
  connect(DBEdit_FY, &QLineEdit::editingFinished, this,
          [this] { edited(DBEdit_FY, &AssemblyDocument::setFeeText); });
}

// Shared handler of the batch, expiry, quantity and fee boxes; the setter arrives as a member
// pointer. Its bool result is not used, because the refresh afterwards shows whatever the header
// now holds, also when the text was not taken.
void TFormKC_ZZD::edited(QLineEdit* box, bool (AssemblyDocument::*set)(const QString&)) {
  if (m_filling || !box->isModified()) return;
  // Must come before the refresh, which leaves modified boxes alone. It also stops a second
  // editingFinished, such as Enter followed by a focus loss, from setting the value twice.
  box->setModified(false);
  (assembly().*set)(box->text());
  refreshProduct();
}

// Copies the product from header to panel. Calls that arrive while a refresh is running return at
// once, and the guard resets the flag on leaving.
void TFormKC_ZZD::refreshProduct() {
  if (m_filling) return;
  FlagGuard fillingGuard(m_filling, true);
  AssemblyDocument& d = assembly();
  const bool open = d.isOpen();
  // A closed document or a header without the field gives an empty text, so the panel is blanked
  // instead of reading a missing field.
  auto text = [&](const char* f) {
    const QString field = QString::fromLatin1(f);
    return open && d.header.fieldIndex(field) >= 0 ? d.header.displayText(field) : QString();
  };
  // Text the user is still typing is kept when a signal triggers a refresh. Equal text is not set
  // again, since setText would move the cursor to the end.
  auto put = [](QLineEdit* e, const QString& t) {
    if (!e->isModified() && e->text() != t) e->setText(t);
  };
  put(DBEdit_BM, text("SPBM"));
  lbSPMC->setText(text("SPMC"));
  lbXHGG->setText(text("XHGG"));
  lbJLDW->setText(text("JLDW"));
  put(DBEdit_PH, text("PH"));
  // A null date stays an empty box.
  QString expiry;
  if (open && !d.header.isNull(QStringLiteral("BZQZ")))
    expiry = DateToText(d.header.asDateTime(QStringLiteral("BZQZ")).date());
  put(DBEdit_BZQZ, expiry);
  put(DBEdit_SL, text("SL"));
  put(DBEdit_FY, text("FY"));
  put(DBEdit_DJ, text("DJ"));
  put(DBEdit_JE, text("JE"));
  // The batch is typed only for batch goods, the expiry only for goods with a shelf life.
  const bool editable = d.editable();
  // Editability is tested first, so the product's fields are not looked at otherwise. Batch opens
  // when CB is "A"; expiry opens when BZQX is above 0, so 12 allows typing and 0 locks the box.
  setReadOnlyLook(DBEdit_PH,
                  !editable || d.header.asString(QStringLiteral("CB")) != QLatin1String("A"));
  setReadOnlyLook(DBEdit_BZQZ, !editable || d.header.asInteger(QStringLiteral("BZQX")) <= 0);
  if (tbZZ) tbZZ->setEnabled(open && d.hasProduct());
}

QList<GridColumn> TFormKC_ZZD::gridColumns() const {
  QList<GridColumn> cols = AdjustingDocForm::gridColumns();
  // The footer sums the line amounts only.
  for (GridColumn& c : cols)
    if (c.field == QLatin1String("SL")) c.footer = FooterValue::None;
  return cols;
}

// Commands admitted here are handed to runCommand, so the four focus cases must appear in both
// methods.
bool TFormKC_ZZD::acceptsCommand(int command) const {
  // The loss window's commands and the product's editors; lines are removed through the
  // navigator only.
  switch (command) {
    case hk::FocusProduct:
    case hk::FocusProductBatch:
    case hk::FocusProductQty:
    case hk::FocusAssemblyFee:
      return true;
    case hk::DeleteLine:
      return false;
    default:
      return AdjustingDocForm::acceptsCommand(command);
  }
}

// The focus commands just choose a box, and the shared last line moves the focus. All other paths
// return earlier, so box is not null there.
void TFormKC_ZZD::runCommand(int command) {
  // The product's picture and editors; every other command as on the frame.
  AssemblyDocument& d = assembly();
  QLineEdit* box = nullptr;
  switch (command) {
    case hk::GoodsPicture:
      // Uses the product from the header, whereas a double click in the grid uses the line's
      // goods; both take the warehouse from the header.
      if (d.isOpen()) ShowGoodsPicture(d.product(), d.header.asString(QStringLiteral("CKBM")));
      return;
    case hk::FocusProduct:
      box = DBEdit_BM;
      break;
    case hk::FocusProductBatch:
      box = DBEdit_PH;
      break;
    case hk::FocusProductQty:
      box = DBEdit_SL;
      break;
    case hk::FocusAssemblyFee:
      box = DBEdit_FY;
      break;
    default:
      AdjustingDocForm::runCommand(command);
      return;
  }
  // With a document that cannot be edited the key has no effect.
  if (d.editable()) box->setFocus();
}

// Supplies the value named SP, in either letter case. An invalid QVariant for other names signals
// that this window has no value of its own for them.
QVariant TFormKC_ZZD::ownReportValue(const QString& name) const {
  if (name.compare(QLatin1String("SP"), Qt::CaseInsensitive) != 0) return {};
  return assembly().productReportText();
}

// Ignored unless the document is editable. The panel is refreshed after the choice whether or not
// a product was picked.
void TFormKC_ZZD::btTSClick() {
  AssemblyDocument& d = assembly();
  if (!d.editable()) return;
  d.chooseProduct();
  refreshProduct();
}

// The definition belongs to a product, so one must be set. The dialog is modal and is deleted when
// the method ends.
void TFormKC_ZZD::tbZZClick() {
  AssemblyDocument& d = assembly();
  if (!d.isOpen() || !d.hasProduct()) return;
  // The lines stay as they are until the quantity changes again.
  std::unique_ptr<TFormSPAssemble> dlg(TFormSPAssemble::CreateForGoods(this, d.product()));
  dlg->exec();
}

// Checks the document, then the line set, then that a line exists, because the goods code is read
// from the current line.
void TFormKC_ZZD::DBGridEh1DblClick() {
  Document& d = *m_doc;
  if (d.isOpen() && d.lines.isOpen() && !d.lines.isEmpty())
    ShowGoodsPicture(d.lines.asString(QStringLiteral("SPBM")),
                     d.header.asString(QStringLiteral("CKBM")));
}

}  // namespace jxc
