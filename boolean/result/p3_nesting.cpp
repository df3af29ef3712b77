// Nesting of the super skins: the closed skins that no seam touched but that belong to the
// result become super skins of their own (iss338); a test point of each super skin is placed
// against every other one by rays (iss33a, iss33a1), which gives the containment counts and
// the levels of outer shells and cavities (iss337); and every outer shell is checked to carry
// the result's orientation and positions.
//
// Writes the SuperSkinTable kinds and the NestingTable (descriptor 8: the containment counts,
// then the position of super skin i's test point against super skin j at (j - 1) S + i).

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "boolean/driver/driver.h"
#include "boolean/result/p3_tables.h"
#include "boolean/result/result.h"
#include "booltools/booltools.h"
#include "booltools/rayfaces.h"
#include "platform/maths.h"
#include "platform/sysserv.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

using namespace p3;

// These are values of the result: 99 means no direction gave an answer, and plus or minus 88
// carries a valid sign although no crossing was farther than ten tolerances from the point. The
// callers here test the sign, 0 and 99, so 88 counts as outside and -88 as inside.
constexpr I4 kUndecided = 99, kNear = 88;
constexpr I4 kNoTestPoint = 266, kBadTestPoint = 23;
constexpr R4 kDirections[4][3] = {{0.9f, 0.1f, 0.1f}, {0.1f, 0.9f, 0.1f}, {0.1f, 0.1f, 0.9f}, {1.0f, 2.0f, 3.0f}};
constexpr I4 kCrossingKind = -40;

// k counts from 1 and so does the table's start, hence the 2 taken off: start 1 and k 1 give the
// record at the base itself. The base is read again on each call, so no address is kept between
// crossings.
RayCrossing& crossing(const WorkAreaDescriptor& table, I4 k) {
  return *reinterpret_cast<RayCrossing*>(blk::data().base + (I8(table.start) + k - 2) * I8(sizeof(RayCrossing)));
}

// The crossings table of one ray test, freed on exit.
struct Crossings {
  WorkAreaDescriptor d{};
  // A handle of 0 means that no crossing table was ever taken, so there is nothing to free.
  ~Crossings() {
    if (d.handle != 0) detes(d.handle);
  }
};

// The body of iss33a and iss33a1: 0, or the IER of a failing crossing.
I4 pointInSuperSkin(WorkAreaBlock& block, R8 tolerance, const R8* point, const R8* caller, I4 s, I4& result,
                    I4& face, I4* cells, R8* parameters) {
  // Set before any ray, so that running out of directions returns 99 with a return value of 0; an
  // undecided point is not a failure.
  result = kUndecided;
  Tables t(block);
  R8 directions[5][3];
  I4 rays = 0;
  // A caller's direction is tried before the four fixed ones, which is why there is room for five.
  if (caller != nullptr) std::memcpy(directions[rays++], caller, sizeof directions[0]);
  for (const auto& d : kDirections) {
    for (int c = 0; c < 3; ++c) directions[rays][c] = d[c];
    ++rays;
  }
  Crossings crossings;
  bt::FaceLines lines;
  for (I4 r = 0; r < rays; ++r) {
    R8* d = directions[r];
    if (devor(d) < 0.25) {
      d[0] = 3.0;
      d[1] = 2.0;
      d[2] = 1.0;
      devor(d);
    }
    // Crossings are counted along the whole line, on both sides of the point, and each one behind
    // it (t < 0) flips the sign. Crossings at t = -2 and 3 give one flip and -1, inside; crossings
    // at 1 and 4, or at -4 and -1, give +1, outside.
    I4 sign = 1, total = 0, ier = 0;
    bool far = false, abandoned = false, on = false;
    forEachSuperMember(t, s, [&](I4 k) {
      forEachSkinFace(t, k, [&](I4 f) {
        I4 degenerate = 0, boundary = 0;
        const I4 failed = withRayArea(block, [&](WorkAreaDescriptor* area) {
          return lines.cross(area, point, d, f, blk::data().base, crossings.d, degenerate, boundary, ier);
        });
        if (failed != 0 || ier != 0) return false;
        // A degenerate or boundary hit makes the count of crossings unreliable, so the whole
        // direction is dropped and the next one starts again from zero, not just this face.
        if (degenerate != 0 || boundary != 0) {
          abandoned = true;
          return false;
        }
        for (I4 c = 1; c <= crossings.d.count; ++c) {
          const RayCrossing& x = crossing(crossings.d, c);
          // A crossing this close means that the point lies on the face. The result becomes 0, and
          // this is the one case in which face, cells and parameters are filled.
          if (std::fabs(x.t) < tolerance) {
            result = 0;
            face = f;
            cells[0] = x.iu;
            cells[1] = x.iv;
            parameters[0] = x.u;
            parameters[1] = x.v;
            on = true;
            return false;
          }
          if (std::fabs(x.t) > 10 * tolerance) far = true;
          if (x.t < 0) sign = -sign;
          ++total;
        }
        return true;
      });
      // The face visitor's false ends the faces of one skin only, so the same stop conditions are
      // tested again here to leave the remaining skins of the super skin.
      return ier == 0 && !abandoned && !on;
    });
    if (ier != 0) {
      result = kUndecided;
      return ier;
    }
    if (on) return 0;
    // A line crosses a closed super skin an even number of times. An odd total means that a
    // crossing was lost or doubled, so the sign cannot be used and the next direction is tried.
    if (abandoned || total % 2 != 0) continue;
    // A line without any crossing leaves far false and sign 1, so it gives 88, which is read as
    // outside.
    result = far ? sign : kNear * sign;
    return 0;
  }
  return 0;
}

