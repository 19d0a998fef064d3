/*
 * Edits a report template in place: the dialog holds its own copy, m_tpl, and everything on screen
 * is derived from it. Scene items store just a band and an object index and read the model through
 * objectAt(), so any insert or removal must be followed by rebuildScene() before those items are
 * used again. Mouse drags and arrow keys write millimetres into the model and then report through
 * objectGeometryChanged(). The property table is refilled from currentProps(), and its edits
 * return through propertyEdited(). m_selBand and m_selObject decide what the table shows, and
 * changed() marks the template as modified and restarts the timer behind the small preview.
 */
#include "core/ReportDesignerForm.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

#include "core/ReportPreviewForm.h"
#include "core/base/FlagGuard.h"
#include "core/base/Messages.h"
#include "core/print/ReportEngine.h"
#include "core/print/ReportRender.h"
#include "core/ui/ScreenFit.h"

namespace jxc {

namespace {
constexpr double kCaptionPx = 16;  // caption strip above each band
// Grid for drags and arrow keys, and the arrow-key step without Ctrl. Values typed into the
// property table are not snapped to it.
constexpr double kGridMm = 0.5;

// Nearest grid point: 12.3 / 0.5 = 24.6 rounds to 25 and gives 12.5.
double snap(double mm) { return std::round(mm / kGridMm) * kGridMm; }

// At most six significant digits, so 12.3456789 is shown as 12.3457 while the model keeps the full
// value until the cell is edited.
QString num(double v) { return QString::number(v, 'g', 6); }

// Leaves *out untouched on failure, so a refused entry keeps the old number. The minimum is
// inclusive: with min 1, "1" passes and "0.5" does not.
bool toNum(const QString& s, double* out, double min = 0) {
  bool ok = false;
  const double d = s.trimmed().toDouble(&ok);
  if (!ok || d < min) return false;
  *out = d;
  return true;
}

// Fixed sample data, because a barcode object's text is normally an expression with no value at
// design time. The EAN-13 sample has 12 digits, the number without its check digit.
QString sampleCode(ReportBarcodeKind k) {
  switch (k) {
    case ReportBarcodeKind::Ean13:
      return QStringLiteral("690123456789");
    case ReportBarcodeKind::Code128:
      return QStringLiteral("A123456");
    case ReportBarcodeKind::QrCode:
      return QStringLiteral("QR");
  }
  return {};
}
}  // namespace

// ---------------------------------------------------------------------------------

ReportDesignObjectItem::ReportDesignObjectItem(TFormReportDesigner* d, int band, int index,
                                               QGraphicsItem* parent)
    : QGraphicsObject(parent), m_designer(d), m_band(band), m_index(index) {
  const ReportObject& o = m_designer->objectAt(band, index);
  // The parent is the band's body rectangle, so x and y count from that band's top left corner,
  // not from the page.
  setPos(o.x * kDesignPxPerMm, o.y * kDesignPxPerMm);
  setFlag(ItemIsSelectable, true);
  setAcceptHoverEvents(true);
}

// Computed from the model on every call, so prepareGeometryChange() has to run before w or h is
// altered, or the scene keeps a stale area. normalized() copes with negative sizes, and the 3 px
// margin covers the half of the selection handle that lies outside the corner.
QRectF ReportDesignObjectItem::boundingRect() const {
  const ReportObject& o = m_designer->objectAt(m_band, m_index);
  QRectF r(0, 0, o.w * kDesignPxPerMm, o.h * kDesignPxPerMm);
  return r.normalized().adjusted(-3, -3, 3, 3);
}

void ReportDesignObjectItem::paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) {
  const ReportObject& o = m_designer->objectAt(m_band, m_index);
  const QRectF r(0, 0, o.w * kDesignPxPerMm, o.h * kDesignPxPerMm);
  QImage pic;
  if (o.kind == ReportObjectKind::Picture && !o.file.isEmpty()) {
    QString f = o.file;
    // A relative picture path is resolved against the template's folder. A template that has no
    // path yet has no folder, so the name is then used as it stands.
    if (QFileInfo(f).isRelative() && !m_designer->filePath().isEmpty())
      f = QFileInfo(m_designer->filePath()).absolutePath() + u'/' + o.file;
    pic = QImage(f);
  }
  // Text objects show their raw expression here, since evaluating fields is left to the engine's
  // preview.
  QString text = o.text;
  if (o.kind == ReportObjectKind::Barcode) text = sampleCode(o.barcode);
  DrawReportObject(*p, o, r, 96.0, text, pic.isNull() ? nullptr : &pic);
  // No file name, a missing file and an unreadable one all leave pic null and end in this
  // placeholder, so the object can still be seen and grabbed.
  if (o.kind == ReportObjectKind::Picture && pic.isNull()) {
    p->setPen(QPen(Qt::gray, 0, Qt::DashLine));
    p->drawRect(r);
    p->drawText(r, Qt::AlignCenter, o.text.isEmpty() ? QStringLiteral("图片") : o.text);
  }
  // A frameless text would have no visible bounds, so a dotted outline is added on the design
  // surface.
  if (o.kind == ReportObjectKind::Text && o.frame.isEmpty()) {
    p->setPen(QPen(QColor(180, 180, 180), 0, Qt::DotLine));
    p->drawRect(r);
  }
  if (isSelected()) {
    p->setPen(QPen(QColor(0, 90, 220), 0, Qt::DashLine));
    p->setBrush(Qt::NoBrush);
    p->drawRect(r.normalized());
    // A 6 px square centred on the bottom right corner; boundingRect() reserves the outer 3 px.
    p->fillRect(QRectF(r.bottomRight() - QPointF(3, 3), QSizeF(6, 6)), QColor(0, 90, 220));
  }
}

