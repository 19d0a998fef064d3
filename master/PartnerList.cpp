/*
 * Keeps one page of BM_WLDW rows of a single DWLX in an editable dataset, whose hooks fill new
 * rows, guard deletions and typed codes, and derive JP from MC. Two fields track the kind: kind is
 * the one asked for and drives condition(), while listedKind belongs to the rows now loaded and
 * drives the hooks and the rights checks. showInfo ties them together: it offers to save the old
 * rows, loads the page and then copies kind to listedKind. save posts, checks and writes the rows,
 * then discards the remembered counts.
 */
#include "master/PartnerList.h"

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/NumericFields.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/settings/IniFile.h"
#include "core/ui/GridServices.h"
#include "master/ListFilters.h"
#include "master/MasterCodes.h"
#include "master/MasterLists.h"
#include "master/Pinyin.h"
#include "master/SqlCondition.h"

namespace jxc {

namespace {
const QString kTable = QStringLiteral("BM_WLDW");
const QString kForm = QStringLiteral("FormZL_WLDW");
}  // namespace

// CheckOtherRight answers true when the right is missing, hence the negations. Both rights are
// read once here and kept for the life of the object.
PartnerList::PartnerList(QWidget* owner)
    : query(&DM().MainConnection),
      handlers(&DM().MainConnection),
      m_owner(owner),
      m_suppliers(!CheckOtherRight(nullptr, QStringLiteral("SEE_GHS"))),
      m_members(!CheckOtherRight(nullptr, QStringLiteral("HY_SEE"))) {
  // A failed level lookup does not stop the list from being built; new members then start with the
  // plain price kind and a discount of 100.
  try {
    GetDefaultMemberLevel(levelCode, priceKind, discount);
  } catch (const DbError&) {
    priceKind = QStringLiteral("零售价");
    discount = 100;
  }
  // The seed is taken before the insert, while the last row of the loaded page can still be made
  // current. An empty list gives an empty seed.
  query.setBeforeInsert([this](DataSet& d) {
    d.last();
    m_seed = d.currentRow() >= 0 ? d.asString(QStringLiteral("BM")) : QString();
    return true;
  });
  query.setOnNewRecord([this](DataSet& d) {
    // Kind and flag are set ahead of the import exit because imported rows need them too:
    // condition() selects on DWLX, so a row without it would not be listed again.
    d.setValue(QStringLiteral("DWLX"), listedKind.toInt());
    d.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    if (importing) return;  // the sheet fills the rest
    QString code = m_seed;
    // The code goes in as the seed and comes back as the new row's code.
    NextCode(code, listedKind, QStringLiteral("0001"), kTable, QStringLiteral("dwlx"));
    d.setValue(QStringLiteral("BM"), code);
    if (listedKind == QLatin1String("2")) {
      d.setValue(QStringLiteral("HYJB"), levelCode);
      d.setValue(QStringLiteral("SYJG"), priceKind);
      d.setValue(QStringLiteral("SYZK"), discount);
    } else if (listedKind == QLatin1String("3")) {
      d.setValue(QStringLiteral("SYZK"), 100);
      d.setValue(QStringLiteral("SYJG"), QStringLiteral("零售价"));
    }
    // A null QTime with a valid date gives midnight, so DJRQ carries no time of day.
    d.setValue(QStringLiteral("DJRQ"),
               QDateTime(Pub_Today.isValid() ? Pub_Today : QDate::currentDate(), QTime()));
  });
  query.setBeforeDelete([this](DataSet& d) {
    // A row that was never stored can go at once. For a stored member the HY_Delete right decides;
    // a row of another kind is kept while its code is in use as DWBM.
    if (d.rowState() == RowState::Inserted) return true;
    if (listedKind == QLatin1String("2"))
      return !CheckOtherRight(m_owner, QStringLiteral("HY_Delete"));
    return !CheckCodeInUse(QStringLiteral("DWBM"), d.asString(QStringLiteral("BM")),
                           QStringLiteral("往来单位"), m_owner);
  });
  query.setOnSetText(QStringLiteral("BM"), [this](DataSet&, const QString&, QString& text) {
    if (text.isEmpty()) return false;
    return !CheckCodeExists(m_owner, kTable, text);
  });
  // JP is rebuilt whenever MC changes, which replaces initials typed by hand.
  query.setOnChange(QStringLiteral("MC"), [](DataSet& d, const QString&) {
    d.setValue(QStringLiteral("JP"), MakeJP(d.asString(QStringLiteral("MC"))));
  });
}

QString PartnerList::KindName(const QString& kind) {
  if (kind == QLatin1String("1")) return QStringLiteral("供货商");
  if (kind == QLatin1String("2")) return QStringLiteral("VIP会员");
  return QStringLiteral("普通客户");
}

// The third kind has no right of its own here, so it is the fallback.
QString PartnerList::firstKind() const {
  if (m_suppliers) return QStringLiteral("1");
  if (m_members) return QStringLiteral("2");
  return QStringLiteral("3");
}

// Uses kind, not listedKind, because it describes the page about to be loaded. The filter is
// bracketed so that an "or" inside it cannot get around the DWLX test.
SqlCondition PartnerList::condition() const {
  SqlCondition c{QStringLiteral("DWLX=?"), {kind.toInt()}};
  const SqlCondition f = PartnerFilter(filterItem, filterText, QString(), 0);
  if (!f.isEmpty())
    c.append(QStringLiteral(" and "),
             SqlCondition{QLatin1Char('(') + f.text + QLatin1Char(')'), f.values});
  return c;
}

bool PartnerList::hasPendingChanges() const { return query.isOpen() && HasPendingChanges(query); }

// True means that the reload may go on, not that anything was saved: declining the question also
// gives true, and the changes are then lost.
bool PartnerList::offerSave() {
  if (!hasPendingChanges()) return true;
  if (listedKind == QLatin1String("2") && CheckOtherRight(nullptr, QStringLiteral("HY_BJ")))
    return true;  // not savable by this user: the re-query drops them
  if (!AskSaveChanges(m_owner)) return true;
  return save();
}

bool PartnerList::showInfo() {
  if (!offerSave()) return false;
  BusyCursor busy;
  // An edit still open after offerSave was not saved, so it is discarded before the page is
  // replaced.
  if (query.isOpen() && query.state() != DataSetState::Browse) query.cancel();
  // Must be worked out before LoadListPage, which leaves the query open.
  const bool first = !query.isOpen() && !m_hooked;
  LoadListPage(query, kTable, condition(), pages, m_shown, m_counts, false);
  if (first) {
    ApplyDecimalFormats(query);  // the fields are known now
    HookNumericSetText(query);   // typed numbers follow the decimals of their fields
    m_hooked = true;
  }
  // Reached only when the load did not throw; until then the old kind stays in place.
  listedKind = kind;
  const int djrq = query.fieldIndex(QStringLiteral("DJRQ"));
  if (djrq >= 0) query.field(djrq).displayFormat = QStringLiteral("yyyy\"/\"mm\"/\"dd");
  // Balances are kept by the postings; only the built-in administrator corrects them.
  for (const QString& f : BalanceFields().split(QLatin1Char(','))) {
    const int i = query.fieldIndex(f);
    if (i >= 0) query.field(i).readOnly = !isAdmin();
  }
  return true;
}

bool PartnerList::setKind(const QString& newKind) {
  // kind has to change before showInfo, because condition() reads it. offerSave still goes by
  // listedKind, so edited members are checked against the member right even when the new kind is
  // another one. If showInfo answers false, kind returns to that of the rows still listed.
  kind = newKind;
  pages.page = 1;
  if (showInfo()) return true;
  kind = listedKind;
  return false;
}

bool PartnerList::save() {
  if (listedKind == QLatin1String("2") && CheckOtherRight(m_owner, QStringLiteral("HY_BJ")))
    return false;
  if (!query.isOpen()) return true;
  try {
    // The open edit is posted first so that the row check and the write below include it.
    if (!query.post()) return false;
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("保存失败！"), e.text(), QStringLiteral("提示："));
    return false;
  }
  // The function returns the complaint about a row; an empty string lets the row pass.
  if (!CheckListRows(
          query,
          [](const DataSet& d) {
            return d.asString(QStringLiteral("BM")).isEmpty()
                       ? MissingFieldMessage(QStringLiteral("编码"))
                       : QString();
          },
          m_owner))
    return false;
  if (!WriteCachedList(query, kTable, QStringLiteral("BM"), m_owner)) return false;
  m_counts.invalidate();  // rows may have come or gone
  return true;
}

