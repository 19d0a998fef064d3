// The two generated pages of docs/: the window map (docs/index.md), made from what the
// programs' registration functions register and the side table docs/windows.txt, and the
// column glossary (docs/glossary.md), made from the captions of the table catalogue. Each
// test compares the committed page with the one made now, so a new window without its line
// or a new column without its caption fails here. JXC_WRITE_DOCS=1 writes the pages instead.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <functional>

#include "core/MainForm.h"
#include "core/app/DocKinds.h"
#include "core/app/MainMenuModel.h"
#include "core/app/Pickers.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/db/Catalogue.h"
#include "counter/PosMainRules.h"
#include "counter/RegisterCounter.h"
#include "maintenance/RegisterMaintenance.h"
#include "master/RegisterMaster.h"
#include "reports/RegisterReports.h"
#include "sales/RegisterSales.h"
#include "stock/RegisterStock.h"

using namespace jxc;

namespace {

const QString kSource = QStringLiteral(JXC_SOURCE_DIR);

QString readText(const QString& rel) {
  QFile f(kSource + QLatin1Char('/') + rel);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll());
}

bool exists(const QString& rel) { return QFile::exists(kSource + QLatin1Char('/') + rel); }

// Compares the committed page with Made, or writes Made when JXC_WRITE_DOCS=1.
void checkPage(const QString& rel, const QString& made) {
  if (qgetenv("JXC_WRITE_DOCS") == "1") {
    QFile f(kSource + QLatin1Char('/') + rel);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << rel.toStdString();
    f.write(made.toUtf8());
    return;
  }
  const QString committed = readText(rel);
  if (committed == made) return;
  // Name the first line that differs, so the failure says what changed.
  const QStringList a = committed.split(QLatin1Char('\n'));
  const QStringList b = made.split(QLatin1Char('\n'));
  int i = 0;
  while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
  FAIL() << rel.toStdString() << " is not what the sources make (line " << i + 1
         << "):\n  committed: " << (i < a.size() ? a[i] : QString()).toStdString()
         << "\n  made:      " << (i < b.size() ? b[i] : QString()).toStdString()
         << "\nRun the docs tests with JXC_WRITE_DOCS=1 to write it again.";
}

QString cell(QString s) {
  s.replace(QLatin1Char('|'), QStringLiteral("\\|"));
  return s.isEmpty() ? QStringLiteral("—") : s;
}

// ---- The window map ----

// A line of docs/windows.txt: what the registration cannot tell (the class behind a
// factory, its logic class and its test), keyed by what is registered.
struct WindowLine {
  QString windowClass, windowFile, logicClass, logicFile, testFile;
  bool used = false;
};

struct SideTable {
  QMap<QString, WindowLine> lines;
  QStringList errors;
};

SideTable readSideTable() {
  SideTable t;
  const QStringList rows = readText(QStringLiteral("docs/windows.txt")).split(QLatin1Char('\n'));
  static const QRegularExpression ws(QStringLiteral("\\s+"));
  for (int n = 0; n < rows.size(); ++n) {
    const QString row = rows[n].trimmed();
    if (row.isEmpty() || row.startsWith(QLatin1Char('#'))) continue;
    const QStringList p = row.split(ws);
    if (p.size() != 6) {
      t.errors << QStringLiteral("docs/windows.txt:%1: six fields expected").arg(n + 1);
      continue;
    }
    auto field = [&](int i) { return p[i] == QLatin1String("-") ? QString() : p[i]; };
    if (t.lines.contains(p[0]))
      t.errors << QStringLiteral("docs/windows.txt:%1: %2 twice").arg(n + 1).arg(p[0]);
    t.lines.insert(p[0], {field(1), field(2), field(3), field(4), field(5)});
  }
  return t;
}

// True when File declares class (or struct) Name.
bool declares(const QString& file, const QString& name) {
  const QRegularExpression re(QStringLiteral("^(class|struct) ") +
                                  QRegularExpression::escape(name) + QStringLiteral("\\b[^;]*$"),
                              QRegularExpression::MultilineOption);
  return re.match(readText(file)).hasMatch();
}

