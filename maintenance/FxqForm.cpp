/*
 * Runs the SQL typed in Memo1 through RunConsoleText on the main connection and collects the
 * output in Memo2, while other outcomes go to a message box. Text that needs confirmation takes
 * two calls, the second made after a yes. Both edits share one event filter, which remembers the
 * edit that last had the focus for the delete button and turns Enter into run and Escape into
 * close. Open and save share fileName, so a file opened here is later saved under the same name
 * without a dialog.
 */
#include "maintenance/FxqForm.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/ProgramFolder.h"
#include "maintenance/SqlConsole.h"

namespace jxc {

TFormFxq::TFormFxq(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FormFxq"));
  setWindowTitle(QStringLiteral("迷你分析器"));
  auto* bar = new QToolBar(this);
  // The ampersand in each text gives the button an Alt shortcut, such as Alt+R for run. NoFocus
  // leaves the cursor in the edit when a button is clicked, so typing can go on.
  auto tool = [&](QToolButton** b, const char* name, const QString& text) {
    *b = new QToolButton(this);
    (*b)->setObjectName(QLatin1String(name));
    (*b)->setText(text);
    (*b)->setToolButtonStyle(Qt::ToolButtonTextOnly);
    (*b)->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(*b);
  };
  tool(&tbOpen, "tbOpen", QStringLiteral("打开[&O]"));
  tool(&tbSave, "tbSave", QStringLiteral("保存[&S]"));
  tool(&tbJS, "tbJS", QStringLiteral("执行[&R]"));
  tool(&tbDelete, "tbDelete", QStringLiteral("删除[&D]"));
  tool(&tbExit, "tbExit", QStringLiteral("退出[&E]"));
  Memo1 = new QPlainTextEdit(this);
  Memo1->setObjectName(QStringLiteral("Memo1"));
  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName(QStringLiteral("Memo2"));
  Memo2->setReadOnly(true);
  // Without wrapping and in a fixed-width font, output laid out in columns stays aligned.
  Memo2->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  Memo2->setFont(mono);
  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(Memo1);
  split->addWidget(Memo2);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 3);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(bar);
  lay->addWidget(split, 1);
  Memo1->installEventFilter(this);
  Memo2->installEventFilter(this);
  m_lastFocus = Memo1;

  connect(tbJS, &QToolButton::clicked, this, [this] { tbJSClick(); });
  connect(tbDelete, &QToolButton::clicked, this, [this] { tbDeleteClick(); });
  connect(tbExit, &QToolButton::clicked, this, &QWidget::close);
  connect(tbSave, &QToolButton::clicked, this, [this] { save(); });
  connect(tbOpen, &QToolButton::clicked, this, [this] {
    const QString f = QFileDialog::getOpenFileName(this, QStringLiteral("打开"), ProgramFolder(),
                                                   QStringLiteral("文本文件 (*.txt)"));
    if (f.isEmpty()) return;
    QFile file(f);
    if (!file.open(QIODevice::ReadOnly)) return;
    // Set after the file has opened, so a cancelled dialog or an unreadable file leaves both the
    // text and the name for the next save as they were.
    fileName = f;
    Memo1->setPlainText(QString::fromUtf8(file.readAll()));
  });
}

TFormFxq::~TFormFxq() = default;

// Puts a blank line between results. setPlainText returns the cursor to the start, so it is moved
// to the end to bring the newest result into view.
void TFormFxq::append(const QString& text) {
  QString all = Memo2->toPlainText();
  if (!all.isEmpty()) all += QStringLiteral("\n\n");
  Memo2->setPlainText(all + text);
  Memo2->moveCursor(QTextCursor::End);
}

void TFormFxq::tbJSClick() {
  // Read once and used for both calls, so the text that runs after the question is the text the
  // question was about.
  const QString text = Memo1->toPlainText();
  if (text.trimmed().isEmpty()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The last argument says whether the user has confirmed; false here lets the console answer
  // NeedsConfirm.
  ConsoleResult r = RunConsoleText(DM().MainConnection, text, isAdmin(), false);
  // Restored before any box opens, so the user doesn't answer under a wait cursor. Override
  // cursors stack, so each set needs its own restore.
  QApplication::restoreOverrideCursor();
  if (r.kind == ConsoleResult::NeedsConfirm) {
    if (!AskYesNo(r.message, QStringLiteral("提示："), this)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    r = RunConsoleText(DM().MainConnection, text, isAdmin(), true);
    QApplication::restoreOverrideCursor();
  }
  if (r.kind == ConsoleResult::Output)
    append(r.output);
  else
    ShowBox(this, r.message, QStringLiteral("提示："),
            r.kind == ConsoleResult::Failed || r.kind == ConsoleResult::Refused
                ? MsgIcon::Warning
                : MsgIcon::Information);
}

void TFormFxq::tbDeleteClick() {
  if (m_lastFocus == Memo2)
    Memo2->clear();
  else
    Memo1->clear();
}

void TFormFxq::save() {
  QString f = fileName;
  if (f.isEmpty()) {
    f = QFileDialog::getSaveFileName(this, QStringLiteral("保存为"), ProgramFolder(),
                                     QStringLiteral("文本文件 (*.txt)"));
    if (f.isEmpty()) return;
    // "query" becomes "query.txt", while "query.TXT" stays as it is.
    if (!f.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) f += QStringLiteral(".txt");
  }
  QFile file(f);
  // Truncate drops the old content, so a shorter text leaves no tail of the longer one behind it.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    ShowBoxWithReason(this, QStringLiteral("保存失败！"), file.errorString(),
                      QStringLiteral("提示："));
    return;
  }
  file.write(Memo1->toPlainText().toUtf8());
  // Kept after the file could be opened for writing; a new name that fails is forgotten and the
  // next save asks again.
  fileName = f;
}

// Focus events are noted and passed on, while the handled keys return true and never reach the
// edit. Enter in Memo1 therefore runs the whole text instead of adding a line, whatever modifier
// keys are held.
bool TFormFxq::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn && (o == Memo1 || o == Memo2))
    m_lastFocus = static_cast<QWidget*>(o);
  if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      tbJSClick();
      return true;
    }
    if (k->key() == Qt::Key_Escape) {
      close();
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

}  // namespace jxc
