// Explosion of explicit boundaries into model elements (expfrn): points or one-point FR0s
// of an FR0, composite curves or one-contour FR1s of an FR1, planes, skins or one-skin FR2s
// of an FR2; the bounded square face of a plane (plnfac).

#include <algorithm>
#include <cstring>
#include <vector>

#include "boundaries/boundaries.h"
#include "construct/construct.h"
#include "elements/faces.h"
#include "elements/growlist.h"
#include "elements/skins.h"
#include "elements/switches.h"
#include "elements/boxes.h"
#include "elements/volumes.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/gutil.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/rt.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/elemtypes.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"

namespace {

constexpr I4 kOut = 6;
constexpr I4 kTextZone = 4, kMostTextWords = 10;
constexpr I4 kSkinContext = 6;
constexpr I4 kRefusedCheck = 100;
constexpr I4 kGhostOff = 3;

// The identity TransformMatrix.
constexpr R8 kIdentity[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};

// Refused storage is passed on as such; any other failure answers the stage's own code.
I4 passOn(I4 e, I4 code) { return e == ier::kAllocationRefused ? e : code; }

// For an indirection the returned type and the subtype left in the argument are the same value,
// since the subtype is where the real type is held.
I4 resolvedType(I4 pointer, I4& subtype) {
  I4 type = 0;
  lectyp(pointer, type, subtype);
  return type == elemtype::kIndirection ? subtype : type;
}

// The elements a call made, erased again when it fails (the newest first): a copied skin
// or a made face with what it stands on, anything else alone.
struct Made {
  // The flag beside each element tells eraseAll to take it apart with eraseWhole before erasing
  // the element itself.
  std::vector<std::pair<I4, bool>> elements;
  std::vector<I4> last;  // geometry under made edges, erased after them
  void add(I4 e, bool whole = false) {
    if (e != 0) elements.emplace_back(e, whole);
  }
  // A curve element and the geometry it stands for.
  void addCurve(I4 curve) {
    add(curve);
    I4 g = 0;
    if (lecchn(elemtype::kLinkComponents, curve, 0, g) == 0 && g != 0) last.push_back(g);
  }
  // Needed when an element is erased or handed over by other means, so that a later failure does
  // not erase it again.
  void drop(I4 e) {
    std::erase_if(elements, [e](const auto& m) { return m.first == e; });
  }
  // Newest first, because a later element may stand on an earlier one. eraseWhole may already have
  // erased the element itself, hence the lecefa test before mbueff. Both lists end empty, so a
  // second call does nothing.
  void eraseAll() {
    for (auto it = elements.rbegin(); it != elements.rend(); ++it) {
      if (it->second) eraseWhole(it->first);
      I4 e = 0;
      if (lecefa(it->first) == 0) mbueff(it->first, e);
    }
    for (I4 g : last) {
      I4 e = 0;
      if (lecefa(g) == 0) mbueff(g, e);
    }
    elements.clear();
    last.clear();
  }
  // A skin or face with its faces, their edges (and the curves nothing else uses) and
  // supports; what another element still uses is refused by the erasure and stays.
  static void eraseWhole(I4 element) {
    // Collects before it erases: faces, supports and edges are read while the element still
    // exists, since the links that lead to them go with it. The erasure then runs from user to
    // used: skin, faces, edges, curves, supports. Another order would meet parts that are still in
    // use, and those would stay behind.
    I4 type = 0, subtype = 0, e = 0;
    lectyp(element, type, subtype);
    std::vector<I4> faces;
    if (type == elemtype::kFace) {
      faces.push_back(element);
    } else {
      I4 n = 0;
      lectp0(element, n);
      faces.assign(std::size_t(std::max(n, 0)), 0);
      if (n > 0) lectp1(element, n, faces.data());
    }
    std::vector<I4> edges, supports;
    for (I4 f : faces) {
      I4 support = 0, supportType = 0;
      if (recfon(f, support, supportType) == 0 && support != 0) supports.push_back(support);
      I4 cursor = 0, next = 0, flag = 0, part = 0;
      while (lecpas(f, cursor, next, flag, part) == 0) {
        cursor = next;
        if (flag == 0) edges.push_back(part);
      }
    }
    if (type != elemtype::kFace) mbueff(element, e);
    for (I4 f : faces)
      if (lecefa(f) == 0) mbueff(f, e);
    // the curves on the edges' rings, owners first
    std::vector<I4> owners, geometry;
    for (I4 edge : edges) {
      I4 cursor = 0, next = 0;
      // The walk ends on a failed read, a zero link or the return to the starting edge. The guard
      // of 64 steps stops it on a ring that never comes back to that edge.
      for (int guard = 0; guard < 64 && lecchn(elemtype::kLinkEdges, edge, cursor, next) == 0 && next != 0 &&
                          next != edge;
           ++guard) {
        I4 t = 0, st = 0;
        lectyp(next, t, st);
        if (t == 2 || t == 3) {
          owners.push_back(next);
        } else if (t == 246 || t == 247 || t == 248) {
          geometry.push_back(next);
          // Geometry met on the ring may have an owner that is not on it. That owner is fetched
          // here, so that it is erased before the geometry.
          I4 owner = 0, ot = 0, os = 0;
          if (lecchn(elemtype::kLinkComponents, next, 0, owner) == 0 && owner != 0) {
            lectyp(owner, ot, os);
            if (ot == 2 || ot == 3) owners.push_back(owner);
          }
        }
        cursor = next;
      }
    }
    for (I4 edge : edges)
      if (lecefa(edge) == 0) mbueff(edge, e);
    // An element may have been collected through more than one edge; the lecefa test lets the
    // later occurrences pass.
    for (const auto* group : {&owners, &geometry})
      for (I4 g : *group)
        if (lecefa(g) == 0) mbueff(g, e);
    for (I4 support : supports)
      if (lecefa(support) == 0) mbueff(support, e);
  }
};

}  // namespace