// Every field of the slot tables, by name, with whether it is filled. A field added to a
// table but not here fails the count below.
QList<QPair<QString, bool>> windowSlotFields() {
  const WindowSlotTable& s = WindowSlots();
  return {{"showPurchaseRecords", bool(s.showPurchaseRecords)},
          {"showSalesRecords", bool(s.showSalesRecords)},
          {"showStockDistribution", bool(s.showStockDistribution)},
          {"showSettlementHistory", bool(s.showSettlementHistory)},
          {"chooseQueryConditions", bool(s.chooseQueryConditions)},
          {"sendConsumptionSms", bool(s.sendConsumptionSms)},
          {"importIntoGrid", bool(s.importIntoGrid)},
          {"showStockAdjustment", bool(s.showStockAdjustment)},
          {"showAccountSetManager", bool(s.showAccountSetManager)},
          {"managerDiscount", bool(s.managerDiscount)},
          {"consumptionRecords", bool(s.consumptionRecords)},
          {"counterSplit", bool(s.counterSplit)},
          {"shiftHandover", bool(s.shiftHandover)},
          {"counterReturnForDoc", bool(s.counterReturnForDoc)}};
}

QList<QPair<QString, bool>> pickerFields() {
  const PickerSlots& p = Pickers();
  return {
      {"chooseGoods", bool(p.chooseGoods)},         {"chooseStockGoods", bool(p.chooseStockGoods)},
      {"choosePartner", bool(p.choosePartner)},     {"chooseCode", bool(p.chooseCode)},
      {"chooseBatch", bool(p.chooseBatch)},         {"searchGoods", bool(p.searchGoods)},
      {"inputMemberCard", bool(p.inputMemberCard)}, {"showGoodsPicture", bool(p.showGoodsPicture)},
      {"showGoodsRows", bool(p.showGoodsRows)},     {"showPartnerRows", bool(p.showPartnerRows)}};
}

// Every table field is a std::function, all of one size.
constexpr int kFunctionSize = int(sizeof(std::function<void()>));
static_assert(sizeof(WindowSlotTable) % kFunctionSize == 0);
static_assert(sizeof(PickerSlots) % kFunctionSize == 0);

QString modeText(OpenMode m) {
  switch (m) {
    case OpenMode::Mdi:
      return QStringLiteral("工作窗口");
    case OpenMode::Modal:
      return QStringLiteral("对话框");
    case OpenMode::Action:
      return QStringLiteral("主窗口处理");
  }
  return {};
}

class IndexMaker {
 public:
  SideTable side = readSideTable();
  QStringList errors;

  // The columns window class, file, logic class, logic file and test of Key; Required:
  // the key has a window, so its line must be there.
  QString columns(const QString& key, bool required) {
    auto it = side.lines.find(key);
    if (it == side.lines.end()) {
      if (required) errors << key + QStringLiteral(": no line in docs/windows.txt");
      return QStringLiteral("— | — | — | — | —");
    }
    it->used = true;
    const WindowLine& l = *it;
    checkFile(key, l.windowFile, l.windowClass, /*classNeeded=*/true);
    checkFile(key, l.logicFile, l.logicClass, /*classNeeded=*/false);
    if (!l.testFile.isEmpty() && !exists(l.testFile))
      errors << key + QStringLiteral(": no file ") + l.testFile;
    return QStringList{cell(l.windowClass), cell(l.windowFile), cell(l.logicClass),
                       cell(l.logicFile), cell(l.testFile)}
        .join(QStringLiteral(" | "));
  }

  QString make();

 private:
  // A class needs its file; a window file needs its class, a logic file of free
  // functions has none.
  void checkFile(const QString& key, const QString& file, const QString& cls, bool classNeeded) {
    if ((file.isEmpty() && !cls.isEmpty()) || (classNeeded && !file.isEmpty() && cls.isEmpty())) {
      errors << key + QStringLiteral(": a class needs its file and a window file its class");
    } else if (!file.isEmpty() && !exists(file)) {
      errors << key + QStringLiteral(": no file ") + file;
    } else if (!cls.isEmpty() && !declares(file, cls)) {
      errors << key + QStringLiteral(": ") + file + QStringLiteral(" declares no ") + cls;
    }
  }
};

const QString kColumns = QStringLiteral("窗口类 | 文件 | 逻辑类 | 逻辑文件 | 测试 |\n");
const QString kRule = QStringLiteral("|---|---|---|---|---|");

