/*
 * Puts Qt's own dialogs into Chinese. InstallChineseTranslations loads the qtbase catalogue and,
 * on its first run with an application object, hangs an event filter on that object. The filter
 * slips a proxy model under a file dialog while it is being polished, and the proxy rewrites
 * titles, sizes, folder types and dates on their way to the view. Filter and icon theme are set up
 * once even when the catalogue fails to load, while the load itself is tried again at the next
 * call.
 */
#include "core/ui/Translations.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIcon>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace jxc {

namespace {

// The file dialog's list with its date, size and type columns in Chinese: the file
// system model formats them after the system locale, which on many machines is "C".
class ChineseFileColumns : public QIdentityProxyModel {
 public:
  using QIdentityProxyModel::QIdentityProxyModel;

  QVariant data(const QModelIndex& index, int role) const override {
    auto* fs = qobject_cast<QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || !fs || !index.isValid())
      return QIdentityProxyModel::data(index, role);
    const QModelIndex src = mapToSource(index);
    switch (index.column()) {
      case 1:
        if (fs->isDir(src)) return QString();
        return sizeText(fs->size(src));
      case 2:
        if (fs->isDir(src)) return QStringLiteral("文件夹");
        // Files leave the switch here and keep the type text of the source model.
        break;
      case 3:
        return fs->lastModified(src).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
      default:
        break;
    }
    return QIdentityProxyModel::data(index, role);
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole) {
      static const char* const titles[] = {"名称", "大小", "类型", "修改日期"};
      if (section >= 0 && section < 4) return QString::fromUtf8(titles[section]);
    }
    return QIdentityProxyModel::headerData(section, o, role);
  }

 private:
  static QString sizeText(qint64 bytes) {
    if (bytes < 1024) return QString::number(bytes) + QStringLiteral(" 字节");
    const char* units[] = {"KB", "MB", "GB", "TB"};
    double v = double(bytes);
    int u = -1;
    // The 1023 and smaller case has returned, so this runs at least once and u ends at 0 or above:
    // 1536 gives 1.5 and "1.5 KB", 20480 gives "20 KB".
    while (v >= 1024 && u < 3) {
      v /= 1024;
      ++u;
    }
    return QString::number(v, 'f', v < 10 ? 1 : 0) + QLatin1Char(' ') + QLatin1String(units[u]);
  }
};

// Gives every Qt file dialog the Chinese columns before it is first shown.
class FileDialogPolisher : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    // A dialog that already has a proxy model keeps it; the new one is owned by the dialog.
    if (ev->type() == QEvent::Polish)
      if (auto* dlg = qobject_cast<QFileDialog*>(obj); dlg && !dlg->proxyModel())
        dlg->setProxyModel(new ChineseFileColumns(dlg));
    return QObject::eventFilter(obj, ev);
  }
};

}  // namespace

const char* FallbackIconTheme() {
  return QDir(QStringLiteral("/usr/share/icons/Adwaita")).exists() ? "Adwaita" : "";
}

bool InstallChineseTranslations() {
  static QTranslator* translator = nullptr;
  if (translator) return true;
  if (QCoreApplication* app = QCoreApplication::instance()) {
    // Separate from translator, so that a call after a failed load does not install a second
    // filter.
    static bool polished = false;
    if (!polished) {
      polished = true;
      app->installEventFilter(new FileDialogPolisher(app));
      const QString theme = QIcon::themeName();
      if ((theme.isEmpty() || theme == QLatin1String("hicolor")) && *FallbackIconTheme())
        QIcon::setThemeName(QLatin1String(FallbackIconTheme()));
    }
  }
  auto* t = new QTranslator(QCoreApplication::instance());
  if (!t->load(QStringLiteral("qtbase_zh_CN"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QCoreApplication::installTranslator(t);
  translator = t;
  return true;
}

}  // namespace jxc
