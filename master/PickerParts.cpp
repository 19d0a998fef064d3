/*
 * Supplies what the paged lists and picker windows share: choosing how a page is read, asking for
 * pages, moving a dataset's cursor from buttons and keys, and laying out and centring small
 * dialogs. The paging footer loads nothing itself: it emits the page or page size wanted,
 * WireListFilterAndPaging hands that to the window's reload callback, and the state passed to show
 * is what the next button press is computed from. Dataset actions started from the navigator bar
 * go through RunReported, so a failure ends in a message box. The ini helpers keep one page size
 * per form name.
 */
#include "master/PickerParts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DataSet.h"
#include "core/settings/IniFile.h"
#include "core/ui/DataGrid.h"
#include "core/ui/DialogParts.h"
#include "core/ui/HotKeys.h"
#include "core/ui/WindowServices.h"
#include "master/PagedQuery.h"

namespace jxc {

// A seek returned as constructed stands for the plain scan. That covers no paging, page 1 and any
// jump for which no usable key or count is at hand.
PageSeek SeekForPage(const PageState& now, const QString& first, const QString& last, int target) {
  PageSeek seek;
  if (now.pageSize <= 0 || target <= 1) return seek;
  // Tested before the tail case, so going from page 4 to a last page 5 continues after the last
  // key and does not depend on the record count.
  if (target == now.page + 1 && !last.isEmpty()) {
    seek.kind = PageSeek::After;
    seek.key = last;
  } else if (target == now.pageCount && now.recordCount > 0) {
    // The last page holds what the full pages before it leave over: 95 records at 20 a page make 5
    // pages, so 95 - 4 * 20 = 15 rows. With exactly 100 records the result is a full 20.
    seek.kind = PageSeek::Tail;
    seek.rows = now.recordCount - (now.pageCount - 1) * now.pageSize;
    // Count and page count may disagree: 80 records with a page count of 5 would leave 0 rows, so
    // the page is scanned for instead.
    if (seek.rows <= 0) seek.kind = PageSeek::Scan;
  } else if (target == now.page - 1 && !first.isEmpty()) {
    seek.kind = PageSeek::Before;
    seek.key = first;
  }
  return seek;
}

// Compares every row and does not take the top and bottom ones, so the result holds whatever order
// the rows are shown in. A closed query or an unknown field leaves both keys empty, which makes
// SeekForPage avoid the After and Before seeks.
void PageKeyRange(const DataSet& query, const QString& key, QString& first, QString& last) {
  first.clear();
  last.clear();
  const int k = query.isOpen() ? query.fieldIndex(key) : -1;
  if (k < 0) return;
  for (int row = 0; row < query.recordCount(); ++row) {
    const QString v = query.valueAt(row, k).toString();
    // An empty string in first or last means that no key has been seen yet, so an empty key must
    // not enter the comparison.
    if (v.isEmpty()) continue;
    // The database compares the codes without regard to case.
    if (first.isEmpty() || QString::compare(v, first, Qt::CaseInsensitive) < 0) first = v;
    if (last.isEmpty() || QString::compare(v, last, Qt::CaseInsensitive) > 0) last = v;
  }
}

int ReadPageSize(const QString& formName) {
  if (!Pub_DefaultIni) return 0;
  // A negative setting becomes 0, the value for no paging.
  return qMax(0, Pub_DefaultIni->ReadInteger(formName, QStringLiteral("PageSize"), 0));
}

void WritePageSize(const QString& formName, int pageSize) {
  if (Pub_DefaultIni) Pub_DefaultIni->WriteInteger(formName, QStringLiteral("PageSize"), pageSize);
}

TPagingFooter::TPagingFooter(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Panel_Page"));
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(4, 2, 4, 2);
  Edit_PageSize = new QLineEdit(this);
  Edit_PageSize->setObjectName(QStringLiteral("Edit_PageSize"));
  Edit_PageSize->setToolTip(QStringLiteral("值为[0]时不分页"));
  Edit_PageSize->setMaximumWidth(60);
  auto button = [this](const char* name, const char* text) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog an auto-default button could be pressed by Enter typed in another control, such
    // as the page-size box.
    b->setAutoDefault(false);
    // Reached by Tab only, so a mouse click leaves the focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
  };
  btFirstPage = button("btFirstPage", "首页");
  btPriorPage = button("btPriorPage", "上页");
  btNextPage = button("btNextPage", "下页");
  btLastPage = button("btLastPage", "末页");
  Label_Page = new QLabel(QStringLiteral("第?页 共?页 记录总数：?"), this);
  Label_Page->setObjectName(QStringLiteral("Label_Page"));
  lay->addWidget(new QLabel(QStringLiteral("每页显示行数："), this));
  lay->addWidget(Edit_PageSize);
  for (QPushButton* b : {btFirstPage, btPriorPage, btNextPage, btLastPage}) lay->addWidget(b);
  lay->addWidget(Label_Page);
  lay->addStretch();
  connect(btFirstPage, &QPushButton::clicked, this, [this] { emit pageRequested(1); });
  connect(btPriorPage, &QPushButton::clicked, this,
          [this] { emit pageRequested(qMax(1, m_state.page - 1)); });
  connect(btNextPage, &QPushButton::clicked, this,
          [this] { emit pageRequested(m_state.page + 1); });
  // With no records the page count is 0; the floor of 1 still asks for a page that can be loaded.
  connect(btLastPage, &QPushButton::clicked, this,
          [this] { emit pageRequested(qMax(1, m_state.pageCount)); });
  // Qt emits editingFinished on Enter and again when the box loses the focus. Comparing with the
  // state last shown keeps an unchanged size from reloading the list.
  connect(Edit_PageSize, &QLineEdit::editingFinished, this, [this] {
    const int n = typedPageSize();
    if (n != m_state.pageSize) emit pageSizeEdited(n);
  });
}