QString IndexMaker::make() {
  QString out = QStringLiteral(
      "# Window map\n\n"
      "Made by the docs tests (`tests/docs`) from the registration functions of both\n"
      "programs (`apps/BackOfficeMain.cpp`, `counter/FrontPosMain.cpp`) and the side table\n"
      "`docs/windows.txt`; do not edit it by hand. A new window gets its line in\n"
      "`docs/windows.txt` (key, window class, its header, logic class, its header, test\n"
      "file), then `JXC_WRITE_DOCS=1 build/debug/bin/docs_tests` writes this page again.\n"
      "The column 文件 names the window's header; its source is beside it.\n");

  QHash<QString, QString> menuCaption;
  for (const MenuDef& m : MainMenus()) {
    const QString parent = menuCaption.value(m.parent);
    menuCaption.insert(m.name,
                       parent.isEmpty() ? m.caption : parent + QStringLiteral(" → ") + m.caption);
  }
  QSet<QString> listed;

  out +=
      QStringLiteral("\n## 后台菜单 (back office menu)\n\n| 菜单 | 菜单项 | 标题 | 打开方式 | ") +
      kColumns + QStringLiteral("|---|---|---|---") + kRule + QLatin1Char('\n');
  for (const MenuItemDef& d : MainMenuItems()) {
    const bool registered = HasWindowFactory(d.name);
    const QString mode = d.mode == OpenMode::Action || registered
                             ? modeText(d.mode)
                             : modeText(d.mode) + QStringLiteral("（未注册）");
    out += QStringLiteral("| %1 | %2 | %3 | %4 | %5 |\n")
               .arg(cell(menuCaption.value(d.menu)), cell(d.name), cell(d.caption), mode,
                    columns(d.name, registered));
    listed.insert(d.name);
  }

  out += QStringLiteral("\n## 前台按钮 (counter buttons)\n\n| 按钮 | 标题 | 权限 | ") + kColumns +
         QStringLiteral("|---|---|---") + kRule + QLatin1Char('\n');
  for (const PosButton& b : PosButtons()) {
    const QString key = QStringLiteral("pos:") + QString::number(b.number);
    out += QStringLiteral("| %1 | %2 | %3 | %4 |\n")
               .arg(cell(b.objectName), cell(b.caption), cell(b.right),
                    columns(key, !b.right.isEmpty()));
  }

  out += QStringLiteral("\n## 按名称打开的窗口 (windows opened by name)\n\n| 名称 | 打开方式 | ") +
         kColumns + QStringLiteral("|---|---") + kRule + QLatin1Char('\n');
  QStringList others = RegisteredFactoryItems();
  others.sort();
  for (const QString& item : others) {
    if (listed.contains(item)) continue;
    out += QStringLiteral("| %1 | %2 | %3 |\n")
               .arg(cell(item), modeText(IsMdiFactory(item) ? OpenMode::Mdi : OpenMode::Modal),
                    columns(item, true));
  }

  out += QStringLiteral("\n## 单据类型 (document kinds)\n\n| 前缀 | 单据 | 打开 | ") + kColumns +
         QStringLiteral("|---|---|---") + kRule + QLatin1Char('\n');
  for (const DocKindEntry& k : DocKinds()) {
    const QString name = k.entry.section(QLatin1Char(','), 1);
    if (!k.modal()) {
      const bool loads = bool(DocumentLoader(k.prefix));
      out += QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                 .arg(cell(k.prefix), cell(name),
                      loads ? QStringLiteral("菜单项 ") + k.menuItem : QStringLiteral("（未注册）"),
                      loads ? QStringLiteral("见菜单项 ") + k.menuItem +
                                  QStringLiteral(" | — | — | — | —")
                            : QStringLiteral("— | — | — | — | —"));
    } else {
      const QString key = QStringLiteral("doc:") + k.prefix;
      const bool runs = bool(DocumentDialog(k.prefix));
      out += QStringLiteral("| %1 | %2 | %3 | %4 |\n")
                 .arg(cell(k.prefix), cell(name),
                      runs ? QStringLiteral("对话框") : QStringLiteral("（未注册）"),
                      columns(key, runs));
    }
  }

  auto slotSection = [&](const QString& title, const QString& table, const QString& prefix,
                         const QList<QPair<QString, bool>>& fields) {
    out += QStringLiteral("\n## ") + title + QStringLiteral("\n\n| ") + table +
           QStringLiteral(" | 已注册 | ") + kColumns + QStringLiteral("|---|---") + kRule +
           QLatin1Char('\n');
    for (const auto& [name, filled] : fields)
      out += QStringLiteral("| %1 | %2 | %3 |\n")
                 .arg(cell(name), filled ? QStringLiteral("是") : QStringLiteral("否"),
                      columns(prefix + name, filled));
  };
  slotSection(QStringLiteral("窗口插槽 (window slots)"), QStringLiteral("`WindowSlots()` 字段"),
              QStringLiteral("slot:"), windowSlotFields());
  slotSection(QStringLiteral("选择窗口 (pickers)"), QStringLiteral("`Pickers()` 字段"),
              QStringLiteral("picker:"), pickerFields());

  for (auto it = side.lines.cbegin(); it != side.lines.cend(); ++it)
    if (!it->used)
      errors << it.key() + QStringLiteral(": in docs/windows.txt but registered nowhere");
  return out;
}

