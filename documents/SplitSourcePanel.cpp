/*
 * Builds the editors for a split's source and carries text both ways between them and the header
 * dataset. A typed goods code, batch or quantity goes to SplitLines; then edited() is emitted,
 * whether the value was taken or refused, and the window answers by calling refresh(), which
 * copies the header back. The modified flag of each editor ties the two directions together:
 * onTyped() clears it before passing the text on, and refresh() leaves an editor alone while it is
 * set.
 */
#include "documents/SplitSourcePanel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/db/DataSet.h"
#include "core/ui/DocFormParts.h"
#include "core/ui/WindowServices.h"
#include "documents/SplitDocument.h"

namespace jxc {

namespace {

constexpr int kStateTag = 9;

QLineEdit* editor(QWidget* parent, const QString& name, int width, bool readOnly) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMinimumWidth(width);
  // A read-only editor also refuses focus, so the Tab key passes from one input to the next
  // without stopping on display fields.
  if (readOnly) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setStyleSheet(QStringLiteral("background: palette(button);"));
  }
  return e;
}

// Text of a typed editor, taken when the user changed it.
template <class Take>
void onTyped(QLineEdit* e, QObject* ctx, Take take) {
  // Qt emits editingFinished on Enter and again when the focus leaves, so the modified flag is
  // what keeps one input from being taken twice.
  QObject::connect(e, &QLineEdit::editingFinished, ctx, [e, take] {
    if (!e->isModified()) return;
    // Cleared before the call, since taking the text can open a message or a chooser that moves
    // the focus and fires this signal again. It also lets the next refresh() replace refused text
    // with the header's value.
    e->setModified(false);
    take(e->text());
  });
}

}  // namespace

SplitSourcePanel::SplitSourcePanel(SplitLines& split, DataSet& header, QWidget* parent)
    : QWidget(parent), m_split(split), m_header(header) {
  setObjectName(QStringLiteral("Panel_Source"));
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  auto label = [&](const QString& t, int row, int col) {
    grid->addWidget(new QLabel(t, this), row, col, Qt::AlignRight);
  };
  // The object names of the goods, batch and quantity editors must stay equal to the SplitControl
  // constants, by which a failed check asks for the focus.
  DBEdit_SPBM = editor(this, QStringLiteral("DBEdit_SPBM"), 110, false);
  btTS = TextToolButton(this, QStringLiteral("btTS"), QStringLiteral("…"));
  DBEdit_SPMC = editor(this, QStringLiteral("DBEdit_SPMC"), 160, true);
  DBEdit_XHGG = editor(this, QStringLiteral("DBEdit_XHGG"), 90, true);
  DBEdit_PH = editor(this, QStringLiteral("DBEdit_PH"), 90, false);
  DBEdit_PH->setMaxLength(10);
  btPH = TextToolButton(this, QStringLiteral("btPH"), QStringLiteral("…"));
  DBEdit_BZQZ = editor(this, QStringLiteral("DBEdit_BZQZ"), 90, true);
  DBEdit_JLDW = editor(this, QStringLiteral("DBEdit_JLDW"), 50, true);
  DBEdit_SL = editor(this, QStringLiteral("DBEdit_SL"), 70, false);
  // Never shown: it only carries the costing method from the header to DBEdit_CBChange().
  DBEdit_CB = editor(this, QStringLiteral("DBEdit_CB"), 10, true);
  DBEdit_CB->setVisible(false);

  label(QStringLiteral("拆零商品："), 0, 0);
  auto* goods = new QHBoxLayout;
  goods->addWidget(DBEdit_SPBM);
  goods->addWidget(btTS);
  goods->addWidget(DBEdit_SPMC, 1);
  grid->addLayout(goods, 0, 1, 1, 3);
  label(QStringLiteral("型号规格："), 0, 4);
  grid->addWidget(DBEdit_XHGG, 0, 5);
  label(QStringLiteral("单    位："), 0, 6);
  grid->addWidget(DBEdit_JLDW, 0, 7);
  label(QStringLiteral("批    号："), 1, 0);
  auto* batch = new QHBoxLayout;
  batch->addWidget(DBEdit_PH);
  batch->addWidget(btPH);
  grid->addLayout(batch, 1, 1);
  label(QStringLiteral("保质期至："), 1, 2);
  grid->addWidget(DBEdit_BZQZ, 1, 3);
  label(QStringLiteral("拆零数量："), 1, 4);
  grid->addWidget(DBEdit_SL, 1, 5);
  grid->addWidget(DBEdit_CB, 1, 7);

  // Only the controls that accept input get the state tag; the display editors stay read-only
  // whatever the document's state.
  for (QWidget* w : std::initializer_list<QWidget*>{DBEdit_SPBM, btTS, DBEdit_PH, btPH, DBEdit_SL})
    SetControlTag(w, kStateTag);

  onTyped(DBEdit_SPBM, this, [this](const QString& t) {
    // Taking a source deletes the lines first, so retyping the present code must not reach
    // takeSource(). An emptied edit is ignored too, and the refresh after edited() puts the old
    // code back.
    if (t.trimmed() != m_header.asString(QStringLiteral("SPBM")) && !t.trimmed().isEmpty())
      m_split.takeSource(t, false);
    emit edited();
  });
  onTyped(DBEdit_PH, this, [this](const QString& t) {
    m_split.setBatchText(t);
    emit edited();
  });
  onTyped(DBEdit_SL, this, [this](const QString& t) {
    m_split.setQuantityText(t);
    emit edited();
  });
  connect(btTS, &QToolButton::clicked, this, &SplitSourcePanel::goodsButton);
  connect(btPH, &QToolButton::clicked, this, &SplitSourcePanel::batchButton);
}

void SplitSourcePanel::refresh() {
  const bool open = m_header.isOpen() && !m_header.isEmpty();
  auto text = [&](const char* f) {
    return open ? m_header.asString(QString::fromLatin1(f)) : QString();
  };
  auto show = [](QLineEdit* e, const QString& t) {
    // Text being typed is kept. Equal text is not set again, because setText() would move the
    // cursor to the end and drop the selection.
    if (!e->isModified() && e->text() != t) e->setText(t);
  };
  show(DBEdit_SPBM, text("SPBM"));
  show(DBEdit_SPMC, text("SPMC"));
  show(DBEdit_XHGG, text("XHGG"));
  show(DBEdit_JLDW, text("JLDW"));
  show(DBEdit_PH, text("PH"));
  show(DBEdit_CB, text("CB"));
  const QDate expiry = open ? m_header.asDateTime(QStringLiteral("BZQZ")).date() : QDate();
  show(DBEdit_BZQZ, expiry.isValid() ? expiry.toString(QStringLiteral("yyyy-MM-dd")) : QString());
  // A quantity not yet entered shows as blank rather than 0.
  show(DBEdit_SL, open && !m_header.isNull(QStringLiteral("SL"))
                      ? m_header.displayText(QStringLiteral("SL"))
                      : QString());
  // No signal is connected to the hidden editor, so this is called by hand, and only after the new
  // method was shown in it above.
  DBEdit_CBChange();
}

void SplitSourcePanel::DBEdit_CBChange() {
  const bool batches = DBEdit_CB->text() == QLatin1String("A");
  DBEdit_PH->setReadOnly(!batches);
  DBEdit_PH->setFocusPolicy(batches ? Qt::StrongFocus : Qt::NoFocus);
  DBEdit_PH->setStyleSheet(batches ? QString() : QStringLiteral("background: palette(button);"));
}

}  // namespace jxc
