#pragma once
// The window model of the back office: one MDI area whose children are shown maximised,
// a tab row mirroring them (tab 0 belongs to the navigator page), one registry keeping the
// single instance of each working window, window placement, skins and the tag conventions
// of the data-entry controls.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <typeinfo>

class QMdiArea;
class QMdiSubWindow;
class QTabBar;

namespace jxc {

class MdiWorkspace;

// Placement values, set once by the main window when it is created.
inline int Pub_MdiWidth = 0;
inline int Pub_MdiHeight = 0;
inline int Pub_MainClientWidth = 0;
inline int Pub_MainClientHeight = 0;
inline int Pub_MainTopHeight = 0;
inline QWidget* Pub_MainForm = nullptr;
// The main window's tab row and MDI area ("page control"); tab 0 is the navigator page.
inline MdiWorkspace* Pub_MainPageControl = nullptr;

// Tag of a control (the "tag" Qt property): data-entry controls above 5 follow
// SetEditorsEnabled; tag 8 keeps Enter for its own handler (see EnterAsTab).
int ControlTag(const QObject* w);
void SetControlTag(QObject* w, int tag);

// The MDI area and its tab row. Tabs are matched to their windows by identity.
class MdiWorkspace : public QWidget {
  Q_OBJECT

 public:
  explicit MdiWorkspace(QWidget* parent = nullptr);
  ~MdiWorkspace() override;

  QMdiArea* mdiArea() const { return m_area; }
  QTabBar* tabBar() const { return m_tabs; }

  // Puts Form into the area as a maximised child (used by OpenMdiWindow).
  QMdiSubWindow* addChild(QWidget* form);
  // The navigator page behind tab 0; nullptr when none is open.
  void setNavigator(QWidget* navigator);
  QWidget* navigator() const { return m_navigator; }
  // Called when the user clicks the tab row with tab 0 selected and no navigator open.
  void setNavigatorRequest(std::function<void()> hook) { m_navigatorRequest = std::move(hook); }

  int tabIndexOf(const QWidget* form) const;  // -1 when Form has no tab
  QWidget* formAt(int tab) const;
  QList<QWidget*> forms() const;  // the mirrored children in tab order

  void addTab(QWidget* form);
  void activateTab(QWidget* form);
  void removeTab(QWidget* form);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void showFormOfTab(int tab);
  void removeTabKey(quintptr key);
  void syncCaption(QWidget* form);

  QTabBar* m_tabs;
  QMdiArea* m_area;
  QPointer<QWidget> m_navigator;
  std::function<void()> m_navigatorRequest;
  bool m_syncing = false;
  bool m_dying = false;
};

// The window-model routines every MDI working window uses (on Pub_MainPageControl).
void AddMdiTab(QWidget* form);
void ActivateMdiTab(QWidget* form);
void RemoveMdiTab(QWidget* form);

// Sizes and places Form. Position "C" centred, "L" centred at the top, "F" filling the
// MDI area, "LT" top-left; Style "N" removes the caption bar.
void PlaceForm(QWidget* form, const QString& position, const QString& style);

// Single-instance registry: one live window per key (the class name).
QWidget* RegisteredWindow(const QString& key);
void RegisterWindow(const QString& key, QWidget* form);

// Shows the existing instance of W or creates it with make(), puts it into the MDI area
// ("F", "H"), adds its tab and registers it. Closing the window frees it, clears the
// registry entry and removes the tab. Without a workspace the window is shown on its own.
QWidget* OpenMdiWindow(const QString& key, const std::function<QWidget*()>& make);
template <class W>
W* OpenMdiWindow(const std::function<W*()>& make) {
  return static_cast<W*>(OpenMdiWindow(QString::fromLatin1(typeid(W).name()),
                                       [&make]() -> QWidget* { return make(); }));
}
template <class W>
W* OpenMdiWindow() {
  return OpenMdiWindow<W>(std::function<W*()>([] { return new W; }));
}

// The single instance of a menu item's MDI window (core/app/WindowFactories.h; kept in the
// registry under the item name): the open window, or nullptr.
QWidget* OpenedWorkingWindow(const QString& item);
// Shows the open instance (its tab to the front) or creates it through the item's factory
// and puts it into the MDI area (OpenMdiWindow); nullptr without an MDI factory.
QWidget* OpenWorkingWindow(const QString& item);

// Skins: the configured skin (Pub_SkinIndex, 1-based; 0 = the first) as an application
// style sheet. Controls marked with SetNotSkinned keep the look they had when marked.
int SkinCount();
QString SkinName(int index);        // 0-based
QString SkinStyleSheet(int index);  // 0-based
void ActivateSkin();
void SetNotSkinned(QWidget* w);

// Enables or disables the data-entry controls of Form whose tag is above 5.
void SetEditorsEnabled(QWidget* form, bool enabled);

}  // namespace jxc
