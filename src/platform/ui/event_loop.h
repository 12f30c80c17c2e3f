// event_loop.h
//
// Pumping pending events the way handlers that wait expect, and a millisecond
// tick. Sleeping and the clock can be replaced so tests never wait. Qt Core
// only: code without windows uses these too.
#pragma once

#include <QtGlobal>

#include <functional>

namespace zeruzi {

void ProcessMessages();
// Pumps events in 10 ms slices until ms have passed; the sleep hook replaces it.
void SleepWithMessages(int ms);
// Milliseconds of a monotonic clock, modulo 2^32; the clock hook replaces it.
quint32 GetTickCount();

void SetSleepHook(std::function<void(int ms)> hook);
void SetClockHook(std::function<quint32()> hook);

}  // namespace zeruzi
