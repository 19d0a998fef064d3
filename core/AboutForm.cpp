/*
 * Builds the whole about box in its constructor: a coloured band, the title and version, two fixed
 * lines on the platform, a motto and the OK button, which closes the box. Title and version are
 * read from the login state once, so they must be set before the box is created. The widgets
 * belong to the dialog and are destroyed with it.
 */
#include "core/AboutForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/LoginState.h"

namespace jxc {

TFormAbout::TFormAbout(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormAbout"));
  setWindowTitle(QStringLiteral("关于本软件"));
  // The picture band: the product title on the system's colours.
  auto* band = new QLabel(this);
  band->setObjectName(QStringLiteral("Image1"));
  band->setMinimumHeight(64);
  band->setAlignment(Qt::AlignCenter);
  band->setText(QStringLiteral("进 销 存"));
  band->setStyleSheet(QStringLiteral(
      "QLabel{background:qlineargradient(x1:0,y1:0,x2:1,y2:0,stop:0 #006c6c,stop:1 #2aa198);"
      "color:white;font-size:24px;font-weight:bold;letter-spacing:8px;}"));
  lbTitle = new QLabel(Pub_SoftTitle, this);
  lbTitle->setObjectName(QStringLiteral("lbTitle"));
  QFont f = lbTitle->font();
  // Grows from the platform's default size, so 9 points become 13.
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  lbTitle->setFont(f);
  lbVersion = new QLabel(Pub_SoftVersion, this);
  lbVersion->setObjectName(QStringLiteral("lbVersion"));
  btOK = new QPushButton(QStringLiteral("确定[&O]"), this);
  btOK->setObjectName(QStringLiteral("btOK"));
  connect(btOK, &QPushButton::clicked, this, &QDialog::accept);
  auto* lay = new QVBoxLayout(this);
  lay->addWidget(band);
  lay->addWidget(lbTitle);
  lay->addWidget(lbVersion);
  // What this build runs on.
  lay->addWidget(new QLabel(QStringLiteral("    操作系统：Linux桌面(Debian 12等)"), this));
  lay->addWidget(new QLabel(QStringLiteral("      数据库：SQLite文件账套,SQLServer"), this));
  auto* motto = new QLabel(QStringLiteral("【因为专注 · 所以专业】"), this);
  motto->setAlignment(Qt::AlignCenter);
  lay->addWidget(motto);
  // Has no parent until addLayout hands it to the main layout; the stretch pushes the button to
  // the right.
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOK);
  lay->addLayout(buttons);
}

}  // namespace jxc
