/*
 * Holds the main window's menus, toolbar and navigator codes as constant tables and builds its
 * caption, manual path and birthday texts. The tables refer to each other by name: an item names
 * its menu, while a tool button or a navigator code names an item, so a renamed entry has to be
 * changed in each place that uses it. A navigator link passes through NavigatorLinkCode to a
 * number, through NavigatorMenuItem to an item name and through FindMenuItem to the definition.
 * The tables are built on first use and then shared, so references and pointers into them stay
 * valid while the program runs.
 */
#include "core/app/MainMenuModel.h"

#include <QHash>

#include "core/app/CalendarExchange.h"
#include "core/base/LoginState.h"
#include "core/db/Database.h"
#include "core/settings/IniFile.h"
#include "core/settings/ProgramFolder.h"
#include "core/text/DateText.h"

namespace jxc {

namespace {

// The texts are read as UTF-8, so the source and its narrow literals must stay in that encoding or
// the captions turn into garbage. A row states a shortcut or ownTest only where it differs from
// the defaults; to give ownTest, the shortcut must be written too, as "".
MenuItemDef item(const char* menu, const char* name, const char* caption, OpenMode mode,
                 const char* shortcut = "", bool ownTest = true) {
  return {QString::fromUtf8(menu),
          QString::fromUtf8(name),
          QString::fromUtf8(caption),
          QString::fromUtf8(shortcut),
          mode,
          ownTest};
}

constexpr OpenMode M = OpenMode::Mdi;
constexpr OpenMode D = OpenMode::Modal;
constexpr OpenMode A = OpenMode::Action;

}  // namespace

// An empty parent marks a top menu. Each sub-menu stands after its parent (XT before XT_QCJZ, BB
// before BB_CG), so the menus can be built in one pass; keep that order when adding one. The "&"
// in a caption marks the access key.
const QList<MenuDef>& MainMenus() {
  static const QList<MenuDef> menus = {
      {QStringLiteral("XT"), QStringLiteral("系统维护(&X)"), {}},
      {QStringLiteral("XT_QCJZ"), QStringLiteral("期初建账"), QStringLiteral("XT")},
      {QStringLiteral("ZL"), QStringLiteral("基础资料(&J)"), {}},
      {QStringLiteral("YW"), QStringLiteral("业务管理(&Y)"), {}},
      {QStringLiteral("BB"), QStringLiteral("业务报表(&B)"), {}},
      {QStringLiteral("BB_CG"), QStringLiteral("进货类报表"), QStringLiteral("BB")},
      {QStringLiteral("BB_XS"), QStringLiteral("销售类报表"), QStringLiteral("BB")},
      {QStringLiteral("BB_KC"), QStringLiteral("库存类报表"), QStringLiteral("BB")},
      {QStringLiteral("BB_JS"), QStringLiteral("结算类报表"), QStringLiteral("BB")},
      {QStringLiteral("FZ"), QStringLiteral("辅助功能(&F)"), {}},
      {QStringLiteral("Help"), QStringLiteral("帮助(&H)"), {}},
  };
  return menus;
}

// The first column alone decides where an item appears, not the prefix of its name: CG_RKD stands
// in YW and ZT_Clear in XT_QCJZ. Names must be unique, because FindMenuItem stops at the first
// match, and a new shortcut must differ from those already given.
const QList<MenuItemDef>& MainMenuItems() {
  static const QList<MenuItemDef> items = {
      item("XT", "XT_Option", "账套选项", D),
      item("XT_QCJZ", "ZT_Clear", "账套数据清理", D),
      item("XT_QCJZ", "ZT_SPKC", "期初商品库存", M),
      item("XT", "XT_ChangeZT", "账套切换", D),
      item("XT", "XT_Backup", "数据备份", D),
      item("XT", "XT_Restore", "数据恢复", D),
      item("XT", "XT_InOut", "导入导出", D),
      item("XT", "XT_ChangePass", "密码修改", D),
      item("XT", "XT_ReLogin", "用户切换", D),
      item("XT", "XT_QX", "权限设置", M),
      item("XT", "XT_DJGS", "单据格式", M),
      item("XT", "XT_BBGS", "报表格式", M),
      item("XT", "XT_PrinterSetup", "打印设置", A, "", false),
      item("XT", "XT_UpdateSoft", "软件升级", A),
      item("XT", "XT_UpdateDB", "账套升级", D),
      item("XT", "XT_LockScreen", "屏幕锁定", D, "Ctrl+Alt+L"),
      item("XT", "XT_Protect", "屏幕保护", A, "", false),
      item("ZL", "ZL_YG", "员工资料", M),
      item("ZL", "ZL_CK", "仓库资料", M),
      item("ZL", "ZL_JSFS", "结算方式", D),
      item("ZL", "ZL_HYJB", "会员级别", D),
      item("ZL", "ZL_WLDW", "往来单位", M),
      item("ZL", "ZL_SPLB", "商品类别", M),
      item("ZL", "ZL_SPZL", "商品资料", M),
      item("ZL", "ZL_PY", "拼音首字", D),
      item("YW", "CG_RKD", "采购入库单(&R)", M, "Ctrl+Alt+R"),
      item("YW", "CG_THD", "采购退货单", M),
      item("YW", "XS_XSD", "销售出库单(&C)", M, "Ctrl+Alt+C"),
      item("YW", "XS_THD", "销售退货单(&T)", M, "Ctrl+Alt+T"),
      item("YW", "KC_BSD", "报损单", M),
      item("YW", "KC_BYD", "报溢单", M),
      item("YW", "KC_PDD", "盘点单", M),
      item("YW", "KC_CLD", "拆零单", M),
      item("YW", "KC_ZZD", "组装单", M),
      item("YW", "JS_SKD", "收款单", M),
      item("YW", "JS_FKD", "付款单", M),
      item("BB_CG", "CG_KD_HZB", "采购开单汇总表", M),
      item("BB_CG", "CG_KD_MXB", "采购开单明细表", M),
      item("BB_CG", "CG_JJFX", "商品进价分析表", M),
      item("BB_CG", "CX_LSZ_CG", "商品采购流水帐", M),
      item("BB_XS", "XS_KD_HZB", "销售开单汇总表", M),
      item("BB_XS", "XS_KD_MXB", "销售开单明细表", M),
      item("BB_XS", "XS_KD_RBB", "销售开单日报表", M),
      item("BB_XS", "XS_SK_MXB", "销售收款明细表", M),
      item("BB_XS", "XS_LXB", "商品销售流向表", M),
      item("BB_XS", "XS_ZX", "滞销商品明细表", M),
      item("BB_XS", "CX_LSZ_XS", "商品销售流水帐", M),
      item("BB_KC", "KC_KCHZ", "商品库存汇总表", M),
      item("BB_KC", "KC_KCMX", "商品库存明细表", M),
      item("BB_KC", "KC_KCFX", "商品库存分析表", M),
      item("BB_KC", "KC_KCBJ", "商品库存报警表", M),
      item("BB_KC", "KC_BZQBJ", "商品保质期报警", M),
      item("BB_KC", "KC_ZJBDB", "商品增减变动表", M),
      item("BB_KC", "KC_TZ", "商品进销存台帐", M),
      item("BB_JS", "JS_SFKHZB", "收款付款情况汇总表", M),
      item("BB_JS", "JS_SFKMXB", "收款付款情况明细表", M),
      item("BB_JS", "JS_SFKFXB", "收款付款情况分析表", M),
      item("BB_JS", "JS_YSYFKMXB", "应收应付账款明细表", M),
      item("BB_JS", "JS_YSYFKFXB", "应收应付账款分析表", M),
      item("BB", "CX_FindDJ", "业务单据查找(&F)", M),
      item("BB", "CX_WJQDJQC", "未结清业务单据清册", M),
      item("FZ", "FZ_XS", "前台销售(&X)", D),
      item("FZ", "FZ_TH", "前台退货(&T)", D),
      item("FZ", "FZ_JB", "交接班(&B)", D),
      item("FZ", "FZ_HY", "会员管理(&H)", M),
      item("FZ", "FZ_PriceManager", "定价管理(&P)", M),
      item("FZ", "FZ_PrintTM", "条码打印", M),
      item("FZ", "FZ_PrintJQ", "价签打印", M),
      item("FZ", "FZ_DZC", "电 子 称", D, "", false),
      item("FZ", "FZ_SendSMS", "短信群发(&S)", M),
      item("FZ", "FZ_SystemLog", "系统日志(&L)", M, "", false),
      item("FZ", "FZ_JSQ", "袖珍计算器(&J)", A, "", false),
      item("FZ", "FZ_FXQ", "迷你分析器(&F)", M),
      item("Help", "Help_Help", "操作手册(&H)", A, "", false),
      item("Help", "Help_Rjyl", "日积月累(&R)", M, "", false),
      item("Help", "Help_About", "关于软件(&A)", D, "", false),
  };
  return items;
}

// Compares names exactly, including case. The pointer leads into the shared table and must not be
// deleted. An unknown name gives nullptr, and so does the toolbar's "Exit", which is no menu item,
// so callers have to test the result.
const MenuItemDef* FindMenuItem(const QString& name) {
  for (const MenuItemDef& d : MainMenuItems())
    if (d.name == name) return &d;
  return nullptr;
}

const QList<ToolButtonDef>& MainToolButtons() {
  static const QList<ToolButtonDef> buttons = {
      {QStringLiteral("采购入库单"), QStringLiteral("CG_RKD")},
      {QStringLiteral("销售出库单"), QStringLiteral("XS_XSD")},
      {QStringLiteral("盘点单"), QStringLiteral("KC_PDD")},
      {QStringLiteral("库存明细"), QStringLiteral("KC_KCMX")},
      {QStringLiteral("商品资料"), QStringLiteral("ZL_SPZL")},
      {QStringLiteral("会员管理"), QStringLiteral("FZ_HY")},
      {QStringLiteral("数据备份"), QStringLiteral("XT_Backup")},
      {QStringLiteral("帮助"), QStringLiteral("Help_Help")},
      {QStringLiteral("退出"), QStringLiteral("Exit")},
  };
  return buttons;
}

namespace {
// Codes need four digits because NavigatorLinkCode reads exactly four characters. A code entered
// twice would silently keep only its last item. Not every menu item has a code: KC_CLD and KC_ZZD,
// for example, cannot be reached this way.
const QHash<int, QString>& codeTable() {
  static const QHash<int, QString> table = {
      {1101, "CG_RKD"},        {1201, "CG_THD"},      {1203, "JS_FKD"},    {1801, "CG_KD_HZB"},
      {1802, "CG_KD_MXB"},     {1803, "CG_JJFX"},     {1804, "CX_LSZ_CG"}, {2101, "XS_XSD"},
      {2201, "XS_THD"},        {2203, "JS_SKD"},      {2801, "XS_KD_HZB"}, {2802, "XS_KD_MXB"},
      {2803, "XS_KD_RBB"},     {2804, "XS_SK_MXB"},   {2805, "CX_LSZ_XS"}, {3101, "KC_BSD"},
      {3102, "KC_BYD"},        {3103, "KC_PDD"},      {3801, "KC_KCHZ"},   {3802, "KC_KCBJ"},
      {3803, "KC_BZQBJ"},      {3804, "KC_ZJBDB"},    {3805, "KC_TZ"},     {4101, "FZ_XS"},
      {4102, "FZ_JB"},         {4103, "FZ_TH"},       {4201, "FZ_HY"},     {5101, "XT_Option"},
      {5102, "XT_ChangeZT"},   {5103, "XT_UpdateDB"}, {5201, "XT_DJGS"},   {5301, "XT_QX"},
      {5302, "XT_ChangePass"}, {5303, "XT_ReLogin"},  {9101, "ZL_CK"},     {9102, "ZL_YG"},
      {9201, "ZL_HYJB"},       {9202, "ZL_WLDW"},     {9301, "ZL_SPLB"},   {9302, "ZL_SPZL"},
      {9401, "ZL_JSFS"},       {9801, "JS_SFKHZB"},   {9802, "JS_SFKMXB"}, {9803, "JS_SFKFXB"},
      {9804, "JS_YSYFKMXB"},   {9805, "JS_YSYFKFXB"}, {9901, "CX_FindDJ"}, {9902, "KC_KCMX"},
      {9903, "KC_KCFX"},       {9999, "FZ_SendSMS"},
  };
  return table;
}
}  // namespace

// The results -1 and 0 of NavigatorLinkCode are not in the table, so both give an empty name here.
QString NavigatorMenuItem(int code) { return codeTable().value(code); }

QList<int> NavigatorCodes() {
  QList<int> codes = codeTable().keys();
  // QHash returns its keys in no fixed order, so the ascending order has to be made here.
  std::sort(codes.begin(), codes.end());
  return codes;
}

// An address ending in "ShowForm1101" gives 1101, which NavigatorMenuItem maps to CG_RKD; one
// ending in "ShowForm110" has the tail "m110" and gives 0. The search for "ShowForm" minds case,
// so "showform1101" gives -1.
int NavigatorLinkCode(const QString& address) {
  if (!address.contains(QLatin1String("ShowForm"))) return -1;
  // The address contains the eight letters of "ShowForm" by now, so the tail always has four
  // characters.
  const QString tail = address.right(4);
  // Only plain decimal digits count: "12ab", "+123" or " 123" are no code.
  for (const QChar c : tail)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
  return tail.size() == 4 ? tail.toInt() : 0;
}

// Put together from the globals at each call, so a window has to set its title again after the
// company name or the title has changed.
QString MainCaption() {
  return Pub_SoftTitle + QLatin1Char(' ') + Pub_SoftVersion + QStringLiteral(" － ") + Pub_DWMC;
}

int BirthdayAlertDays() {
  if (!Pub_DefaultIni) return 0;
  bool ok = false;
  // The key must keep exactly this spelling, or values already stored under it are no longer
  // found. The value is read as text so that blanks can be trimmed: " 3 " gives 3, while "3天"
  // gives 0. A negative number is passed on as it is.
  const int n = Pub_DefaultIni
                    ->ReadString(QStringLiteral("Public"), QStringLiteral("Birthdy_Alert_Days"),
                                 QStringLiteral("0"))
                    .trimmed()
                    .toInt(&ok);
  return ok ? n : 0;
}

QString BirthdayCountSql(const QDate& day) {
  // For 8 March this is "03-08", and the pattern "%03-08" finds each SR ending that way, whatever
  // its year.
  const QString solar = DateToText(day).right(5);
  const QString lunar = GetLunarDate(day);
  QString sql = QStringLiteral("select count(*) from BM_WLDW where DWLX=2\n");
  // An empty lunar text needs its own branch: its pattern would be a bare "%", which matches every
  // SR that is not null. In the other branch the brackets keep both conditions under DWLX=2,
  // because "and" binds tighter than "or"; without them a solar match would count partners of
  // other kinds. The hyphen keeps the two forms apart: "1990-01-28" does not end in "0128".
  if (lunar.isEmpty())
    sql += QStringLiteral("and SR like ") + QuotedStr(QLatin1Char('%') + solar);
  else
    sql += QStringLiteral("and (SR like ") + QuotedStr(QLatin1Char('%') + lunar.right(4)) +
           QStringLiteral(" or SR like ") + QuotedStr(QLatin1Char('%') + solar) + QLatin1Char(')');
  return sql;
}

int CountBirthdays(Database& db, const QDate& day) {
  // Day is used as given; a caller that wants the notice for some days ahead adds them first.
  return db.scalar(BirthdayCountSql(day)).toInt();
}

// Only 0 selects the text for today. Days 3 and count 5 give "[3]天后将有[5]位会员过生日".
QString BirthdayNoticeText(int days, int count) {
  if (days != 0)
    return QLatin1Char('[') + QString::number(days) + QStringLiteral("]天后将有[") +
           QString::number(count) + QStringLiteral("]位会员过生日");
  return QStringLiteral("今天共有[") + QString::number(count) + QStringLiteral("]位过生日的会员");
}

// The file name follows the title and the edition label, so a change to either needs a manual of
// the matching name in the program's folder. Whether the file exists is not checked here.
QString ManualFilePath() {
  return ProgramPath(Pub_SoftTitle + QStringLiteral("操作手册-") + Pub_EditionLabel +
                     QStringLiteral(".doc"));
}

}  // namespace jxc