// The first point of a skin's test points in space; stage 0 when it has none.  0, or the
// step of a failure (1 vertex, 2 iterator, 3 surface) with its IER.
I4 pointOf(WorkAreaBlock& block, I4 skin, TestPoint& p, R8* point, I4& ier) {
  // p carries the iterator's state between calls: a caller that keeps it goes on to the next
  // point, while a fresh TestPoint starts the skin again.
  if (iss32c(block, skin, p.face, p.loop, p.edge, p.stage, p.fon, p.cells, p.parameters, ier) != 0) return 2;
  if (p.stage == 0) return 0;
  if (const I4 e = evaluate(p, point, nullptr, ier); e != 0) return e == 1 ? 1 : 3;
  return 0;
}

// The sides must be exact opposites, in size as well as in sign: for side 2 a member of side -2 is
// wanted.
bool holdsCavityOf(const Tables& t, I4 s, I4 side) {
  bool found = false;
  forEachSuperMember(t, s, [&](I4 k) {
    found = t.skin(k).side == -side;
    return !found;
  });
  return found;
}

void newSuperSkin(const Tables& t, I4& superCount, I4 k) {
  const I4 n = ++superCount;
  t.super(n) = SuperSkin{k, 0};
  t.skin(k).superSkin = n;
  t.skin(k).nextInSuper = 0;
}

// Test points of one super skin for the nesting: the first skin's, then the next skin's from
// a new start.
class NestingPoint {
 public:
  NestingPoint(WorkAreaBlock& block, const Tables& t, I4 s) : block_(block), t_(t), skin_(t.super(s).firstSkin) {}

  // The next point; 0, or the step of a failure with its IER.
  I4 next(R8* point, I4& ier) {
    // The points of the current skin are used up first, then the chain of the super skin is
    // followed. Moving to another skin resets the iterator. A skin just entered that gives no
    // usable point ends the search with step 8, and the end of the chain gives step 6.
    for (I4 rounds = 0; rounds <= t_.skinRoom(); ++rounds) {
      const I4 step = pointOf(block_, skin_, p_, point, ier);
      if (step != 0) return newStart_ && step == 2 ? 7 : step;
      // Stage -3 is refused as the first point after a new start, but accepted later on or in the
      // first skin.
      if (p_.stage != 0 && !(newStart_ && p_.stage == -3)) {
        newStart_ = false;
        fresh_ = false;
        return 0;
      }
      if (newStart_ && fresh_) {
        ier = kBadTestPoint;
        return 8;
      }
      skin_ = t_.skin(skin_).nextInSuper;
      if (skin_ == 0) {
        ier = kNoTestPoint;
        return 6;
      }
      p_ = TestPoint{};
      newStart_ = true;
      fresh_ = true;
    }
    ier = kNoTestPoint;
    return 6;
  }

 private:
  WorkAreaBlock& block_;
  const Tables& t_;
  I4 skin_;
  TestPoint p_;
  bool newStart_ = false, fresh_ = false;
};

// k counts 32-bit entries from 1: S containment counts, then the S by S positions. The area is
// looked up on each access, so no reference has to outlive a ray test.
NestingTable::Entry& nesting(WorkAreaBlock& block, I8 k) {
  return *reinterpret_cast<NestingTable::Entry*>(blk::dataWord(block(NestingTable::descriptor).start) +
                                                 I8(sizeof(NestingTable::Entry)) * (k - 1));
}

}  // namespace

