/*
 * Builds the goods search dialog and passes what the user types to the GoodsSearch in m_logic,
 * which holds the code, the name and the mode; showState copies that state back into the widgets.
 * Typing a code sets m_edited. Leaving the field, pressing Enter in it or starting a search then
 * runs leaveCode, which looks the text up once and clears the mark. m_showing keeps a message box
 * of that lookup from starting another one through the focus it takes. A search needs the finished
 * lookup, so btSearchClick calls leaveCode first.
 */
#include "master/SearchSPForm.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/base/FlagGuard.h"
#include "core/ui/HotKeys.h"
#include "master/PickerParts.h"

namespace jxc {

TFormSearchSP* TFormSearchSP::CreateForLines(QWidget* owner, DataSet& lines, int mode) {
  return new TFormSearchSP(owner, lines, mode);
}

TFormSearchSP::TFormSearchSP(QWidget* owner, DataSet& lines, int mode)
    : QDialog(owner), m_logic(std::make_unique<GoodsSearch>(lines, mode, this)) {
  setObjectName(QStringLiteral("FormSearchSP"));
  setWindowTitle(QStringLiteral("搜索商品"));

  auto* grid = new QGridLayout;
  Label_SPBM = new QLabel(QStringLiteral("商品名称(F1)："), this);
  Label_SPBM->setObjectName(QStringLiteral("Label_SPBM"));
  Edit_SPBM = new QLineEdit(this);
  Edit_SPBM->setObjectName(QStringLiteral("Edit_SPBM"));
  btChooseSP = new QToolButton(this);
  btChooseSP->setObjectName(QStringLiteral("btChooseSP"));
  btChooseSP->setText(QStringLiteral("..."));
  btChooseSP->setFocusPolicy(Qt::NoFocus);
  Edit_SPMC = new QLineEdit(this);
  Edit_SPMC->setObjectName(QStringLiteral("Edit_SPMC"));
  Edit_SPMC->setReadOnly(true);
  Edit_SPMC->setFocusPolicy(Qt::NoFocus);
  Label_SPSL = new QLabel(QStringLiteral("实盘数量(F2)："), this);
  Label_SPSL->setObjectName(QStringLiteral("Label_SPSL"));
  Edit_SPSL = new QLineEdit(this);
  Edit_SPSL->setObjectName(QStringLiteral("Edit_SPSL"));
  auto* code = new QHBoxLayout;
  code->addWidget(Edit_SPBM, 1);
  code->addWidget(btChooseSP);
  grid->addWidget(Label_SPBM, 0, 0);
  grid->addLayout(code, 0, 1);
  grid->addWidget(Edit_SPMC, 1, 1);
  grid->addWidget(Label_SPSL, 2, 0);
  grid->addWidget(Edit_SPSL, 2, 1);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  btSearch = new QPushButton(QStringLiteral("从开始处搜索[&S]"), this);
  btSearch->setObjectName(QStringLiteral("btSearch"));
  // With auto-default on, Enter in a line edit would press this button; Enter is handled in onKey
  // instead.
  btSearch->setAutoDefault(false);
  btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
  btExit->setObjectName(QStringLiteral("btExit"));
  btExit->setAutoDefault(false);
  buttons->addWidget(btSearch);
  buttons->addWidget(btExit);

  auto* lay = new QVBoxLayout(this);
  lay->addLayout(grid);
  lay->addLayout(buttons);
  resize(420, 150);
  CentreOnMainWindow(this);

  const bool counting = mode == 1;
  Label_SPSL->setVisible(counting);
  Edit_SPSL->setVisible(counting);

  connect(btSearch, &QPushButton::clicked, this, &TFormSearchSP::btSearchClick);
  connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
  // textEdited fires for typing but not for setText, so the refresh in showState does not come
  // back here as an edit.
  connect(Edit_SPBM, &QLineEdit::textEdited, this, [this](const QString& text) {
    m_logic->codeEdited(text);
    m_edited = true;
    showState();
  });
  connect(btChooseSP, &QToolButton::clicked, this, [this] {
    RunReported(this, [this] { m_logic->chooseInPicker(); });
    // The mark is cleared however the picker ends, so leaving the field afterwards starts no
    // lookup until the user types again.
    m_edited = false;
    showState();
  });
  connect(Edit_SPSL, &QLineEdit::textEdited, this,
          [this](const QString& text) { RunReported(this, [&] { m_logic->setCount(text); }); });
  Edit_SPBM->installEventFilter(this);
  m_keys = new PickerKeyFilter(this, [this](QWidget* w, QKeyEvent* k) { return onKey(w, k); });
  showState();
}

TFormSearchSP::~TFormSearchSP() = default;

bool TFormSearchSP::eventFilter(QObject* o, QEvent* e) {
  if (o == Edit_SPBM && e->type() == QEvent::FocusOut && !m_showing) leaveCode();
  return QDialog::eventFilter(o, e);
}

void TFormSearchSP::leaveCode() {
  if (!m_edited || Edit_SPBM->text().isEmpty()) return;
  // Cleared before the lookup, so that btSearchClick or a later loss of focus does not repeat it
  // for the same text, even after a failure.
  m_edited = false;
  GoodsSearch::Lookup r = GoodsSearch::Lookup::Empty;
  FlagGuard showingGuard(m_showing, true);  // message boxes take the focus away again
  RunReported(this, [&] { r = m_logic->lookUp(Edit_SPBM->text(), true); });
  showingGuard.restore();
  // A cancelled lookup keeps the typed text as the code; showState would otherwise overwrite the
  // field if m_logic held something else.
  if (r == GoodsSearch::Lookup::Cancelled) m_logic->code = Edit_SPBM->text();
  showState();
  if (r == GoodsSearch::Lookup::NotFound) Edit_SPBM->setFocus();
}

void TFormSearchSP::btSearchClick() {
  leaveCode();
  GoodsSearch::Result r = GoodsSearch::Result::NoCode;
  RunReported(this, [&] { r = m_logic->search(); });
  showState();
  // With a code still present the focus stays where it is, so the search can be repeated at once.
  if (r != GoodsSearch::Result::Hit && m_logic->code.isEmpty()) Edit_SPBM->setFocus();
}

void TFormSearchSP::showState() {
  // setText moves the cursor to the end, so it is skipped when nothing differs; otherwise typing
  // in the middle of a code would throw the cursor out of place after each character.
  if (Edit_SPBM->text() != m_logic->code) Edit_SPBM->setText(m_logic->code);
  Edit_SPMC->setText(m_logic->name);
  btSearch->setText(m_logic->searchCaption());
  if (m_logic->mode != 1) return;
  DataSet& l = m_logic->lines;
  // The count can be typed only while it belongs to a current line of the open data set; in any
  // other state the field is disabled and blank.
  const bool bound = m_logic->countBound && l.isOpen() && l.currentRow() >= 0;
  Edit_SPSL->setEnabled(bound);
  Edit_SPSL->setText(bound ? l.displayText(QStringLiteral("SPSL")) : QString());
}

bool TFormSearchSP::onKey(QWidget* w, QKeyEvent* k) {
  switch (k->key()) {
    case Qt::Key_F1:
      Edit_SPBM->setFocus();
      return true;
    case Qt::Key_F2:
      // Outside mode 1 the field is hidden and F2 is swallowed without effect.
      if (Edit_SPSL->isVisible()) Edit_SPSL->setFocus();
      return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (auto* b = qobject_cast<QPushButton*>(w)) {
        b->click();  // Enter on a focused button presses it
        return true;
      }
      if (w == Edit_SPBM) leaveCode();  // also where the window has no focus to lose
      FocusNextControl(this, w);
      return true;
    default:
      return false;
  }
}

}  // namespace jxc
