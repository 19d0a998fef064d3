/*
 * Runs the counter's main dialog. Its constructor builds the buttons from the PosButtons table,
 * and both a click and a key found by PosKeyFor end in RunButton, which looks the number up, tests
 * the right and then starts the action. Most actions open a modal window through the factory
 * registry; the others pop up a menu, hand over the shift or run a dialog directly.
 * RunPosMainWindow wraps the dialog's whole life and goes on to the shutdown afterwards.
 */
#include "counter/PosMainForm.h"

#include <QAction>
#include <QCursor>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/ChangePassForm.h"
#include "core/LockScreenForm.h"
#include "core/app/DMForm.h"
#include "core/app/Startup.h"
#include "core/app/WindowFactories.h"
#include "core/app/WindowSlots.h"
#include "core/base/LoginState.h"
#include "core/base/Messages.h"
#include "core/ui/Application.h"
#include "core/ui/ScreenFit.h"
#include "counter/SetupPosCSForm.h"
#include "master/PickerParts.h"

namespace jxc {

namespace {

constexpr int kWidth = 640, kHeight = 400;

void showNotInstalled(QWidget* owner, const QString& windowName) {
  ShowBox(owner, QLatin1Char('[') + windowName + QStringLiteral("]窗口尚未安装，不能使用！"),
          QStringLiteral("提示"), MsgIcon::Warning);
}

}  // namespace

TFormPosMain::TFormPosMain(QWidget* owner) : QDialog(owner) {
  setObjectName(QStringLiteral("FormPosMain"));
  setWindowTitle(PosMainCaption());
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(kWidth, kHeight);
  FitWindowToScreen(this, QSize(kWidth, kHeight));

  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(0, 0, 0, 0);
  root->addSpacing(110);  // the title of the picture
  auto* grid = new QGridLayout;
  grid->setContentsMargins(90, 0, 90, 0);
  grid->setHorizontalSpacing(40);
  grid->setVerticalSpacing(14);
  // The loop fills these by position, so PosButtons has to list its entries in this order, button
  // 0 last, and no more than eight of them.
  QPushButton** targets[] = {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4,
                             &BitBtn5, &BitBtn6, &BitBtn7, &BitBtn0};
  int i = 0;
  for (const PosButton& b : PosButtons()) {
    auto* button = new QPushButton(b.caption, this);
    button->setObjectName(b.objectName);
    button->setMinimumHeight(44);
    // In a dialog, Enter would otherwise press an auto-default button.
    button->setAutoDefault(false);
    QFont f = button->font();
    f.setPointSize(f.pointSize() + 3);
    f.setBold(true);
    button->setFont(f);
    // The number is copied into the lambda, because b is a reference that ends with its loop turn.
    connect(button, &QPushButton::clicked, this, [this, n = b.number] { RunButton(n); });
    // Two columns, filled row by row: the fifth button has i = 4 and lands in row 2, column 0. The
    // index moves on only in the next statement.
    grid->addWidget(button, i / 2, i % 2);
    *targets[i++] = button;
  }
  root->addLayout(grid);
  root->addStretch();

  StatusBar1 = new QStatusBar(this);
  StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1->setSizeGripEnabled(false);
  for (int p = 0; p < 4; ++p) {
    auto* label = new QLabel(StatusBar1);
    label->setObjectName(QStringLiteral("Panel%1").arg(p));
    // The first three panels keep their widths; the last has only a minimum and takes the rest of
    // the bar through its stretch of 1.
    if (p < 3)
      label->setFixedWidth(kPosPanelWidths[p]);
    else
      label->setMinimumWidth(kPosPanelWidths[p]);
    StatusBar1->addWidget(label, p == 3 ? 1 : 0);
    panels << label;
  }
  root->addWidget(StatusBar1);

  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  MXB_DJ = PopupMenu1->addAction(QStringLiteral("单据明细表(&D)"));
  MXB_DJ->setObjectName(QStringLiteral("MXB_DJ"));
  MXB_SP = PopupMenu1->addAction(QStringLiteral("商品明细表(&S)"));
  MXB_SP->setObjectName(QStringLiteral("MXB_SP"));
  connect(MXB_DJ, &QAction::triggered, this, &TFormPosMain::MXB_DJClick);
  connect(MXB_SP, &QAction::triggered, this, &TFormPosMain::MXB_SPClick);

  m_keys = std::make_unique<PickerKeyFilter>(this,
                                             [this](QWidget*, QKeyEvent* e) { return keyDown(e); });
  ShowStartInfo();
}

TFormPosMain::~TFormPosMain() = default;

void TFormPosMain::ShowStartInfo() {
  // The qualifier is needed: this method hides the free function of the same name, which gathers
  // the texts.
  const PosStatusPanels p = jxc::ShowStartInfo(DM().MainConnection);
  panels[0]->setText(p.accountSet);
  panels[1]->setText(p.operatorName);
  panels[2]->setText(p.hostName);
  panels[3]->setText(p.birthday);
}

// Returns true for a key that was acted on and false for one that has no action here.
bool TFormPosMain::keyDown(QKeyEvent* e) {
  const PosKey k = PosKeyFor(e->key(), e->modifiers());
  switch (k.action) {
    case PosKeyAction::Button:
      RunButton(k.button);
      return true;
    case PosKeyAction::Close:
      reject();
      return true;
    case PosKeyAction::Lock: {
      TFormLockScreen lock(this);
      lock.exec();
      return true;
    }
    case PosKeyAction::None:
      break;
  }
  return false;
}

void TFormPosMain::RunButton(int number) {
  const PosButton* b = FindPosButton(number);
  // A number that is not in the table does nothing.
  if (!b) return;
  // Tested before the right, so that leaving the program needs none.
  if (b->action == PosAction::Exit) {
    reject();
    return;
  }
  // True means that the right is missing, as with the other right checks, and the action is
  // dropped.
  if (CheckFrontRight(b->right, b->rightName)) return;
  switch (b->action) {
    case PosAction::Sale:
      runFactory(kPosSaleItem, b->rightName);
      break;
    case PosAction::Return:
      runFactory(kPosReturnItem, b->rightName);
      break;
    case PosAction::Handover:
      handover(b->rightName);
      break;
    case PosAction::DetailMenu:
      // At the mouse, whether the button was clicked or its key pressed.
      PopupMenu1->popup(QCursor::pos());
      break;
    case PosAction::Members:
      runFactory(kPosMembersItem, b->rightName);
      break;
    case PosAction::ChangePassword: {
      TFormChangePass dlg(this);
      dlg.exec();
      break;
    }
    case PosAction::Settings: {
      TFormSetupPosCS dlg(this);
      dlg.exec();
      break;
    }
    // Has already returned above; the case only completes the switch.
    case PosAction::Exit:
      break;
  }
}

void TFormPosMain::runFactory(const QString& item, const QString& windowName) {
  // Windows open modally over this dialog, so a factory meant for an MDI area is treated like an
  // absent one.
  if (!HasWindowFactory(item) || IsMdiFactory(item)) {
    showNotInstalled(this, windowName);
    return;
  }
  RunModalFactory(item, this);
}

void TFormPosMain::handover(const QString& windowName) {
  const auto& run = WindowSlots().shiftHandover;
  // An empty slot means that no handover window was registered.
  if (!run) {
    showNotInstalled(this, windowName);
    return;
  }
  // A handover that was not accepted leaves the panels as they are.
  if (run(this, kPosPartName) != QDialog::Accepted) return;
  // The login state now belongs to the taker.
  panels[0]->setText(HandoverPanelText());
  panels[1]->setText(Pub_CZYMC);
}

void TFormPosMain::MXB_DJClick() { runFactory(kPosDocListItem, QStringLiteral("单据明细表")); }

void TFormPosMain::MXB_SPClick() { runFactory(kPosGoodsListItem, QStringLiteral("商品明细表")); }

void RunPosMainWindow() {
  try {
    // The window lives inside the try block, so it is destroyed before the shutdown below, which
    // also runs after an exception was reported.
    TFormPosMain window;
    window.exec();
  } catch (...) {
    ReportEscapedException(std::current_exception());
  }
  RunShutdown(kPosPartName, false);
}

void TFormPosMain::paintEvent(QPaintEvent*) {
  // The background picture: a soft gradient with the program's name as its title.
  QPainter g(this);
  QLinearGradient sky(0, 0, 0, height());
  sky.setColorAt(0, QColor(0x1f, 0x5f, 0xa8));
  sky.setColorAt(0.3, QColor(0x6f, 0xa8, 0xdc));
  sky.setColorAt(1, QColor(0xe8, 0xf1, 0xfa));
  g.fillRect(rect(), sky);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QColor(255, 255, 255, 60));
  // Six rings around one centre near the top right corner, with radii from 60 to 200 in steps of
  // 28; the window edge cuts them off.
  for (int r = 0; r < 6; ++r) g.drawEllipse(QPoint(width() - 60, 40), 60 + r * 28, 60 + r * 28);
  QFont f = font();
  f.setPointSize(22);
  f.setBold(true);
  g.setFont(f);
  g.setPen(Qt::white);
  // This line and the next stay within the top 94 pixels, inside the 110 that the constructor
  // keeps free above the buttons.
  g.drawText(QRect(0, 18, width(), 50), Qt::AlignCenter, Pub_SoftTitle);
  f.setPointSize(13);
  f.setBold(false);
  g.setFont(f);
  g.drawText(QRect(0, 64, width(), 30), Qt::AlignCenter,
             QStringLiteral("前台销售  ") + Pub_SoftVersion);
}

}  // namespace jxc