extern "C" {

I4 iss33a(WorkAreaBlock& block, cR tolerance, const R8* point, cI superSkin, I result, I face, I4* cells,
          R8* parameters, I ier) {
  ier = pointInSuperSkin(block, tolerance, point, nullptr, superSkin, result, face, cells, parameters);
  if (ier == 0) return 0;
  trace::failure(trace::stepHundred(1, ier), "ISS33A;");
  return 1;
}

// The given direction comes first and the fixed ones still follow if it decides nothing. Failures
// are traced under the same name as those of iss33a.
I4 iss33a1(WorkAreaBlock& block, cR tolerance, const R8* point, const R8* direction, cI superSkin, I result, I face,
           I4* cells, R8* parameters, I ier) {
  ier = pointInSuperSkin(block, tolerance, point, direction, superSkin, result, face, cells, parameters);
  if (ier == 0) return 0;
  trace::failure(trace::stepHundred(1, ier), "ISS33A;");
  return 1;
}

// Positive sides are handled before negative ones because the second pass looks for super skins
// holding the opposite side, and those added by the first pass count among them.
I4 iss338(WorkAreaBlock& block, const I4* table, I superCount, cI skinCount, const I4*, cI, const I4*, cI, cV,
          I ier) {
  ier = 0;
  if (table[2] < 1) return 0;
  Tables t(block);
  I4 step = 0;
  for (I4 k = 1; k <= skinCount; ++k) {
    const Skin& s = t.skin(k);
    // Candidates are skins without a boundary edge that are not discarded and belong to no super
    // skin yet.
    if (s.firstEdge != 0 || s.keep < 0 || s.side <= 0 || s.superSkin != 0) continue;
    const I4 existing = superCount;
    for (I4 n = 1; n <= existing; ++n)
      if (t.super(n).firstSkin != 0 && holdsCavityOf(t, n, s.side)) {
        newSuperSkin(t, superCount, k);
        break;
      }
  }
  bool left = false;
  for (I4 k = 1; k <= skinCount; ++k) left = left || (t.skin(k).keep >= 0 && t.skin(k).superSkin == 0);
  for (I4 k = 1; left && k <= skinCount && step == 0; ++k) {
    const Skin& s = t.skin(k);
    if (s.firstEdge != 0 || s.keep < 0 || s.side >= 0 || s.superSkin != 0) continue;
    const I4 existing = superCount;
    for (I4 n = 1; n <= existing && step == 0; ++n) {
      if (t.super(n).firstSkin == 0 || !holdsCavityOf(t, n, s.side)) continue;
      TestPoint p;
      R8 point[3];
      // A new TestPoint is made for each super skin, so the skin's first point is used each time.
      // A skin without a test point is left out of the result's super skins without an error.
      if ((step = pointOf(block, k, p, point, ier)) != 0 || p.stage == 0) break;
      I4 result = 0, face = 0, cells[2] = {0, 0};
      R8 parameters[2] = {0.0, 0.0};
      if (iss33a(block, bd::booleanTolerance(), point, n, result, face, cells, parameters, ier) != 0) {
        step = 4;
        break;
      }
      // Both -1 and -88 mean inside. On the face (0), undecided (99) or outside, the next super
      // skin is tried.
      if (result < 0) {
        newSuperSkin(t, superCount, k);
        break;
      }
    }
  }
  if (step == 0) return 0;
  trace::failure(trace::stepHundred(step, ier), "ISS338;");
  return 1;
}

I4 iss337(WorkAreaBlock& block, const I4* table, cI superCount, cI skinCount, const I4*, cI, const I4*, cI, cV,
          I ier) {
  ier = 0;
  (void)skinCount;
  const KeepTable k{table[0], table[1], table[2], table[3]};
  Tables t(block);
  const I4 S = superCount;
  I4 step = 0;
  auto fail = [&](I4 s, I4 e) {
    step = s;
    ier = e;
    trace::failure(trace::stepHundred(step, ier), "ISS337;");
    return 1;
  };
  WorkArea& area = block(kNesting);
  // Two entries fit in a word: S = 3 needs 3 + 9 = 12 entries, or 6 words, and the formula gives 1
  // + 2 + 4 = 7. The extra 2 covers both halves being rounded down.
  const I4 words = S / 2 + 2 + I4((I8(S) * S) / 2);
  if (!sizeTable(area, words)) return fail(1, ier::kAllocationRefused);
  auto count = [&](I4 i) -> I4& { return nesting(block, i); };
  auto matrix = [&](I4 i, I4 j) -> I4& { return nesting(block, S + I8(j - 1) * S + i); };
  // Containment counts.
  for (I4 i = 1; i <= S; ++i) {
    t.super(i).kind = 0;
    if (t.super(i).firstSkin == 0) continue;
    NestingPoint points(block, t, i);
    R8 point[3];
    if (const I4 s = points.next(point, ier); s != 0) return fail(s, ier);
    for (I4 j = 1; j <= S; ++j) {
      if (j == i || t.super(j).firstSkin == 0) continue;
      // A point lying on super skin j, or undecided against it, is replaced by the next one, which
      // then also serves the remaining j. Running out of points fails the whole call.
      for (I4 tries = 0;; ++tries) {
        I4 result = 0, face = 0, cells[2] = {0, 0};
        R8 parameters[2] = {0.0, 0.0};
        if (iss33a(block, bd::booleanTolerance(), point, j, result, face, cells, parameters, ier) != 0)
          return fail(4, ier);
        if (result != kUndecided && result != 0) {
          if (result < 0) ++count(i);
          matrix(i, j) = result;
          break;
        }
        if (const I4 s = points.next(point, ier); s != 0) return fail(s, ier);
      }
    }
  }
  // Levels.
  I4 placedFixed[16];
  work::Words placedTable(placedFixed, 16);
  if (!placedTable.reserve(S + 1)) return fail(1, ier::kAllocationRefused);
  // 0 is still to be placed, 1 is finished or empty, and 2 + round marks an outer shell of that
  // round.
  for (I4 i = 1; i <= S; ++i) placedTable(i) = t.super(i).firstSkin == 0 ? 1 : 0;
  for (I4 round = 0; round <= S; ++round) {
    bool all = true;
    for (I4 i = 1; i <= S; ++i) all = all && placedTable(i) != 0;
    if (all) break;
    for (I4 i = 1; i <= S; ++i)
      if (placedTable(i) == 0 && count(i) == 0) {
        t.super(i).kind = kOuter;
        placedTable(i) = 2 + round;  // placed as an outer shell in this round
      }
    // A cavity needs a count of 1 and an outer shell of this same round around it; its kind is
    // minus that shell's number.
    for (I4 j = 1; j <= S; ++j) {
      if (placedTable(j) != 0 || count(j) != 1) continue;
      for (I4 i = 1; i <= S; ++i)
        if (placedTable(i) == 2 + round && matrix(j, i) < 0) {
          t.super(j).kind = -i;
          placedTable(j) = 1;
          break;
        }
    }
    // Lowering all counts peels off one level. For four shells nested in each other the counts are
    // 0, 1, 2, 3: round 0 makes the first outer and the second its cavity, round 1 places none,
    // and round 2 makes the third outer and the fourth its cavity.
    for (I4 i = 1; i <= S; ++i) --count(i);
  }
  // Outer shells of a tool without boundary.
  if (k.w1 != 0 && k.w2 == 0)
    for (I4 i = 1; i <= S; ++i) {
      const Skin& first = t.skin(t.super(i).firstSkin);
      // Kind 0 also takes these shells out of the orientation check below.
      if (t.super(i).kind > 0 && first.firstEdge == 0 && first.side < 0) t.super(i).kind = 0;
    }
  // Orientation and positions of the outer shells.
  for (I4 i = 1; i <= S; ++i) {
    if (t.super(i).kind <= 0) continue;
    bool oriented = false, anyPosition = false, kept = false, freeFactor = false;
    forEachSuperMember(t, i, [&](I4 m) {
      const Skin& s = t.skin(m);
      // The side of an operand 2 skin is reversed when the two factors have opposite signs. One
      // member with a positive value, or with a zero factor, is enough for the shell.
      const I4 value = operandOf(s) == 1 || k.w1 * k.w2 >= 0 ? s.side : -s.side;
      if (value >= 1 || k.factor(s.side) == 0) oriented = true;
      if (s.position != 0) anyPosition = true;
      if (s.position * k.factor(s.side) >= 1) kept = true;
      if (k.factor(s.side) == 0) freeFactor = true;
      return true;
    });
    // Positions matter only if some member has one; then one must agree in sign with its factor,
    // as -1 with a factor of -1 does, unless a factor is zero.
    if (!oriented || (anyPosition && !kept && !freeFactor)) return fail(9, kBadTestPoint);
  }
  return 0;
}

}  // extern "C"
