/*
 * Builds and fills the widgets that counter windows have in common, as free functions that keep no
 * state of their own. BuildCounterTitlePanel creates the title strip and returns pointers to its
 * parts; LoadCounterTitle then paints them and reads the slogan from the database, and
 * PlaceCounterSlogan positions the slogan, which no layout manages. FillCodeCombo and
 * SelectComboCode work as a pair, the first storing the codes that the second looks up.
 * SalesLineColumns defines the lines grid, and ShowCounterFooters later writes totals into the
 * footer cells enabled there. Colours, decimals and company name come from the Pub_ globals and
 * settings table.
 */
#include "sales/CounterWindowParts.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app/DMForm.h"
#include "core/base/LoginState.h"
#include "core/db/DataSet.h"
#include "core/db/Database.h"
#include "core/db/DbError.h"
#include "core/text/NumberText.h"
#include "core/ui/DataGrid.h"

namespace jxc {

namespace {

// The title pictures are drawn by the program: a title, a band and a logo per index.
QPixmap titlePicture(const QString& kind, const QString& title, int index, int width) {
  static const QColor tones[] = {QColor(0, 84, 166), QColor(0, 128, 96), QColor(150, 40, 40)};
  // Out-of-range indexes are clamped so the table access stays valid: -1 gives the first tone and
  // 7 the last.
  const QColor tone = tones[std::clamp(index, 0, 2)];
  QPixmap p(width, 45);
  QPainter g(&p);
  QLinearGradient grad(0, 0, 0, 45);
  grad.setColorAt(0, tone.lighter(160));
  grad.setColorAt(1, tone);
  g.fillRect(p.rect(), grad);
  g.setPen(Qt::white);
  QFont f = QApplication::font();
  f.setBold(true);
  // Kinds other than the two tested here, such as "qt_bkg", stay a bare gradient. It runs from top
  // to bottom, so a narrow strip can be stretched sideways without showing it.
  if (kind == QLatin1String("title")) {
    f.setPointSize(16);
    g.setFont(f);
    g.drawText(p.rect().adjusted(12, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
  } else if (kind == QLatin1String("logo_pos")) {
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(tone.darker(130));
    g.drawEllipse(QRect(width / 2 - 19, 3, 38, 38));
    f.setPointSize(10);
    g.setFont(f);
    g.drawText(QRect(width / 2 - 19, 3, 38, 38), Qt::AlignCenter, QStringLiteral("POS"));
  }
  return p;
}

// A colour named as the settings store it ("clGreen"), or a number.
QColor namedColor(const QString& name) {
  // The keys must be lower case, because the name is lowered before the lookup; an entry added as
  // "clGreen" would not be found.
  static const QHash<QString, QColor> colors = {{QStringLiteral("clblack"), QColor(0, 0, 0)},
                                                {QStringLiteral("clmaroon"), QColor(128, 0, 0)},
                                                {QStringLiteral("clgreen"), QColor(0, 128, 0)},
                                                {QStringLiteral("clolive"), QColor(128, 128, 0)},
                                                {QStringLiteral("clnavy"), QColor(0, 0, 128)},
                                                {QStringLiteral("clpurple"), QColor(128, 0, 128)},
                                                {QStringLiteral("clteal"), QColor(0, 128, 128)},
                                                {QStringLiteral("clgray"), QColor(128, 128, 128)},
                                                {QStringLiteral("clsilver"), QColor(192, 192, 192)},
                                                {QStringLiteral("clred"), QColor(255, 0, 0)},
                                                {QStringLiteral("cllime"), QColor(0, 255, 0)},
                                                {QStringLiteral("clyellow"), QColor(255, 255, 0)},
                                                {QStringLiteral("clblue"), QColor(0, 0, 255)},
                                                {QStringLiteral("clfuchsia"), QColor(255, 0, 255)},
                                                {QStringLiteral("claqua"), QColor(0, 255, 255)},
                                                {QStringLiteral("clwhite"), QColor(255, 255, 255)}};
  const QString key = name.trimmed().toLower();
  if (colors.contains(key)) return colors.value(key);
  bool ok = false;
  // A leading "$" marks hexadecimal, otherwise the text is read as decimal. Text that is neither
  // leaves ok false and ends in an invalid colour, which the caller has to test for.
  const uint bgr = key.startsWith(QLatin1Char('$')) ? key.mid(1).toUInt(&ok, 16) : key.toUInt(&ok);
  // The lowest byte is red and the third is blue: "$0000FF" and "255" both give pure red,
  // "$FF0000" gives blue. Bits above the third byte are ignored.
  if (ok) return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
  return QColor();
}

QString footerAmount(double v, int decimals) { return FormatFloatText(12, decimals, false, v); }

}  // namespace

// The returned struct holds plain pointers; the panel belongs to its Qt parent and the labels to
// the panel, so they are valid as long as those widgets live. Pictures and slogan are still empty
// at this point.
CounterTitlePanel BuildCounterTitlePanel(QWidget* parent, QVBoxLayout* root) {
  CounterTitlePanel p;
  p.panel = new QFrame(parent);
  p.panel->setObjectName(QStringLiteral("Panel_Title"));
  // Same height as the pictures titlePicture draws; change both together.
  p.panel->setFixedHeight(45);
  auto* title = new QHBoxLayout(p.panel);
  title->setContentsMargins(0, 0, 0, 0);
  title->setSpacing(0);
  p.left = new QLabel(p.panel);
  p.left->setObjectName(QStringLiteral("imgLeft"));
  p.middle = new QLabel(p.panel);
  p.middle->setObjectName(QStringLiteral("imgMiddle"));
  p.middle->setScaledContents(true);
  // The ignored width keeps the pixmap's own 16 pixels from counting as a size hint, so the label
  // takes whatever room the stretch factor leaves and scales its picture into it.
  p.middle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  auto* sep = new QFrame(p.panel);
  sep->setFrameShape(QFrame::VLine);
  p.logo = new QLabel(p.panel);
  p.logo->setObjectName(QStringLiteral("imgLogo"));
  title->addWidget(p.left);
  title->addWidget(p.middle, 1);
  title->addWidget(sep);
  title->addWidget(p.logo);
  // The slogan is a child of the panel but is not added to the layout, so it can float over the
  // middle picture. It needs PlaceCounterSlogan for its position, and it lets mouse events through
  // to what lies beneath.
  p.slogan = new QLabel(p.panel);
  p.slogan->setObjectName(QStringLiteral("lbTitle"));
  p.slogan->setAttribute(Qt::WA_TransparentForMouseEvents);
  root->addWidget(p.panel);
  return p;
}

void LoadCounterTitle(const CounterTitlePanel& p, const QString& title) {
  const int index = Pub_TitlePicture;
  // Leaves before the query, so a hidden panel costs no database access.
  if (index == 3) {
    p.panel->hide();
    return;
  }
  p.left->setPixmap(titlePicture(QStringLiteral("title"), title, index, 200));
  p.middle->setPixmap(titlePicture(QStringLiteral("qt_bkg"), QString(), index, 16));
  p.logo->setPixmap(titlePicture(QStringLiteral("logo_pos"), QString(), index, 90));
  QLabel* slogan = p.slogan;
  // Cleared first so that an earlier slogan does not survive when the table has no row and the
  // function returns early.
  slogan->clear();
  try {
    // The values are read by position below: 0 word, 1 font name, 2 size, 3 colour. Keep the
    // select list in step with those indexes.
    const QueryResult r = DM().MainConnection.query(QStringLiteral(
        "select top 1 Adv_Word,Adv_FontName,Adv_FontSize,Adv_FontColor from GG_XTBL"));
    if (r.rows.isEmpty()) return;
    const QString word = r.rows[0][0].toString();
    slogan->setText(QStringLiteral(" - ") + (word.isEmpty() ? Pub_DWMC : word));
    QFont f = slogan->font();
    // An empty font name or a size of zero or less keeps the label's current setting, so each part
    // of the font can be left out in the settings.
    if (!r.rows[0][1].toString().isEmpty()) f.setFamily(r.rows[0][1].toString());
    if (r.rows[0][2].toInt() > 0) f.setPointSize(r.rows[0][2].toInt());
    slogan->setFont(f);
    const QColor c = namedColor(r.rows[0][3].toString());
    QPalette pal = slogan->palette();
    // An empty or unknown colour falls back to white, the pen colour also used on the pictures.
    pal.setColor(QPalette::WindowText, c.isValid() ? c : QColor(Qt::white));
    slogan->setPalette(pal);
    slogan->adjustSize();
  } catch (const DbError&) {
    slogan->clear();
  }
}

void PlaceCounterSlogan(const CounterTitlePanel& p) {
  // Tolerates a default-constructed struct, whose pointers are null, so a call before the panel is
  // built does nothing.
  if (!p.panel || !p.slogan) return;
  p.slogan->adjustSize();
  // Uses the left label's current width, so the layout must have been applied first. With a panel
  // of 45 and a slogan 21 high, the top is (45 - 21) / 2 = 12.
  p.slogan->move(p.left->width(), (p.panel->height() - p.slogan->height()) / 2);
  p.slogan->raise();
}

void ScaleCounterWindow(QWidget* window) {
  if (QScreen* screen = QApplication::primaryScreen()) {
    const int w = screen->geometry().width();
    if (w > 1024) {
      QFont f = window->font();
      // Multiplies the font the window has now, so a second call would enlarge it again; call it
      // once per window. On a 1920 pixel screen the factor is 1.875, turning 9 points into 16.875.
      f.setPointSizeF(f.pointSizeF() * w / 1024.0);
      window->setFont(f);
    }
  }
}

QString CounterCaption() {
  return Pub_SoftTitle + QStringLiteral(" Ver20.0913 － ") + Pub_DWMC + QStringLiteral("专用");
}

QToolButton* CounterToolButton(QWidget* parent, const QString& name, const QString& text) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setAutoRaise(true);
  return b;
}

QPushButton* CounterButton(QWidget* parent, QGridLayout* grid, const char* name, const char* text,
                           int row, int col) {
  auto* b = new QPushButton(QString::fromUtf8(text), parent);
  b->setObjectName(QString::fromLatin1(name));
  // Push buttons in a QDialog are auto-default otherwise, and Enter pressed in an edit box could
  // then click one of them.
  b->setAutoDefault(false);
  b->setMinimumHeight(34);
  grid->addWidget(b, row, col);
  return b;
}

QLabel* CounterAmountLabel(QWidget* parent, const QString& name, int pointSize) {
  auto* l = new QLabel(parent);
  l->setObjectName(name);
  l->setMinimumWidth(120);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont f = l->font();
  // An explicitly set size is not inherited, so a later font change on the window, such as the
  // scaling, leaves this label's size as given here.
  f.setPointSize(pointSize);
  f.setBold(true);
  l->setFont(f);
  return l;
}

void FillCodeCombo(QComboBox* box, const DataSet& ds) {
  // Clearing and refilling changes the current index, so handlers connected to the box run during
  // this call. It ends on the blank first item, and a closed data set leaves just that item.
  box->clear();
  box->addItem(QString(), QString());
  if (!ds.isOpen()) return;
  // Looked up once because a list may come without an MC column; its items then show the code
  // alone.
  const bool named = ds.fieldIndex(QStringLiteral("MC")) >= 0;
  for (int i = 0; i < ds.recordCount(); ++i) {
    const DataRow r = ds.rowAt(i);
    const QString code = r.asString(QStringLiteral("BM"));
    const QString name = named ? r.asString(QStringLiteral("MC")).trimmed() : QString();
    box->addItem(name.isEmpty() ? code : code + QLatin1Char(' ') + name, code);
  }
}

void SelectComboCode(QComboBox* box, const QString& code) {
  // The comparison with the stored item data is exact and case-sensitive. Falling back to index 0
  // relies on FillCodeCombo having put the blank item there; an empty code finds that same item.
  const int i = box->findData(code);
  box->setCurrentIndex(i < 0 ? 0 : i);
}

void ShowCounterFooters(DataGrid& grid, const DataSet& l, bool open) {
  // The sums start at zero and stay there when no document is open, so the footers show zero
  // amounts instead of the previous document's totals.
  double sl = 0, je = 0, zkje = 0, xscb = 0, xsml = 0;
  if (open && l.isOpen()) {
    for (int i = 0; i < l.recordCount(); ++i) {
      const DataRow r = l.rowAt(i);
      // Lines without a goods code, such as an empty entry line, are left out of the sums.
      if (r.asString(QStringLiteral("SPBM")).isEmpty()) continue;
      sl += r.asDouble(QStringLiteral("SL"));
      je += r.asDouble(QStringLiteral("JE"));
      zkje += r.asDouble(QStringLiteral("ZKJE"));
      xscb += r.asDouble(QStringLiteral("XSCB"));
      xsml += r.asDouble(QStringLiteral("XSML"));
    }
  }
  const QList<QPair<QString, QString>> footers = {
      {QStringLiteral("SL"), footerAmount(sl, Pub_SL_XSW)},
      {QStringLiteral("JE"), footerAmount(je, 2)},
      {QStringLiteral("ZKJE"), footerAmount(zkje, 2)},
      {QStringLiteral("XSCB"), footerAmount(xscb, 2)},
      {QStringLiteral("XSML"), footerAmount(xsml, 2)}};
  bool changed = false;
  for (const auto& [field, value] : footers) {
    const int c = grid.columnIndex(field);
    // Columns missing from this grid are skipped, and unchanged texts are not rewritten, so the
    // columns are applied again just when a total really differs.
    if (c < 0 || grid.column(c).footerText == value) continue;
    grid.column(c).footerText = value;
    changed = true;
  }
  if (changed) grid.applyColumns();
}

QList<GridColumn> SalesLineColumns(bool prices, bool dates, bool withShelfPlace) {
  // Turns the editable flag into readOnly and the title colour together, so the heading matches
  // what the cell accepts.
  auto col = [](const char* f, const char* title, int width, bool editable, bool visible = true) {
    GridColumn c;
    c.field = QString::fromLatin1(f);
    c.title = QString::fromUtf8(title);
    c.width = width;
    c.readOnly = !editable;
    c.visible = visible;
    if (editable) c.titleColor = kEditableTitleColor;
    return c;
  };
  QList<GridColumn> cols;
  cols << col("XH", "序号", 40, false);
  GridColumn spbm = col("SPBM", "商品编码", 110, true);
  spbm.editor = ColumnEditor::Ellipsis;
  spbm.footer = FooterValue::Text;
  // A fixed caption for the totals row; ShowCounterFooters does not touch this column.
  spbm.footerText = QStringLiteral("合  计");
  cols << spbm;
  cols << col("SPMC", "商品名称", 160, false) << col("XHGG", "型号规格", 90, false)
       << col("SCCJ", "厂家产地", 90, false) << col("FJTX", "附加特性", 80, false)
       << col("JLDW", "单位", 50, false);
  GridColumn ph = col("PH", "批号", 80, true);
  ph.editor = ColumnEditor::Ellipsis;
  cols << ph;
  cols << col("BZQZ", "保质期至", 90, dates) << col("SCRQ", "生产日期", 90, dates, false);
  GridColumn sl = col("SL", "数量", 70, true);
  // Text footers get their value from ShowCounterFooters, matched by field name. A new total needs
  // both this setting and an entry in that function's list.
  sl.footer = FooterValue::Text;
  cols << sl;
  cols << col("YJ", "原价", 70, prices) << col("ZK", "折扣(%)", 60, prices)
       << col("DJ", "单价", 70, prices);
  GridColumn je = col("JE", "金额", 80, prices);
  je.footer = FooterValue::Text;
  cols << je;
  GridColumn dz = col("DZ", "打折", 40, prices, false);
  dz.editor = ColumnEditor::CheckBox;
  GridColumn jf = col("JF", "积分", 40, prices, false);
  jf.editor = ColumnEditor::CheckBox;
  cols << dz << jf;
  GridColumn zkje = col("ZKJE", "折扣额", 80, false, false);
  zkje.footer = FooterValue::Text;
  cols << zkje << col("CBJJ", "成本均价", 80, false, false);
  GridColumn xscb = col("XSCB", "销售成本", 80, false, false);
  xscb.footer = FooterValue::Text;
  GridColumn xsml = col("XSML", "销售毛利", 80, false, false);
  xsml.footer = FooterValue::Text;
  cols << xscb << xsml;
  // Appended last, so the positions of the other columns are the same with or without it.
  if (withShelfPlace) cols << col("HWBH", "货位编号", 80, false, false);
  // Up-down buttons of the discount column are the cell editor's spin arrows.
  return cols;
}

}  // namespace jxc