void TPagingFooter::show(const PageState& s) {
  // Kept because the button handlers work out the prior, next and last page from it; a window that
  // loads a page without calling show would leave them counting from the old one.
  m_state = s;
  // While the user is in the box its text is left alone, so a reload cannot overwrite a half-typed
  // number.
  if (Edit_PageSize->text() != QString::number(s.pageSize) && !Edit_PageSize->hasFocus())
    Edit_PageSize->setText(QString::number(s.pageSize));
  UpdatePageButtons(btFirstPage, btPriorPage, btNextPage, btLastPage, Label_Page, s.pageSize,
                    s.page, s.pageCount, s.recordCount);
}

// " 50 " gives 50, while "-5", "abc" and an empty box all give 0, which turns paging off.
int TPagingFooter::typedPageSize() const {
  bool ok = false;
  const int n = Edit_PageSize->text().trimmed().toInt(&ok);
  return ok && n > 0 ? n : 0;
}

TNavigatorBar::TNavigatorBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DBNavigator1"));
  auto* lay = new QHBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(1);
  auto button = [this, lay](const char* name, const char* text, const char* hint) {
    auto* b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoDefault(false);
    // The bar takes no focus, so a click does not pull it out of the grid or editor in use.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMaximumWidth(34);
    lay->addWidget(b);
    return b;
  };
  btFirst = button("btFirst", "|◀", "第一条");
  btPrior = button("btPrior", "◀", "上一条");
  btNext = button("btNext", "▶", "下一条");
  btLast = button("btLast", "▶|", "最后一条");
  btInsert = button("btInsert", "+", "新增");
  btDelete = button("btDelete", "−", "删除");
  connect(btFirst, &QPushButton::clicked, this, [this] { run([](DataSet& d) { d.first(); }); });
  connect(btPrior, &QPushButton::clicked, this, [this] { run([](DataSet& d) { d.prior(); }); });
  connect(btNext, &QPushButton::clicked, this, [this] { run([](DataSet& d) { d.next(); }); });
  connect(btLast, &QPushButton::clicked, this, [this] { run([](DataSet& d) { d.last(); }); });
  connect(btInsert, &QPushButton::clicked, this, &TNavigatorBar::insertRow);
  connect(btDelete, &QPushButton::clicked, this, &TNavigatorBar::deleteRow);
}

void TNavigatorBar::setGrid(DataGrid* grid, const QString& field) {
  m_grid = grid;
  m_gridField = field;
}

void TNavigatorBar::insertRow() {
  run([](DataSet& d) { d.append(); });
  // A failed append has already been reported by run and does not stop this method, so the dataset
  // and its current row are checked again before the grid is touched.
  if (!m_grid || !m_ds || !m_ds->isOpen() || m_ds->currentRow() < 0) return;
  const int column = m_grid->columnIndex(m_gridField);
  m_grid->setFocus();
  // When the configured field has no column, the grid still gets the focus but its current cell
  // stays as it was.
  if (column >= 0) m_grid->setCurrentCell(m_ds->currentRow(), column);
}

void TNavigatorBar::deleteRow() {
  run([](DataSet& d) {
    // On an empty dataset there is no current row, and the button then does nothing.
    if (d.currentRow() >= 0) d.deleteRecord();
  });
}

// The one gate for all six actions. m_ds is a QPointer and turns null when the dataset is
// destroyed, so a bar that outlives its dataset becomes inert. Errors are caught here because an
// exception must not travel out through Qt's event handling.
void TNavigatorBar::run(const std::function<void(DataSet&)>& action) {
  if (!m_ds || !m_ds->isOpen()) return;
  RunReported(window(), [&] { action(*m_ds); });
}

QPushButton* AddPickerButton(QWidget* parent, QBoxLayout* layout, const char* name,
                             const char* text) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  layout->addWidget(b);
  return b;
}