void RegisterBothPrograms() {
  // The main window's own windows, what the back office registers, and the counter
  // program's own window on top.
  RegisterCoreWindows();
  RegisterMasterWindows();
  RegisterSalesWindows();
  RegisterStockWindows();
  RegisterReportWindows();
  RegisterMaintenanceWindows();
  RegisterCounterWindows();
}

TEST(DocsTest, WindowMapListsEveryRegisteredWindowAndEveryFileExists) {
  RegisterBothPrograms();
  EXPECT_EQ(int(windowSlotFields().size()), int(sizeof(WindowSlotTable)) / kFunctionSize)
      << "a WindowSlotTable field is missing from windowSlotFields()";
  EXPECT_EQ(int(pickerFields().size()), int(sizeof(PickerSlots)) / kFunctionSize)
      << "a PickerSlots field is missing from pickerFields()";
  IndexMaker maker;
  const QString page = maker.make();
  const QStringList errors = maker.side.errors + maker.errors;
  EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
  checkPage(QStringLiteral("docs/index.md"), page);
}

// ---- The naming rule ----

// A window class TFormX lives in XForm.h (its source XForm.cpp beside it), a logic class Y
// in Y.h, so that a class is found by its name and a file tells what it holds.
QString expectedWindowHeader(const QString& windowClass) {
  return windowClass.startsWith(QLatin1String("TForm"))
             ? windowClass.mid(5) + QStringLiteral("Form.h")
             : QString();
}

QString fileName(const QString& path) { return path.section(QLatin1Char('/'), -1); }

// Logic headers that hold a family of classes under one name, with the reason. A line here
// that no longer matches the side table fails, so the list only shrinks.
struct NamingException {
  const char* logicClass;
  const char* header;
  const char* reason;
};
const NamingException kLogicFamilies[] = {
    {"PurchaseReceipt", "stock/PurchaseDocuments.h",
     "the purchase receipt and the purchase return share their base class in one unit"},
    {"PurchaseReturn", "stock/PurchaseDocuments.h",
     "the purchase receipt and the purchase return share their base class in one unit"},
    {"LossDocument", "stock/LossOverageDocuments.h",
     "the loss and the overage document share their adjusting base class in one unit"},
    {"OverageDocument", "stock/LossOverageDocuments.h",
     "the loss and the overage document share their adjusting base class in one unit"},
};

