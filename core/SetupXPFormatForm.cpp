/*
 * Edits a receipt format kept in an INI file, with general settings in [Public] and the receipt's
 * lines in [Title], [Data] and [Footer]. The constructor builds the controls and calls Load() once
 * to fill them from m_fileName; Save() writes them to m_saveTo, which is the same file unless
 * another was given. In a line section Count holds the number of lines, and the lines are numbered
 * from 0 behind a letter, as in T0 and T1. Load() and Save() each hold the table that pairs
 * section, letter and text area, and the two must agree.
 */
#include "core/SetupXPFormatForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "core/base/Messages.h"
#include "core/devices/RawPort.h"
#include "core/devices/Receipt.h"
#include "core/settings/IniFile.h"

namespace jxc {

namespace {

// The pieces join into one string, so a line breaks only at \n and not where a literal ends. It is
// shown as plain text, so the brackets need no escaping.
const char* const kHelp =
    "说明：\n"
    "1. "
    "小票分为三个区：表头区（只打印一次）、表体区（每一行商品打印一次）、表尾区（只打印一次）。\n"
    "2. 常用小票纸的可打印宽度为32个字符（一个汉字占两个字符）。\n"
    "3. 变量写法：[变量名,宽度]，例如 [spmc,12]；宽度按字节计算，一个汉字占两个字节；"
    "宽度为0或不写宽度时按原样打印。文字左对齐、超出部分截去右边；数字右对齐、超出部分截去左边。\n"
    "4. USB口或网络打印机请选择“驱动”；接在本机并口上的打印机请选择LPT端口。\n"
    "5. 可用的变量：\n"
    "   id 单号  rq 日期  now 打印时间  czybm 操作员编码  czymc 操作员名称\n"
    "   jbrbm 经办人编码  jbrmc 经办人名称  dwbm 客户编码  dwmc 客户名称  ckmc 仓库名称  jsfs "
    "结算方式\n"
    "   spbm 商品编码  spmc 商品名称  xhgg 型号规格  sccj 厂家产地  fjtx 附加特性\n"
    "   ph 批号  bzqz 保质期至  jldw 单位  txm 条码  hwbh 货位  kcsl 库存数量\n"
    "   sl 数量  yj 原价  dj 单价  zk 折扣  je 金额  zke 折扣额\n"
    "   tje 调减  yjs 应收  xjs 现收  wjs 未收  zzk 整单折扣  zk_add_tj 折扣加调减\n"
    "   sk 收款  zl 找零  bcjf 本次积分  ljjf 累计积分  syjf 剩余积分\n"
    "   hyjb 会员级别  hykh 会员卡号  qz_all 累计欠款  qz_prior 前次欠款\n"
    "   交接班：jbr 交班人  gbr 接班人  csje 初始现金  kdsl 销售单数  tdsl 退货单数  czsl "
    "充值笔数\n"
    "   bbsk 收现金  bbtk 退现金  bbcz 充值金额  qxje 现金合计  yyje 营业现金  bbye 留存现金\n"
    "   yjs_jb ejs_jb wjs_jb tje_jb zzk_jb 销售单的应收、已收、未收、调减、整单折扣\n"
    "   jsfs_jb 结算方式  jsje_jb 结算金额\n";

QPlainTextEdit* NewArea(QWidget* parent) {
  auto* area = new QPlainTextEdit(parent);
  // Wrapping is only visual: toPlainText() puts no break where a line wraps, so a long line is
  // still stored as one receipt line.
  area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Tab leaves the area for the next control instead of putting a tab character into the receipt.
  area->setTabChangesFocus(true);
  return area;
}

}  // namespace

TFormSetupXPFormat::TFormSetupXPFormat(QWidget* owner, const QString& fileName,
                                       const QString& saveTo)
    : QDialog(owner), m_fileName(fileName), m_saveTo(saveTo.isEmpty() ? fileName : saveTo) {
  setObjectName(QStringLiteral("FormSetupXPFormat"));
  setModal(true);
  setWindowTitle(QStringLiteral("小票打印格式设计") + QStringLiteral(" - ") + fileName);

  comboPort = new QComboBox(this);
  // Being editable lets Load() show a port that is not in the list; a fixed list would ignore such
  // a text in setCurrentText().
  comboPort->setEditable(true);
  comboPort->addItems(
      {QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"), kDriverPort});
  editKH_BT = new QLineEdit(this);
  editKH_BW = new QLineEdit(this);
  checkQZ_Auto = new QCheckBox(QStringLiteral("自动切纸"), this);

  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("打印机端口："), this));
  top->addWidget(comboPort);
  top->addWidget(new QLabel(QStringLiteral("表头空行："), this));
  top->addWidget(editKH_BT);
  top->addWidget(new QLabel(QStringLiteral("表尾空行："), this));
  top->addWidget(editKH_BW);
  top->addWidget(checkQZ_Auto);
  top->addStretch();

  memoTitle = NewArea(this);
  memoData = NewArea(this);
  memoFooter = NewArea(this);
  auto* areas = new QVBoxLayout;
  const std::pair<const char*, QPlainTextEdit*> named[] = {
      {"表头区", memoTitle}, {"表体区", memoData}, {"表尾区", memoFooter}};
  for (const auto& [caption, area] : named) {
    auto* box = new QGroupBox(QString::fromUtf8(caption), this);
    auto* l = new QVBoxLayout(box);
    l->addWidget(area);
    areas->addWidget(box);
  }

  auto* help = new QTextBrowser(this);
  help->setPlainText(QString::fromUtf8(kHelp));

  btSave = new QPushButton(QStringLiteral("保存[&S]"), this);
  btExit = new QPushButton(QStringLiteral("退出[&E]"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btSave);
  buttons->addWidget(btExit);

  auto* middle = new QHBoxLayout;
  middle->addLayout(areas, 3);
  middle->addWidget(help, 2);

  auto* root = new QVBoxLayout(this);
  root->addLayout(top);
  root->addLayout(middle, 1);
  root->addLayout(buttons);
  resize(900, 640);

  connect(btSave, &QPushButton::clicked, this, &TFormSetupXPFormat::btSaveClick);
  connect(btExit, &QPushButton::clicked, this, &QDialog::reject);
  // Load() writes into the controls, so it has to come after all of them exist.
  Load();
}

void TFormSetupXPFormat::Load() {
  IniFile ini(m_fileName);
  const QString pub = QStringLiteral("Public");
  QString port = ini.ReadString(pub, QStringLiteral("XPPort"), QStringLiteral("LPT1"));
  // The default above covers a missing key; this covers a key that is present without a value.
  if (port.isEmpty()) port = QStringLiteral("LPT1");
  comboPort->setCurrentText(port);
  editKH_BT->setText(ini.ReadString(pub, QStringLiteral("KH_BT"), QStringLiteral("0")));
  editKH_BW->setText(ini.ReadString(pub, QStringLiteral("KH_BW"), QStringLiteral("0")));
  checkQZ_Auto->setChecked(ini.ReadBool(pub, QStringLiteral("QZ_Auto"), false));
  const std::tuple<const char*, const char*, QPlainTextEdit*> sections[] = {
      {"Title", "T", memoTitle}, {"Data", "D", memoData}, {"Footer", "F", memoFooter}};
  for (const auto& [section, prefix, area] : sections) {
    const QString s = QString::fromLatin1(section);
    QString fault;
    // A negative count marks a damaged entry, with the reason in fault. Zero is valid and leaves
    // the area empty.
    int count = ReceiptSectionCount(ini, s, &fault);
    if (count < 0) {
      // A damaged count: the lines the file holds from the first on are shown (within the
      // range); saving writes their true count.
      ShowBox(fault, QStringLiteral("提示："), MsgIcon::Warning);
      count = 0;
      // Probing stops at the first gap: with T0, T1 and T3 in the file, count ends at 2 and T3 is
      // not shown. The limit bounds the search in a file with too many lines.
      while (count < kReceiptMaxLines &&
             ini.ValueExists(s, QString::fromLatin1(prefix) + QString::number(count)))
        ++count;
    }
    QStringList lines;
    for (int i = 0; i < count; ++i)
      lines << ini.ReadString(s, QString::fromLatin1(prefix) + QString::number(i));
    area->setPlainText(lines.join(QLatin1Char('\n')));
  }
}

QStringList TFormSetupXPFormat::AreaLines(const QPlainTextEdit* area) {
  QString text = area->toPlainText();
  // Splitting an empty text would give one empty line, and the receipt would then hold a blank
  // line where the area has none.
  if (text.isEmpty()) return {};
  // A final line break does not start another line (as in a memo's line list).
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  return text.split(QLatin1Char('\n'));
}

// A line with two leading blanks is stored with quotes around it, blanks inside. A line already in
// single or double quotes gets a further double pair, so that reading can strip the outer one and
// leave its own. A lone quote character is no pair and stays as it is, as does an empty line.
QString TFormSetupXPFormat::StoredLine(const QString& line) {
  const bool blanksAround = !line.isEmpty() && line.trimmed() != line;
  const bool quotedPair = line.size() >= 2 && (line.front() == u'"' || line.front() == u'\'') &&
                          line.back() == line.front();
  return blanksAround || quotedPair ? QLatin1Char('"') + line + QLatin1Char('"') : line;
}

bool TFormSetupXPFormat::Save() {
  // Only the first save to a separate target copies; once that file exists, it is updated and
  // later changes to the source do not reach it.
  if (m_saveTo != m_fileName && !QFileInfo::exists(m_saveTo)) {
    // QFile::copy() does not create folders, so the target's folder must exist beforehand.
    QDir().mkpath(QFileInfo(m_saveTo).absolutePath());
    QFile::copy(m_fileName, m_saveTo);  // the sections this window does not show go along
    // A copy takes over the permissions of its source. Without the owner's write right, a copy of
    // a read-only file could not be written below.
    QFile::setPermissions(m_saveTo, QFile::permissions(m_saveTo) | QFile::WriteOwner);
  }
  IniFile ini(m_saveTo);
  const QString pub = QStringLiteral("Public");
  // The chain stops at the first failed write and keeps that result in ok. As the section is
  // erased first, [Public] afterwards holds just the four keys written here.
  bool ok = ini.EraseSection(pub) &&
            ini.WriteString(pub, QStringLiteral("XPPort"), comboPort->currentText()) &&
            ini.WriteString(pub, QStringLiteral("KH_BT"), editKH_BT->text()) &&
            ini.WriteString(pub, QStringLiteral("KH_BW"), editKH_BW->text()) &&
            ini.WriteBool(pub, QStringLiteral("QZ_Auto"), checkQZ_Auto->isChecked());
  const std::tuple<const char*, const char*, QPlainTextEdit*> sections[] = {
      {"Title", "T", memoTitle}, {"Data", "D", memoData}, {"Footer", "F", memoFooter}};
  for (const auto& [section, prefix, area] : sections) {
    if (!ok) break;
    const QString s = QString::fromLatin1(section);
    const QStringList lines = AreaLines(area);
    // Erasing first removes leftover lines: when five title lines shrink to two, T2 to T4 would
    // otherwise stay in the file. Count comes from the text itself, which also replaces a damaged
    // count found by Load().
    ok = ini.EraseSection(s) && ini.WriteInteger(s, QStringLiteral("Count"), int(lines.size()));
    for (int i = 0; ok && i < lines.size(); ++i)
      ok = ini.WriteString(s, QString::fromLatin1(prefix) + QString::number(i),
                           StoredLine(lines.at(i)));
  }
  if (!ok) {
    ShowBox(QStringLiteral("保存失败！原因：") + ini.LastError(), QStringLiteral("提示："),
            MsgIcon::Warning);
    return false;
  }
  ShowBox(QStringLiteral("保存成功！"), QStringLiteral("提示："));
  return true;
}

// The result can be dropped because Save() reports both outcomes itself. The dialog stays open
// either way, so the user can go on editing.
void TFormSetupXPFormat::btSaveClick() { Save(); }

}  // namespace jxc
