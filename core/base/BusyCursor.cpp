/*
 * Keeps each installed callback in a function-local static, made on first use; nested BusyCursor
 * objects call the hook at each level, so any counting of levels is the hook's business.
 */
#include "core/base/BusyCursor.h"

namespace jxc {

namespace {
std::function<void(bool)>& busyHook() {
  static std::function<void(bool)> h;
  return h;
}
std::function<void()>& beepHook() {
  static std::function<void()> h;
  return h;
}
}  // namespace

BusyCursor::BusyCursor() {
  if (busyHook()) busyHook()(true);
}

BusyCursor::~BusyCursor() {
  if (busyHook()) busyHook()(false);
}

void SetBusyCursorHook(std::function<void(bool busy)> hook) { busyHook() = std::move(hook); }

void Beep() {
  if (beepHook()) beepHook()();
}

void SetBeepHook(std::function<void()> hook) { beepHook() = std::move(hook); }

}  // namespace jxc
