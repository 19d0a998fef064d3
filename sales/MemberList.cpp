/*
 * Loads, edits, checks and saves the BM_WLDW rows with DWLX 2 behind a members window. open() has
 * to run first: it binds both data sets to the main connection, reads the level list and installs
 * the row hooks. requery() then checks the rights and goes through runQuery(), which turns
 * buildCondition() into one page of rows and sets up its columns. Edits pass through the hooks and
 * stay pending in the data set until save() writes them together. The default fields follow the
 * current row, so a new row starts from the values of the last one.
 */
#include "sales/MemberList.h"

#include "core/app/CalendarExchange.h"
#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/Rights.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/db/DbError.h"
#include "core/settings/IniFile.h"
#include "core/text/DateText.h"
#include "core/text/NumberText.h"
#include "master/ListFilters.h"
#include "master/MasterCodes.h"
#include "master/PagedQuery.h"
#include "master/Pinyin.h"
#include "master/SqlCondition.h"

namespace jxc {

namespace {

Database& Db() { return DM().MainConnection; }

struct FieldDef {
  const char* name;
  const char* label;
  bool readOnly;
  const char* format;
};

// Names are matched against the opened result in setUpFields(): an entry without its column is
// skipped, and a column without an entry keeps the settings it came with. The labels are UTF-8,
// the names and formats plain Latin-1.
const FieldDef kFields[] = {{"BM", "编码", false, ""},
                            {"MC", "名称", false, ""},
                            {"DZ", "地址", false, ""},
                            {"DH", "电话", false, ""},
                            {"SJ", "手机", false, ""},
                            {"CZ", "传真", false, ""},
                            {"XB", "性别", false, ""},
                            {"SR", "生日", false, ""},
                            {"SFZ", "身份证", false, ""},
                            {"DWZY", "单位职业", false, ""},
                            {"XQAH", "兴趣爱好", false, ""},
                            {"HYJB", "会员级别|编码", false, ""},
                            {"SYJG", "适用价格", false, ""},
                            {"SYZK", "适用折扣(%)", false, "0.00"},
                            {"LJXF", "累计消费", true, "0.00"},
                            {"LJJF", "累计积分", true, ""},
                            {"DXJF", "兑现积分", true, ""},
                            {"SYJF", "剩余积分", true, ""},
                            {"YINSYE", "应收账款", true, "0.00"},
                            {"ZJXFRQ", "最近一次消费日期", false, "yyyy/mm/dd"},
                            {"DJRQ", "登记日期", false, "yyyy/mm/dd"},
                            {"DWLX", "单位类型", false, ""},
                            {"JP", "简拼", false, ""},
                            {"QY_FLAG", "启用", false, ""}};

}  // namespace

// The non-NULL balances are added up and the total must be exactly 0: NULL, 0, 12.5, NULL gives
// 12.5 and false, while four NULLs give 0 and true.
bool MemberBalancesClear(const QVariant& yusye, const QVariant& yufye, const QVariant& yinsye,
                         const QVariant& yinfye) {
  // Each balance on its own: an empty one counts 0 and never hides the others.
  long double sum = 0;
  for (const QVariant* v : {&yusye, &yufye, &yinsye, &yinfye})
    if (!v->isNull()) sum += v->toDouble();
  return sum == 0;
}

MemberList::MemberList(const QString& form) : formName(form) {}

// The login name is compared without regard to case, so "Admin" counts as well.
bool MemberList::StatisticsEditable() { return Pub_DLMC.toLower() == QLatin1String("admin"); }

void MemberList::open() {
  query.setDatabase(&Db());
  levels.setDatabase(&Db());
  page.pageSize = ReadPageSize(formName);
  page.page = 1;
  if (Pub_DefaultIni)
    birthdayDays = Pub_DefaultIni->ReadString(
        QStringLiteral("Public"), QStringLiteral("Birthdy_Alert_Days"), QStringLiteral("0"));
  levels.open(QStringLiteral("select * from BM_HYJB order by BM"));
  GetDefaultMemberLevel(defaultLevel, defaultPrice, defaultDiscount);

  // An empty code returns false, and so does one that CheckCodeExists reports.
  query.replaceOnSetText(QStringLiteral("BM"), [this](DataSet&, const QString&, QString& text) {
    if (text.isEmpty()) return false;
    return !CheckCodeExists(owner, QStringLiteral("BM_WLDW"), text);
  });
  query.replaceOnChange(QStringLiteral("MC"), [](DataSet& ds, const QString&) {
    ds.setValue(QStringLiteral("JP"), MakeJP(ds.asString(QStringLiteral("MC"))));
  });
  // A level missing from the level list leaves price and discount as they are; otherwise both are
  // overwritten, including values typed by hand.
  query.replaceOnChange(QStringLiteral("HYJB"), [this](DataSet& ds, const QString&) {
    const QString level = ds.asString(QStringLiteral("HYJB"));
    const QVariant jg = levels.lookupValue(QStringLiteral("BM"), level, QStringLiteral("JG"));
    if (!jg.isValid()) return;
    ds.setValue(QStringLiteral("SYJG"), jg);
    ds.setValue(QStringLiteral("SYZK"),
                levels.lookupValue(QStringLiteral("BM"), level, QStringLiteral("ZK")));
  });
  // Remaining points are derived from the other two: LJJF 500 and DXJF 120 give SYJF 380. The same
  // handler serves both sources, so a change to either one refreshes the result.
  const auto points = [](DataSet& ds, const QString&) {
    ds.setValue(QStringLiteral("SYJF"),
                ds.asDouble(QStringLiteral("LJJF")) - ds.asDouble(QStringLiteral("DXJF")));
  };
  query.replaceOnChange(QStringLiteral("LJJF"), points);
  query.replaceOnChange(QStringLiteral("DXJF"), points);
  query.setAfterScroll([this](DataSet&) { takeDefaultsFromRow(); });
  // The code of the last row has to be kept here, because once the new record exists the current
  // row is the new one. Moving to the last row also makes it the source of the other defaults.
  query.setBeforeInsert([this](DataSet& ds) {
    ds.last();
    m_lastCode = ds.isEmpty() ? QString() : ds.asString(QStringLiteral("BM"));
    takeDefaultsFromRow();
    return true;
  });
  query.setOnNewRecord([this](DataSet& ds) {
    // While importing, no code or defaults are filled in, so the importer has to supply those
    // fields itself.
    if (!importing) {
      QString code = m_lastCode;
      NextCode(code, QStringLiteral("2"), QStringLiteral("0001"), QStringLiteral("BM_WLDW"),
               QStringLiteral("dwlx"));
      ds.setValue(QStringLiteral("BM"), code);
      ds.setValue(QStringLiteral("XB"), defaultSex);
      ds.setValue(QStringLiteral("HYJB"), defaultLevel);
      // Price and discount are set after HYJB, so the defaults stand even if the HYJB hook has
      // just filled in the level's own values.
      ds.setValue(QStringLiteral("SYJG"), defaultPrice);
      ds.setValue(QStringLiteral("SYZK"), defaultDiscount);
      ds.setValue(QStringLiteral("DJRQ"), QDateTime(Pub_Today, QTime(0, 0)));
    }
    // Set for imported rows too: buildCondition() asks for DWLX 2 and QY_FLAG T, and a row without
    // them would not come back at the next query.
    ds.setValue(QStringLiteral("DWLX"), 2);
    ds.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
  });
  query.setBeforeDelete([this](DataSet&) { return beforeDelete(); });
}

void MemberList::takeDefaultsFromRow() {
  // A row being inserted is the one that receives the defaults.
  if (!query.isOpen() || query.isEmpty() || query.state() == DataSetState::Insert) return;
  const QString level = query.asString(QStringLiteral("HYJB"));
  defaultSex = query.asString(QStringLiteral("XB"));
  // A row without a level gives no usable price or discount, so all three return to the general
  // defaults; the sex has already been taken from the row.
  if (level.isEmpty()) {
    GetDefaultMemberLevel(defaultLevel, defaultPrice, defaultDiscount);
    return;
  }
  defaultLevel = level;
  defaultPrice = query.asString(QStringLiteral("SYJG"));
  defaultDiscount = query.asDouble(QStringLiteral("SYZK"));
}

// Matches one single day, not the span up to it. Today 2024-02-27 with 3 days gives 2024-03-01, so
// the solar pattern is "%03-01", whatever the birth year.
SqlCondition MemberList::BirthdayCondition(const QDate& today, int days) {
  const QDate target = today.addDays(days);
  const QString lunar = GetLunarDate(target).right(4);
  const QString solar = DateToText(target).right(5);
  SqlCondition c;
  // right(4) returns a shorter string whole, so a size other than 4 means there is no lunar date
  // to search for and only the solar pattern is used.
  if (lunar.size() == 4) {
    c.text = QStringLiteral("SR like ? or SR like ?");
    c.values << QStringLiteral("%") + lunar << QStringLiteral("%") + solar;
  } else {
    c.text = QStringLiteral("SR like ?");
    c.values << QStringLiteral("%") + solar;
  }
  return c;
}

// Text and values grow in step, since the placeholders are filled by position. Each part is put in
// parentheses because it may contain "or", which would otherwise escape the DWLX and QY_FLAG
// limits: "DWLX=2 and QY_FLAG=? and (SR like ? or SR like ?)".
SqlCondition MemberList::buildCondition() const {
  SqlCondition c;
  c.text = QStringLiteral("DWLX=2 and QY_FLAG=?");
  c.values << QStringLiteral("T");
  const auto add = [&c](const SqlCondition& part) {
    if (part.isEmpty()) return;
    c.text += QStringLiteral(" and (") + part.text + QStringLiteral(")");
    c.values += part.values;
  };
  if (birthdayFilter) add(BirthdayCondition(Pub_Today, TextToInt(birthdayDays)));
  add(PartnerFilter(filterItem, filterText, QString(), 2));
  // The dialog condition is added without values, so its text must not contain placeholders.
  if (!condition.isEmpty()) add(SqlCondition{condition, {}});
  return c;
}

void MemberList::runQuery() {
  PagedQuery(query, QStringLiteral("BM_WLDW"), QStringLiteral("BM"), QStringLiteral("*"),
             buildCondition(), page.pageSize, page.page, page.pageCount, page.recordCount);
  // The columns are looked up in the opened result, so this has to follow the query and be
  // repeated after each one.
  setUpFields();
  takeDefaultsFromRow();
}

bool MemberList::requery(bool askSave) {
  if (CheckOtherRight(owner, QStringLiteral("HY_SEE"))) return false;
  // CheckOtherRight returns true for a refusal. The save question is put only to users who hold
  // HY_BJ and have pending changes.
  if (askSave && !CheckOtherRight(nullptr, QStringLiteral("HY_BJ")) && query.isOpen() &&
      HasPendingChanges(query) &&
      AskYesNo(QStringLiteral("数据没有保存，现在保存吗？"), QStringLiteral("提示"), owner))
    save();
  runQuery();
  return true;
}

void MemberList::setUpFields() {
  const bool admin = StatisticsEditable();
  for (const FieldDef& d : kFields) {
    const int i = query.fieldIndex(QString::fromLatin1(d.name));
    if (i < 0) continue;
    Field& f = query.field(i);
    f.label = QString::fromUtf8(d.label);
    f.displayFormat = QString::fromLatin1(d.format);
    f.readOnly = d.readOnly;
  }
  // Has to come after the loop above, which has just set these columns read-only from the table.
  // YINSYE stays read-only for the administrator too.
  if (admin)
    for (const char* name : {"LJXF", "LJJF", "DXJF", "SYJF"}) {
      const int i = query.fieldIndex(QString::fromLatin1(name));
      if (i >= 0) query.field(i).readOnly = false;
    }
}

bool MemberList::beforeDelete() {
  if (CheckOtherRight(owner, QStringLiteral("HY_Delete"))) return false;
  const QString code = query.asString(QStringLiteral("BM"));
  // The balances are read from the database, as the grid's copy may be out of date. A row that was
  // never saved finds nothing there and goes on to the usage check.
  const QueryResult r = Db().query(
      QStringLiteral("select YUSYE,YUFYE,YINSYE,YINFYE from BM_WLDW where BM=?"), {code});
  if (!r.rows.isEmpty()) {
    const QVariantList& v = r.rows.first();
    if (!MemberBalancesClear(v.value(0), v.value(1), v.value(2), v.value(3))) {
      ShowWarning(QStringLiteral("当前行VIP会员往来金额不为零，不能删除！"),
                  QStringLiteral("提示："), owner);
      return false;
    }
  }
  return !CheckCodeInUse(QStringLiteral("DWBM"), code, QStringLiteral("VIP会员"), owner);
}

bool MemberList::save(bool silent) {
  if (!query.isOpen()) return false;
  // A row still being edited has to be posted first, or its values would be missing from the
  // checks and the update.
  if (query.state() != DataSetState::Browse && !query.post()) return false;
  const int back = query.currentRow();
  for (int row = 0; row < query.recordCount(); ++row) {
    if (query.valueAt(row, query.fieldIndex(QStringLiteral("BM"))).toString().isEmpty()) {
      // The cursor stays on the row without a code, so the user lands where the entry is needed.
      query.setCurrentRow(row);
      ShowWarning(QStringLiteral("当前行的[编码]还没有填呢！"), QStringLiteral("提示："), owner);
      return false;
    }
  }
  query.setCurrentRow(back);
  Database& db = Db();
  try {
    db.begin();
    query.applyUpdates(QStringLiteral("BM_WLDW"), QStringLiteral("BM"));
    db.commit();
    // Pending changes are cleared only after the commit; when the update or commit fails they
    // remain and can be saved again.
    query.commitUpdates();
  } catch (const DbError& e) {
    // begin() may itself have failed, in which case there is nothing to roll back.
    if (db.inTransaction()) db.rollback();
    ShowBoxWithReason(owner, QStringLiteral("保存失败！"), e.text(), QStringLiteral("提示："));
    return false;
  }
  if (!silent) ShowBox(owner, QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

void MemberList::storeSettings() const {
  // The page size is kept per form name, while the birthday days go to the shared Public section.
  WritePageSize(formName, page.pageSize);
  if (Pub_DefaultIni)
    Pub_DefaultIni->WriteString(QStringLiteral("Public"), QStringLiteral("Birthdy_Alert_Days"),
                                birthdayDays);
}

}  // namespace jxc
