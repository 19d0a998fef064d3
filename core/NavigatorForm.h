#pragma once
// The start page of the back office: Navigator/index.htm of the program's folder in a
// text browser. A link whose address contains "ShowForm" runs the menu item of its
// four-digit code instead of being followed.
#include <QString>
#include <QWidget>
#include <functional>

class QTextBrowser;
class QUrl;

namespace jxc {

class TFormNavigator : public QWidget {
  Q_OBJECT

 public:
  // RunItem runs a menu item's handler (the main window's).
  explicit TFormNavigator(std::function<void(const QString& item)> runItem,
                          QWidget* parent = nullptr);

  QTextBrowser* WebBrowser1 = nullptr;

  // The page file.
  static QString PagePath();
  // The help panel written into the element "onlineWaitor" (double quotes as single).
  static QString HelpPanelHtml();
  // Html with the panel inside the element of id "onlineWaitor"; unchanged without one.
  static QString InsertHelpPanel(const QString& html);

  // Before a navigation: true when the address was a "ShowForm" link (handled, cancelled).
  bool BeforeNavigate(const QUrl& url);
  void LoadPage();

 private:
  std::function<void(const QString&)> m_runItem;
};

}  // namespace jxc