extern "C" {

// Builds a square face on the plane in steps: a shared plane, four edges, the face, then a
// straight curve for each edge. The plane comes in and the face goes out as numbers, while the
// work between uses pointers. An element that is not a plane answers face 0 with ier 0, so callers
// have to test both. A failure erases what the call has made so far.
void plnfac(cI plane, I face, I ier) {
  static I4 stage;
  stage = 0;
  ier = 0;
  face = 0;
  Made made;
  const trace::Exit exit{stage, ier, trace::stageThousand, "PLNFAC  "};
  auto fail = [&](I4 s, I4 code) {
    made.eraseAll();
    face = 0;
    exit(s, code);
  };
  I4 pointer = 0, e = 0;
  if (giucnz(plane, pointer, e) != 0) return fail(1, ier::kReadFailed);
  I4 type = 0, subtype = 0;
  lectyp(pointer, type, subtype);
  if (type != elemtype::kPlane) return;
  const std::int8_t no = 0;
  I4 shared = pointer;
  // The edges and the face are defined on a shared plane. A plane that already is one serves
  // directly; for another, a shared plane is looked up from its record and defined if none is
  // found.
  if (subtype != elemtype::kSharedPlane) {
    I4 address = 0, length = 0;
    if (adres1(pointer, 2, address, length) != 0 || length < 9) return fail(2, ier::kAddressNotFound);
    R8 record[9];
    std::memcpy(record, blk::zoneStart(address), sizeof record);
    shared = iadp24(record);
    if (shared == 0) {
      if (defpl(no, elemtype::kSharedPlane, record, shared, e) != 0 || e != 0 || shared == 0)
        return fail(3, e != 0 ? e : ier::kMissingOrWrongType);
      // A shared plane that was found and not made here stays out of the list, so a failure does
      // not erase an element that existed before.
      made.add(shared);
    }
  }
  I4 address = 0, length = 0;
  if (adres1(shared, 2, address, length) != 0 || length < 9) return fail(2, ier::kAddressNotFound);
  R8 record[9];
  std::memcpy(record, blk::zoneStart(address), sizeof record);
  const R8 origin[3] = {0, 0, 0};
  R8 u0 = 0, v0 = 0;
  // The origin's parameters in the plane become the centre of the square. With u0 = 2, v0 = 5 and
  // h = 10 the sides lie at u = -8, v = -5, u = 12 and v = 15, in the order in which the edges are
  // chained into the loop.
  xptpl1(origin, record, u0, v0);
  const rec::EdgeLimits block{1, 1, 0, 0.0, 1.0};
  const R8 h = blk::TOL(3);
  I4 edges[4] = {};
  const struct {
    I4 direction;
    R8 value;
  } sides[4] = {{0, u0 - h}, {1, v0 - h}, {0, u0 + h}, {1, v0 + h}};
  for (int k = 0; k < 4; ++k) {
    std::uint64_t curve[7] = {};
    areisp(sides[k].direction, sides[k].value, curve);
    // areisp is given the fixed parameter alone. The running one is moved by the other centre
    // coordinate, so that the side lies around (u0, v0): v0 for a side of constant u, u0 for a
    // side of constant v.
    const I4 shifted = sides[k].direction == 0 ? 6 : 4;
    rec::setF64w(curve, shifted, rec::f64w(curve, shifted) + (sides[k].direction == 0 ? v0 : u0));
    if (defare(7, curve, &block, shared, 0, edges[k], e) != 0 || e != 0 || edges[k] == 0)
      return fail(4, e != 0 ? e : ier::kMissingOrWrongType);
    made.add(edges[k]);
  }
  const I4 zeros[4] = {0, 0, 0, 0};
  const I2 loops[4] = {1, 4, 0, 0};
  const R8 text = 0.0;
  I4 made_face = 0;
  if (deffac(no, 0, 4, zeros, edges, 1, loops, 0, no, &text, made_face, e) != 0 || made_face == 0)
    return fail(5, e != 0 ? e : ier::kMissingOrWrongType);
  made.add(made_face);
  // This comes after the face, from the edges as they now stand: the ends of each are read back, a
  // line is laid through them and a curve is made on the edge with the line's limits.
  for (int k = 0; k < 4; ++k) {
    R8 ends[6];
    if (tmnext(edges[k], ends, e) != 0) return fail(6, e != 0 ? e : ier::kMissingOrWrongType);
    R8 limits[3], line[6];
    I4 e2 = 0;
    if (ptptln(ends, ends + 3, limits, line, e2) != 0 || e2 != 0)
      return fail(7, e2 != 0 ? e2 : ier::kMissingOrWrongType);  // the square's sides are straight
    I4 curve = 0;
    if (defln(0, line, limits, edges[k], curve, e) != 0 || e != 0) return fail(8, e != 0 ? e : 27);
    // addCurve also records the geometry behind the curve, which is erased last because the curve
    // stands on it.
    made.addCurve(curve);
  }
  if (giurec(made_face, face, e) != 0) return fail(6, ier::kReadFailed);
  rt::writeFree(kOut, {"---- ON BOUCHONNE SOFOTO DANS PLNFAC ---"});
}

// Lists in area the elements made from one explicit boundary. Numbering 0 means pointers and 1
// means numbers, for the element given as well as for the entries returned. After the common
// checks each subtype has its own branch, and those that fill the list through entry close with
// finish, apart from the FR0 case that lists existing points. On failure ier holds the code, count
// is 0 and the list is empty.
void expfrn(cI numbering, cI mode, cI element, I count, V area, GrowList& list, I ier) {
  static I4 stage;
  // Static storage outlives the call, so the lists are reset on entry and released on the way out.
  // A nested or concurrent call would share them.
  static I4 sizeArea[1], faceArea[1], senseArea[1];
  static GrowList sizes, faces, senses;
  static work::Words offsets;
  stage = 0;
  ier = 0;
  count = 0;
  list = GrowList{0, 0, 0, 0, 2};
  sizes = faces = senses = GrowList{0, 0, 0, 0, 2};
  const bool ghost = (tstfan() & 1) != 0;
  const R8 t1 = blk::TOL(1), t3 = blk::TOL(3);
  // The mode is read by decimal digits: 101 gives u = 1, t = 0, h = 1, and 10 gives u = 0, t = 1,
  // h = 0. Here u selects explicit boundaries as the result, t = 1 is accepted for an FR1 with u =
  // 0, and h is used for a planar FR2.
  const I4 u = mode % 10, t = (mode % 100) / 10, h = (mode / 100) % 1000;
  Made made;
  I4 expansion = 0;
  auto release = [&]() {
    // Clearing each handle after it is freed makes a second release harmless, which matters
    // because the lists are static.
    for (GrowList* l : {&sizes, &faces, &senses}) {
      if (l->handle != 0) detes(l->handle);
      *l = GrowList{0, 0, 0, 0, 2};
    }
    offsets.release();
    if (expansion != 0) detes(expansion);
    expansion = 0;
  };
  // A failure erases every element this call made (the skin under construction, the
  // elements already listed and what the platform defined) and leaves the list empty.
  auto fail = [&](I4 s, I4 code) {
    stage = s;
    ier = code;
    // The elements go first, then the work tables and the caller's list. A list without a handle,
    // such as the one-entry list of a plane, has nothing to free.
    made.eraseAll();
    release();
    if (list.handle != 0) detes(list.handle);
    list = GrowList{0, 0, 0, 0, 2};
    count = 0;
    trace::failure(trace::stageThousand(stage, ier), "EXPFRN  ");
  };
  // The address is worked out from area and list at each use, so it stays right after sorall has
  // set the list up.
  auto entry = [&](I4 k) -> I4& { return growlist::entry<I4>(area, list, k); };
  if (numbering != 0 && numbering != 1) return fail(19, ier::kMissingOrWrongType);
  I4 pointer = 0, number = 0, e = 0;
  if (numbering == 1) {
    number = element;
    if (giucnz(element, pointer, e) != 0) return fail(1, ier::kReadFailed);
  } else {
    pointer = element;
    if (giurec(element, number, e) != 0) return fail(2, ier::kReadFailed);
  }
  I4 subtype = 0;
  const I4 type = resolvedType(pointer, subtype);
  // With u = 1 refused here when ghost is off, the u = 1 branches below can count on ghost being
  // on.
  if (u == 1 && !ghost) return fail(25, kGhostOff);
  if (type != elemtype::kBoundary) return fail(3, ier::kMissingOrWrongType);
  if (t == 1) {
    if (subtype != elemtype::kFr1) return fail(4, ier::kMissingOrWrongType);
    if (u != 0) return fail(5, ier::kMissingOrWrongType);
  } else if (subtype != elemtype::kFr0 && subtype != elemtype::kFr1 && subtype != elemtype::kFr2) {
    return fail(20, ier::kMissingOrWrongType);
  }
  I4 n = 0;
  // The common end: the entries in the numbering asked for, the count set.
  auto finish = [&]() {
    // The entries do not all start in the same form: crefr1 answers numbers, while the other
    // makers used here answer pointers. An entry is converted when its form differs from the one
    // asked for, so FR1s are converted for numbering 0 and the rest for numbering 1.
    const bool numbersListed = u == 1 && subtype == elemtype::kFr1;
    for (I4 k = 1; k <= n; ++k) {
      if (numbering == 0 && numbersListed) {
        I4 p = 0;
        if (giucnz(entry(k), p, e) != 0) return fail(21, ier::kReadFailed);
        entry(k) = p;
      } else if (numbering == 1 && !numbersListed) {
        I4 m = 0;
        if (giurec(entry(k), m, e) != 0) return fail(22, ier::kReadFailed);
        entry(k) = m;
      }
    }
    count = n;
    list.count = n;
    release();
  };

  if (subtype == elemtype::kFr0) {
    fr0cpt(number, n, e);
    if (e != 0) return fail(101, e);
    // At least one entry is asked for, so that entry(1) exists for the call below even when the
    // boundary has no points.
    if (sorall(area, list, std::max(n, 1), 0, e) != 0) return fail(7, e);
    I4 listed = 0;
    fr0gpt(number, listed, &entry(1), e);
    // A count that differs from the first one is a failure even without an error code, since the
    // list was sized from the first.
    if (e != 0 || listed != n) return fail(102, e != 0 ? e : ier::kReadFailed);
    if (u == 1) {
      for (I4 k = 1; k <= n; ++k) {
        I4 p = 0;
        if (giucnz(entry(k), p, e) != 0) return fail(9, ier::kReadFailed);
        I4 one = 0;
        crefr0(1, &p, one, e);
        if (e != 0) return fail(8, e);
        made.add(one);
        entry(k) = one;
      }
    } else if (ghost) {
      // With ghost on and u = 0 the existing points are listed themselves and nothing is made.
      // fr0gpt gives numbers, so the conversion is needed for numbering 0, the reverse of what
      // finish would do; hence the separate ending.
      if (numbering == 0)
        for (I4 k = 1; k <= n; ++k) {
          I4 p = 0;
          if (giucnz(entry(k), p, e) != 0) return fail(9, ier::kReadFailed);
          entry(k) = p;
        }
      count = n;
      list.count = n;
      release();
      return;
    } else {
      // With ghost off each point is made anew from the coordinates of the old one. The entry
      // passes from the old number to the new pointer, which finish then converts if numbers are
      // wanted.
      for (I4 k = 1; k <= n; ++k) {
        I4 p = 0, address = 0, length = 0;
        if (giucnz(entry(k), p, e) != 0 || adres1(p, 2, address, length) != 0 || length < 3)
          return fail(9, ier::kReadFailed);
        R8 xyz[3];
        std::memcpy(xyz, blk::zoneStart(address), sizeof xyz);
        I4 point = 0;
        if (defpt(0, xyz, point, e) != 0 || e != 0 || point == 0) return fail(47, passOn(e, ier::kMissingOrWrongType));
        made.add(point);
        entry(k) = point;
      }
    }
    return finish();
  }

  if (subtype == elemtype::kFr1) {
    std::byte* base = blk::data().base;
    R8 box[6];
    I4 n1 = 0, idx = 0, n2 = 0, idxc = 0, idxs = 0;
    if (expfr1(number, box, base, n1, idx, n2, idxc, idxs, expansion, e) != 0) return fail(6, e);
    n = n1;
    if (sorall(area, list, n, 0, e) != 0) return fail(7, e);
    // Tables are addressed by 4-byte entries counted from 1: tab(1) lies at base itself, tab(3) 8
    // bytes further.
    auto tab = [&](I4 k) -> I4& { return *reinterpret_cast<I4*>(base + (I8(k) - 1) * 4); };
    if (u == 1) {
      // All contours lie one after the other in the same tables. With sizes 3 and 2 the second
      // contour starts at first = 4 and takes entries idxc + 4 and idxc + 5, with its senses at
      // the same places after idxs.
      I4 first = 1;
      for (I4 c = 1; c <= n1; ++c) {
        const I4 size = tab(idx + c);
        // the contour's curves and senses, copied: crefr1 takes tables of its own
        const std::size_t many = std::size_t(std::max(size, 0));
        std::vector<I4> curves(many, 0), senseCopy(many, 0);
        for (I4 k = 0; k < size; ++k) {
          curves[std::size_t(k)] = tab(idxc + first + k);
          senseCopy[std::size_t(k)] = tab(idxs + first + k);
        }
        I4 fr1 = 0;
        const std::int8_t given = -1;
        crefr1(1, &size, size, curves.data(), given, senseCopy.data(), fr1, e);
        if (e != 0) return fail(8, e);
        I4 p = 0;
        giucnz(fr1, p, e);
        // The list of made elements works with pointers, the result list here with numbers, so
        // both forms of the new FR1 are kept.
        made.add(p);
        entry(c) = fr1;
        first += size;
      }
      return finish();
    }
    // The curves joined into one composite curve per contour.
    return fail(11, ier::kNotBuilt);
  }

  // FR2
  I4 isPlane = 0, side = 0;
  R8 record[9] = {};
  if (!ghost) {
    if (fr2bpl(number, isPlane, record, side, e) != 0) return fail(48, e);
  } else {
    I4 plane = 0;
    if (fr2gpl(number, plane, side, e) != 0) return fail(56, e);
    isPlane = plane != 0 ? 1 : 0;
    // With ghost on the record holds no geometry: its first word carries the plane's number, which
    // is turned back into an integer below. A double holds a 32-bit integer exactly.
    if (isPlane != 0) record[0] = plane;
  }
  if (isPlane != 0) {
    // Only a plane (0) or a skin of its bounded face (1) can be made of it.
    if (h != 0 && h != 1) return fail(19, ier::kMissingOrWrongType);
    I4 out = 0;
    const std::int8_t yes = -1;
    if (!ghost) {
      // For a plane as result, side -1 is expressed by reversing three words of the record. For a
      // skin the record stays as it is and the side goes to creski, so the turn is not applied
      // twice.
      if (h == 0 && side == -1)
        for (int k : {1, 4, 7}) record[k] = -record[k];
      I4 plane = 0;
      if (defpl(yes, 0, record, plane, e) != 0 || e != 0 || plane == 0) return fail(49, e != 0 ? e : 27);
      made.add(plane);
      if (h == 0) {
        out = plane;
        if (numbering != 0 && giurec(plane, out, e) != 0) return fail(50, ier::kReadFailed);
      } else {
        I4 planeNumber = 0, faceNumber = 0, facePointer = 0, skin = 0;
        if (giurec(plane, planeNumber, e) != 0) return fail(51, ier::kReadFailed);
        plnfac(planeNumber, faceNumber, e);
        if (e != 0 || faceNumber == 0) return fail(52, e != 0 ? e : 27);
        if (giucnz(faceNumber, facePointer, e) != 0) return fail(53, ier::kReadFailed);
        // Added after the plane and before the skin, so that an erasure, which goes backwards,
        // takes the skin, then the face with its parts, then the plane.
        made.add(facePointer, true);
        const R4 offset = 0.0F;
        creski(1, &facePointer, &offset, side, skin, e);
        if (e != 0) return fail(54, e);
        made.add(skin);
        out = skin;
        if (numbering != 0 && giurec(skin, out, e) != 0) return fail(55, ier::kReadFailed);
      }
    } else {
      const I4 planeNumber = I4(record[0]);
      if (h == 0) {
        I4 p = 0, address = 0, length = 0;
        if (giucnz(planeNumber, p, e) != 0) return fail(71, ier::kReadFailed);
        if (adres1(p, 2, address, length) != 0) return fail(72, ier::kAddressNotFound);
        // The length must be exactly 9, as the copy below is of fixed size and defines the new
        // plane. The existing plane is left untouched; a side of -1 changes the copy.
        if (length != 9) return fail(73, ier::kMissingOrWrongType);
        R8 copy[9];
        std::memcpy(copy, blk::zoneStart(address), sizeof copy);
        if (side == -1)
          for (int k : {1, 4, 7}) copy[k] = -copy[k];
        I4 plane = 0;
        if (defpl(yes, 0, copy, plane, e) != 0 || e != 0 || plane == 0) return fail(74, passOn(e, ier::kMissingOrWrongType));
        made.add(plane);
        out = plane;
        if (numbering != 0 && giurec(plane, out, e) != 0) return fail(57, ier::kReadFailed);
      } else {
        I4 faceNumber = 0, facePointer = 0, skin = 0;
        plnfac(planeNumber, faceNumber, e);
        if (e != 0 || faceNumber == 0) return fail(58, passOn(e, ier::kReadFailed));
        if (giucnz(faceNumber, facePointer, e) != 0) return fail(59, ier::kReadFailed);
        made.add(facePointer, true);
        const R4 offset = 0.0F;
        creski(1, &facePointer, &offset, side, skin, e);
        if (e != 0) return fail(60, e);
        made.add(skin);
        out = skin;
        if (numbering != 0 && giurec(skin, out, e) != 0) return fail(61, ier::kReadFailed);
      }
    }
    // A single entry needs no allocation: the list has no handle and its entry is written straight
    // into area. The value already has the numbering asked for, so finish is not needed.
    list = GrowList{0, 0, 1, 1, 2};
    growlist::entry<I4>(area, list, 1) = out;
    count = 1;
    release();
    return;
  }
  I4 skins = 0;
  expfr2(pointer, skins, sizeArea, sizes, faceArea, faces, senseArea, senses, e);
  if (e != 0) return fail(15, e);
  n = skins;
  if (sorall(area, list, std::max(n, 1), 0, e) != 0) return fail(16, e);
  // The limits are symmetric and lie t1 inside t3. With t1 = 0.1 and t3 = 1000 they are -999.9 and
  // 999.9.
  const R8 lo = t1 - t3, hi = t3 - t1;
  I4 at = 1;  // the first face of the skin in hand
  // The faces and senses of all skins lie in two flat lists, cut up by the sizes. With sizes 2 and
  // 3 the first skin takes entries 1 and 2, the second entries 3 to 5.
  for (I4 s = 1; s <= skins; ++s) {
    const I4 k = growlist::entry<I4>(sizeArea, sizes, s);
    I4* skinFaces = &growlist::entry<I4>(faceArea, faces, at);
    I4* skinSenses = &growlist::entry<I4>(senseArea, senses, at);
    I4 out = 0;
    if (u == 1) {
      I4 old = 0;
      fr2cxt(kSkinContext, old);
      I4 fr2 = 0;
      crefr2(0, 1, &k, skinFaces, skinSenses, fr2, e);
      I4 ignored = 0;
      // The former context is put back before the error is looked at, so it is restored after a
      // failure too.
      fr2cxt(old, ignored);
      if (e != 0) return fail(17, e);
      made.add(fr2);
      out = fr2;
    } else {
      if (!offsets.reserve(std::max(k, 1))) return fail(18, ier::kAllocationRefused);
      // The table holds integers but is passed as floats. This works because an integer zero and
      // 0.0f have the same bits; another value could not be stored this way.
      for (I4 i = 1; i <= k; ++i) offsets(i) = 0;
      I4 skin = 0;
      // the same pointers again: nothing above moves the lists
      skinFaces = &growlist::entry<I4>(faceArea, faces, at);
      creski(k, skinFaces, reinterpret_cast<const R4*>(offsets.data()), skinSenses[0], skin, e);
      if (e != 0) return fail(17, e);
      made.add(skin);  // the skin under construction
      out = skin;
      // With ghost on the new skin is the result. Otherwise it serves as a model: a copy is made,
      // checked and given its text position, then the model is erased.
      if (!ghost) {
        bool special = false;
        I4 support = 0, supportType = 0;
        // A skin with a single planar face is measured. If its box passes a limit on one side at
        // least, the skin is not copied but built again on a copy of its plane, with the square
        // face of plnfac.
        if (k == 1 && recfon(skinFaces[0], support, supportType) == 0 && supportType == elemtype::kPlane) {
          I4 faceNumber = 0;
          if (giurec(skinFaces[0], faceNumber, e) != 0) return fail(41, ier::kMissingOrWrongType);
          R4 box[6];
          R8 uv[8];
          if (ytvifa(faceNumber, -11, box, uv, e) != 0) return fail(42, e);
          special = box[0] < lo || box[1] > hi || box[2] < lo || box[3] > hi || box[4] < lo || box[5] > hi;
        }
        I4 copy = 0;
        if (special) {
          const std::int8_t flag = -1;
          I4 planeCopy = 0, planeNumber = 0, faceNumber = 0, facePointer = 0;
          if (dupels(support, flag, planeCopy, e) != 0 || planeCopy == 0) return fail(43, e != 0 ? e : 27);
          made.add(planeCopy);
          if (giurec(planeCopy, planeNumber, e) != 0) return fail(47, ier::kMissingOrWrongType);
          plnfac(planeNumber, faceNumber, e);
          if (e != 0 || faceNumber == 0) return fail(44, e != 0 ? e : 27);
          if (giucnz(faceNumber, facePointer, e) != 0) return fail(45, ier::kMissingOrWrongType);
          made.add(facePointer, true);
          creski(1, &facePointer, reinterpret_cast<const R4*>(offsets.data()), skinSenses[0], copy, e);
          if (e != 0) return fail(46, e);
        } else {
          if (dpelfn(skin, kIdentity, copy, e) != 0 || copy == 0) return fail(26, passOn(e, ier::kMissingOrWrongType));
        }
        // The copy is erased as a whole on failure because it brought its own faces and edges,
        // unlike the skin above, which stands on faces it was given.
        made.add(copy, true);
        I4 word = 0;
        if (vi177c(copy, word) != 0 || vi173c(copy, word) != 0) return fail(27, kRefusedCheck);
        I4 address = 0, length = 0;
        if (adres1(copy, kTextZone, address, length) != 0) return fail(28, kRefusedCheck);
        // The length is compared with the size of the local array before the words are copied into
        // it.
        if (length > kMostTextWords) return fail(29, kRefusedCheck);
        std::uint64_t text[kMostTextWords] = {};
        std::memcpy(text, blk::zoneStart(address), std::size_t(length) * 8);
        I4 nf = 0;
        lectp0(copy, nf);
        std::vector<I4> listed(std::size_t(std::max(nf, 1)), 0);
        lectp1(copy, nf, listed.data());
        R8 anchor[3];
        voltxt(nf, listed.data(), anchor, e);
        if (e != 0) return fail(30, e);
        // The anchor that voltxt works out from the copy's own faces replaces the three values at
        // indices 2 to 4; the other words go back as they were read.
        for (int c = 0; c < 3; ++c) rec::setF64w(text, 2 + c, anchor[c]);
        const std::int8_t any = -1;
        if (moddes(copy, kTextZone, length, text, any, address, e) != 0) return fail(31, e != 0 ? e : 27);
        // The skin leaves the list before it is erased, so that a later failure, perhaps on the
        // next skin, does not erase it a second time.
        made.drop(skin);
        if (mbueff(skin, e) != 0) return fail(26, ier::kMissingOrWrongType);
        out = copy;
      }
    }
    entry(s) = out;
    at += k;
  }
  finish();
}

}  // extern "C"