TEST(DocsTest, WindowAndLogicFilesOfTheMapAreNamedAfterTheirClasses) {
  const SideTable side = readSideTable();
  ASSERT_TRUE(side.errors.isEmpty()) << side.errors.join(QLatin1Char('\n')).toStdString();
  QSet<QString> excused;
  for (const NamingException& e : kLogicFamilies)
    excused.insert(QLatin1String(e.logicClass) + QLatin1Char(' ') + QLatin1String(e.header));
  QSet<QString> usedExceptions;
  QStringList wrong;
  for (auto it = side.lines.cbegin(); it != side.lines.cend(); ++it) {
    const WindowLine& l = *it;
    if (!l.windowClass.isEmpty()) {
      const QString want = expectedWindowHeader(l.windowClass);
      if (want.isEmpty() || fileName(l.windowFile) != want)
        wrong << it.key() + QStringLiteral(": window class ") + l.windowClass +
                     QStringLiteral(" in ") + l.windowFile + QStringLiteral(", expected .../") +
                     (want.isEmpty() ? QStringLiteral("a TForm class") : want);
    }
    if (!l.logicClass.isEmpty() && fileName(l.logicFile) != l.logicClass + QStringLiteral(".h")) {
      const QString pair = l.logicClass + QLatin1Char(' ') + l.logicFile;
      if (excused.contains(pair)) {
        usedExceptions.insert(pair);
      } else {
        wrong << it.key() + QStringLiteral(": logic class ") + l.logicClass +
                     QStringLiteral(" in ") + l.logicFile + QStringLiteral(", expected .../") +
                     l.logicClass + QStringLiteral(".h");
      }
    }
  }
  for (const QString& pair : excused)
    if (!usedExceptions.contains(pair))
      wrong << QStringLiteral("naming exception no longer needed: ") + pair;
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// Beyond the map: every window class declared in a header of the program's folders, also
// the frames and dialogs no registration names, sits in the header named after it.
TEST(DocsTest, EveryWindowClassHeaderIsNamedAfterItsClass) {
  static const QRegularExpression windowClass(QStringLiteral("^class (TForm\\w+)\\b[^;]*$"),
                                              QRegularExpression::MultilineOption);
  const QStringList folders{"core",    "master",      "documents", "sales", "stock",
                            "reports", "maintenance", "counter",   "apps"};
  QStringList wrong;
  int seen = 0;
  for (const QString& folder : folders) {
    QDirIterator it(kSource + QLatin1Char('/') + folder, {QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      const QString rel = path.mid(kSource.size() + 1);
      auto m = windowClass.globalMatch(readText(rel));
      while (m.hasNext()) {
        const QString cls = m.next().captured(1);
        ++seen;
        if (fileName(rel) != expectedWindowHeader(cls))
          wrong << cls + QStringLiteral(" in ") + rel + QStringLiteral(", expected .../") +
                       expectedWindowHeader(cls);
      }
    }
  }
  EXPECT_GT(seen, 100) << "the scan found too few window classes to be looking at the sources";
  EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// ---- The glossary ----

QString makeGlossary(const Catalogue& cat, QStringList* missing) {
  // Column name (upper case) -> caption -> tables, both in first-seen order.
  QMap<QString, QList<QPair<QString, QStringList>>> names;
  QHash<QString, QString> spelling;
  for (const CatalogueTable& t : cat.tables()) {
    for (const CatalogueColumn& c : t.columns) {
      if (c.caption.isEmpty()) *missing << t.name + QLatin1Char('.') + c.name;
      const QString key = c.name.toUpper();
      if (!spelling.contains(key)) spelling.insert(key, c.name);
      auto& caps = names[key];
      auto found = std::find_if(caps.begin(), caps.end(),
                                [&](const auto& p) { return p.first == c.caption; });
      if (found == caps.end())
        caps.append({c.caption, {t.name}});
      else
        found->second << t.name;
    }
  }
  QString out = QStringLiteral(
      "# Column glossary\n\n"
      "The columns of an account set's tables with their Chinese captions, made by the docs\n"
      "tests (`tests/docs`) from the `caption=` of `data/schema/catalogue.txt`; do not edit it\n"
      "by hand. A new column gets its caption in the catalogue, then\n"
      "`JXC_WRITE_DOCS=1 build/debug/bin/docs_tests` writes this page again. Where one name\n"
      "means different things in different tables, each caption has its own line.\n\n"
      "| 字段 | 中文名 | 表 |\n|---|---|---|\n");
  QHash<QString, QString> tableCaption;
  for (const CatalogueTable& t : cat.tables()) tableCaption.insert(t.name, t.displayName);
  for (auto it = names.cbegin(); it != names.cend(); ++it) {
    for (const auto& [caption, tables] : it.value()) {
      QStringList shown;
      for (const QString& t : tables) shown << t + QLatin1Char(' ') + tableCaption.value(t);
      out += QStringLiteral("| %1 | %2 | %3 |\n")
                 .arg(QLatin1Char('`') + spelling.value(it.key()) + QLatin1Char('`'), cell(caption),
                      cell(shown.join(QStringLiteral("、"))));
    }
  }
  return out;
}

TEST(DocsTest, GlossaryGivesEveryCatalogueColumnItsCaption) {
  Catalogue cat;
  QString error;
  ASSERT_TRUE(cat.loadFile(kSource + QStringLiteral("/data/schema/catalogue.txt"), &error))
      << error.toStdString();
  QStringList missing;
  const QString page = makeGlossary(cat, &missing);
  EXPECT_TRUE(missing.isEmpty()) << "columns without caption=: "
                                 << missing.join(QStringLiteral(", ")).toStdString();
  checkPage(QStringLiteral("docs/glossary.md"), page);
}

}  // namespace
