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
  int band() const { return band_; }
  int index() const { return index_; }
  void geometryWillChange() { prepareGeometryChange(); }

 protected:
  void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;
  void hoverMoveEvent(QGraphicsSceneHoverEvent* e) override;

 private:
  bool inResizeHandle(const QPointF& p) const;
  TFormReportDesigner* d_;
  int band_, index_;
  enum class Drag { None, Move, Resize } drag_ = Drag::None;
  QPointF pressScene_;
  ReportObject start_;
};

class TFormReportDesigner : public QDialog {
  Q_OBJECT
 public:
  // path may be empty (save then asks for a name); sources give the field list and the
  // live preview's data; variables are the extra names offered for insertion.
  TFormReportDesigner(const ReportTemplate& tpl, const QString& path,
                      const QList<ReportDataSourcePtr>& sources,
                      const QStringList& variables = {}, QWidget* parent = nullptr);
  ~TFormReportDesigner() override;

  const ReportTemplate& reportTemplate() const { return tpl_; }
  QString filePath() const { return path_; }
  bool isModified() const { return modified_; }
  bool wasSaved() const { return saved_; }  // saved at least once
  QGraphicsView* view() const { return view_; }
  QTableWidget* propertyTable() const { return props_; }
  QTreeWidget* fieldTree() const { return fields_; }
  ReportDesignObjectItem* objectItem(int band, int index) const;

  void selectObject(int band, int index);  // index -1 selects the band
  int selectedBand() const { return selBand_; }
  int selectedObject() const { return selObject_; }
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
  ReportObject& objectAt(int band, int index) { return tpl_.bands[band].objects[index]; }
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

  ReportTemplate tpl_;
  QString path_;
  QList<ReportDataSourcePtr> sources_;
  QStringList variables_;
  ReportEngine* engine_;
  bool modified_ = false;
  bool saved_ = false;
  bool filling_ = false;
  int selBand_ = -1, selObject_ = -1;
  QGraphicsScene* scene_ = nullptr;
  QGraphicsView* view_ = nullptr;
  QTableWidget* props_ = nullptr;
  QTreeWidget* fields_ = nullptr;
  QLabel* preview_ = nullptr;
  QTimer* previewTimer_ = nullptr;
  QList<QList<ReportDesignObjectItem*>> items_;
  QList<QGraphicsRectItem*> bandItems_;
};

}  // namespace jxc
