/*
 * Keeps virtual time and runs callbacks in time order from two sources, a heap of one-shot events
 * and a table of reusable timers. Both draw sequence numbers from one counter, so a tie between
 * them goes to whichever was scheduled or armed first. Interrupt handlers registered here get far
 * pointers that callVector() turns back into table indexes.
 */
#include "pc/machine.h"

#include <algorithm>

namespace pc {

Machine::EventId Machine::schedule(Nanos at, Callback fn) {
  const EventId id = ++nextSeq_;
  // A time already past becomes now. Ids start at 1, which leaves 0 free to mean no event in
  // cancel().
  heap_.push_back(Event{std::max(at, now_), id, id, std::move(fn)});
  std::push_heap(heap_.begin(), heap_.end(), later);
  return id;
}

void Machine::cancel(EventId id) {
  if (id == 0) return;
  // The entry keeps its time and sequence, so the heap stays ordered; it still moves the clock
  // when its turn comes.
  for (Event& e : heap_)
    if (e.id == id) e.fn = nullptr;
}

Machine::TimerId Machine::addTimer(Callback fn) {
  timers_.push_back(Timer{std::move(fn), 0, 0});
  timerAt_.push_back(kNever);
  earliestKnown_ = false;
  return timers_.size() - 1;
}

void Machine::armTimer(TimerId id, Nanos at) {
  Timer& t = timers_[id];
  t.at = std::max(at, now_);
  t.seq = ++nextSeq_;
  timerAt_[id] = t.at;
  if (!earliestKnown_) return;
  if (earliest_ == kNoTimer) {
    earliest_ = id;  // the only armed timer
  } else if (earliest_ == id) {
    earliestKnown_ = false;  // the earliest moved, perhaps behind another
  } else if (t.at < timers_[earliest_].at) {
    earliest_ = id;  // on a tie the one armed first stays first
  }
}

void Machine::disarmTimer(TimerId id) {
  timerAt_[id] = kNever;
  if (earliest_ == id) earliestKnown_ = false;
}

std::size_t Machine::earliestTimer() const {
  if (earliestKnown_) return earliest_;
  std::size_t best = kNoTimer;
  Nanos bestAt = kNever;
  const std::size_t n = timerAt_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Nanos at = timerAt_[i];
    // The kNever test also keeps timers_[best] from being read while best is still kNoTimer.
    if (at < bestAt || (at == bestAt && at != kNever && timers_[i].seq < timers_[best].seq)) {
      best = i;
      bestAt = at;
    }
  }
  earliest_ = best;
  earliestKnown_ = true;
  return best;
}

Nanos Machine::nextEventTime(Nanos fallback) const {
  Nanos next = heap_.empty() ? fallback : heap_.front().at;
  const std::size_t t = earliestTimer();
  // With an empty heap a timer wins even when later than the fallback: fallback 100, timer 500
  // gives 500.
  if (t != kNoTimer && (heap_.empty() || timers_[t].at < next)) next = timers_[t].at;
  return next;
}

bool Machine::runNextEventUpTo(Nanos limit) {
  const std::size_t t = earliestTimer();
  const bool timerFirst = t != kNoTimer && (heap_.empty() || timers_[t].at < heap_.front().at ||
                                            (timers_[t].at == heap_.front().at && timers_[t].seq < heap_.front().seq));
  if (timerFirst) {
    Timer& timer = timers_[t];
    if (timer.at > limit) return false;
    if (timer.at > now_) now_ = timer.at;
    timerAt_[t] = kNever;  // disarmed: the callback re-arms it if it is periodic
    // Find the earliest of the others now, so that the callback's re-arming keeps the cache
    // valid: one scan per periodic event instead of two.
    earliestKnown_ = false;
    earliestTimer();
    timer.fn();
    return true;
  }
  if (heap_.empty() || heap_.front().at > limit) return false;
  std::pop_heap(heap_.begin(), heap_.end(), later);
  // Taken off the heap before it runs, because the callback may schedule events and reallocate
  // heap_.
  Event e = std::move(heap_.back());
  heap_.pop_back();
  if (e.at > now_) now_ = e.at;
  if (e.fn) e.fn();
  return true;
}

FarPtr Machine::registerHandler(std::string name, InterruptHandler fn) {
  const auto index = static_cast<std::uint16_t>(handlers_.size());
  handlers_.push_back(Handler{std::move(name), std::move(fn)});
  handlerIndex_.push_back(&handlers_.back().fn);
  // The third handler has index 2 and offset 0010h + 8 = 0018h; callVector() computes (0018h -
  // 0010h) / 4 = 2.
  return FarPtr{kHandlerSegment, static_cast<std::uint16_t>(kFirstHandlerOffset + 4 * index)};
}

}  // namespace pc
