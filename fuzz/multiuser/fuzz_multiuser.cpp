// fuzz_multiuser.cpp
//
// The files another program (or a hostile user) of a shared project folder
// writes: the input's first byte picks the page, its second the holder this
// program signs on as; the rest up to the first 0x00 byte becomes the
// project's settings file, what follows it the page lock file ("%H" and "%P"
// there stand for this host and process). Then the
// program signs on, claims the page twice, lets it go, claims it again, gives
// up all its claims and signs off, as a session in the window does. Beside a
// crash or a sanitizer report, a finding is a program that does not know its
// own claim or slot afterwards: a page it claimed that a second claim refuses,
// a claim or slot of its own left behind after letting go or signing off, or
// a sign-on that took no slot while one was free.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "app/globals.h"
#include "app/ini_helpers.h"
#include "app/user_identity.h"
#include "common/fuzz_settings.h"
#include "platform/sys/codepage.h"
#include "platform/sys/files.h"
#include "store/tq_dm.h"

namespace {

using namespace zeruzi;

struct TWorld {
  QTemporaryDir dir;
  QString project;
  std::unique_ptr<Tdm> module;
};

TWorld& World() {
  static TWorld* world = [] {
    auto* w = new TWorld;
    QDir().mkpath(w->dir.filePath(QStringLiteral("Shared")));
    w->project = w->dir.filePath(QStringLiteral("Shared/Shared.mdb"));
    QStringList& sink = zeruzi::fuzz::SetUpFuzzSettings(w->dir.filePath(QStringLiteral("Settings/")));
    FileCopy(QStringLiteral(ZERUZI_PROGRAM_DATA_DIR "/Templates/MasterDatabase.mdb"), w->project);
    w->module = std::make_unique<Tdm>();
    w->module->Hooks.Sleep = [](int) {};
    w->module->MultiUserWaitMs = 0;
    dm = w->module.get();
    if (!w->module->OpenProjectDatabase(w->project, false)) std::abort();
    w->module->timMultiUser.stop();
    w->module->TopicLockFile = w->dir.filePath(QStringLiteral("Shared/Shared.TopicLocks"));
    if (w->module->ProjectSettingsFile().isEmpty()) std::abort();
    sink.clear();
    return w;
  }();
  return *world;
}

// "%H" and "%P" in the input stand for this host and this process, so inputs
// reach the tokens of programs on this host, running or ended.
void Put(const QString& path, const uint8_t* data, size_t size) {
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  bytes.replace("%H", LocalHostToken().toUtf8());
  bytes.replace("%P", QByteArray::number(QCoreApplication::applicationPid()));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(bytes);
}

QString SlotValue(const QString& settings, int slot) {
  return IniReadString(settings, QStringLiteral("Multi-Users"), QStringLiteral("User%1").arg(slot, 2, 10, QChar(u'0')), {});
}

// The holders of the page's entries in the lock file as it now reads.
QStringList ClaimsOf(Tdm& module, int page) {
  module.LoadTopicLockFile();
  QStringList holders;
  const QString key = QString::number(page) + u'=';
  for (const QString& line : module.SL_TOPIC_LOCKS) {
    if (!line.startsWith(key)) continue;
    // An entry without ":" is held by nobody known, as the reader takes it.
    const QString value = line.mid(key.size());
    const qsizetype colon = value.indexOf(u':');
    holders << (colon < 0 ? QString() : value.left(colon));
  }
  return holders;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int argc = 1;
  static char name[] = "fuzz_multiuser";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  if (size < 2) return 0;
  TWorld& world = World();
  Tdm& module = *world.module;
  const int page = 1 + data[0] % 8;
  // Holders as tokens name them: this process (so never stale), logins that
  // the 8-bit code page cannot hold, and a bare name as older programs wrote.
  const QString pid = QString::number(QCoreApplication::applicationPid());
  const QString holders[] = {
      MakeHolderToken(QStringLiteral("fuzz"), LocalHostToken(), QCoreApplication::applicationPid()),
      MakeHolderToken(QStringLiteral("\u0141ukasz"), LocalHostToken(), QCoreApplication::applicationPid()),
      MakeHolderToken(QStringLiteral("\u6797"), LocalHostToken(), QCoreApplication::applicationPid()),
      QStringLiteral("alice"),
  };
  module.UserName = holders[data[1] % 4];
  module.LoginName = module.UserName.left(module.UserName.indexOf(u'@'));
  data += 2;
  size -= 2;
  const size_t split = [&] {
    for (size_t i = 0; i < size; ++i)
      if (data[i] == 0) return i;
    return size;
  }();
  const QString settings = module.ProjectSettingsFile();
  Put(settings, data, split);
  Put(module.TopicLockFile, data + std::min(split + 1, size), size - std::min(split + 1, size));

  const QString user = module.UserName;
  if (module.MultiUserLogon()) {
    bool mine = false, free = false;
    for (int slot = 1; slot <= 10; ++slot) {
      mine = mine || SlotValue(settings, slot) == user;
      free = free || SlotValue(settings, slot).isEmpty();
    }
    if (!mine && free) std::abort();
  }
  if (module.MultiUserCanWeEditThisPage(true, page)) {
    // The claim is written, and read back as this program's own.
    if (!ClaimsOf(module, page).contains(user)) std::abort();
    if (!module.MultiUserCanWeEditThisPage(true, page)) std::abort();
  }
  module.MultiUserClearModifyRequest(true, page);
  if (!ClaimsOf(module, page).isEmpty() && ClaimsOf(module, page).first() == user) std::abort();
  (void)module.MultiUserCanWeEditThisPage(true, page);
  module.MultiUserClearAllModifyRequestsOnClosingProject();
  module.LoadTopicLockFile();
  for (const QString& line : module.SL_TOPIC_LOCKS) {
    const qsizetype eq = line.indexOf(u'='), colon = line.indexOf(u':', eq + 1);
    if (eq >= 0 && colon >= 0 && line.mid(eq + 1, colon - eq - 1) == user) std::abort();
  }
  module.MultiUserLogout();
  for (int slot = 1; slot <= 10; ++slot)
    if (SlotValue(settings, slot) == user) std::abort();
  return 0;
}
