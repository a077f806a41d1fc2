// The yield points as the BIOS and DOS see the machine: where virtual time passes and
// interrupts are delivered. The Pc is the one implementation; a service that waits takes this
// instead of the whole machine.
#pragma once

#include "pc/types.h"

namespace pc {

class YieldPoints {
 public:
  // Delivers due interrupts, then advances to the next event and delivers what it raised.
  virtual void idle() = 0;
  // As idle(), but time advances by at most `maxNs`.
  virtual void idleFor(Nanos maxNs) = 0;
  // Passes `ns` of virtual time (a busy wait, interrupts served meanwhile).
  virtual void wait(Nanos ns) = 0;
  // Delivers every interrupt the controller and the interrupt flag allow now.
  virtual void deliverInterrupts() = 0;
  // The program looks at the keyboard, and found nothing to read: the front end is told.
  virtual void keyboardPolled() = 0;
  virtual void keyboardEmpty() = 0;
  // Set once the run is being ended from outside: closing files then abandons new contents.
  virtual bool ending() const = 0;

 protected:
  ~YieldPoints() = default;
};

}  // namespace pc
