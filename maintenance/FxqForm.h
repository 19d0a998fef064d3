#pragma once
// "迷你分析器": the SQL console (rules in maintenance/SqlConsole.h). A working window
// with a tab.
#include <QWidget>

class QPlainTextEdit;
class QToolButton;

namespace jxc {

class TFormFxq : public QWidget {
  Q_OBJECT

 public:
  explicit TFormFxq(QWidget* parent = nullptr);
  ~TFormFxq() override;

  QPlainTextEdit* Memo1 = nullptr;
  QPlainTextEdit* Memo2 = nullptr;
  QToolButton* tbOpen = nullptr;
  QToolButton* tbSave = nullptr;
  QToolButton* tbJS = nullptr;
  QToolButton* tbDelete = nullptr;
  QToolButton* tbExit = nullptr;
  QString fileName;

  void tbJSClick();
  void tbDeleteClick();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void append(const QString& text);
  void save();
  QWidget* m_lastFocus = nullptr;
};

}  // namespace jxc
