// test_env.cpp
//
// The private home folder and the list of seam installers of a test binary.
#include "common/test_env.h"

#include <vector>

namespace zeruzi::test {
namespace {

std::vector<std::function<void()>>& Installers() {
  static std::vector<std::function<void()>> list;
  return list;
}

QString& HomePath() {
  static QString path;
  return path;
}

}  // namespace

QString TestHome() { return HomePath(); }

void SetTestHome(const QString& path) { HomePath() = path; }

void AddSeamInstaller(std::function<void()> installer) { Installers().push_back(std::move(installer)); }

void RunSeamInstallers() {
  for (auto& install : Installers()) install();
}

}  // namespace zeruzi::test
