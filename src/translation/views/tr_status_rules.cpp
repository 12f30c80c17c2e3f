// tr_status_rules.cpp
#include "translation/views/tr_status_rules.h"

namespace zeruzi {

namespace {
// Applied to each part before it is judged: 7 and -1 both become 1.
int Clamped(int status) { return status == 0 || status == 2 ? status : 1; }
}  // namespace

int TrPairStatus(int a, int b) { return TrAllStatus({a, b}); }

// {2, 2, 5} gives 1, since 5 counts as amber and rules out green.
int TrAllStatus(const QList<int>& parts) {
  if (parts.isEmpty()) return 0;
  bool allRed = true, allGreen = true;
  for (int part : parts) {
    allRed = allRed && Clamped(part) == 0;
    allGreen = allGreen && Clamped(part) == 2;
  }
  return allRed ? 0 : allGreen ? 2 : 1;
}

int TrCountersStatus(int red, int amber, int green) {
  const int total = red + amber + green;
  // Tested before green so that three zero counters give 0.
  if (total == red) return 0;
  if (total == green) return 2;
  return 1;
}

}  // namespace zeruzi
