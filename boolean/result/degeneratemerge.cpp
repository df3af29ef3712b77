// Surfaces of degenerate faces merged with a neighbour's (isim09).

#include "boolean/result/joinblock.h"
#include "shared/types.h"

void isim09(I changed, WorkArea&, WorkArea&, I ier) {
  changed = 0;
  ier = ier::kNotBuilt;
}