// Accepts 5 px either way from the corner, more than the drawn 6 px square. Outside the object the
// reach ends at 3 px, because the item gets no mouse events beyond boundingRect().
bool ReportDesignObjectItem::inResizeHandle(const QPointF& pos) const {
  const ReportObject& o = m_designer->objectAt(m_band, m_index);
  const QPointF br(o.w * kDesignPxPerMm, o.h * kDesignPxPerMm);
  return std::abs(pos.x() - br.x()) <= 5 && std::abs(pos.y() - br.y()) <= 5;
}

void ReportDesignObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent* e) {
  setCursor(inResizeHandle(e->pos()) ? Qt::SizeFDiagCursor : Qt::SizeAllCursor);
}

// Selection goes through the designer rather than through the base class, so that m_selBand and
// m_selObject stay in step with the item flags. itemClicked() must not rebuild the scene, as that
// would delete this item in the middle of its own event. Accepting the event makes the item
// receive the moves that follow.
void ReportDesignObjectItem::mousePressEvent(QGraphicsSceneMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return QGraphicsObject::mousePressEvent(e);
  m_designer->itemClicked(m_band, m_index);
  m_drag = inResizeHandle(e->pos()) ? Drag::Resize : Drag::Move;
  m_pressScene = e->scenePos();
  // The whole drag is measured from this copy. Snapping step by step would add up the rounding:
  // ten moves of 1 px (0.26 mm) would each snap to 0.5 mm and give 5 mm, while measured from the
  // start they give 2.65 mm, snapped to 2.5.
  m_start = m_designer->objectAt(m_band, m_index);
  e->accept();
}

void ReportDesignObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent* e) {
  if (m_drag == Drag::None) return;
  // Scene coordinates are used because the item itself moves during the drag, which would shift
  // item coordinates under the pointer.
  const QPointF dmm = (e->scenePos() - m_pressScene) / kDesignPxPerMm;
  ReportObject& o = m_designer->objectAt(m_band, m_index);
  prepareGeometryChange();
  if (m_drag == Drag::Move) {
    o.x = snap(m_start.x + dmm.x());
    o.y = snap(m_start.y + dmm.y());
  } else {
    // A line may have zero width or height, which makes it exactly vertical or horizontal. Other
    // kinds stop at 1 mm so that they can still be grabbed.
    o.w = qMax(o.kind == ReportObjectKind::Line ? 0.0 : 1.0, snap(m_start.w + dmm.x()));
    o.h = qMax(o.kind == ReportObjectKind::Line ? 0.0 : 1.0, snap(m_start.h + dmm.y()));
  }
  m_designer->objectGeometryChanged(m_band, m_index);
}

// Each move has already written to the model, so only the drag state needs to be reset.
void ReportDesignObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* e) {
  m_drag = Drag::None;
  e->accept();
}

// ---------------------------------------------------------------------------------

struct TFormReportDesigner::Prop {
  // Also the key by which setProperty() finds the row, so captions have to be unique within one
  // selection.
  QString caption;
  QString value;
  QStringList choices;                      // a drop-down when not empty
  // Returns false to refuse the text. Setters point straight into m_tpl, so a Prop must not be
  // kept once bands or objects have been added or removed.
  std::function<bool(const QString&)> set;  // null = read-only
};

