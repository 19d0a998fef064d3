/*
 * Turns the stock document frame into the split window: the source goods are edited in a header
 * panel, and the lines below come from the split definition. The constructor swaps the code box
 * for the panel and rewires the buttons and the double click before finishSetup(). Panel, hot keys
 * and grid work on the same document, and refreshSource() brings the panel and the definition
 * button back in line after each change.
 */
#include "stock/KC_CLDForm.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <memory>

#include "core/app/DMForm.h"
#include "core/app/Pickers.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/HotKeys.h"
#include "documents/SplitSourcePanel.h"
#include "master/SPSplitForm.h"

namespace jxc {

namespace {

// The row layout holding W among the window's layouts (the toolbar's, the code box's).
QBoxLayout* rowOf(QLayout* root, QWidget* w) {
  // Searches depth first, testing each sub-layout before going into it. The root itself is not
  // tested, so a widget placed directly in the root gives nullptr, as does one that is not found.
  // Items that are plain widgets or spacers have no layout and are skipped.
  if (!root) return nullptr;
  for (int i = 0; i < root->count(); ++i) {
    QLayout* sub = root->itemAt(i)->layout();
    if (!sub) continue;
    if (auto* box = qobject_cast<QBoxLayout*>(sub); box && box->indexOf(w) >= 0) return box;
    if (QBoxLayout* found = rowOf(sub, w)) return found;
  }
  return nullptr;
}

}  // namespace

TFormKC_CLD::TFormKC_CLD(QWidget* parent)
    : StockDocForm(std::make_unique<SplitStockDocument>(DM().MainConnection), parent) {
  setObjectName(QStringLiteral("FormKC_CLD"));
  SplitStockDocument& d = split();

  // The source editors take the code box's place; the partner button goes (the goods
  // button of the panel carries its name).
  Panel_Source = new SplitSourcePanel(d.split(), d.header, this);
  ownRow()->addWidget(Panel_Source);
  if (QBoxLayout* row = rowOf(layout(), Edit_Codebar)) {
    // The captions in the code box's row are hidden with it. Items that are not labels, spacers
    // included, fail the cast and stay as they are.
    for (int i = 0; i < row->count(); ++i)
      if (auto* l = qobject_cast<QLabel*>(row->itemAt(i)->widget())) l->setVisible(false);
  }
  Edit_Codebar->setVisible(false);
  // The frame's button gives up its name and its connections to this window before the pointer
  // moves to the panel's button. From here on, code that uses btTS reaches the panel's button.
  btTS->setObjectName(QStringLiteral("btTS_DW"));
  btTS->disconnect(this);
  btTS = Panel_Source->btTS;
  connect(Panel_Source, &SplitSourcePanel::goodsButton, this,
          [this] { runCommand(hk::ChooseGoods); });
  connect(Panel_Source, &SplitSourcePanel::batchButton, this,
          [this] { runCommand(hk::ChooseBatch); });
  connect(Panel_Source, &SplitSourcePanel::edited, this, [this] {
    refreshHeader();
    refreshSource();
  });

  tbCL = TextToolButton(this, QStringLiteral("tbCL"), QStringLiteral("定义[&C]"));
  if (QBoxLayout* bar = rowOf(layout(), tbHotKey))
    bar->insertWidget(bar->indexOf(tbHotKey) + 1, tbCL);
  connect(tbCL, &QToolButton::clicked, this, &TFormKC_CLD::tbCLClick);

  // The lines are only moved through.
  navigator[4]->setVisible(false);
  navigator[5]->setVisible(false);
  // A double click shows the line's goods (hot key 404 the source's).
  disconnect(DBGridEh1->view(), &QTableView::doubleClicked, this, nullptr);
  connect(DBGridEh1->view(), &QTableView::doubleClicked, this, [this] {
    Document& doc = *m_doc;
    if (doc.isOpen() && doc.lines.isOpen() && !doc.lines.isEmpty())
      ShowGoodsPicture(doc.lines.asString(QStringLiteral("SPBM")),
                       doc.header.asString(QStringLiteral("CKBM")));
  });
  DBGridEh1->setEllipsisHandler({});

  connect(&d, &Document::stateChanged, this, &TFormKC_CLD::refreshSource);
  connect(&d, &Document::totalsChanged, this, &TFormKC_CLD::refreshSource);
  finishSetup();
  // Fills the panel once by hand, so its first display does not depend on a signal.
  refreshSource();
}

QList<GridColumn> TFormKC_CLD::gridColumns() const {
  QList<GridColumn> cols = StockDocForm::gridColumns();
  for (GridColumn& c : cols) {
    // Only batch, price and amount can be typed. The other columns are set read-only whatever the
    // frame chose for them.
    const bool editable = c.field == QLatin1String("PH") || c.field == QLatin1String("DJ") ||
                          c.field == QLatin1String("JE");
    c.readOnly = !editable;
    c.titleColor = editable ? kEditableTitleColor : QColor();
    if (c.field == QLatin1String("SPBM")) c.editor = ColumnEditor::Auto;
  }
  return cols;
}

bool TFormKC_CLD::acceptsCommand(int command) const {
  switch (command) {
    case hk::FocusDocNo:
    case hk::PrintFormatSetup:
    case hk::PriorDocument:
    case hk::NextDocument:
    case hk::GoodsPicture:
    case hk::SearchGoods:
    case hk::FocusDate:
    case hk::FocusWarehouse:
    case hk::FocusHandler:
    case hk::FocusSourceGoods:
    case hk::FocusSourceBatch:
    case hk::FocusSourceQty:
    case hk::FocusMemo:
    case hk::ChooseGoods:
    case hk::ChooseBatch:
    case hk::Audit:
    case hk::Unaudit:
      return true;
    default:
      return false;
  }
}

// Works in two steps. The first switch shows the picture at once and passes commands that do not
// concern the source to the frame; the five source commands go on to the second switch, which
// needs an editable document.
void TFormKC_CLD::runCommand(int command) {
  // There is no line-delete command; its usual chord Ctrl+Delete stays the grid's own key.
  if (command == hk::DeleteLine) {
    // Handled ahead of acceptsCommand(), which does not list this command and would drop it. The
    // focus test keeps the chord from deleting a line while the user is typing in another box.
    if (DBGridEh1->view()->hasFocus()) deleteLine();
    return;
  }
  if (!acceptsCommand(command)) return;
  Document& d = *m_doc;
  SplitSourcePanel& p = *Panel_Source;
  switch (command) {
    case hk::GoodsPicture:
      if (d.isOpen())
        ShowGoodsPicture(d.header.asString(QStringLiteral("SPBM")),
                         d.header.asString(QStringLiteral("CKBM")));
      return;
    case hk::FocusSourceGoods:
    case hk::FocusSourceBatch:
    case hk::FocusSourceQty:
    case hk::ChooseGoods:
    case hk::ChooseBatch:
      break;
    default:
      StockDocForm::runCommand(command);
      return;
  }
  // Stands after the first switch so that the picture and the frame's commands are also reached
  // when the document cannot be edited.
  if (!d.editable()) return;
  switch (command) {
    case hk::FocusSourceGoods:
      p.DBEdit_SPBM->setFocus();
      break;
    case hk::FocusSourceBatch:
      p.DBEdit_PH->setFocus();
      break;
    case hk::FocusSourceQty:
      p.DBEdit_SL->setFocus();
      break;
    case hk::ChooseGoods:
      p.DBEdit_SPBM->setFocus();
      d.chooseGoods();
      break;
    case hk::ChooseBatch:
      p.DBEdit_PH->setFocus();
      d.chooseBatch();
      break;
    default:
      break;
  }
  // A picker may have changed the source goods or batch, so the header and the panel are both read
  // again.
  refreshHeader();
  refreshSource();
}

void TFormKC_CLD::tbCLClick() {
  Document& d = *m_doc;
  const QString goods = d.isOpen() ? d.header.asString(QStringLiteral("SPBM")) : QString();
  if (goods.isEmpty()) return;
  // The pointer deletes the dialog when this method ends, instead of leaving it to its parent
  // window.
  std::unique_ptr<TFormSPSplit> dlg(TFormSPSplit::CreateForGoods(this, goods));
  dlg->exec();
}

QVariant TFormKC_CLD::ownReportValue(const QString& name) const {
  // The name matches in either case, so "sp" works like "SP". The cast is needed because split()
  // is not const. Other names give an invalid QVariant.
  if (name.compare(QLatin1String("SP"), Qt::CaseInsensitive) == 0)
    return const_cast<TFormKC_CLD*>(this)->split().split().printText();
  return QVariant();
}

bool TFormKC_CLD::eventFilter(QObject* o, QEvent* e) {
  // The grid's own Ctrl+Delete removes a line, after its question.
  if (o == DBGridEh1->view() && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    // Further modifiers do not matter: Ctrl+Shift+Delete counts too. Returning true keeps the key
    // from the grid, which could otherwise act on it as well.
    if (k->key() == Qt::Key_Delete && (k->modifiers() & Qt::ControlModifier)) {
      deleteLine();
      return true;
    }
  }
  return StockDocForm::eventFilter(o, e);
}

void TFormKC_CLD::deleteLine() {
  split().split().deleteLine();
  refreshHeader();
  refreshSource();
}

void TFormKC_CLD::refreshSource() {
  if (!Panel_Source) return;
  Panel_Source->refresh();
  Document& d = *m_doc;
  // The same condition as in tbCLClick(): without source goods there is no definition to open.
  tbCL->setEnabled(d.isOpen() && !d.header.asString(QStringLiteral("SPBM")).isEmpty());
}

}  // namespace jxc
