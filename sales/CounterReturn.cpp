#include "sales/CounterReturn.h"

#include <QHash>

#include "core/app/Balances.h"
#include "core/app/DocNumbers.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Database.h"
#include "core/settings/IniFile.h"
#include "core/text/MoneyRules.h"
#include "core/text/Rounding.h"
#include "documents/DocumentQuestions.h"
#include "documents/DocumentStore.h"
#include "documents/StockPosting.h"

namespace jxc {

namespace {

const QString kTitle = QStringLiteral("提示：");
const QString kXtdPos = QStringLiteral("XTD_POS");

// The line columns that never hold a negative value on a return: the direction of a
// return lies in its kind, so a negative quantity or price would post stock out.
const char* const kUnsignedColumns[] = {"SL", "YJ", "DJ", "JE"};

QString negativeText(const QString& field) {
  static const QHash<QString, QString> names = {{QStringLiteral("SL"), QStringLiteral("数量")},
                                                {QStringLiteral("YJ"), QStringLiteral("原价")},
                                                {QStringLiteral("DJ"), QStringLiteral("单价")},
                                                {QStringLiteral("JE"), QStringLiteral("金额")}};
  return QStringLiteral("当前行的[%1]不能为负数！").arg(names.value(field, field));
}

}  // namespace

CounterReturn::CounterReturn(Database& db, QObject* parent)
    : CounterDocument(SalesKind::Return, db, parent) {
  // Every enabled goods can be taken back, whatever the store holds.
  m_lookupInStock = false;
  // The return comes in under the verb "审核"; stock coming in is never short.
  m_commitVerb = QStringLiteral("审核");
  m_commitNegativeTest = false;
  m_commitShowsMessages = true;
}

CounterReturn::~CounterReturn() = default;

void CounterReturn::initialize() {
  if (m_initialized) return;
  CounterDocument::initialize();
  if (Pub_DefaultIni)
    printAfterAudit = Pub_DefaultIni->ReadBool(kXtdPos, QStringLiteral("PrintDJ"), false);
}

void CounterReturn::finish() {
  if (Pub_DefaultIni)
    Pub_DefaultIni->WriteBool(kXtdPos, QStringLiteral("PrintDJ"), printAfterAudit);
}

bool CounterReturn::refusesLineText(const QString& field, const QString& text) {
  // A negative number is refused before the document's own rule of the field sees it.
  for (const char* c : kUnsignedColumns) {
    if (field != QLatin1String(c)) continue;
    if (!(text.trimmed().toDouble() < 0)) return false;
    ShowWarning(negativeText(field), kTitle, m_owner);
    return true;
  }
  return false;
}

void CounterReturn::onAmountDue() {
  if (!isEditable()) return;
  const double due = amountDue();
  const double paid = m_doc.header.asDouble(QStringLiteral("XJS"));
  putAmount("YJS", due);
  putAmount("WJS", RoundTo(2, due - paid));
  putAmount("EJS", paid);
}

bool CounterReturn::pickGoods(QStringList& codes) {
  codes.clear();
  return ChooseGoods(codes);
}

bool CounterReturn::reference(const QString& saleId) {
  if (!isEditable() || saleId.trimmed().isEmpty()) return false;
  const bool ok = m_doc.FillData(saleId.trimmed());
  emit totalsChanged();
  return ok;
}

bool CounterReturn::CheckMX() {
  DataSet& l = m_doc.lines;
  if (!l.isOpen()) return false;
  if (l.state() != DataSetState::Browse) l.post();
  for (int i = 0; i < l.recordCount(); ++i) {
    const DataRow r = l.rowAt(i);
    if (r.asString(QStringLiteral("SPBM")).isEmpty()) continue;
    for (const char* c : kUnsignedColumns) {
      const QString field = QString::fromLatin1(c);
      if (!(r.asDouble(field) < 0)) continue;
      l.setCurrentRow(i);
      ShowWarning(negativeText(field), kTitle, m_owner);
      emit focusRequested(field);
      return false;
    }
  }
  return m_doc.CheckMX();
}

bool CounterReturn::audit() {
  m_lastError.clear();
  if (!isEditable()) return false;
  // 1. Right, checks, refund split, save.
  if (CheckDocRight(kXtdPos, QStringLiteral("OK"))) return false;
  if (!CheckZB() || !CheckMX()) return false;
  if (settle && !settle()) return false;
  if (!Save(true)) return false;
  // 2. Nothing refunded now: all of it goes onto the customer's payable balance.
  if (IsZeroMoney(m_doc.header.asDouble(QStringLiteral("XJS"))) &&
      !Confirm(m_questions, QStringLiteral("您确信[本次现付]为零吗？"), QStringLiteral("提示")))
    return false;
  // 3. The member card entered for this return.
  if (!m_doc.checkMemberCard()) return false;
  // 4.-6. Stock in, payable, points and the audit mark in one posting, guarded by the
  // stored state so two windows never post one return twice.
  const bool ok = m_doc.postCommit();
  m_lastError = m_doc.lastError();
  // Rolled back: the window still shows the return as saved, unaudited. Audited: the
  // return as stored (the entered card stays for its print).
  emit stateChanged();
  return ok;
}

}  // namespace jxc