TFormReportDesigner::TFormReportDesigner(const ReportTemplate& tpl, const QString& path,
                                         const QList<ReportDataSourcePtr>& sources,
                                         const QStringList& variables, QWidget* parent)
    : QDialog(parent),
      m_tpl(tpl),
      m_path(path),
      m_sources(sources),
      m_variables(variables),
      m_engine(new ReportEngine) {
  InstallReportFontSubstitutes();
  setWindowTitle(QStringLiteral("打印格式设计") +
                 (path.isEmpty() ? QString() : QStringLiteral(" - ") + QFileInfo(path).fileName()));
  // The sources are registered once here; each preview then only hands the engine the current
  // template.
  for (const auto& s : m_sources) m_engine->addDataSource(s);
  if (!m_path.isEmpty()) m_engine->setBaseFolder(QFileInfo(m_path).absolutePath());

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* tb = new QToolBar(this);
  tb->setToolButtonStyle(Qt::ToolButtonTextOnly);
  connect(tb->addAction(QStringLiteral("保存[&S]")), &QAction::triggered, this, [this] { save(); });
  connect(tb->addAction(QStringLiteral("预览[&V]")), &QAction::triggered, this,
          [this] { showPreview(); });
  tb->addSeparator();
  connect(tb->addAction(QStringLiteral("文本")), &QAction::triggered, this,
          [this] { addObject(ReportObjectKind::Text); });
  connect(tb->addAction(QStringLiteral("直线")), &QAction::triggered, this,
          [this] { addObject(ReportObjectKind::Line); });
  connect(tb->addAction(QStringLiteral("矩形")), &QAction::triggered, this,
          [this] { addObject(ReportObjectKind::Rect); });
  connect(tb->addAction(QStringLiteral("图片")), &QAction::triggered, this,
          [this] { addObject(ReportObjectKind::Picture); });
  connect(tb->addAction(QStringLiteral("条码")), &QAction::triggered, this,
          [this] { addObject(ReportObjectKind::Barcode); });
  auto* bandMenu = new QMenu(this);
  // The kind is captured by value, since the loop variable is gone by the time a menu entry is
  // chosen.
  for (ReportBandKind k :
       {ReportBandKind::ReportTitle, ReportBandKind::PageHeader, ReportBandKind::ColumnHeader,
        ReportBandKind::GroupHeader, ReportBandKind::MasterData, ReportBandKind::GroupFooter,
        ReportBandKind::PageFooter, ReportBandKind::Summary, ReportBandKind::Child})
    connect(bandMenu->addAction(BandKindCaption(k)), &QAction::triggered, this,
            [this, k] { addBand(k); });
  auto* bandBtn = new QToolButton(tb);
  bandBtn->setText(QStringLiteral("区域"));
  bandBtn->setMenu(bandMenu);
  bandBtn->setPopupMode(QToolButton::InstantPopup);
  tb->addWidget(bandBtn);
  connect(tb->addAction(QStringLiteral("删除")), &QAction::triggered, this,
          [this] { deleteSelected(); });
  tb->addSeparator();
  connect(tb->addAction(QStringLiteral("退出[&E]")), &QAction::triggered, this,
          [this] { reject(); });
  lay->addWidget(tb);

  auto* split = new QSplitter(Qt::Horizontal, this);
  m_fields = new QTreeWidget(split);
  m_fields->setHeaderLabel(QStringLiteral("字段和变量（双击插入）"));
  // Group nodes carry no expression in UserRole, so double-clicking one inserts nothing.
  connect(m_fields, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
    const QString e = it->data(0, Qt::UserRole).toString();
    if (!e.isEmpty()) insertField(e);
  });
  m_scene = new QGraphicsScene(this);
  m_view = new QGraphicsView(m_scene, split);
  m_view->setBackgroundBrush(QColor(128, 128, 128));
  m_view->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  // Without this the view would take the focus on a click and use the arrow keys for scrolling,
  // and they would not reach keyPressEvent().
  m_view->setFocusPolicy(Qt::NoFocus);
  // A graphics view receives its mouse events on the viewport, so the filter has to sit there and
  // not on the view.
  m_view->viewport()->installEventFilter(this);
  auto* right = new QSplitter(Qt::Vertical, split);
  m_props = new QTableWidget(0, 2, right);
  m_props->setHorizontalHeaderLabels({QStringLiteral("属性"), QStringLiteral("值")});
  m_props->horizontalHeader()->setStretchLastSection(true);
  m_props->verticalHeader()->hide();
  // The signal also fires for changes made by code. refreshProperties() silences it with
  // m_filling, while setProperty() and the drop-downs rely on it.
  connect(m_props, &QTableWidget::cellChanged, this, [this](int r, int) { propertyEdited(r); });
  m_preview = new QLabel(right);
  m_preview->setAlignment(Qt::AlignCenter);
  m_preview->setMinimumHeight(200);
  m_preview->setToolTip(QStringLiteral("第一页预览"));
  split->addWidget(m_fields);
  split->addWidget(m_view);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  split->setSizes({200, 700, 300});
  lay->addWidget(split, 1);

  // One-shot and restarted by every change, so the preview is rendered 300 ms after the last one
  // and not on each mouse move.
  m_previewTimer = new QTimer(this);
  m_previewTimer->setSingleShot(true);
  m_previewTimer->setInterval(300);
  connect(m_previewTimer, &QTimer::timeout, this, [this] { updatePreview(); });

  fillFieldTree();
  rebuildScene();
  refreshProperties();
  updatePreview();
  FitWindowToScreen(this, QSize(1280, 800));
}

// The engine is created without a parent, so it is not covered by Qt's child clean-up and has to
// be deleted here.
TFormReportDesigner::~TFormReportDesigner() { delete m_engine; }

// Each leaf stores in UserRole the expression that insertField() receives; the visible label is
// only for reading.
void TFormReportDesigner::fillFieldTree() {
  m_fields->clear();
  for (const auto& s : m_sources) {
    auto* top = new QTreeWidgetItem(m_fields, {s->name()});
    for (const QString& f : s->fieldNames()) {
      const QString label = s->fieldLabel(f);
      auto* it = new QTreeWidgetItem(top, {label == f ? f : f + QStringLiteral("  ") + label});
      // Field TM of source SQL_MX gives [SQL_MX."TM"]. Both values go into a single arg() call, so
      // a percent sign in a source name is not taken for a placeholder.
      it->setData(0, Qt::UserRole, QStringLiteral("[%1.\"%2\"]").arg(s->name(), f));
    }
    top->setExpanded(true);
  }
  auto* vars = new QTreeWidgetItem(m_fields, {QStringLiteral("变量")});
  QStringList names = m_variables;
  names << QStringLiteral("PAGE#") << QStringLiteral("TOTALPAGES") << QStringLiteral("LINE#")
        << QStringLiteral("DATE") << QStringLiteral("TIME");
  for (const QString& v : names) {
    auto* it = new QTreeWidgetItem(vars, {v});
    it->setData(0, Qt::UserRole, u'[' + v + u']');
  }
  vars->setExpanded(true);
  // Sums are offered for the first source only, for example [SUM([SQL_MX."TM"])].
  if (!m_sources.isEmpty()) {
    auto* agg = new QTreeWidgetItem(m_fields, {QStringLiteral("合计")});
    for (const QString& f : m_sources.first()->fieldNames()) {
      auto* it = new QTreeWidgetItem(agg, {QStringLiteral("SUM(%1)").arg(f)});
      it->setData(0, Qt::UserRole,
                  QStringLiteral("[SUM([%1.\"%2\"])]").arg(m_sources.first()->name(), f));
    }
  }
}

