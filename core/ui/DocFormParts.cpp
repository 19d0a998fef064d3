/*
 * Creates the buttons, labels and line navigator shared by document windows. The helpers only
 * build, name and place the widgets; no click is connected here, so the caller wires up the
 * returned pointers or finds the widgets by object name. TextToolButton is the common base for the
 * command row and the navigator.
 */
#include "core/ui/DocFormParts.h"

#include <QAction>
#include <QBoxLayout>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>

namespace jxc {

QAction* AddToolAction(QToolBar* bar, const char* name, const QString& caption) {
  QAction* a = bar->addAction(caption);
  a->setObjectName(QString::fromLatin1(name));
  return a;
}

QToolButton* TextToolButton(QWidget* parent, const QString& objectName, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(objectName);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Auto raise draws the frame only while the mouse is over the button, which AddToolBarButton
  // leaves at its default.
  b->setAutoRaise(true);
  return b;
}

QToolButton* AddToolBarButton(QToolBar* bar, const char* name, const QString& text) {
  auto* b = new QToolButton(bar);
  b->setObjectName(QString::fromLatin1(name));
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  bar->addWidget(b);
  return b;
}

DocumentCommandButtons AddDocumentCommandButtons(QWidget* parent, QBoxLayout* bar) {
  // The values fill the struct by position, so their order must match the member order in
  // DocumentCommandButtons; a swap would compile and hand callers the wrong button.
  DocumentCommandButtons c{
      TextToolButton(parent, QStringLiteral("tbSave"), QStringLiteral("保存[&S]")),
      TextToolButton(parent, QStringLiteral("tbADD"), QStringLiteral("新增[&A]")),
      TextToolButton(parent, QStringLiteral("tbDelete"), QStringLiteral("删除[&D]")),
      TextToolButton(parent, QStringLiteral("tbDC"), QStringLiteral("导出[&O]")),
      TextToolButton(parent, QStringLiteral("tbPrint"), QStringLiteral("打印[&P]")),
      TextToolButton(parent, QStringLiteral("tbExit"), QStringLiteral("退出[&E]"))};
  // This list alone decides the order on screen.
  for (QToolButton* b : {c.save, c.add, c.remove, c.exportRows, c.print, c.exit}) bar->addWidget(b);
  return c;
}

QLabel* ValueLabel(QWidget* parent, const QString& objectName, int minimumWidth) {
  auto* l = new QLabel(parent);
  l->setObjectName(objectName);
  l->setMinimumWidth(minimumWidth);
  l->setFrameShape(QFrame::StyledPanel);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

QList<QToolButton*> AddLineNavigator(QWidget* parent, QBoxLayout* layout,
                                     const QString& namePattern) {
  // Texts and hints are paired by index and must keep the same length and order, as the loop
  // counts by texts and reads hints at the same place.
  const QStringList texts{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                          QStringLiteral(">|"), QStringLiteral("+"), QStringLiteral("-")};
  const QStringList hints{QStringLiteral("第一条"), QStringLiteral("上一条"),
                          QStringLiteral("下一条"), QStringLiteral("最后一条"),
                          QStringLiteral("增加"),   QStringLiteral("删除")};
  auto* row = new QHBoxLayout;
  QList<QToolButton*> buttons;
  for (int i = 0; i < texts.size(); ++i) {
    // The index replaces %1: a pattern of "nav%1" names the "|<" button nav0 and the "-" button
    // nav5.
    QToolButton* b = TextToolButton(parent, namePattern.arg(i), texts[i]);
    b->setToolTip(hints[i]);
    buttons << b;
    row->addWidget(b);
  }
  // The stretch takes up the spare width, keeping the buttons together at the start of the row.
  row->addStretch();
  layout->addLayout(row);
  return buttons;
}

}  // namespace jxc
