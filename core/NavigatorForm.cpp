/*
 * Shows a local HTML page whose links work as menu commands. LoadPage reads and decodes the file,
 * adds the help panel and hands the text to the browser. A clicked link goes to BeforeNavigate
 * first, which turns a command link into an item name for the m_runItem callback; other links open
 * in the browser or, if they are not local, on the desktop.
 */
#include "core/NavigatorForm.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

#include "core/app/MainMenuModel.h"
#include "core/settings/ProgramFolder.h"
#include "core/text/Gbk.h"

namespace jxc {

TFormNavigator::TFormNavigator(std::function<void(const QString&)> runItem, QWidget* parent)
    : QWidget(parent), m_runItem(std::move(runItem)) {
  setObjectName(QStringLiteral("FormNavigator"));
  setWindowTitle(QStringLiteral("导航窗口"));
  setToolTip(QStringLiteral("导航窗"));
  WebBrowser1 = new QTextBrowser(this);
  WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
  // The browser still reports clicks but no longer follows them itself; otherwise it would try to
  // load a command link as a page.
  WebBrowser1->setOpenLinks(false);
  WebBrowser1->setFrameShape(QFrame::NoFrame);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(WebBrowser1);
  connect(WebBrowser1, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    if (BeforeNavigate(url)) return;
    // A relative link is resolved against the Navigator folder, so "a.htm" opens Navigator/a.htm.
    if (url.isLocalFile() || url.isRelative())
      WebBrowser1->setSource(
          url.isRelative()
              ? QUrl::fromLocalFile(ProgramPath(QStringLiteral("Navigator/"))).resolved(url)
              : url);
    else
      QDesktopServices::openUrl(url);
  });
  LoadPage();
}

QString TFormNavigator::PagePath() { return ProgramPath(QStringLiteral("Navigator/index.htm")); }

QString TFormNavigator::HelpPanelHtml() {
  // The item's text is written with entities so the angle brackets stay text.
  QString panel = QStringLiteral("<table style=\"width:100%\">") +
                  QStringLiteral(
                      "<tr><td class=\"TD_Help_List\"><a href=\"ShowForm9999\">"
                      "&lt;&lt;短信群发&gt;&gt;</a></td></tr>") +
                  QStringLiteral("</table>");
  panel.replace(QLatin1Char('"'), QLatin1Char('\''));
  return panel;
}

QString TFormNavigator::InsertHelpPanel(const QString& html) {
  static const QRegularExpression re(
      QStringLiteral("<[a-zA-Z][^>]*\\bid\\s*=\\s*[\"']?onlineWaitor[\"']?[^>]*>"));
  const QRegularExpressionMatch m = re.match(html);
  if (!m.hasMatch()) return html;
  QString out = html;
  // capturedEnd() lies just behind the ">" of the opening tag, so the panel becomes the element's
  // first content. Only the first match is used.
  out.insert(m.capturedEnd(), HelpPanelHtml());
  return out;
}

bool TFormNavigator::BeforeNavigate(const QUrl& url) {
  const int code = NavigatorLinkCode(url.toString());
  if (code < 0) return false;
  const QString item = NavigatorMenuItem(code);
  // A command link with no matching item runs nothing but still counts as handled, so it is not
  // followed.
  if (!item.isEmpty() && m_runItem) m_runItem(item);
  return true;
}

void TFormNavigator::LoadPage() {
  const QString path = PagePath();
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    WebBrowser1->setHtml(QStringLiteral("<p>无法显示导航页：%1</p>").arg(path.toHtmlEscaped()));
    return;
  }
  const QByteArray bytes = f.readAll();
  // UTF-8, or GBK for a page left by an older installation.
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString html = utf8(bytes);
  // GBK text rarely passes as UTF-8: "中" is D6 D0 in GBK, and D0 cannot follow D6 in UTF-8.
  if (utf8.hasError()) html = FromGbk(bytes);
  WebBrowser1->setSearchPaths({QFileInfo(path).absolutePath()});
  // The closing slash matters: without it, relative addresses would resolve against the parent
  // folder.
  WebBrowser1->document()->setBaseUrl(
      QUrl::fromLocalFile(QFileInfo(path).absolutePath() + QLatin1Char('/')));
  WebBrowser1->setHtml(InsertHelpPanel(html));
}

}  // namespace jxc
