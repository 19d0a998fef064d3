#pragma once
// Designer of report templates: the page's bands with their objects, dragged into place
// and resized with the mouse (or moved with the arrow keys, Shift+arrows resize), a
// property table, the fields of the data sources and the variables to insert, a live
// preview of the first page, and save.
#include <QDialog>
#include <QGraphicsObject>

#include "core/print/ReportData.h"
#include "core/print/ReportTemplate.h"

class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QTableWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace jxc {

class ReportEngine;
class TFormReportDesigner;

// Scene pixels per millimetre (96 dpi).
constexpr double kDesignPxPerMm = 96.0 / 25.4;

class ReportDesignObjectItem : public QGraphicsObject {
  Q_OBJECT
 public:
  ReportDesignObjectItem(TFormReportDesigner* d, int band, int index, QGraphicsItem* parent);
  QRectF boundingRect() const override;
  void paint(QPainter* p, const QStyleOptionGraphicsItem* opt, QWidget* w) override;
  int band() const { return m_band; }
  int index() const { return m_index; }
  void geometryWillChange() { prepareGeometryChange(); }

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;
  void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override;

 private:
  bool inResizeHandle(const QPointF& p) const;
  TFormReportDesigner* m_designer;
  int m_band, m_index;
  enum class Drag { None, Move, Resize } m_drag = Drag::None;
  QPointF m_pressScene;
  ReportObject m_start;
};

class TFormReportDesigner : public QDialog {
  Q_OBJECT
 public:
  // path may be empty (save then asks for a name); sources give the field list and the
  // live preview's data; variables are the extra names offered for insertion.
  TFormReportDesigner(const ReportTemplate& tpl, const QString& path,
                      const QList<ReportDataSourcePtr>& sources, const QStringList& variables = {},
                      QWidget* parent = nullptr);
  ~TFormReportDesigner() override;

  const ReportTemplate& reportTemplate() const { return m_tpl; }
  QString filePath() const { return m_path; }
  bool isModified() const { return m_modified; }
  bool wasSaved() const { return m_saved; }  // saved at least once
  QGraphicsView* view() const { return m_view; }
  QTableWidget* propertyTable() const { return m_props; }
  QTreeWidget* fieldTree() const { return m_fields; }
  ReportDesignObjectItem* objectItem(int band, int index) const;

  void selectObject(int band, int index);  // index -1 selects the band
  int selectedBand() const { return m_selBand; }
  int selectedObject() const { return m_selObject; }
  void moveSelected(double dxMm, double dyMm);
  void resizeSelected(double dwMm, double dhMm);
  // Sets one property of the selection by its caption ("文本", "X", "字号", ...).
  bool setProperty(const QString& caption, const QString& value);

  void addObject(ReportObjectKind kind);
  void addBand(ReportBandKind kind);
  void deleteSelected();
  void insertField(const QString& expression);
  bool save();
  bool saveAs(const QString& path);
  void showPreview();
  QImage previewImage() const;
  // Closing with unsaved changes asks first.
  void reject() override;

  // Called by the items.
  ReportObject& objectAt(int band, int index) { return m_tpl.bands[band].objects[index]; }
  void objectGeometryChanged(int band, int index);
  void itemClicked(int band, int index);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct Prop;
  void rebuildScene();
  void refreshProperties();
  void propertyEdited(int row);
  void schedulePreview();
  void updatePreview();
  void fillFieldTree();
  void changed();
  QList<Prop> currentProps();

  ReportTemplate m_tpl;
  QString m_path;
  QList<ReportDataSourcePtr> m_sources;
  QStringList m_variables;
  ReportEngine* m_engine;
  bool m_modified = false;
  bool m_saved = false;
  bool m_filling = false;
  int m_selBand = -1, m_selObject = -1;
  QGraphicsScene* m_scene = nullptr;
  QGraphicsView* m_view = nullptr;
  QTableWidget* m_props = nullptr;
  QTreeWidget* m_fields = nullptr;
  QLabel* m_preview = nullptr;
  QTimer* m_previewTimer = nullptr;
  QList<QList<ReportDesignObjectItem*>> m_items;
  QList<QGraphicsRectItem*> m_bandItems;
};

}  // namespace jxc
