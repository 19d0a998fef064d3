#pragma once
// Pieces the document windows are built from, so their toolbars, money boxes and line
// navigators look and behave alike.
#include <QList>
#include <QString>

class QAction;
class QBoxLayout;
class QLabel;
class QToolBar;
class QToolButton;
class QWidget;

namespace jxc {

// A text action added to Bar, named Name (the window's tbSave, tbExit, ...).
QAction* AddToolAction(QToolBar* bar, const char* name, const QString& caption);

// A flat text-only tool button.
QToolButton* TextToolButton(QWidget* parent, const QString& objectName, const QString& text);

// A text-only tool button named Name, added to Bar.
QToolButton* AddToolBarButton(QToolBar* bar, const char* name, const QString& text);

// The command row of a document window, added to Bar in this order: 保存 tbSave, 新增 tbADD,
// 删除 tbDelete, 导出 tbDC, 打印 tbPrint, 退出 tbExit.
struct DocumentCommandButtons {
  QToolButton* save;
  QToolButton* add;
  QToolButton* remove;
  QToolButton* exportRows;
  QToolButton* print;
  QToolButton* exit;
};
DocumentCommandButtons AddDocumentCommandButtons(QWidget* parent, QBoxLayout* bar);

// A framed, right-aligned label for a money or quantity figure.
QLabel* ValueLabel(QWidget* parent, const QString& objectName, int minimumWidth);

// The line navigator below a lines grid: the six buttons first, prior, next, last, insert
// and delete ("|<" "<" ">" ">|" "+" "-", hints "第一条" ... "删除"), named NamePattern with
// their index for %1, in a row of their own added to Layout. Returns them in that order.
QList<QToolButton*> AddLineNavigator(QWidget* parent, QBoxLayout* layout,
                                     const QString& namePattern);

}  // namespace jxc
