// Scheduler order, the interrupt controller and delivery against the mask and the CPU flag.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/pc.h"

namespace {

TEST(Machine, EventsRunInTimeOrderAndTiesInScheduleOrder) {
  pc::Memory mem;
  pc::Machine m(mem);
  std::string order;
  m.schedule(300, [&] { order += 'c'; });
  m.schedule(100, [&] { order += 'a'; });
  m.schedule(100, [&] { order += 'b'; });
  const auto cancelled = m.schedule(200, [&] { order += 'x'; });
  m.cancel(cancelled);
  while (m.runNextEventUpTo(1000)) {
  }
  EXPECT_EQ(order, "abc");
  EXPECT_EQ(m.now(), 300);
  EXPECT_FALSE(m.runNextEventUpTo(1000));
}

TEST(Machine, TimersAndEventsShareOneTimeline) {
  pc::Memory mem;
  pc::Machine m(mem);
  std::string order;
  int fired = 0;
  pc::Machine::TimerId t = 0;
  t = m.addTimer([&] {
    order += 't';
    if (++fired < 3) m.armTimer(t, m.now() + 100);  // periodic: re-armed from its own callback
  });
  m.armTimer(t, 100);
  m.schedule(100, [&] { order += 'e'; });  // same instant, scheduled after the timer was armed
  m.schedule(250, [&] { order += 'f'; });
  const auto other = m.addTimer([&] { order += 'o'; });
  m.armTimer(other, 50);
  m.armTimer(other, 260);  // re-arming moves it
  while (m.runNextEventUpTo(10'000)) {
  }
  EXPECT_EQ(order, "tetfot");
  EXPECT_EQ(m.now(), 300);
  EXPECT_FALSE(m.timerArmed(t));
}

TEST(Machine, VectorsPointAtRegisteredHandlers) {
  pc::Memory mem;
  pc::Machine m(mem);
  int calls = 0;
  const pc::FarPtr p = m.registerHandler("probe", [&](pc::Regs& r) {
    ++calls;
    r.ax = 0x1234;
  });
  m.setVector(0xA8, p);
  // The far pointer really is in the table at 0:02A0, offset word first.
  EXPECT_EQ(mem.word(0, 0x2A0), p.off);
  EXPECT_EQ(mem.word(0, 0x2A2), p.seg);
  EXPECT_NE(mem.word(0, 0x2A0), 0);
  pc::Regs r;
  m.callVector(0xA8, r);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(r.ax, 0x1234);
  // A vector that is not one of ours does nothing.
  m.setVector(0xA8, pc::FarPtr{0x1234, 0x5678});
  m.callVector(0xA8, r);
  EXPECT_EQ(calls, 1);
}

TEST(Pic, PrioritiesInServiceAndEndOfInterrupt) {
  pc::Pic pic;
  pic.writePort(0x21, 0x00);
  pic.raise(7);
  pic.raise(1);
  ASSERT_EQ(pic.pending(), 1);  // IRQ 1 outranks IRQ 7
  pic.acknowledge(1);
  EXPECT_FALSE(pic.pending());  // IRQ 7 waits while IRQ 1 is in service
  pic.raise(0);
  EXPECT_EQ(pic.pending(), 0);  // a higher one still gets through
  pic.acknowledge(0);
  pic.writePort(0x20, 0x20);  // non-specific EOI clears IRQ 0 first
  EXPECT_EQ(pic.inService(), 0x02);
  pic.writePort(0x20, 0x20);
  EXPECT_EQ(pic.pending(), 7);
  pic.writePort(0x21, 0xBC);
  EXPECT_EQ(pic.readPort(0x21), 0xBC);
  EXPECT_FALSE(pic.pending());  // masked: still requested
  EXPECT_EQ(pic.requests() & 0x80, 0x80);
}

TEST(Pic, OnlyTheNonSpecificEndOfInterruptIsServed) {
  pc::Pic pic;
  pic.raise(1);
  pic.raise(3);
  pic.acknowledge(1);
  EXPECT_EQ(pic.readPort(0x20), 0x08);  // port 20h reads the requests
  pic.writePort(0x20, 0x0B);            // "read the in-service register": not served
  EXPECT_EQ(pic.readPort(0x20), 0x08);
  pic.writePort(0x20, 0x61);  // specific EOI for IRQ 1: not served
  EXPECT_EQ(pic.inService(), 0x02);
  pic.writePort(0x20, 0x27);  // a non-specific EOI whatever its level bits
  EXPECT_EQ(pic.inService(), 0x00);
  EXPECT_EQ(pic.pending(), 3);
}

struct IrqCounter {
  pc::Pc& pc;
  int calls = 0;
  std::vector<pc::Nanos> times;
  explicit IrqCounter(pc::Pc& p, int irq) : pc(p) {
    pc.machine.setVector(static_cast<std::uint8_t>(8 + irq), pc.installHandler("count", [this](pc::Regs&) {
      ++calls;
      times.push_back(pc.now());
      pc.out(0x20, 0x20);
    }));
  }
};

TEST(Pc, MaskedRequestIsDeliveredWhenUnmaskedAndFlagHoldsDelivery) {
  pc::Pc pc;
  IrqCounter irq7(pc, 7);
  pc.out(0x21, 0xFF);
  pc.machine.schedule(1000, [&] { pc.pic.raise(7); });
  pc.wait(5000);
  EXPECT_EQ(irq7.calls, 0);
  pc.cli();
  pc.out(0x21, 0x7F);
  pc.wait(1000);
  EXPECT_EQ(irq7.calls, 0);  // interrupts off: still waiting
  pc.sti();
  pc.idleFor(10);
  ASSERT_EQ(irq7.calls, 1);
  EXPECT_EQ(irq7.times[0], 6000);  // delivered at the first yield after sti, not when raised
  pc.wait(1000);
  EXPECT_EQ(irq7.calls, 1);  // edge-triggered: one request, one delivery
}

TEST(Pc, HandlerWithoutEndOfInterruptBlocksLowerPriorities) {
  pc::Pc pc;
  int calls = 0;
  pc.machine.setVector(0x0F, pc.installHandler("no-eoi", [&](pc::Regs&) { ++calls; }));
  pc.out(0x21, 0x7F);
  for (int i = 1; i <= 3; ++i) pc.machine.schedule(i * 1000, [&] { pc.pic.raise(7); });
  pc.wait(10'000);
  EXPECT_EQ(calls, 1);
  pc.out(0x20, 0x20);
  pc.idleFor(10);
  EXPECT_EQ(calls, 2);  // the latched request comes through after the EOI
}

TEST(Pc, ClockTickAdvancesTheBiosCountAt18Hz) {
  pc::Pc pc;
  pc.out(0x21, 0xBC);
  pc.wait(pc::kNsPerSecond);
  EXPECT_EQ(pc.biosTicks(), 18u);  // 18.2 per second
  pc.out(0x21, 0xBD);              // timer masked: time of day stands still
  pc.wait(pc::kNsPerSecond);
  EXPECT_EQ(pc.biosTicks(), 18u);
}

TEST(Pc, VirtualTimeLimitEndsTheRunWith124) {
  pc::PcConfig cfg;
  cfg.maxVirtualTime = 50 * pc::kNsPerMs;
  pc::Pc pc(cfg);
  try {
    for (;;) pc.idle();
  } catch (const pc::RunEnded& e) {
    EXPECT_EQ(e.code, 124);
    EXPECT_TRUE(pc.ending());
    EXPECT_EQ(pc.now(), 50 * pc::kNsPerMs);
    return;
  }
}

}  // namespace