// Deletes every scene item and creates new ones from m_tpl, so item pointers held anywhere else
// are dangling afterwards. Do not call it from within an object item's event handler. m_items and
// m_bandItems are indexed by position in m_tpl.bands, not by the order on screen.
void TFormReportDesigner::rebuildScene() {
  m_scene->clear();
  m_items.clear();
  m_bandItems.clear();
  // Bands are as wide as the printable area: 210 mm with two 10 mm margins leaves 190 mm, about
  // 718 px.
  const QSizeF size = m_tpl.page.pageSize();
  const double bodyW =
      (size.width() - m_tpl.page.marginLeft - m_tpl.page.marginRight) * kDesignPxPerMm;
  // Shown in the order they print: page header, title, column header, the data in file
  // order, summary, page footer; a child stays under the band it follows.
  auto rank = [](ReportBandKind k) {
    switch (k) {
      case ReportBandKind::PageHeader:
        return 0;
      case ReportBandKind::ReportTitle:
        return 1;
      case ReportBandKind::ColumnHeader:
        return 2;
      case ReportBandKind::Summary:
        return 4;
      case ReportBandKind::PageFooter:
        return 5;
      default:
        return 3;
    }
  };
  // Children have to travel with their band when sorted. Bands MasterData, Child, PageHeader form
  // the groups {0,1} and {2} and are shown in the order 2, 0, 1. A child with no band before it
  // starts a group of its own.
  QList<QList<int>> groups;  // a band with its children
  for (int b = 0; b < m_tpl.bands.size(); ++b) {
    if (m_tpl.bands[b].kind == ReportBandKind::Child && !groups.isEmpty())
      groups.last().append(b);
    else
      groups.append(QList<int>{b});
  }
  // The sort must be stable: group headers, master data and group footers share rank 3 and would
  // otherwise lose their file order.
  std::stable_sort(groups.begin(), groups.end(), [&](const QList<int>& a, const QList<int>& c) {
    return rank(m_tpl.bands[a.first()].kind) < rank(m_tpl.bands[c.first()].kind);
  });
  QList<int> order;
  for (const QList<int>& g : groups) order += g;
  // Filled with empty entries first, because the loop below visits the bands in display order and
  // assigns by template index.
  for (int b = 0; b < m_tpl.bands.size(); ++b) {
    m_items.append(QList<ReportDesignObjectItem*>());
    m_bandItems.append(nullptr);
  }
  double y = 0;
  for (int b : order) {
    const ReportBand& band = m_tpl.bands[b];
    // The highlight is fixed when the strip is created, so a new m_selBand shows only after the
    // next rebuild.
    auto* cap = m_scene->addRect(QRectF(0, y, bodyW, kCaptionPx), Qt::NoPen,
                                 b == m_selBand ? QColor(170, 200, 240) : QColor(220, 220, 220));
    QString caption = BandKindCaption(band.kind);
    if (!band.dataset.isEmpty()) caption += QStringLiteral("：") + band.dataset;
    if (!band.condition.isEmpty()) caption += QStringLiteral("  ") + band.condition;
    caption += QStringLiteral("  (%1mm)").arg(num(band.height));
    auto* t = m_scene->addSimpleText(caption);
    t->setPos(4, y + 1);
    // Key 0 holds the template index of the band; eventFilter() reads it to find out which band
    // was clicked. Object items do not set it.
    cap->setData(0, b);
    t->setData(0, b);
    y += kCaptionPx;
    // The rectangle starts at 0,0 and is then moved with setPos(), so child items count from the
    // band's corner. With y inside the rectangle instead, the objects would all be drawn too high.
    auto* body = m_scene->addRect(QRectF(0, 0, bodyW, band.height * kDesignPxPerMm),
                                  QPen(QColor(160, 160, 160), 0), Qt::white);
    body->setPos(0, y);
    body->setData(0, b);
    // Whatever reaches past the band's edge is hidden and cannot be clicked there.
    body->setFlag(QGraphicsItem::ItemClipsChildrenToShape, true);
    m_bandItems[b] = body;
    QList<ReportDesignObjectItem*> list;
    for (int i = 0; i < band.objects.size(); ++i) {
      auto* it = new ReportDesignObjectItem(this, b, i, body);
      if (b == m_selBand && i == m_selObject) it->setSelected(true);
      list.append(it);
    }
    m_items[b] = list;
    // Caption, body and a 4 px gap: a 6 mm band takes 16 + 22.7 + 4 = 42.7 px.
    y += band.height * kDesignPxPerMm + 4;
  }
  m_scene->setSceneRect(QRectF(-10, -10, bodyW + 20, y + 20));
}

// Returns null for any index outside the lists, including the -1 that stands for no selection.
ReportDesignObjectItem* TFormReportDesigner::objectItem(int band, int index) const {
  if (band < 0 || band >= m_items.size() || index < 0 || index >= m_items[band].size())
    return nullptr;
  return m_items[band][index];
}

// Pressing the object that is already selected leaves the property table alone instead of
// refilling it at the start of each drag.
void TFormReportDesigner::itemClicked(int band, int index) {
  if (band == m_selBand && index == m_selObject) return;
  selectObject(band, index);
}

// Leaves one of three states: (-1,-1) for the page, (band,-1) for a band, (band,index) for an
// object. A band out of range falls back to the page, an index past the end to its band. It only
// updates flags on existing items, so after a structural change rebuildScene() has to come first.
void TFormReportDesigner::selectObject(int band, int index) {
  if (band < 0 || band >= m_tpl.bands.size())
    band = index = -1;
  else if (index >= m_tpl.bands[band].objects.size())
    index = -1;
  m_selBand = band;
  m_selObject = index;
  for (int b = 0; b < m_items.size(); ++b)
    for (int i = 0; i < m_items[b].size(); ++i) m_items[b][i]->setSelected(b == band && i == index);
  refreshProperties();
}

// Expects the model to hold the new values already and brings the item's position, the modified
// flag and the table into line. The caller must have announced the geometry change before writing
// them.
void TFormReportDesigner::objectGeometryChanged(int band, int index) {
  if (auto* it = objectItem(band, index)) {
    const ReportObject& o = m_tpl.bands[band].objects[index];
    it->setPos(o.x * kDesignPxPerMm, o.y * kDesignPxPerMm);
    it->update();
  }
  changed();
  if (band == m_selBand && index == m_selObject) refreshProperties();
}

