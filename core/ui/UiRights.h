#pragma once
// The other-right test as the window services call it. By default it is the login state's
// rule (admin, or the code in single quotes in Pub_QX_QT; silent); the program start-up
// points it at CheckOtherRight so that a refusal shows its message.
#include <QString>
#include <functional>

class QWidget;

namespace jxc {

// True when the right is MISSING (like CheckOtherRight).
using OtherRightCheck = std::function<bool(QWidget* owner, const QString& code)>;
void SetOtherRightCheck(OtherRightCheck check);
bool UiCheckOtherRight(QWidget* owner, const QString& code);

}  // namespace jxc
