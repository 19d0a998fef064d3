/*
 * Runs the window model: a workspace keeps an MDI area and a tab row in step, and a registry keeps
 * one live window per key. OpenMdiWindow either brings the registered window forward or makes one,
 * registers it and hands it to addChild, which frames it, places it and adds its tab. Signals flow
 * both ways between tabs and area, so m_syncing silences the handlers while the code itself
 * changes one side, and m_dying silences them during destruction. A closing window takes its frame
 * along, and the end of the frame removes the tab. Placement, skins and editor switching stand
 * apart from this.
 */
#include "core/ui/WindowServices.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHash>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTextEdit>
#include <QVBoxLayout>

#include "core/app/WindowFactories.h"
#include "core/base/FlagGuard.h"
#include "core/base/LoginState.h"

namespace jxc {

namespace {

const char* const kTagProperty = "tag";
const char* const kNotSkinnedProperty = "notSkinned";
const char* const kFrozenSheetProperty = "notSkinnedSheet";

// The values are QPointers: a deleted window leaves a null entry behind, which RegisteredWindow
// erases at the next lookup of that key.
QHash<QString, QPointer<QWidget>>& registry() {
  static QHash<QString, QPointer<QWidget>> r;
  return r;
}

QMdiSubWindow* subWindowOf(const QWidget* form) {
  return form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
}

// The tab of a window (tab 0, the navigator's, is no window's), -1 when none.
int tabOfKey(const QTabBar* tabs, quintptr key) {
  for (int i = tabs->count() - 1; i > 0; --i)
    if (tabs->tabData(i).value<quintptr>() == key) return i;
  return -1;
}

// The frame of a working window or the navigator. A window that closes itself takes its
// frame along (queued: the frame may be busy with it). A frame that goes first drops that
// link in its own destructor, before its children (the window among them) are deleted,
// so the window's last signal never reaches a frame that is being destroyed.
class MdiFrame : public QMdiSubWindow {
 public:
  // The frame starts without a parent; addSubWindow then takes it over.
  MdiFrame(QWidget* form, Qt::WindowFlags flags) : QMdiSubWindow(nullptr, flags) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWidget(form);
    m_closeWithForm = connect(form, &QObject::destroyed, this, [this] {
      QMetaObject::invokeMethod(this, "close", Qt::QueuedConnection);
    });
  }
  ~MdiFrame() override { disconnect(m_closeWithForm); }

 private:
  QMetaObject::Connection m_closeWithForm;
};

}  // namespace

// A control without the property counts as tag 0, as does a null pointer.
int ControlTag(const QObject* w) { return w ? w->property(kTagProperty).toInt() : 0; }

void SetControlTag(QObject* w, int tag) {
  if (w) w->setProperty(kTagProperty, tag);
}

// ---------------------------------------------------------------------------------------
// MdiWorkspace

MdiWorkspace::MdiWorkspace(QWidget* parent)
    : QWidget(parent), m_tabs(new QTabBar(this)), m_area(new QMdiArea(this)) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  m_tabs->setDocumentMode(true);
  m_tabs->setExpanding(false);
  m_tabs->setDrawBase(true);
  m_tabs->setFocusPolicy(Qt::NoFocus);
  m_tabs->setSelectionBehaviorOnRemove(QTabBar::SelectLeftTab);
  // Added before the signals are connected, so the currentChanged of this first tab reaches no
  // handler. It carries no tab data, because tab 0 is recognised by its position alone.
  m_tabs->addTab(QStringLiteral("导航"));
  lay->addWidget(m_tabs);
  lay->addWidget(m_area, 1);
  m_area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

  connect(m_tabs, &QTabBar::currentChanged, this, [this](int i) {
    if (!m_syncing && !m_dying) showFormOfTab(i);
  });
  // A click on the tab that is already current changes no index, so currentChanged stays silent
  // and this signal has to carry the request. The index is -1 for a click beside the tabs.
  connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int i) {
    if (i <= 0 && !m_navigator && m_tabs->currentIndex() <= 0 && m_navigatorRequest)
      m_navigatorRequest();
  });
  connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
    if (!sub || m_syncing || m_dying) return;
    // While the current tab's window closes, the area activates some other window; the
    // tab row follows the closing rule instead (the tab before it).
    const int cur = m_tabs->currentIndex();
    QWidget* shown = formAt(cur);
    if (cur > 0 && (!shown || !shown->isVisible())) return;
    QWidget* w = sub->widget();
    // Gives -1 for a window that has no tab yet, such as one that addChild is just placing; the
    // tab row then stays as it is.
    const int i = w == m_navigator ? 0 : tabIndexOf(w);
    if (i >= 0 && i != m_tabs->currentIndex()) {
      FlagGuard syncingGuard(m_syncing, true);
      m_tabs->setCurrentIndex(i);
    }
  });
  // The first workspace takes the global pointer and a later one leaves it alone; the destructor
  // clears it only when it points to itself.
  if (!Pub_MainPageControl) Pub_MainPageControl = this;
}

