// tq_splash.cpp
#include "mainwindow/tq_splash.h"

#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/diagnostic_log.h"
#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/plini.h"
#include "app/program_folders.h"
#include "app/settings_keys.h"
#include "mainwindow/startup_rules.h"
#include "platform/sys/paths.h"
#include "platform/ui/application.h"
#include "platform/ui/modal.h"

#ifndef ZERUZI_VERSION
// Stands in only when the build passes no version of its own. ReShowNewDate in turn uses it only
// while the application's version is empty.
#define ZERUZI_VERSION "0"
#endif

namespace zeruzi {

// Empty until ReShowNewDate has run, which happens at the first show and not in the constructor.
QString S_PRODUCT_DISPLAY_NAME;
TfrmSplash* frmSplash = nullptr;

namespace {

const QColor kFrameColor(0xCA, 0xC3, 0xCA);  // $CAC3CA as red, green, blue
const QString kDefaultSupportEmail = QStringLiteral("support@zeruzi.example");
const QString kDefaultSupportWeb = QStringLiteral("https://zeruzi.example");

// The label starts hidden, and ReShowNewDate only fills in its text, so whoever wants the contact
// links seen has to show them.
QLabel* LinkLabel(QWidget* parent, const QString& name) {
  auto* label = new QLabel(parent);
  label->setObjectName(name);
  label->setOpenExternalLinks(true);
  label->setTextFormat(Qt::RichText);
  label->hide();
  return label;
}

// Both parts are escaped because one lands inside a quoted attribute and the other in markup: an &
// in an address becomes &amp;. The two-argument arg() fills both places in a single pass, so a %20
// in the target is not mistaken for a placeholder.
QString LinkHtml(const QString& target, const QString& text) {
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(target.toHtmlEscaped(), text.toHtmlEscaped());
}

}  // namespace

TfrmSplash::TfrmSplash(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmSplash"));
  setFixedSize(473, 363);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
  pnlVersion = new QGroupBox(this);
  pnlVersion->setObjectName(QStringLiteral("pnlVersion"));
  pnlVersion->setFlat(true);
  pnlVersion->setGeometry(145, 238, 200, 44);
  labVersion = new QLabel(pnlVersion);
  labVersion->setObjectName(QStringLiteral("labVersion"));
  auto* versionLayout = new QVBoxLayout(pnlVersion);
  versionLayout->setContentsMargins(8, 2, 8, 2);
  versionLayout->addWidget(labVersion);
  labStatus7 = new QLabel(this);
  labStatus7->setObjectName(QStringLiteral("labStatus7"));
  labStatus7->setGeometry(145, 287, 300, 18);
  urlEmail = LinkLabel(this, QStringLiteral("urlEmail"));
  urlEmail->setGeometry(20, 312, 200, 18);
  urlWeb = LinkLabel(this, QStringLiteral("urlWeb"));
  urlWeb->setGeometry(20, 332, 200, 18);
  btnOK = new QPushButton(QStringLiteral("&Close"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setGeometry(380, 309, 80, 26);
  btnOK->hide();
  // Inside a dialog the button must end the dialog itself, since closing this child alone would
  // leave the dialog open. Without a parent the cast gives null and the window closes itself.
  connect(btnOK, &QPushButton::clicked, this, [this] {
    if (auto* dialog = qobject_cast<QDialog*>(parentWidget())) dialog->done(mrOk);
    else close();
  });
  Timer1.setInterval(300);
  connect(&Timer1, &QTimer::timeout, this, &TfrmSplash::Timer1Timer);
  FormCreate();
  Timer1.start();
}

// Runs from the constructor, so the position is set before the window is first shown. A failure is
// only logged, and the splash then stays where it is.
void TfrmSplash::FormCreate() {
  try {
    // The mere presence of this file turns on message boxes for failures in ReShowNewDate; its
    // content is not read.
    StepMessages = QFileInfo::exists(JoinPath(ProgramDataFolder(), QStringLiteral("Test.txt")));
    ForceDirectories(SettingsFolder());
    QList<QSize> monitors;
    for (const QRect& r : MonitorRects()) monitors << r.size();
    // The saved left edge of the main window matters only when there is a choice of monitor. With
    // one monitor 0 is passed instead, and with none the window is not moved.
    if (monitors.size() >= 2) {
      const int mainLeft = IniReadInteger(ProgramSettingsFile(), QStringLiteral("Preferences"), QStringLiteral("MainLeft"), 0);
      LogMessageSafe(QStringLiteral("There is more than one monitor. MainLeft=") + QString::number(mainLeft));
      QString line;
      move(SplashPosition(monitors, mainLeft, size(), &line));
      LogMessageSafe(line);
    } else if (!monitors.isEmpty()) {
      move(SplashPosition(monitors, 0, size()));
    }
  } catch (const std::exception& e) {
    MainLog().LogWarning(QStringLiteral("Splash FormCreate: ") + QString::fromUtf8(e.what()));
  }
}

void TfrmSplash::ReShowNewDate() {
  try {
    raise();
    const QString reseller = JoinPath(ProgramDataFolder(), QStringLiteral("Reseller.dat"));
    QString email = kDefaultSupportEmail;
    QString web = kDefaultSupportWeb;
    // The built-in addresses are handed on as fallbacks, so the file may replace just one of the
    // two.
    if (QFileInfo::exists(reseller)) {
      email = IniReadString(reseller, QStringLiteral("Reseller"), QStringLiteral("Email"), email).trimmed();
      web = IniReadString(reseller, QStringLiteral("Reseller"), QStringLiteral("Website"), web).trimmed();
    }
    urlEmail->setText(LinkHtml(QStringLiteral("mailto:") + email, email));
    urlWeb->setText(LinkHtml(web, web));
    pnlVersion->setTitle(QStringLiteral("Zeruzi Transmere"));
    const QString version = QCoreApplication::applicationVersion().isEmpty()
                                ? QStringLiteral(ZERUZI_VERSION)
                                : QCoreApplication::applicationVersion();
    labVersion->setText(QStringLiteral("v") + version);
    // The box grows to hold its title and the whole version line, whatever the font.
    const QSize needed = pnlVersion->sizeHint();
    // Grows only: a hint of 230 by 40 turns the 200 by 44 box into 230 by 44.
    pnlVersion->resize(qMax(pnlVersion->width(), needed.width()), qMax(pnlVersion->height(), needed.height()));
    LogMessageSafe(QStringLiteral("SplashSH 005"));
    S_PRODUCT_DISPLAY_NAME = QStringLiteral("Zeruzi Transmere");
    // The settings file lives in the settings folder; the program folder is read-only.
    const QString settings = ProgramSettingsFile();
    // Written only when the file is missing, so an existing user's last project and topic are
    // never reset here.
    if (!QFileInfo::exists(settings)) {
      ForceDirectories(SettingsFolder());
      IniWriteString(settings, QStringLiteral("IDE"), QStringLiteral("LastProject"), QString());
      IniWriteString(settings, QStringLiteral("IDE"), QStringLiteral("LastTopic"), QStringLiteral("0"));
      IniWriteString(settings, QStringLiteral("IDE"), QStringLiteral("JustInstalled"), QStringLiteral("Yes"));
    }
    labStatus7->clear();
  } catch (const std::exception& e) {
    const QString message = QString::fromUtf8(e.what());
    if (StepMessages) ShowMessage(QStringLiteral("SPLASH EXCEPTION: ") + message);
    MainLog().LogError(QStringLiteral("Splash FormShow exception: ") + message);
  }
}

// A visible Close button means the window serves as the About box, so the first tick hides the
// loading word and stops the timer for good.
void TfrmSplash::Timer1Timer() {
  if (btnOK->isVisible()) {
    labStatus7->hide();
    Timer1.stop();
    return;
  }
  if (LoadingWord.isEmpty()) LoadingWord = QStringLiteral("Loading");
  // The label's own text is the state of the animation: each caption is worked out from the one
  // now showing, so clearing the label restarts it.
  labStatus7->setText(NextLoadingCaption(labStatus7->text(), LoadingWord));
  update();
}

void TfrmSplash::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window that is hidden and shown again gets another show event; the flag keeps the texts and
  // the settings file from being set up twice.
  if (FShown) return;
  FShown = true;
  ReShowNewDate();
}

void TfrmSplash::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  QPainter p(this);
  // Four strips of 4 pixels along the edges. At the fixed width of 473 the right one starts at x =
  // 469.
  p.fillRect(0, 0, width(), 4, kFrameColor);
  p.fillRect(0, height() - 4, width(), 4, kFrameColor);
  p.fillRect(0, 0, 4, height(), kFrameColor);
  p.fillRect(width() - 4, 0, 4, height(), kFrameColor);
  QFont font = this->font();
  font.setPixelSize(42);
  font.setBold(true);
  p.setFont(font);
  p.setPen(QColor(0, 51, 204));
  p.drawText(QRect(4, 60, width() - 8, 120), Qt::AlignCenter, QStringLiteral("Zeruzi"));
  font.setPixelSize(16);
  font.setBold(false);
  p.setFont(font);
  p.setPen(QColor(90, 90, 90));
  // This rectangle overlaps the title's, but each text is centred in its own: the title around y =
  // 120, this line around y = 180.
  p.drawText(QRect(4, 160, width() - 8, 40), Qt::AlignCenter, QStringLiteral("Help authoring"));
}

}  // namespace zeruzi