void TFormReportDesigner::moveSelected(double dx, double dy) {
  if (m_selObject < 0) return;
  ReportObject& o = objectAt(m_selBand, m_selObject);
  if (auto* it = objectItem(m_selBand, m_selObject)) it->geometryWillChange();
  o.x = snap(o.x + dx);
  o.y = snap(o.y + dy);
  objectGeometryChanged(m_selBand, m_selObject);
}

void TFormReportDesigner::resizeSelected(double dw, double dh) {
  if (m_selObject < 0) return;
  ReportObject& o = objectAt(m_selBand, m_selObject);
  // Has to come before w and h are written, because boundingRect() reads them live.
  if (auto* it = objectItem(m_selBand, m_selObject)) it->geometryWillChange();
  // The lower limit is 0.5 mm: shrinking a 0.5 mm side by another step leaves it at 0.5.
  o.w = qMax(0.5, snap(o.w + dw));
  o.h = qMax(0.5, snap(o.h + dh));
  objectGeometryChanged(m_selBand, m_selObject);
}

void TFormReportDesigner::changed() {
  m_modified = true;
  schedulePreview();
}

void TFormReportDesigner::schedulePreview() { m_previewTimer->start(); }

// Const for the dialog, yet it reloads and prepares the engine that showPreview() uses too. The
// order is fixed: template, prepare, then render page 0, the first one.
QImage TFormReportDesigner::previewImage() const {
  m_engine->setTemplate(m_tpl);
  m_engine->prepare();
  return m_engine->renderPage(0, 40);
}