MdiWorkspace::~MdiWorkspace() {
  // The children go while the workspace is whole; their last signals find nothing to do.
  m_dying = true;
  if (Pub_MainPageControl == this) Pub_MainPageControl = nullptr;
  delete m_area;
  // formAt tests this pointer, so a lookup after this point answers nullptr instead of reading a
  // deleted area.
  m_area = nullptr;
}

QMdiSubWindow* MdiWorkspace::addChild(QWidget* form) {
  form->setAttribute(Qt::WA_DeleteOnClose);
  QMdiSubWindow* sub = m_area->addSubWindow(new MdiFrame(form, Qt::WindowFlags()));
  // The tab goes when the frame is gone.
  const auto key = quintptr(form);
  // The window may already be gone when its frame is destroyed. The lambda therefore holds the
  // address as a number, which is compared with the tab data and not dereferenced.
  connect(sub, &QObject::destroyed, this, [this, key] {
    if (!m_dying) removeTabKey(key);
  });
  PlaceForm(form, QStringLiteral("F"), QStringLiteral("H"));
  // Comes after the placement: the activation caused by showing the frame finds no tab for the
  // form, and addTab then selects the new one itself.
  addTab(form);
  sub->showMaximized();
  m_area->setActiveSubWindow(sub);
  return sub;
}

void MdiWorkspace::setNavigator(QWidget* navigator) {
  m_navigator = navigator;
  if (!navigator) return;
  // A navigator that already sits in a frame is reused; otherwise it gets a frame without a
  // caption. It gets no tab of its own, since tab 0 exists from the constructor on.
  QMdiSubWindow* sub = subWindowOf(navigator);
  if (!sub) {
    navigator->setAttribute(Qt::WA_DeleteOnClose);
    sub = m_area->addSubWindow(new MdiFrame(navigator, Qt::FramelessWindowHint),
                               Qt::FramelessWindowHint);
  }
  FlagGuard syncingGuard(m_syncing, true);
  m_tabs->setCurrentIndex(0);
  // Restored before the frame is shown; the activation that follows finds tab 0 already current
  // and changes nothing.
  syncingGuard.restore();
  sub->showMaximized();
  m_area->setActiveSubWindow(sub);
}

int MdiWorkspace::tabIndexOf(const QWidget* form) const {
  return form ? tabOfKey(m_tabs, quintptr(form)) : -1;
}

QWidget* MdiWorkspace::formAt(int tab) const {
  if (tab == 0) return m_navigator;
  if (tab < 0 || tab >= m_tabs->count() || !m_area) return nullptr;
  // The stored number is turned back into a widget by searching the live frames, so a tab whose
  // window has gone yields nullptr rather than a dangling pointer.
  const auto key = m_tabs->tabData(tab).value<quintptr>();
  for (QMdiSubWindow* sub : m_area->subWindowList())
    if (quintptr(sub->widget()) == key) return sub->widget();
  return nullptr;
}

QList<QWidget*> MdiWorkspace::forms() const {
  QList<QWidget*> out;
  for (int i = 1; i < m_tabs->count(); ++i)
    if (QWidget* w = formAt(i)) out << w;
  return out;
}

