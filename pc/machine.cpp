#include "pc/machine.h"

#include <algorithm>

namespace pc {

Machine::EventId Machine::schedule(Nanos at, Callback fn) {
  const EventId id = ++nextSeq_;
  heap_.push_back(Event{std::max(at, now_), id, id, std::move(fn)});
  std::push_heap(heap_.begin(), heap_.end(), later);
  return id;
}

void Machine::cancel(EventId id) {
  if (id == 0) return;
  for (const Event& e : heap_)
    if (e.id == id) {
      cancelled_.push_back(id);
      return;
    }
}

void Machine::dropCancelledTop() {
  while (!heap_.empty() && !cancelled_.empty()) {
    auto it = std::find(cancelled_.begin(), cancelled_.end(), heap_.front().id);
    if (it == cancelled_.end()) return;
    cancelled_.erase(it);
    std::pop_heap(heap_.begin(), heap_.end(), later);
    heap_.pop_back();
  }
}

Nanos Machine::nextEventTime(Nanos fallback) const {
  const_cast<Machine*>(this)->dropCancelledTop();
  return heap_.empty() ? fallback : heap_.front().at;
}

bool Machine::runNextEventUpTo(Nanos limit) {
  dropCancelledTop();
  if (heap_.empty() || heap_.front().at > limit) return false;
  std::pop_heap(heap_.begin(), heap_.end(), later);
  Event e = std::move(heap_.back());
  heap_.pop_back();
  if (e.at > now_) now_ = e.at;
  e.fn();
  return true;
}

FarPtr Machine::registerHandler(std::string name, InterruptHandler fn) {
  const auto index = static_cast<std::uint16_t>(handlers_.size());
  handlers_.push_back(Handler{std::move(name), std::move(fn)});
  return FarPtr{kHandlerSegment, static_cast<std::uint16_t>(kFirstHandlerOffset + 4 * index)};
}

const Machine::InterruptHandler* Machine::handlerAt(FarPtr p) const {
  if (p.seg != kHandlerSegment || p.off < kFirstHandlerOffset) return nullptr;
  const std::uint16_t delta = static_cast<std::uint16_t>(p.off - kFirstHandlerOffset);
  if (delta % 4 != 0) return nullptr;
  const std::size_t index = delta / 4;
  return index < handlers_.size() ? &handlers_[index].fn : nullptr;
}

const std::string* Machine::handlerName(FarPtr p) const {
  if (handlerAt(p) == nullptr) return nullptr;
  return &handlers_[(p.off - kFirstHandlerOffset) / 4].name;
}

void Machine::callVector(std::uint8_t n, Regs& r) {
  if (const InterruptHandler* h = handlerAt(vector(n))) {
    (*h)(r);
  }
}

}  // namespace pc
