/*
 * Lets the user page through the enabled partners of one kind, edit them and take one as the
 * result. load and setKind both go through offerSave before reload runs the query, so pending
 * edits are dealt with while their rows are still there. A single field, kind, stands for the rows
 * shown and for the next query, so it may change only after offerSave has agreed. choose copies
 * code and name from the current row and saves first if that row has changes.
 */
#include "master/PartnerPicker.h"

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/Transaction.h"
#include "master/ListFilters.h"
#include "master/MasterCodes.h"
#include "master/MasterLists.h"
#include "master/PagedQuery.h"
#include "master/Pinyin.h"
#include "master/SqlCondition.h"

namespace jxc {

namespace {
const QString kTable = QStringLiteral("BM_WLDW");
}

PartnerPicker::PartnerPicker(QWidget* owner)
    : query(&DM().MainConnection),
      m_owner(owner),
      m_suppliers(!CheckOtherRight(nullptr, QStringLiteral("SEE_GHS"))),
      m_members(!CheckOtherRight(nullptr, QStringLiteral("HY_SEE"))) {
  pages.pageSize = ReadPageSize(QStringLiteral("FormChoiceWldw"));
  try {
    GetDefaultMemberLevel(levelCode, priceKind, discount);
  } catch (const DbError&) {
    // No level table to read: new members get the defaults of "no level".
    priceKind = QStringLiteral("零售价");
    discount = 100;
  }

  // Remembers the last row's code before the new row is added; the next hook derives the new code
  // from it.
  query.setBeforeInsert([this](DataSet& d) {
    m_seed = LastRowCode(d);
    return true;
  });
  query.setOnNewRecord([this](DataSet& d) {
    QString code = m_seed;
    NextCode(code, kind, QStringLiteral("0001"), kTable, QStringLiteral("dwlx"));
    d.setValue(QStringLiteral("BM"), code);
    if (kind == QLatin1String("2")) {
      d.setValue(QStringLiteral("HYJB"), levelCode);
      d.setValue(QStringLiteral("SYJG"), priceKind);
      d.setValue(QStringLiteral("SYZK"), discount);
    } else if (kind == QLatin1String("3")) {
      d.setValue(QStringLiteral("SYZK"), 100);
      d.setValue(QStringLiteral("SYJG"), QStringLiteral("零售价"));
    }
    // DWLX and QY_FLAG are set to what condition() asks for; otherwise a new row would disappear
    // from the list at the first reload after its save.
    d.setValue(QStringLiteral("DWLX"), kind.toInt());
    d.setValue(QStringLiteral("XYTS"), 360);
    d.setValue(QStringLiteral("DJRQ"),
               QDateTime((Pub_Today.isValid() ? Pub_Today : QDate::currentDate()), QTime()));
    d.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
  });
  query.setBeforeDelete([this](DataSet& d) {
    if (d.rowState() == RowState::Inserted) return true;  // never stored: nothing uses it
    // For members the right alone decides; the other kinds are checked for use of their code
    // instead.
    if (kind == QLatin1String("2")) return !CheckOtherRight(m_owner, QStringLiteral("HY_Delete"));
    return !CheckCodeInUse(QStringLiteral("DWBM"), d.asString(QStringLiteral("BM")),
                           QStringLiteral("往来单位"), m_owner);
  });
  query.setOnSetText(QStringLiteral("BM"), [this](DataSet&, const QString&, QString& text) {
    if (text.isEmpty()) return false;
    return !CheckCodeExists(m_owner, kTable, text);
  });
  query.setOnChange(QStringLiteral("MC"), [](DataSet& d, const QString&) {
    d.setValue(QStringLiteral("JP"), MakeJP(d.asString(QStringLiteral("MC"))));
  });
}

// Falls through to the next kind the operator may see: for "GHS" without the supplier right but
// with the member right the result is "2". For other texts suppliers are not tried at all.
QString PartnerPicker::startKind(const QString& kindText) const {
  if (kindText == QLatin1String("GHS")) {
    if (m_suppliers) return QStringLiteral("1");
    if (m_members) return QStringLiteral("2");
    return QStringLiteral("3");
  }
  return m_members ? QStringLiteral("2") : QStringLiteral("3");
}

SqlCondition PartnerPicker::condition() const {
  bool isNumber = false;
  // A kind that is not a number is bound as text; the plain conversion would turn it into 0 and
  // query a different kind.
  const int k = kind.toInt(&isNumber);
  SqlCondition c{QStringLiteral("DWLX=? and QY_FLAG='T'"),
                 {isNumber ? QVariant(k) : QVariant(kind)}};
  const SqlCondition f = PartnerFilter(filterItem, filterText, QString(), 0);
  // The brackets keep an "or" inside the filter from bypassing the kind and QY_FLAG tests.
  if (!f.isEmpty())
    c.append(QStringLiteral(" and "),
             SqlCondition{QLatin1Char('(') + f.text + QLatin1Char(')'), f.values});
  return c;
}

// False comes only from a save that failed. Declining the question gives true, and the reload then
// replaces the edited rows.
bool PartnerPicker::offerSave() {
  if (!query.isOpen() || !HasPendingChanges(query)) return true;
  // Asked without an owner so that no refusal appears; calling save here would show one and block
  // the reload.
  if (kind == QLatin1String("2") && CheckOtherRight(nullptr, QStringLiteral("HY_BJ")))
    return true;  // never savable here: the reload drops the edits
  if (!AskSaveChanges(m_owner)) return true;
  return save(false);
}

bool PartnerPicker::load() {
  if (!offerSave()) return false;
  reload();
  return true;
}

void PartnerPicker::reload() {
  SetListReadBlock(query, pages.pageSize);
  // This overload scans and counts on each call, so the totals are fresh after every reload and no
  // stored count needs discarding after a save.
  PagedQuery(query, kTable, QStringLiteral("BM"), QStringLiteral("*"), condition(), pages.pageSize,
             pages.page, pages.pageCount, pages.recordCount);
}

bool PartnerPicker::setKind(const QString& newKind) {
  // Must come before kind changes, since offerSave and save judge the rows by it: when going from
  // "2" to "3", the edited members would otherwise be saved without the HY_BJ check.
  if (!offerSave()) return false;
  kind = newKind;
  // The old page number belongs to the other kind, which may have more pages than this one.
  pages.page = 1;
  reload();
  return true;
}

bool PartnerPicker::save(bool silent) {
  if (kind == QLatin1String("2") && CheckOtherRight(m_owner, QStringLiteral("HY_BJ"))) return false;
  if (!query.isOpen()) return true;
  try {
    // Posts the open edit so that its row is part of the check and of the write.
    if (!query.post()) return false;
    for (int row = 0; row < query.recordCount(); ++row) {
      // Only changed rows are checked, so a stored row without a code does not block the saving of
      // others.
      if (query.rowStateAt(row) == RowState::Unchanged) continue;
      const int bm = query.fieldIndex(QStringLiteral("BM"));
      if (query.valueAt(row, bm).toString().isEmpty()) {
        // Makes the faulty row current, because the message speaks of the current row.
        query.setCurrentRow(row);
        ShowWarning(QStringLiteral("当前行的[编码]还没有填呢！"), QStringLiteral("提示："),
                    m_owner);
        return false;
      }
    }
    Transaction tx(DM().MainConnection);
    query.applyUpdates(kTable, QStringLiteral("BM"));
    tx.commit();
    // Comes after the database commit: an error in the write or the commit skips it, so the
    // changes stay pending and the save can be repeated.
    query.commitUpdates();
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("保存失败！"), e.text(), QStringLiteral("提示："));
    return false;
  }
  if (!silent) ShowBox(m_owner, QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

bool PartnerPicker::regenerateJP() {
  if (kind == QLatin1String("2") && CheckOtherRight(m_owner, QStringLiteral("HY_BJ"))) return false;
  return RegenerateJP(QStringLiteral("MC"), QStringLiteral("JP"), query, kTable,
                      QStringLiteral("BM"), m_owner);
}

// Code and name are copied before the save, so they are filled even when a failed save answers
// false; callers may use them only after true. A row with an empty code also gives false.
bool PartnerPicker::choose() {
  if (!query.isOpen() || query.currentRow() < 0) return false;
  resultCode = query.asString(QStringLiteral("BM"));
  resultName = query.asString(QStringLiteral("MC"));
  // Looks at the current row only, but save then writes all pending changes of the list. If just
  // other rows were edited, nothing is written here.
  const bool unsaved =
      query.state() != DataSetState::Browse || query.rowState() != RowState::Unchanged;
  if (unsaved && !save(true)) return false;
  return !resultCode.isEmpty();
}

bool PartnerPicker::mayClose() {
  if (!query.isOpen() || !HasPendingChanges(query)) return true;
  return ConfirmExitUnsaved(m_owner);
}

}  // namespace jxc