void MdiWorkspace::addTab(QWidget* form) {
  // A second call for the same form adds nothing and does not select its tab; activateTab does
  // that.
  if (!form || tabIndexOf(form) > 0) return;
  const int i = m_tabs->addTab(form->windowTitle());
  m_tabs->setTabData(i, QVariant::fromValue(quintptr(form)));
  // The filter passes later title changes on to syncCaption, so the tab text follows the window
  // title.
  form->installEventFilter(this);
  // Selecting the tab must not run showFormOfTab here, because showing the window is left to the
  // caller.
  FlagGuard syncingGuard(m_syncing, true);
  m_tabs->setCurrentIndex(i);
}

void MdiWorkspace::activateTab(QWidget* form) {
  const int i = tabIndexOf(form);
  // A form without a tab is ignored, so this may be called for windows outside the workspace.
  if (i < 0) return;
  FlagGuard syncingGuard(m_syncing, true);
  m_tabs->setCurrentIndex(i);
  syncingGuard.restore();
  showFormOfTab(i);
}

void MdiWorkspace::removeTab(QWidget* form) { removeTabKey(quintptr(form)); }

void MdiWorkspace::removeTabKey(quintptr key) {
  const int i = tabOfKey(m_tabs, key);
  // A tab removed by hand through removeTab is looked for again when its frame is destroyed; the
  // second search finds nothing and ends here.
  if (i < 0) return;
  // Taken before the removal, which shifts the indexes. With the navigator, A and B open and B
  // current at index 2, removing B makes index 1 current and A is shown below. Removing A instead
  // leaves B in front and shows nothing anew.
  const bool wasCurrent = i == m_tabs->currentIndex();
  FlagGuard syncingGuard(m_syncing, true);
  m_tabs->removeTab(i);  // the tab before it becomes current when it was the current one
  syncingGuard.restore();
  if (wasCurrent) showFormOfTab(m_tabs->currentIndex());
}

void MdiWorkspace::showFormOfTab(int tab) {
  if (tab <= 0) {
    // The navigator page: bring it forward when there is one, touch nothing else.
    if (QMdiSubWindow* sub = subWindowOf(m_navigator)) {
      sub->showMaximized();
      m_area->setActiveSubWindow(sub);
    }
    return;
  }
  QWidget* form = formAt(tab);
  if (QMdiSubWindow* sub = subWindowOf(form)) {
    // Showing and raising may activate windows in the area; the guard keeps those signals from
    // moving the tab row.
    FlagGuard syncingGuard(m_syncing, true);
    sub->showMaximized();
    sub->raise();
    m_area->setActiveSubWindow(sub);
  }
}

void MdiWorkspace::syncCaption(QWidget* form) {
  const int i = tabIndexOf(form);
  if (i > 0) m_tabs->setTabText(i, form->windowTitle());
}

bool MdiWorkspace::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::WindowTitleChange && o->isWidgetType())
    syncCaption(static_cast<QWidget*>(o));
  return QWidget::eventFilter(o, e);
}

void AddMdiTab(QWidget* form) {
  if (Pub_MainPageControl) Pub_MainPageControl->addTab(form);
}

void ActivateMdiTab(QWidget* form) {
  if (Pub_MainPageControl) Pub_MainPageControl->activateTab(form);
}

void RemoveMdiTab(QWidget* form) {
  if (Pub_MainPageControl) Pub_MainPageControl->removeTab(form);
}

// ---------------------------------------------------------------------------------------
// Placement

