#pragma once
// Hot keys of the document, counter and label windows: chords stored in GG_KEY_HOT per
// scope, matched on key-down; Enter moves to the next control except in grids and in
// controls tagged 8.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "core/db/DataSet.h"

class QKeyEvent;
class QWidget;

namespace jxc {

// The command found by the last key-down of a hot-key window (0 = none).
inline int Pub_HotKeyCmd = 0;

// Command numbers.
namespace hk {
constexpr int FocusDocNo = 101, FocusDate = 102, FocusWarehouse = 111, FocusPartner = 121,
              FocusHandler = 161, FocusSalesperson = 162, FocusSourceGoods = 201,
              FocusSourceBatch = 202, FocusSourceQty = 203, FocusProduct = 211,
              FocusProductBatch = 212, FocusProductQty = 213, FocusAssemblyFee = 214,
              FocusCodeEntry = 301, FocusWriteOff = 311, FocusReceived = 312,
              FocusSettledBack = 321, FocusSettledOut = 322, FocusReceiptAmount = 331,
              FocusPaymentAmount = 332, FocusPayMethod = 341, FocusMemo = 352, FocusGrid = 361,
              ChoosePartner = 401, ChooseGoods = 402, ChooseBatch = 403, GoodsPicture = 404,
              SearchGoods = 405, ReadMemberCard = 408, StockDistribution = 410,
              PrintFormatSetup = 421, ManagerDiscount = 430, LockScreen = 490, OpenCashDrawer = 491,
              Audit = 501, Unaudit = 502, CommitWithAmount = 600, Commit = 601, HangSale = 602,
              RecallSale = 603, Print = 604, PriorDocument = 701, NextDocument = 702,
              DeleteLine = 801;
}  // namespace hk

// Commands PriorDocument/NextDocument: the number of the prior or next document of the kind
// from Current; empty when there is none or it is the one shown.
QString PriorNextDocForCommand(int command, const QString& docType, const QString& current);

// (Re)opens Query with the chords valid for the scope ("XSD," does not match "XSD_POS,").
void LoadHotKeys(const QString& docType, DataSet& query);
// The command of the chord (virtual-key code, modifier value Alt 1 + Ctrl 2 + Shift 4);
// 0 when none. The first row in MOD_VALUE, KEY_VALUE order wins.
int FindHotKey(int vkCode, int modValue, const DataSet& query);
int FindHotKey(const QKeyEvent* e, const DataSet& query);

// Enter-as-Tab: with a hot-key command the key is swallowed (*key := 0); otherwise Enter
// in a control that is no grid (nor inside one) and not tagged 8 moves the focus to the
// next control of Window and is swallowed. Returns true when the key was consumed.
bool EnterAsTab(QWidget* window, QWidget* activeControl, int* qtKey, int hotKeyCommand);
// Focus to the next / previous control of Window in tab order (what Tab and Shift+Tab do).
bool FocusNextControl(QWidget* window, QWidget* from);
bool FocusPreviousControl(QWidget* window, QWidget* from);
// Replays a chord (virtual-key codes, 0 = none) to the focused control: key-downs in
// order, then key-ups. Windows that only want focus back use FocusPreviousControl.
void SendKeyChord(int vk1, int vk2 = 0, int vk3 = 0, int vk4 = 0);

// The key preview of one window, the one key filter every window uses: each key pressed
// inside it (not in a message box or dialog of its own) reaches Handler once, before the
// control it goes to; true swallows it. A handler failure ends in a message.
class WindowKeyFilter : public QObject {
  Q_OBJECT

 public:
  using Handler = std::function<bool(QWidget* receiver, QKeyEvent* key)>;
  WindowKeyFilter(QWidget* window, Handler handler);
  ~WindowKeyFilter() override;

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void setHandler(Handler handler) { m_handler = std::move(handler); }

 private:
  QPointer<QWidget> m_window;
  Handler m_handler;
  // The key last looked at: a key nobody took travels on to the parents in the same event
  // object; the next key of a held chord may come in that same object too, and is new.
  const QEvent* m_seen = nullptr;
  QPointer<QObject> m_seenReceiver;
  int m_seenKey = 0;
  int m_seenModifiers = 0;
};

// The key preview of a hot-key window: every key pressed inside it is looked up first
// (Pub_HotKeyCmd), a found command is run and its key swallowed; then Enter-as-Tab.
class HotKeyFilter : public WindowKeyFilter {
  Q_OBJECT

 public:
  using CommandHandler = std::function<void(int command)>;
  // Query holds the window's chords (LoadHotKeys); it must outlive the filter.
  HotKeyFilter(QWidget* window, DataSet* query, CommandHandler handler);
  void setEnterAsTab(bool on) { m_enterAsTab = on; }

 private:
  bool onKey(QWidget* receiver, QKeyEvent* key);
  QPointer<QWidget> m_window;
  DataSet* m_query;
  CommandHandler m_handler;
  bool m_enterAsTab = true;
};

// DefineHotKeys, which opens the hot-key editor, is in core/HotKeyDefForm.h.

}  // namespace jxc
