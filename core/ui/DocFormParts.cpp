#include "core/ui/DocFormParts.h"

#include <QBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace jxc {

QToolButton* TextToolButton(QWidget* parent, const QString& objectName, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(objectName);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(true);
  return b;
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
  const QStringList texts{QStringLiteral("|<"), QStringLiteral("<"), QStringLiteral(">"),
                          QStringLiteral(">|"), QStringLiteral("+"), QStringLiteral("-")};
  const QStringList hints{QStringLiteral("第一条"), QStringLiteral("上一条"),
                          QStringLiteral("下一条"), QStringLiteral("最后一条"),
                          QStringLiteral("增加"),   QStringLiteral("删除")};
  auto* row = new QHBoxLayout;
  QList<QToolButton*> buttons;
  for (int i = 0; i < texts.size(); ++i) {
    QToolButton* b = TextToolButton(parent, namePattern.arg(i), texts[i]);
    b->setToolTip(hints[i]);
    buttons << b;
    row->addWidget(b);
  }
  row->addStretch();
  layout->addLayout(row);
  return buttons;
}

}  // namespace jxc