void PlaceForm(QWidget* form, const QString& position, const QString& style) {
  if (!form) return;
  QMdiSubWindow* sub = subWindowOf(form);
  // Inside the area it is the frame that has to move, since the form only fills it.
  QWidget* frame = sub ? static_cast<QWidget*>(sub) : form;
  // Changing a window flag hides a widget that is already visible, so a window with this style has
  // to be shown after the placement.
  if (style == QLatin1String("N")) {
    frame->setWindowFlag(Qt::FramelessWindowHint, true);
  }
  const int w = frame->width();
  const int h = frame->height();
  QPoint origin;
  // A top-level window is placed in screen coordinates and needs the main form's corner added.
  // Frames in the area and child widgets are placed relative to their parent and keep the origin
  // 0, 0.
  if (!sub && frame->isWindow() && Pub_MainForm && Pub_MainForm != form)
    origin = Pub_MainForm->geometry().topLeft();
  if (position == QLatin1String("C")) {
    // With a client area of 1000 x 700, a top height of 50 and a window of 400 x 300 the offset is
    // (300, 150): half of the free 600, and half of the free 400 less 50.
    frame->move(origin + QPoint((Pub_MainClientWidth - w) / 2,
                                (Pub_MainClientHeight - h) / 2 - Pub_MainTopHeight));
  } else if (position == QLatin1String("L")) {
    frame->move(origin + QPoint((Pub_MainClientWidth - w) / 2, 0));
  } else if (position == QLatin1String("F")) {
    if (sub) {
      sub->showMaximized();  // fills the MDI area and follows its size
    } else if (Pub_MdiWidth > 0 && Pub_MdiHeight > 0) {
      // Outside the area there is nothing to fill, so the size published by the main window is
      // used; until that is set the form keeps its geometry.
      frame->setGeometry(QRect(origin, QSize(Pub_MdiWidth, Pub_MdiHeight)));
    }
  } else if (position == QLatin1String("LT")) {
    frame->move(origin);
  }
}

// ---------------------------------------------------------------------------------------
// Registry

QWidget* RegisteredWindow(const QString& key) {
  auto it = registry().find(key);
  if (it == registry().end()) return nullptr;
  if (!it.value()) {
    registry().erase(it);
    return nullptr;
  }
  return it.value();
}

void RegisterWindow(const QString& key, QWidget* form) { registry()[key] = form; }

QWidget* OpenMdiWindow(const QString& key, const std::function<QWidget*()>& make) {
  // An existing instance is brought forward and returned without calling make.
  if (QWidget* w = RegisteredWindow(key)) {
    if (QMdiSubWindow* sub = subWindowOf(w)) {
      ActivateMdiTab(w);
      sub->showMaximized();
      sub->raise();
    } else {
      w->show();
      w->raise();
      w->activateWindow();
    }
    return w;
  }
  QWidget* w = make();
  // Nothing has been registered yet, so the next call for this key tries again.
  if (!w) return nullptr;
  // Registered before it is shown, so that a request for the same key arriving while it is being
  // shown finds this instance instead of making another.
  RegisterWindow(key, w);
  if (Pub_MainPageControl) {
    Pub_MainPageControl->addChild(w);
  } else {
    // Closing must free the window here too: the registry entry goes null with it, and the next
    // call makes a new one.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
  }
  return w;
}

// ---------------------------------------------------------------------------------------
// Skins

namespace {

struct Skin {
  const char* name;
  const char* window;     // window background
  const char* panel;      // buttons, headers, tabs
  const char* panelEdge;  // their border
  const char* accent;     // selected tab, focused frame
  const char* text;
};

const Skin kSkins[] = {
    {"经典蓝", "#eef3fa", "#dde7f4", "#9fb4d2", "#3a6ea5", "#1b2533"},
    {"银灰", "#f1f1f1", "#e2e2e2", "#a8a8a8", "#5a6570", "#202020"},
    {"暖色", "#fbf5ec", "#f2e4cc", "#c9ab7d", "#a0622d", "#2e2416"},
};

}  // namespace

int SkinCount() { return int(std::size(kSkins)); }

QString SkinName(int index) {
  // An index outside the table falls back to the first skin, here and in SkinStyleSheet.
  if (index < 0 || index >= SkinCount()) index = 0;
  return QString::fromUtf8(kSkins[index].name);
}

