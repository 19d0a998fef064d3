#pragma once
// The one-line input dialog of the shared routines (InputText).
#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace jxc {

enum InputTextMode : int {
  InputNormal = 0,
  InputPassword = 1,  // every character shows as "*"
  InputNoCancel = 2,  // no cancel button; OK takes its place
};

class TFormInputQuery : public QDialog {
  Q_OBJECT

 public:
  TFormInputQuery(const QString& caption, const QString& prompt, int mode, const QString& value,
                  QWidget* parent = nullptr);

  QString text() const;
  int mode() const { return m_mode; }

  QLabel* Label_Prompt = nullptr;
  QLineEdit* Edit_Value = nullptr;
  QPushButton* btOK = nullptr;
  QPushButton* btCancel = nullptr;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  int m_mode = InputNormal;
};

// Shows the dialog (caption, prompt, edit preset to Value); true on OK with Value := the
// typed text, false with Value unchanged otherwise.
bool InputText(const QString& caption, const QString& prompt, int mode, QString& value,
               QWidget* parent = nullptr);

// A hook answers InputText instead of the dialog (tests, headless runs): it gets the
// caption, prompt, mode and preset value and returns the typed text, or nothing for a
// cancel.
struct InputTextRequest {
  QString caption;
  QString prompt;
  int mode = InputNormal;
  QString value;
};
using InputTextHook = std::function<std::optional<QString>(const InputTextRequest&)>;
void SetInputTextHook(InputTextHook hook);

}  // namespace jxc
