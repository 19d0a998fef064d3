/*
 * Turns key presses into commands or focus moves for one window. WindowKeyFilter sits on the
 * application, picks out the presses meant for its window and passes each to a handler.
 * HotKeyFilter supplies that handler: it looks the key up in the rows LoadHotKeys has read, and if
 * no command is found it may treat Enter as Tab. SendKeyChord works the other way and sends
 * made-up key events to the focused control; these pass through the application's filters as well.
 */
#include "core/ui/HotKeys.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "core/app/DocNumbers.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/ui/KeyMap.h"
#include "core/ui/WindowServices.h"

namespace jxc {

// The pattern needs a comma after the type: for XS it is "%XS,%", so the last entry of RANGE must
// end in a comma too.
void LoadHotKeys(const QString& docType, DataSet& query) {
  query.close();
  query.open(QStringLiteral("select XH,MOD_VALUE,KEY_VALUE from GG_KEY_HOT where KEY_VALUE is "
                            "not null and [RANGE] like ? order by MOD_VALUE,KEY_VALUE"),
             {QStringLiteral("%") + docType + QStringLiteral(",%")});
}

// Returns XH of the first row that matches both key and modifiers, or 0 for none. Callers act only
// on values above 0. A null KEY_VALUE never matches, while a null MOD_VALUE reads as 0, that is,
// no modifiers.
int FindHotKey(int vkCode, int modValue, const DataSet& query) {
  if (!query.isOpen() || vkCode == 0) return 0;
  const int fm = query.fieldIndex(QStringLiteral("MOD_VALUE"));
  const int fk = query.fieldIndex(QStringLiteral("KEY_VALUE"));
  const int fx = query.fieldIndex(QStringLiteral("XH"));
  if (fm < 0 || fk < 0 || fx < 0) return 0;
  for (int r = 0; r < query.recordCount(); ++r) {
    const QVariant k = query.valueAt(r, fk);
    if (k.isNull() || k.toInt() != vkCode) continue;
    if (query.valueAt(r, fm).toInt() != modValue) continue;
    return query.valueAt(r, fx).toInt();
  }
  return 0;
}

int FindHotKey(const QKeyEvent* e, const DataSet& query) {
  return FindHotKey(VkOfEvent(e), ModValueOfEvent(e), query);
}

namespace {

// Climbs the parents because the key may go to a cell editor or viewport inside the view.
bool insideGrid(const QWidget* w) {
  for (; w; w = w->parentWidget())
    if (qobject_cast<const QAbstractItemView*>(w)) return true;
  return false;
}

// A control with a focus proxy is passed over, since setFocus on it would land on the proxy, which
// the walk meets by itself.
bool takesTabFocus(QWidget* w, QWidget* window) {
  return w && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(window) &&
         window->isAncestorOf(w) && !w->focusProxy();
}

// Walks Qt's focus chain, which also holds widgets that take no focus, until one qualifies. A
// start that is null or outside the window is replaced by the window. Coming back to the start
// means that nothing else can take focus, giving false; the bound ends the walk if the chain never
// leads back.
bool moveFocus(QWidget* window, QWidget* from, bool forward) {
  if (!window) return false;
  if (!from || !window->isAncestorOf(from)) from = window;
  QWidget* w = from;
  for (int guard = 0; guard < 10000; ++guard) {
    w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
    if (!w || w == from) return false;
    if (takesTabFocus(w, window)) {
      w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
  return false;
}

}  // namespace

bool FocusNextControl(QWidget* window, QWidget* from) { return moveFocus(window, from, true); }
bool FocusPreviousControl(QWidget* window, QWidget* from) { return moveFocus(window, from, false); }

// A true result means the key is used up, and *qtKey is then 0.
bool EnterAsTab(QWidget* window, QWidget* activeControl, int* qtKey, int hotKeyCommand) {
  if (!qtKey) return false;
  if (hotKeyCommand > 0) {
    *qtKey = 0;
    return true;
  }
  const bool enter = *qtKey == Qt::Key_Return || *qtKey == Qt::Key_Enter;
  // Controls tagged 8 and those in an item view keep Enter for themselves. Elsewhere Enter is used
  // up even if no other control can take the focus.
  if (enter && activeControl && ControlTag(activeControl) != 8 && !insideGrid(activeControl)) {
    FocusNextControl(window, activeControl);
    *qtKey = 0;
    return true;
  }
  return false;
}

void SendKeyChord(int vk1, int vk2, int vk3, int vk4) {
  const int codes[] = {vk1, vk2, vk3, vk4};
  Qt::KeyboardModifiers mods;
  // Modifiers are gathered from all four codes first, so their place in the chord does not matter.
  // Unused codes are 0.
  for (int c : codes) {
    if (c == vk::Shift) mods |= Qt::ShiftModifier;
    if (c == vk::Control) mods |= Qt::ControlModifier;
    if (c == vk::Menu) mods |= Qt::AltModifier;
  }
  QWidget* target = QApplication::focusWidget();
  if (!target) return;
  // Shift + Tab is the only chord the windows replay: it is focus back, said directly.
  const bool shiftTab = mods == Qt::ShiftModifier &&
                        (vk1 == vk::Tab || vk2 == vk::Tab || vk3 == vk::Tab || vk4 == vk::Tab);
  if (shiftTab) {
    FocusPreviousControl(target->window(), target);
    return;
  }
  // All presses go out before the releases. Shift, Control and Menu are sent only as flags on the
  // other keys, not as events of their own.
  for (int pass = 0; pass < 2; ++pass) {
    for (int c : codes) {
      if (c == 0 || c == vk::Shift || c == vk::Control || c == vk::Menu) continue;
      Qt::KeyboardModifiers m = mods;
      const int key = QtKeyFromVk(c, &m);
      QKeyEvent ev(pass == 0 ? QEvent::KeyPress : QEvent::KeyRelease, key, m);
      QCoreApplication::sendEvent(target, &ev);
      // A press may move the focus, so the next event follows it.
      target = QApplication::focusWidget() ? QApplication::focusWidget() : target;
    }
  }
}

// ---------------------------------------------------------------------------------------

WindowKeyFilter::WindowKeyFilter(QWidget* window, Handler handler)
    : QObject(window), m_window(window), m_handler(std::move(handler)) {
  // The application sees a key before the control it goes to: the window's key preview.
  qApp->installEventFilter(this);
}

WindowKeyFilter::~WindowKeyFilter() {
  // The filter may be destroyed after the application object is gone.
  if (qApp) qApp->removeEventFilter(this);
}

bool WindowKeyFilter::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::KeyRelease) {
    // Forgets the last press, so a new one that reuses its address is not taken for the same
    // event.
    m_seen = nullptr;
    return false;
  }
  if (e->type() != QEvent::KeyPress || !m_window || !m_handler || !o->isWidgetType()) return false;
  auto* w = static_cast<QWidget*>(o);
  // isAncestorOf stays inside one window: a box or dialog of the window's own is not in it.
  if (w != m_window && !m_window->isAncestorOf(w)) return false;
  auto* k = static_cast<QKeyEvent*>(e);
  const int modifiers = int(k->modifiers());
  // The same key travelling on to a parent of the control it went to: looked at once. The
  // event object alone does not tell, since the next key of a chord may reuse it.
  if (e == m_seen && k->key() == m_seenKey && modifiers == m_seenModifiers && m_seenReceiver &&
      m_seenReceiver != o && w->isAncestorOf(static_cast<QWidget*>(m_seenReceiver.data())))
    return false;
  m_seen = e;
  m_seenReceiver = o;
  m_seenKey = k->key();
  m_seenModifiers = modifiers;
  bool swallow = false;
  // Nothing may escape into the event loop: a failure ends in a message here.
  try {
    swallow = m_handler(w, k);
  } catch (const DbError& ex) {
    ShowBox(m_window, ex.text(), QStringLiteral("提示："), MsgIcon::Warning);
  } catch (const std::exception& ex) {
    ShowBox(m_window, QString::fromUtf8(ex.what()), QStringLiteral("提示："), MsgIcon::Warning);
  }
  // Still false after a caught exception, so the key then goes on to its control.
  return swallow;
}

HotKeyFilter::HotKeyFilter(QWidget* window, DataSet* query, CommandHandler handler)
    : WindowKeyFilter(window, {}), m_window(window), m_query(query), m_handler(std::move(handler)) {
  // Set only here because the lambda needs this object; until then the empty handler makes the
  // base filter let keys pass.
  setHandler([this](QWidget* w, QKeyEvent* k) { return onKey(w, k); });
}

bool HotKeyFilter::onKey(QWidget* w, QKeyEvent* ke) {
  // Written on each key handled here, so an ordinary key sets it back to 0.
  Pub_HotKeyCmd = m_query ? FindHotKey(ke, *m_query) : 0;
  if (Pub_HotKeyCmd > 0) {
    if (m_handler) m_handler(Pub_HotKeyCmd);
    return true;  // the key of a hot key reaches no control
  }
  if (!m_enterAsTab) return false;
  int key = ke->key();
  // Enter with Control or Alt is left to the control; with Shift it still moves the focus forward.
  if (ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
  // The command is 0 because hot keys were dealt with above; only the result counts, not the local
  // key.
  return EnterAsTab(m_window, w, &key, 0);
}

// Any command other than PriorDocument means next. An empty result tells the caller that there is
// no other document to go to.
QString PriorNextDocForCommand(int command, const QString& docType, const QString& current) {
  const QString id =
      PriorNextDoc(docType, current,
                   command == hk::PriorDocument ? QStringLiteral("prior") : QStringLiteral("next"));
  return id == current ? QString() : id;
}

}  // namespace jxc