QString SkinStyleSheet(int index) {
  if (index < 0 || index >= SkinCount()) index = 0;
  // The sheet's place marks follow the order of the arguments: %1 window, %2 panel, %3 panel edge,
  // %4 accent, %5 text. A new colour needs both a mark and an argument at the matching position.
  const Skin& s = kSkins[index];
  // Fonts and the grid's own title colours are left alone: the grids paint those.
  return QStringLiteral(
             "QMainWindow, QDialog, QMdiSubWindow > QWidget { background-color: %1; color: %5; }\n"
             "QMdiArea { background-color: #2f7f7f; }\n"
             "QPushButton, QToolButton { background-color: %2; border: 1px solid %3;"
             " border-radius: 3px; padding: 3px 10px; color: %5; }\n"
             "QPushButton:hover, QToolButton:hover { border-color: %4; }\n"
             "QPushButton:pressed, QToolButton:pressed { background-color: %3; }\n"
             "QPushButton:disabled, QToolButton:disabled { color: #8a8a8a; }\n"
             "QPushButton:focus { border: 1px solid %4; }\n"
             "QTabBar::tab { background: %2; border: 1px solid %3; padding: 3px 12px;"
             " margin-right: 1px; color: %5; }\n"
             "QTabBar::tab:selected { background: %1; border-bottom-color: %1; color: %4; }\n"
             "QLineEdit:focus, QComboBox:focus, QAbstractSpinBox:focus { border: 1px solid %4; }\n"
             "QStatusBar { background: %2; color: %5; }\n"
             // Password boxes show "*" for every character; the file dialog's small tool
             // buttons keep room for their pictures.
             "QLineEdit { lineedit-password-character: 42; }\n"
             "QFileDialog QToolButton { padding: 2px; min-width: 22px; min-height: 22px; }\n")
      .arg(QLatin1String(s.window), QLatin1String(s.panel), QLatin1String(s.panelEdge),
           QLatin1String(s.accent), QLatin1String(s.text));
}

QWidget* OpenedWorkingWindow(const QString& item) { return RegisteredWindow(item); }

QWidget* OpenWorkingWindow(const QString& item) {
  // A copy: the registry may change while the window is made.
  const MdiFactory make = FindMdiFactory(item);
  return make ? OpenMdiWindow(item, make) : nullptr;
}

void ActivateSkin() {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;
  const int k = Pub_SkinIndex;
  // From the 1-based setting to the 0-based table: 0 and 1 both give the first skin, 3 gives index
  // 2, and a 4 gives index 3, which SkinStyleSheet turns back into the first.
  app->setStyleSheet(SkinStyleSheet(k <= 0 ? 0 : k - 1));
}

void SetNotSkinned(QWidget* w) {
  // The mark makes a second call harmless; without it the frozen colours would be written in front
  // of the sheet again.
  if (!w || w->property(kNotSkinnedProperty).toBool()) return;
  w->setProperty(kNotSkinnedProperty, true);
  // A style sheet outranks the palette, so the look the control has now is written into
  // its own sheet, which in turn outranks the skin.
  const QPalette p = w->palette();
  QString sheet = QStringLiteral("color: %1;").arg(p.color(w->foregroundRole()).name());
  // The background is frozen only where the control fills it itself or was given a palette; other
  // controls go on showing what lies behind them.
  if (w->autoFillBackground() || w->testAttribute(Qt::WA_SetPalette))
    sheet += QStringLiteral(" background-color: %1;").arg(p.color(w->backgroundRole()).name());
  w->setProperty(kFrozenSheetProperty, sheet);
  w->setStyleSheet(sheet + w->styleSheet());
}

// ---------------------------------------------------------------------------------------
// Editors

void SetEditorsEnabled(QWidget* form, bool enabled) {
  if (!form) return;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    // Controls that were never tagged count as 0 and are passed over; tag 5 is passed over too,
    // and 6 is the first that follows.
    if (ControlTag(w) <= 5) continue;
    // Check boxes and radio buttons are abstract buttons as well, so they are taken out by name
    // and keep their state. Labels and containers match none of the casts.
    const bool editor = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                        qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                        qobject_cast<QAbstractSpinBox*>(w) ||
                        (qobject_cast<QAbstractButton*>(w) && !qobject_cast<QCheckBox*>(w) &&
                         !qobject_cast<QRadioButton*>(w));
    if (editor) w->setEnabled(enabled);
  }
}

}  // namespace jxc