void TFormReportDesigner::updatePreview() {
  const QImage img = previewImage();
  // The picture is fitted into the label's current size, capped at 400 x 560: a label of 300 x 700
  // gives a box of 300 x 560.
  m_preview->setPixmap(QPixmap::fromImage(img).scaled(
      m_preview->size().boundedTo(QSize(400, 560)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TFormReportDesigner::showPreview() {
  // Loads the template again, so unsaved edits still waiting for the preview timer are included.
  m_engine->setTemplate(m_tpl);
  m_engine->prepare();
  TFormReportPreview dlg(m_engine, this, m_tpl.page.copies);
  dlg.exec();
}

// Builds the rows for the current selection: object, band or page. refreshProperties() and
// propertyEdited() each call it and match entries by row number, so the order may depend only on
// the selection and on values that stay fixed between the two calls.
QList<TFormReportDesigner::Prop> TFormReportDesigner::currentProps() {
  QList<Prop> ps;
  auto numProp = [&](const QString& cap, double* field, double min = 0) {
    ps.append({cap, num(*field), {}, [this, field, min](const QString& s) {
                 return toNum(s, field, min);
               }});
  };
  // Offered as a yes/no drop-down; any text other than the yes word counts as false.
  auto boolProp = [&](const QString& cap, bool* field) {
    ps.append({cap,
               *field ? QStringLiteral("是") : QStringLiteral("否"),
               {QStringLiteral("是"), QStringLiteral("否")},
               [field](const QString& s) {
                 *field = s == QLatin1String("是");
                 return true;
               }});
  };
  auto textProp = [&](const QString& cap, QString* field) {
    ps.append({cap, *field, {}, [field](const QString& s) {
                 *field = s;
                 return true;
               }});
  };
  if (m_selBand >= 0 && m_selObject >= 0) {
    ReportObject& o = m_tpl.bands[m_selBand].objects[m_selObject];
    static const QStringList kinds = {QStringLiteral("文本"), QStringLiteral("直线"),
                                      QStringLiteral("矩形"), QStringLiteral("图片"),
                                      QStringLiteral("条码")};
    // Indexed by the enum value, so this list has to follow the order of ReportObjectKind and grow
    // with it.
    ps.append({QStringLiteral("类型"), kinds[int(o.kind)], {}, nullptr});
    textProp(o.kind == ReportObjectKind::Text ? QStringLiteral("文本") : QStringLiteral("表达式"),
             &o.text);
    // Position may be negative, as dragging can also produce; the default minimum of 0 would
    // refuse such a value.
    numProp(QStringLiteral("X"), &o.x, -1000);
    numProp(QStringLiteral("Y"), &o.y, -1000);
    numProp(QStringLiteral("宽"), &o.w);
    numProp(QStringLiteral("高"), &o.h);
    if (o.kind == ReportObjectKind::Text) {
      textProp(QStringLiteral("格式"), &o.format);
      textProp(QStringLiteral("字体"), &o.font.family);
      numProp(QStringLiteral("字号"), &o.font.size, 1);
      boolProp(QStringLiteral("粗体"), &o.font.bold);
      boolProp(QStringLiteral("斜体"), &o.font.italic);
      boolProp(QStringLiteral("下划线"), &o.font.underline);
      const QStringList al = {QStringLiteral("左"), QStringLiteral("中"), QStringLiteral("右")};
      // Centre is tested first, then right; anything else is shown as left.
      const int ai = (o.align & Qt::AlignHCenter) ? 1 : (o.align & Qt::AlignRight) ? 2 : 0;
      // The list is captured by value because the setter runs after this function has returned.
      ps.append({QStringLiteral("对齐"), al[ai], al, [&o, al](const QString& s) {
                   const int i = int(al.indexOf(s));
                   o.align = i == 1 ? Qt::AlignHCenter : i == 2 ? Qt::AlignRight : Qt::AlignLeft;
                   return i >= 0;
                 }});
      const QStringList vl = {QStringLiteral("上"), QStringLiteral("中"), QStringLiteral("下")};
      const int vi = (o.valign & Qt::AlignTop) ? 0 : (o.valign & Qt::AlignBottom) ? 2 : 1;
      ps.append({QStringLiteral("垂直对齐"), vl[vi], vl, [&o, vl](const QString& s) {
                   const int i = int(vl.indexOf(s));
                   o.valign = i == 0 ? Qt::AlignTop : i == 2 ? Qt::AlignBottom : Qt::AlignVCenter;
                   return i >= 0;
                 }});
      boolProp(QStringLiteral("自动换行"), &o.wrap);
      // Keeps only the letters L, T, R and B, each once and in the order typed: "lxtl" becomes
      // "LT".
      ps.append({QStringLiteral("边框(LTRB)"), o.frame, {}, [&o](const QString& s) {
                   QString f;
                   for (QChar c : s.toUpper())
                     if (QStringLiteral("LTRB").contains(c) && !f.contains(c)) f += c;
                   o.frame = f;
                   return true;
                 }});
      numProp(QStringLiteral("边框线宽"), &o.frameWidth);
      textProp(QStringLiteral("颜色"), &o.color);
      textProp(QStringLiteral("填充色"), &o.fill);
    } else if (o.kind == ReportObjectKind::Line || o.kind == ReportObjectKind::Rect) {
      numProp(QStringLiteral("线宽"), &o.frameWidth);
      textProp(QStringLiteral("线条颜色"), &o.frameColor);
      if (o.kind == ReportObjectKind::Rect) textProp(QStringLiteral("填充色"), &o.fill);
    } else if (o.kind == ReportObjectKind::Picture) {
      textProp(QStringLiteral("图片文件"), &o.file);
      boolProp(QStringLiteral("保持比例"), &o.keepAspect);
    } else {
      const QStringList bk = {QStringLiteral("EAN-13"), QStringLiteral("Code 128"),
                              QStringLiteral("QR")};
      // The position in the list is cast to the enum, so it has to match the order of
      // ReportBarcodeKind.
      ps.append({QStringLiteral("条码类型"), bk[int(o.barcode)], bk, [&o, bk](const QString& s) {
                   const int i = int(bk.indexOf(s));
                   if (i < 0) return false;
                   o.barcode = static_cast<ReportBarcodeKind>(i);
                   return true;
                 }});
      boolProp(QStringLiteral("显示文字"), &o.showText);
    }
  } else if (m_selBand >= 0) {
    ReportBand& b = m_tpl.bands[m_selBand];
    ps.append({QStringLiteral("区域类型"), BandKindCaption(b.kind), {}, nullptr});
    numProp(QStringLiteral("高度"), &b.height);
    if (b.kind == ReportBandKind::MasterData) {
      QStringList names;
      for (const auto& s : m_sources) names << s->name();
      // A template may name a dataset that is not among the sources. Without its own entry the
      // drop-down could not select it and would show another name.
      if (!names.contains(b.dataset)) names.prepend(b.dataset);
      ps.append({QStringLiteral("数据集"), b.dataset, names, [&b](const QString& s) {
                   b.dataset = s;
                   return true;
                 }});
      ps.append({QStringLiteral("列数"), QString::number(b.columns), {}, [&b](const QString& s) {
                   bool ok = false;
                   const int n = s.toInt(&ok);
                   if (!ok || n < 1 || n > 50) return false;
                   b.columns = n;
                   return true;
                 }});
      numProp(QStringLiteral("列间距"), &b.columnGap);
    }
    if (b.kind == ReportBandKind::GroupHeader) textProp(QStringLiteral("分组条件"), &b.condition);
  } else {
    ReportPageSetup& pg = m_tpl.page;
    textProp(QStringLiteral("名称"), &m_tpl.name);
    const QStringList papers = {QStringLiteral("A4"),     QStringLiteral("A5"),
                                QStringLiteral("A3"),     QStringLiteral("B5"),
                                QStringLiteral("Letter"), QStringLiteral("Custom")};
    ps.append({QStringLiteral("纸张"), pg.paper, papers, [&pg](const QString& s) {
                 pg.paper = s;
                 return true;
               }});
    numProp(QStringLiteral("自定义宽"), &pg.width, 10);
    numProp(QStringLiteral("自定义高"), &pg.height, 10);
    const QStringList ori = {QStringLiteral("纵向"), QStringLiteral("横向")};
    ps.append({QStringLiteral("方向"), ori[pg.landscape ? 1 : 0], ori, [&pg](const QString& s) {
                 pg.landscape = s == QStringLiteral("横向");
                 return true;
               }});
    numProp(QStringLiteral("左边距"), &pg.marginLeft);
    numProp(QStringLiteral("上边距"), &pg.marginTop);
    numProp(QStringLiteral("右边距"), &pg.marginRight);
    numProp(QStringLiteral("下边距"), &pg.marginBottom);
    ps.append({QStringLiteral("份数"), QString::number(pg.copies), {}, [&pg](const QString& s) {
                 bool ok = false;
                 const int n = s.toInt(&ok);
                 if (!ok || n < 1) return false;
                 pg.copies = n;
                 return true;
               }});
    ps.append(
        {QStringLiteral("每页行数"), QString::number(pg.rowsPerPage), {}, [&pg](const QString& s) {
           bool ok = false;
           const int n = s.toInt(&ok);
           // Zero is accepted here, unlike the number of copies, which starts at 1.
           if (!ok || n < 0) return false;
           pg.rowsPerPage = n;
           return true;
         }});
  }
  return ps;
}

void TFormReportDesigner::refreshProperties() {
  // Filling the cells emits cellChanged; with m_filling set, propertyEdited() ignores it and does
  // not treat the fill as user input.
  FlagGuard fillingGuard(m_filling, true);
  const QList<Prop> ps = currentProps();
  m_props->clearContents();
  m_props->setRowCount(int(ps.size()));
  for (int r = 0; r < ps.size(); ++r) {
    auto* cap = new QTableWidgetItem(ps[r].caption);
    cap->setFlags(Qt::ItemIsEnabled);
    m_props->setItem(r, 0, cap);
    auto* val = new QTableWidgetItem(ps[r].value);
    if (!ps[r].set) val->setFlags(Qt::ItemIsEnabled);
    m_props->setItem(r, 1, val);
    // The drop-down lies over the cell, whose item still holds the value that propertyEdited()
    // reads. Its initial text is set before connecting, so building the table triggers no edit.
    if (!ps[r].choices.isEmpty() && ps[r].set) {
      auto* combo = new QComboBox;
      combo->addItems(ps[r].choices);
      combo->setCurrentText(ps[r].value);
      connect(combo, &QComboBox::currentTextChanged, this, [this, r](const QString& t) {
        if (m_filling) return;
        m_props->item(r, 1)->setText(t);  // goes through propertyEdited
      });
      m_props->setCellWidget(r, 1, combo);
    }
  }
}

// Works only on the rows shown for the current selection, so select the target first; an unknown
// caption returns false. setText() runs propertyEdited() at once, but the scene and the table are
// rebuilt later from the event loop.
bool TFormReportDesigner::setProperty(const QString& caption, const QString& value) {
  for (int r = 0; r < m_props->rowCount(); ++r)
    if (m_props->item(r, 0)->text() == caption) {
      m_props->item(r, 1)->setText(value);
      return m_props->item(r, 1)->text() == value;
    }
  return false;
}

void TFormReportDesigner::propertyEdited(int row) {
  if (m_filling) return;
  QList<Prop> ps = currentProps();
  if (row < 0 || row >= ps.size() || !ps[row].set) return;
  const QString text = m_props->item(row, 1)->text();
  const ReportTemplate before = m_tpl;
  // The setters check just their own value; these conditions check the page as a whole. On a page
  // 210 mm wide, a left margin of 110 with a right margin of 100 leaves no width and is refused.
  if (!ps[row].set(text) || !m_tpl.page.pageSize().isValid() ||
      m_tpl.page.marginLeft + m_tpl.page.marginRight >= m_tpl.page.pageSize().width() ||
      m_tpl.page.marginTop + m_tpl.page.marginBottom >= m_tpl.page.pageSize().height()) {
    m_tpl = before;
    ShowBox(QStringLiteral("[%1]的值[%2]不正确！").arg(ps[row].caption, text),
            QStringLiteral("提示"), MsgIcon::Warning);
  } else if (m_tpl != before) {
    changed();
  }
  const int sb = m_selBand, so = m_selObject;
  // Deferred: the edited cell's widgets must not be destroyed inside their own signal.
  QTimer::singleShot(0, this, [this, sb, so] {
    // The refill also replaces a number that toNum() refused with the stored one. selectObject()
    // checks the remembered indices again, since the bands may have changed in the meantime.
    rebuildScene();
    selectObject(sb, so);
  });
}

// Without a selected band the object goes to the first MasterData band, else to band 0. A template
// with no bands gets a message and stays unchanged.
void TFormReportDesigner::addObject(ReportObjectKind kind) {
  int b = m_selBand;
  if (b < 0) {
    for (int i = 0; i < m_tpl.bands.size() && b < 0; ++i)
      if (m_tpl.bands[i].kind == ReportBandKind::MasterData) b = i;
    if (b < 0 && !m_tpl.bands.isEmpty()) b = 0;
  }
  if (b < 0) {
    ShowBox(QStringLiteral("请先添加一个区域！"));
    return;
  }
  ReportObject o;
  o.kind = kind;
  switch (kind) {
    case ReportObjectKind::Text:
      o.text = QStringLiteral("文本");
      break;
    case ReportObjectKind::Line:
      o.w = 40;
      o.h = 0;
      break;
    case ReportObjectKind::Rect:
      o.w = 30;
      o.h = 10;
      break;
    case ReportObjectKind::Picture:
      o.w = 20;
      o.h = 20;
      break;
    case ReportObjectKind::Barcode:
      o.w = 40;
      o.h = 15;
      o.text = QStringLiteral("[SQL_MX.\"TM\"]");
      break;
  }
  // Clipped to the band, which would hide the rest: a 15 mm barcode added to a 6 mm band starts
  // out 6 mm high.
  o.h = qMin(o.h, qMax(0.0, m_tpl.bands[b].height));
  m_tpl.bands[b].objects.append(o);
  const int idx = int(m_tpl.bands[b].objects.size()) - 1;
  // The new item has to exist before selectObject() can mark it.
  rebuildScene();
  selectObject(b, idx);
  changed();
}

void TFormReportDesigner::addBand(ReportBandKind kind) {
  ReportBand band;
  band.kind = kind;
  // Starting heights in millimetres: 6 for a data row, 10 for all other kinds.
  band.height = kind == ReportBandKind::MasterData ? 6 : 10;
  if (kind == ReportBandKind::MasterData && !m_sources.isEmpty())
    band.dataset = m_sources.last()->name();
  // Keep the usual order: a new band goes after the selected one, else at the end.
  const int at = m_selBand >= 0 ? m_selBand + 1 : int(m_tpl.bands.size());
  // Later bands move up one index, so m_items no longer matches until the rebuild on the next
  // line.
  m_tpl.bands.insert(at, band);
  rebuildScene();
  selectObject(at, -1);
  changed();
}

void TFormReportDesigner::deleteSelected() {
  if (m_selBand < 0) return;
  if (m_selObject >= 0) {
    m_tpl.bands[m_selBand].objects.removeAt(m_selObject);
    const int b = m_selBand;
    // Cleared before the rebuild; otherwise the object that slid into the freed index would be
    // created as selected.
    m_selObject = -1;
    rebuildScene();
    selectObject(b, -1);
  } else {
    // Asks only when objects would be lost with the band; an empty band goes without a question.
    if (!m_tpl.bands[m_selBand].objects.isEmpty()) {
      if (!AskYesNo(QStringLiteral("您确信要删除该区域及其中的全部对象吗?"))) return;
    }
    m_tpl.bands.removeAt(m_selBand);
    // The old index now names the following band or lies past the end, so it is reset before
    // rebuildScene() uses it.
    m_selBand = -1;
    rebuildScene();
    selectObject(-1, -1);
  }
  changed();
}

// With a text, picture or barcode selected, the expression goes into that object; otherwise a new
// text object is created. Inserting [DATE] into the text "No. " gives "No. [DATE]", while a
// picture or barcode has its expression replaced.
void TFormReportDesigner::insertField(const QString& expression) {
  if (m_selBand >= 0 && m_selObject >= 0 &&
      (objectAt(m_selBand, m_selObject).kind != ReportObjectKind::Line &&
       objectAt(m_selBand, m_selObject).kind != ReportObjectKind::Rect)) {
    ReportObject& o = objectAt(m_selBand, m_selObject);
    // A default caption is replaced, real text gets the field appended.
    if (o.kind != ReportObjectKind::Text || o.text == QStringLiteral("文本"))
      o.text = expression;
    else
      o.text += expression;
    if (auto* it = objectItem(m_selBand, m_selObject)) it->update();
    refreshProperties();
    changed();
    return;
  }
  addObject(ReportObjectKind::Text);
  // addObject() selects what it created; with no band to hold it, the index is still -1. It has
  // also called changed() already, and the preview timer reads the text set here when it fires.
  if (m_selObject >= 0) {
    objectAt(m_selBand, m_selObject).text = expression;
    objectItem(m_selBand, m_selObject)->update();
    refreshProperties();
  }
}

// Path, flags and title change only after a successful write, so a failed save leaves the template
// marked as modified.
bool TFormReportDesigner::saveAs(const QString& path) {
  if (!SaveReportTemplate(path, m_tpl)) return false;
  m_path = path;
  m_modified = false;
  m_saved = true;
  setWindowTitle(QStringLiteral("打印格式设计 - ") + QFileInfo(path).fileName());
  return true;
}

bool TFormReportDesigner::save() {
  QString p = m_path;
  if (p.isEmpty()) {
    p = QFileDialog::getSaveFileName(this, QStringLiteral("保存打印格式"),
                                     m_tpl.name + QStringLiteral(".frf"),
                                     QStringLiteral("打印格式文件 (*.frf *.rmf)"));
    // Cancelling the file dialog counts as not saved and leaves m_path empty.
    if (p.isEmpty()) return false;
  }
  return saveAs(p);
}

void TFormReportDesigner::keyPressEvent(QKeyEvent* e) {
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  // Ctrl widens the step from 0.5 to 5 mm; together with Shift it resizes by 5 mm.
  const double step = ctrl ? 5 : kGridMm;
  auto nudge = [&](double dx, double dy) {
    if (shift)
      resizeSelected(dx, dy);
    else
      moveSelected(dx, dy);
  };
  // Cell editors and drop-downs are children of the table's viewport, hence the second test.
  // Without this branch, Delete pressed while typing a value could remove the selected object.
  if (m_props->hasFocus() ||
      (focusWidget() && focusWidget()->parentWidget() == m_props->viewport())) {
    // Keys edit the property table, apart from Esc.
    if (e->key() != Qt::Key_Escape) return QDialog::keyPressEvent(e);
  }
  switch (e->key()) {
    case Qt::Key_Left:
      nudge(-step, 0);
      return;
    case Qt::Key_Right:
      nudge(step, 0);
      return;
    case Qt::Key_Up:
      nudge(0, -step);
      return;
    case Qt::Key_Down:
      nudge(0, step);
      return;
    case Qt::Key_Delete:
      deleteSelected();
      return;
    // A plain S falls through to the dialog's own handling.
    case Qt::Key_S:
      if (ctrl) {
        save();
        return;
      }
      break;
    case Qt::Key_F5:
      showPreview();
      return;
    default:
      break;
  }
  QDialog::keyPressEvent(e);
}

// Runs before the scene sees the press. Items come topmost first, so an object wins over the band
// body beneath it; a body or caption selects its band, and empty space selects the page.
bool TFormReportDesigner::eventFilter(QObject* obj, QEvent* e) {
  if (obj == m_view->viewport() && e->type() == QEvent::MouseButtonPress) {
    const QPointF sp = m_view->mapToScene(static_cast<QMouseEvent*>(e)->position().toPoint());
    for (QGraphicsItem* it : m_scene->items(sp)) {
      if (dynamic_cast<ReportDesignObjectItem*>(it)) return false;  // the item handles it
      if (it->data(0).isValid()) {
        selectObject(it->data(0).toInt(), -1);
        // Recolours the caption strips and deletes every item in the list being looped over,
        // including this one, so the function has to return right after it.
        rebuildScene();
        return false;
      }
    }
    selectObject(-1, -1);
    rebuildScene();
  }
  return QDialog::eventFilter(obj, e);
}

// The exit button, Esc and the window's close button all end up here, so the question about
// unsaved changes is asked in one place.
void TFormReportDesigner::reject() {
  if (m_modified) {
    if (!ConfirmExitUnsaved()) return;
  }
  QDialog::reject();
}

}  // namespace jxc
