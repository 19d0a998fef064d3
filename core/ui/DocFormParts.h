#pragma once
// Pieces the document windows are built from, so their toolbars, money boxes and line
// navigators look and behave alike.
#include <QList>
#include <QString>

class QBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

namespace jxc {

// A flat text-only tool button.
QToolButton* TextToolButton(QWidget* parent, const QString& objectName, const QString& text);

// A framed, right-aligned label for a money or quantity figure.
QLabel* ValueLabel(QWidget* parent, const QString& objectName, int minimumWidth);

// The line navigator below a lines grid: the six buttons first, prior, next, last, insert
// and delete ("|<" "<" ">" ">|" "+" "-", hints "第一条" ... "删除"), named NamePattern with
// their index for %1, in a row of their own added to Layout. Returns them in that order.
QList<QToolButton*> AddLineNavigator(QWidget* parent, QBoxLayout* layout,
                                     const QString& namePattern);

}  // namespace jxc
