/*
 * Decides whether a right is missing: an installed check answers alone; otherwise the quotes keep
 * code 12 from matching inside '112'.
 */
#include "core/ui/UiRights.h"

#include "core/app/LoginState.h"

namespace jxc {

namespace {
OtherRightCheck& check() {
  static OtherRightCheck c;
  return c;
}
}  // namespace

void SetOtherRightCheck(OtherRightCheck c) { check() = std::move(c); }

bool UiCheckOtherRight(QWidget* owner, const QString& code) {
  if (check()) return check()(owner, code);
  if (isAdmin()) return false;
  return !Pub_QX_QT.contains(QLatin1Char('\'') + code + QLatin1Char('\''));
}

}  // namespace jxc
