/*
 * Applies the rules for editing goods rows by hooking into the dataset's events: checks before a
 * row is inserted, deleted or given a new text, and defaults when a row is created. An insert
 * passes through beforeInsert(), which settles the category and the code seed, and then
 * newRecord(), which uses them. Values of the row last visited are remembered as defaults for the
 * next one. Edits stay in the dataset until save() checks the rows and writes them in one
 * transaction. attach() has to wait until the query is open, since it works on its fields.
 */
#include "master/GoodsRowEditor.h"

#include "core/app/DMForm.h"
#include "core/app/DataModuleUtils.h"
#include "core/app/NumericFields.h"
#include "core/app/Pickers.h"
#include "core/app/Rights.h"
#include "core/base/Messages.h"
#include "core/db/Transaction.h"
#include "core/text/NumberText.h"
#include "core/ui/GridServices.h"
#include "master/BarcodeCheck.h"
#include "master/MasterCodes.h"
#include "master/Pinyin.h"

namespace jxc {

namespace {

const QString kTable = QStringLiteral("BM_SP");

bool isField(const QString& a, const char* b) {
  return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// Labels and widths in characters serve both the grid columns and, through attach(), the dataset's
// fields. A field the query does not have is passed over there.
const QList<GoodsColumnDef>& GoodsColumns() {
  static const QList<GoodsColumnDef> cols{
      {"BM", "商品编码", 12, true},     {"TM", "商品条码", 14, true},
      {"MC", "商品名称", 20, true},     {"XHGG", "型号规格", 10, true},
      {"SCCJ", "厂家产地", 12, true},   {"FJTX", "附加特性", 10, true},
      {"PPBM", "品牌编码", 5, false},   {"PPMC", "商品品牌", 10, true},
      {"BZQX", "保质期(天)", 6, true},  {"JLDW", "单位", 5, true},
      {"MIN_KC", "最低库存", 8, false}, {"MAX_KC", "最高库存", 8, false},
      {"JJ", "进价", 8, true},          {"LSJ", "零售价", 8, true},
      {"HYJ", "会员价", 8, true},       {"CB_FLAG", "成本核算方式", 6, true},
      {"CZ_FLAG", "称重", 4, false},    {"DZ_FLAG", "打折", 4, true},
      {"JF_FLAG", "积分", 4, true},     {"HWBH", "货位编号", 8, false},
      {"JP", "简拼", 10, true},         {"LB", "类别", 6, true},
      {"QY_FLAG", "启用", 4, true}};
  return cols;
}

bool IsGoodsFlagField(const QString& field) {
  for (const char* f : {"CZ_FLAG", "DZ_FLAG", "JF_FLAG", "QY_FLAG"})
    if (isField(field, f)) return true;
  return false;
}

// Having a table in LookupTable() is what makes a field a look-up, so a new one needs an entry
// there, a caption and a text hook in the constructor.
bool IsGoodsLookupField(const QString& field) { return !LookupTable(field).isEmpty(); }

QString LookupCaption(const QString& field) {
  if (isField(field, "SCCJ")) return QStringLiteral("厂家产地");
  if (isField(field, "FJTX")) return QStringLiteral("附加特性");
  if (isField(field, "PPMC")) return QStringLiteral("品牌");
  if (isField(field, "JLDW")) return QStringLiteral("计量单位");
  return {};
}

QString LookupTable(const QString& field) {
  if (isField(field, "SCCJ")) return QStringLiteral("BM_SCCJ");
  if (isField(field, "FJTX")) return QStringLiteral("BM_FJTX");
  if (isField(field, "PPMC")) return QStringLiteral("BM_PP");
  if (isField(field, "JLDW")) return QStringLiteral("BM_JLDW");
  return {};
}

// The hooks capture this object, so it must stay at its address while the dataset can fire them.
// The code and barcode checks return true to refuse, hence the negated results.
GoodsRowEditor::GoodsRowEditor(DataSet& goods, QWidget* owner) : m_goods(goods), m_owner(owner) {
  goods.setBeforeInsert([this](DataSet& d) { return beforeInsert(d); });
  goods.setOnNewRecord([this](DataSet& d) { newRecord(d); });
  goods.setAfterScroll([this](DataSet& d) { takeRemembered(d); });
  goods.setBeforeDelete([this](DataSet& d) {
    if (d.rowState() == RowState::Inserted) return true;  // never stored: nothing uses it
    return !CheckCodeInUse(QStringLiteral("SPBM"), d.asString(QStringLiteral("BM")),
                           QStringLiteral("商品"), m_owner);
  });
  goods.setOnSetText(QStringLiteral("BM"), [this](DataSet&, const QString&, QString& text) {
    if (text.isEmpty()) return false;  // the code cannot be cleared
    return !CheckCodeExists(m_owner, kTable, text);
  });
  goods.setOnSetText(QStringLiteral("TM"), [this](DataSet& d, const QString&, QString& text) {
    if (text.isEmpty()) return true;
    return !CheckBarcode(d, kTable, text, m_owner);
  });
  for (const char* f : {"SCCJ", "FJTX", "PPMC", "JLDW"}) {
    goods.setOnSetText(
        QString::fromLatin1(f),
        [this](DataSet&, const QString& field, QString& text) { return lookUp(field, text); });
  }
  goods.setOnSetText(QStringLiteral("BZQX"), [](DataSet& d, const QString& field, QString& text) {
    if (text.isEmpty()) return true;
    const IntegerTextFault fault = IntegerTextError(text);
    if (fault == IntegerTextFault::None) return true;
    ShowBox(IntegerTextMessage(fault, d.field(field).displayLabel(), text));
    return false;
  });
  // Each change of the name rebuilds JP, so a hand-typed JP lasts until the name is next changed.
  goods.setOnChange(QStringLiteral("MC"), [](DataSet& d, const QString&) {
    d.setValue(QStringLiteral("JP"), MakeJP(d.asString(QStringLiteral("MC"))));
  });
}

void GoodsRowEditor::attach() {
  ApplyDecimalFormats(m_goods);  // prices and stock limits in the system's decimals
  for (const GoodsColumnDef& c : GoodsColumns()) {
    const int i = m_goods.fieldIndex(QString::fromLatin1(c.field));
    if (i < 0) continue;
    Field& f = m_goods.field(i);
    f.label = QString::fromUtf8(c.label);
    f.displayWidth = c.chars;
  }
  // BZQX keeps its own integer rule.
  const int bzqx = m_goods.fieldIndex(QStringLiteral("BZQX"));
  if (bzqx >= 0 && m_goods.field(bzqx).kind == FieldKind::Number) m_goods.field(bzqx).tag = 2;
  HookNumericSetText(m_goods);
  takeRemembered(m_goods);
}

bool GoodsRowEditor::beforeInsert(DataSet& d) {
  const CategoryNode node =
      m_category ? m_category() : CategoryNode{QStringLiteral("%"), {}, false};
  // The tree's action nodes (新增类别, 刷新列表) are no category: no goods is added there.
  const bool action =
      node.key == QLatin1String("AddNewCode") || node.key == QLatin1String("RefreshTreeView");
  if (!importing) {
    if (node.key == QLatin1String("%") || node.key == QLatin1String("*") || node.key.isEmpty() ||
        action) {
      ShowWarning(QStringLiteral("请先在左侧窗口中选择具体的[%1]！")
                      .arg(action ? QStringLiteral("商品类别") : node.text),
                  QStringLiteral("提示："), m_owner);
      return false;
    }
    if (node.hasChildren) {
      ShowWarning(QStringLiteral("请先在左侧窗口中选择[%1]的最下一级类别！").arg(node.text),
                  QStringLiteral("提示："), m_owner);
      return false;
    }
  }
  // The root, an empty key and the action nodes leave m_newCategory empty. During an import the
  // insert still goes on, and newRecord() then sets no LB.
  const bool real = !node.key.isEmpty() && node.key != QLatin1String("%") &&
                    node.key != QLatin1String("*") && !action;
  m_newCategory = real ? node.key : QString();
  m_seed = LastRowCode(d);  // also takes the remembered values of the last row
  return true;
}

void GoodsRowEditor::newRecord(DataSet& d) {
  if (importing) {
    // The sheet fills the rest: an imported goods gets no generated code or defaults.
    if (!m_newCategory.isEmpty()) d.setValue(QStringLiteral("LB"), m_newCategory);
    d.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
    return;
  }
  if (!m_newCategory.isEmpty()) {
    // NextCode() starts from the last row's code and hands the new one back in the same variable.
    // When it comes back empty, BM stays unset and save() refuses the row until it is filled.
    QString code = m_seed;
    NextCode(code, m_newCategory, QStringLiteral("0001"), kTable, QStringLiteral("lb"));
    if (!code.isEmpty()) d.setValue(QStringLiteral("BM"), code);
    d.setValue(QStringLiteral("LB"), m_newCategory);
  }
  if (!rememberedUnit.isEmpty()) d.setValue(QStringLiteral("JLDW"), rememberedUnit);
  const QString method = rememberedMethod.isEmpty() ? QStringLiteral("M") : rememberedMethod;
  d.setValue(QStringLiteral("CB_FLAG"), method);
  d.setValue(QStringLiteral("CZ_FLAG"), QStringLiteral("F"));
  d.setValue(QStringLiteral("DZ_FLAG"), QStringLiteral("T"));
  d.setValue(QStringLiteral("JF_FLAG"), QStringLiteral("T"));
  d.setValue(QStringLiteral("QY_FLAG"), QStringLiteral("T"));
  // A shelf life is preset for method A alone: the remembered one, or 360 if the last row had
  // none.
  if (method == QLatin1String("A"))
    d.setValue(QStringLiteral("BZQX"),
               rememberedShelfLife.isEmpty() ? QStringLiteral("360") : rememberedShelfLife);
}

void GoodsRowEditor::takeRemembered(DataSet& d) {
  // A row being inserted is left out, or its unfinished values would replace those remembered from
  // the row before.
  if (!d.isOpen() || d.currentRow() < 0 || d.state() == DataSetState::Insert) return;
  rememberedUnit = d.asString(QStringLiteral("JLDW"));
  rememberedShelfLife = d.isNull(QStringLiteral("BZQX"))
                            ? QString()
                            : QString::number(d.asInteger(QStringLiteral("BZQX")));
  rememberedMethod = d.asString(QStringLiteral("CB_FLAG"));
}

// Returning true accepts the text, possibly replaced by the stored name; false refuses the entry.
// PPBM is set along with PPMC so that code and name stay a pair.
bool GoodsRowEditor::lookUp(const QString& field, QString& text) {
  const bool brand = isField(field, "PPMC");
  const bool unit = isField(field, "JLDW");
  if (text.isEmpty()) {
    if (unit) return false;  // the unit cannot be cleared
    if (brand) m_goods.setValue(QStringLiteral("PPBM"), QVariant());
    return true;
  }
  const QString table = LookupTable(field);
  // The text may be a whole code or a part of a name or JP: "ab" is sought as BM "ab" and as
  // "%ab%" in the other two.
  const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
  const QueryResult r = DM().MainConnection.query(
      (brand ? QStringLiteral("select BM,MC from ") : QStringLiteral("select MC from ")) + table +
          QStringLiteral(" where BM=? or MC like ? or JP like ?"),
      {text, pattern, pattern});
  // One match is taken without asking. Several matches, or none for brand and unit, go on to
  // ChooseCode() with the typed text.
  if (r.rows.size() == 1) {
    if (brand) {
      m_goods.setValue(QStringLiteral("PPBM"), r.rows[0][0]);
      text = r.rows[0][1].toString();
    } else {
      text = r.rows[0][0].toString();
    }
    return true;
  }
  if (r.rows.isEmpty() && !brand && !unit) return true;  // free text
  QString code, name;
  if (!ChooseCode(code, name, LookupCaption(field), table, text)) return false;
  if (brand) m_goods.setValue(QStringLiteral("PPBM"), code);
  text = name;
  return true;
}

bool GoodsRowEditor::chooseFor(const QString& field) {
  const QString table = LookupTable(field);
  if (table.isEmpty() || !m_goods.isOpen() || m_goods.currentRow() < 0) return false;
  QString code, name;
  if (!ChooseCode(code, name, LookupCaption(field), table, QString())) return false;
  // Edit mode starts after a choice has been made, so backing out leaves the row untouched.
  m_goods.edit();
  if (isField(field, "PPMC")) m_goods.setValue(QStringLiteral("PPBM"), code);
  m_goods.setValue(field, name);
  return true;
}

void GoodsRowEditor::copyRow() {
  if (!m_goods.isOpen() || m_goods.currentRow() < 0) return;
  m_copy.clear();
  for (int i = 0; i < m_goods.fieldCount(); ++i) {
    const Field& f = m_goods.field(i);
    // The code identifies one goods and is left out of the copy, as are fields that hold no table
    // data.
    if (!f.isData() || isField(f.name, "BM")) continue;
    m_copy.append({f.name, m_goods.value(i)});
  }
  m_hasCopy = true;
}

void GoodsRowEditor::pasteRow() {
  if (!m_hasCopy || !m_goods.isOpen() || m_goods.currentRow() < 0) return;
  m_goods.edit();
  QString barcode;
  // Values are matched by field name, and those the query lacks are skipped. The barcode is held
  // back and set after the rest.
  for (const auto& [field, value] : m_copy) {
    if (m_goods.fieldIndex(field) < 0) continue;
    if (isField(field, "TM")) {
      barcode = value.toString();
      continue;
    }
    m_goods.setValue(field, value);
  }
  // The barcode goes through its rule: another goods' barcode is asked about, and No keeps
  // the row's own one.
  if (barcode.isEmpty())
    m_goods.setValue(QStringLiteral("TM"), QVariant());
  else
    m_goods.setText(QStringLiteral("TM"), barcode);
}

bool GoodsRowEditor::regenerateJP() {
  return RegenerateJP(QStringLiteral("MC"), QStringLiteral("JP"), m_goods, kTable,
                      QStringLiteral("BM"), m_owner);
}

// An empty flag counts as disabled too, and a lower-case "t" as enabled.
bool GoodsRowEditor::IsGreyRow(const DataRow& row) {
  return row.asString(QStringLiteral("QY_FLAG")).compare(QLatin1String("T"), Qt::CaseInsensitive) !=
         0;
}

// The order matters: the row in edit is posted so that its values are checked, the remaining rows
// are fetched, and writing starts once no row lacks a code or category. A true result from
// CheckOtherRight() ends the call as a failure, even with nothing to save.
bool GoodsRowEditor::save(bool silent) {
  if (CheckOtherRight(m_owner, QStringLiteral("SPTZ"))) return false;
  if (!m_goods.isOpen()) return true;
  try {
    if (!m_goods.post()) return false;
    m_goods.fetchAll();  // rows not read yet are checked too
    const DataSet::Bookmark here = m_goods.bookmark();
    const int lb = m_goods.fieldIndex(QStringLiteral("LB"));
    const int bm = m_goods.fieldIndex(QStringLiteral("BM"));
    for (int row = 0; row < m_goods.recordCount(); ++row) {
      QString missing;
      if (bm >= 0 && m_goods.valueAt(row, bm).toString().isEmpty())
        missing = QStringLiteral("商品编码");
      else if (lb >= 0 && m_goods.valueAt(row, lb).toString().isEmpty())
        missing = QStringLiteral("类别");
      if (missing.isEmpty()) continue;
      // The cursor stops on the first incomplete row so that the user sees which one is meant; the
      // bookmark is used when all rows pass.
      m_goods.setCurrentRow(row);
      ShowWarning(QStringLiteral("当前行的[%1]还没有填呢！").arg(missing), QStringLiteral("提示："),
                  m_owner);
      return false;
    }
    if (here >= 0) m_goods.gotoBookmark(here);
    Transaction tx(DM().MainConnection);
    m_goods.applyUpdates(kTable, QStringLiteral("BM"));
    tx.commit();
    // Pending changes are settled after the database commit: a DbError before it skips this step
    // and leaves the edits pending for another try. The raised counter tells the lists to count
    // their records again.
    m_goods.commitUpdates();
    ++m_saves;
  } catch (const DbError& e) {
    ShowBoxWithReason(m_owner, QStringLiteral("保存失败！"), e.text(), QStringLiteral("提示："));
    return false;
  }
  if (!silent) ShowBox(m_owner, QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

bool GoodsRowEditor::hasPendingChanges() const {
  return m_goods.isOpen() && HasPendingChanges(m_goods);
}

bool GoodsRowEditor::offerSave() {
  if (!hasPendingChanges()) return true;
  // Declining drops the edits: cancel() ends the row being edited, cancelUpdates() discards the
  // changes already posted. The list may then be replaced, so the result is true; after a failed
  // save it is false.
  if (!AskSaveChanges(m_owner)) {
    m_goods.cancel();
    m_goods.cancelUpdates();
    return true;
  }
  return save(false);
}

bool GoodsRowEditor::mayClose() {
  if (!hasPendingChanges()) return true;
  // Nothing is written or discarded here; the answer just decides whether the window may close
  // with the edits unsaved.
  return ConfirmExitUnsaved(m_owner);
}

}  // namespace jxc
