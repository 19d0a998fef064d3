#pragma once
// The back office's main window: the menus enabled by rights, the toolbar, the tab row
// over the MDI area (tab 0 the navigator page) and the status bar. Menu items open the
// windows registered in core/app/WindowFactories.h.
#include <QHash>
#include <QMainWindow>
#include <QString>

class QAction;
class QLabel;
class QMenuBar;
class QToolBar;

namespace jxc {

class MdiWorkspace;

class TFormMain : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFormMain(QWidget* parent = nullptr);
  ~TFormMain() override;

  // Caption, status panels, birthday notice and the log row "进入系统(后台)".
  void ShowStartInfo();
  // Enables the items held in Pub_QX_CD (all for admin); an item whose window is not
  // registered stays disabled.
  void ApplyMenuRights();
  // Closes an open navigator and opens a new one behind tab 0.
  void OpenNavigatorTab();
  // The handler of a menu item (menu, toolbar, shortcut, navigator link). False when it
  // did nothing (own item disabled, no window registered, a refusal).
  bool RunMenuItem(const QString& item);

  QAction* menuAction(const QString& item) const { return m_actions.value(item); }
  QLabel* statusPanel(int i) const;
  // MDI children open now, the navigator included.
  int OpenWindowCount() const;
  bool upgradeRequested() const { return m_upgrade; }

  MdiWorkspace* Pc = nullptr;
  QToolBar* ToolBar1 = nullptr;
  QMenuBar* MainMenu1() const { return m_menuBar; }

 protected:
  void closeEvent(QCloseEvent* ev) override;
  void showEvent(QShowEvent* ev) override;

 private:
  void buildMenus();
  void buildToolBar();
  void buildStatusBar();
  void setPlacementValues();
  bool CloseQuery();
  bool refuseWhileOpen(const QString& action);
  void afterModal(const QString& item, int result);
  bool runAction(const QString& item);
  void showOperator();

  QMenuBar* m_menuBar = nullptr;  // the menu shown as a row of the top panel
  QHash<QString, QAction*> m_actions;
  QList<QLabel*> m_panels;
  QWidget* m_top = nullptr;
  bool m_upgrade = false;
  bool m_backupBlocked = false;  // after a failed account-set switch
  bool m_closed = false;
  bool m_ended = false;  // the process ends at once (restore that needs a restart)
};

// Registers the core's own windows (password change, user switch, screen lock, tips,
// about) in the window-factory registry; called by the main window, harmless twice.
void RegisterCoreWindows();

// Re-applies the menu rights of the open main window (the rights window, the handover).
void ApplyMainMenuRights();
// Runs a menu item of the open main window as its menu would: nothing (false) while the
// item is disabled for the user or there is no main window.
bool RunMainMenuItem(const QString& item);

}  // namespace jxc