// Needs the same right as save for members, because it changes their stored rows.
bool PartnerList::regenerateJP() {
  if (listedKind == QLatin1String("2") && CheckOtherRight(m_owner, QStringLiteral("HY_BJ")))
    return false;
  return RegenerateJP(QStringLiteral("MC"), QStringLiteral("JP"), query, kTable,
                      QStringLiteral("BM"), m_owner);
}

void PartnerList::openHandlers() {
  handlers.open(QStringLiteral("select BM,MC from BM_YG where QY_FLAG='T' order by BM"));
}

void PartnerList::readSettings() {
  pages.pageSize = ReadPageSize(kForm);
  // The page size is handled before this test, so it is read even without Pub_DefaultIni; the two
  // flags then keep their present values.
  if (!Pub_DefaultIni) return;
  showSum = Pub_DefaultIni->ReadBool(kForm, QStringLiteral("ShowSum"), false);
  moreProperty = Pub_DefaultIni->ReadBool(kForm, QStringLiteral("MoreProperty"), true);
}

void PartnerList::writeSettings() const {
  WritePageSize(kForm, pages.pageSize);
  if (!Pub_DefaultIni) return;
  Pub_DefaultIni->WriteBool(kForm, QStringLiteral("ShowSum"), showSum);
  Pub_DefaultIni->WriteBool(kForm, QStringLiteral("MoreProperty"), moreProperty);
}

}  // namespace jxc