// Grid, label and button are children of the dialog, which deletes them; the returned struct only
// points to them and must not be used after the dialog is gone.
ChoiceListParts LayOutChoiceList(QWidget* dialog, const QString& hintText, int width, int height) {
  ChoiceListParts p;
  p.grid = new DataGrid(dialog);
  p.grid->setObjectName(QStringLiteral("DBGrid1"));
  p.grid->setReadOnly(true);
  p.hint = new QLabel(hintText, dialog);
  p.hint->setObjectName(QStringLiteral("Panel_Hint"));
  p.ok = new QPushButton(QStringLiteral("选中(&O)"), dialog);
  p.ok->setObjectName(QStringLiteral("btOK"));
  p.ok->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(p.hint, 1);
  bottom->addWidget(p.ok);
  auto* lay = new QVBoxLayout(dialog);
  lay->addWidget(p.grid, 1);
  lay->addLayout(bottom);
  // Sized before centring, since CentreOnMainWindow computes the position from the current width
  // and height.
  dialog->resize(width, height);
  CentreOnMainWindow(dialog);
  return p;
}

// Eight pixels a character plus 8 of margin: 10 characters give 88, and 24 or more give 200.
int PickerColumnPixels(int chars) { return qMin(chars, 24) * 8 + 8; }

bool HandlePickerListKey(const PickerListKeys& keys, QWidget* w, QKeyEvent* k) {
  const bool enter = IsEnterKeyPress(k);
  if (w == keys.filter) {
    // Both arrows are taken even when the query is closed, so they never reach the filter box.
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
      DataSet& q = *keys.query;
      if (q.isOpen()) k->key() == Qt::Key_Up ? q.prior() : q.next();
      if (keys.focusAfterMove) keys.focusAfterMove->setFocus();
      return true;
    }
    if (!enter) return false;
    // Paging is decided first: in a paged window Enter reads page 1 whether or not a filter is
    // typed, and choose is not reached from here.
    if (keys.paging)
      keys.firstPage();
    else if (!keys.filter->text().isEmpty())
      keys.choose();
    else
      FocusNextControl(keys.window, w);
    return true;
  }
  // Push buttons are left out so that Enter on one still reaches the button.
  if (enter && !keys.grid->isAncestorOf(w) && !qobject_cast<QPushButton*>(w)) {
    FocusNextControl(keys.window, w);
    return true;
  }
  return false;
}

// The dialog's top left corner is put half its size away from the centre: for a centre at (960,
// 540) a 400 x 300 dialog goes to (760, 390). With neither a main window nor a screen the area
// stays invalid and the dialog is not moved.
void CentreOnMainWindow(QWidget* dialog) {
  QRect area;
  if (Pub_MainForm)
    area = Pub_MainForm->frameGeometry();
  else if (QScreen* s = QGuiApplication::primaryScreen())
    area = s->availableGeometry();
  if (area.isValid())
    dialog->move(area.center() - QPoint(dialog->width() / 2, dialog->height() / 2));
}

// Returns true only when the action ran to its end, so a caller can stop after a reported failure.
// Exceptions that are neither DbError nor derived from std::exception still pass through.
bool RunReported(QWidget* owner, const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (const DbError& e) {
    ShowBox(owner, e.text(), QStringLiteral("提示："), MsgIcon::Warning);
  } catch (const std::exception& e) {
    ShowBox(owner, QString::fromUtf8(e.what()), QStringLiteral("提示："), MsgIcon::Warning);
  }
  return false;
}

// The lambdas hold filterItem, filterValue and pages by reference, so these must live at least as
// long as the context object, whose destruction ends the connections.
void WireListFilterAndPaging(QObject* context, QComboBox* filterItems, QLineEdit* filterText,
                             TPagingFooter* footer, QString& filterItem, QString& filterValue,
                             PageState& pages, std::function<void(int page)> reload) {
  QObject::connect(filterItems, &QComboBox::currentTextChanged, context,
                   [&filterItem, filterText](const QString& item) {
                     // Stored before the text is cleared, because clearing a non-empty box fires
                     // textChanged at once and may reload the list, which then has to see the new
                     // item. If the box was already empty, nothing reloads.
                     filterItem = item;
                     filterText->clear();
                   });
  QObject::connect(filterText, &QLineEdit::textChanged, context,
                   [&filterValue, &pages, reload](const QString& text) {
                     filterValue = text;
                     // In a paged list typing only records the value; the reload waits for another
                     // trigger, such as a page button.
                     if (pages.pageSize == 0) reload(1);
                   });
  QObject::connect(footer, &TPagingFooter::pageRequested, context, reload);
  QObject::connect(footer, &TPagingFooter::pageSizeEdited, context, [&pages, reload](int size) {
    // The new size has to be in place before reload reads the page state.
    pages.pageSize = size;
    reload(1);
  });
}

}  // namespace jxc
