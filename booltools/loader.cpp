// Loading a solid into the work data base (istcha, istchx, istchv, istchw: one body): one
// VOL record, its DOM records, and a FAC, FON, LOO, ARE and two PNT records per face,
// support, loop, edge and edge end.  Each edge is paired with its twin through the work-zone
// words of the model edges, the loops are laid in the face's sense (reversed where the loop
// orientation disagrees), edges may be recorded as intersection pieces, open boundaries get
// virtual twins linked into loops, and the angle between the faces at each edge is classed.
//
// A failed load takes its VOL record's IVJEL back to 0, so that a later load of the same
// element does not take the partial solid as loaded.
//
// A face of a solid whose loops use one model edge twice on a closed support (a lateral
// face running along both sides of its seam) is refused: this system cuts such a surface
// into faces along an iso line, and the later phases take no face that is its own
// neighbour across its seam.  IER 27 at stage 12, traced -IFJEL with
// "ISTCHA_COUTURE_DANS_LA_FACE;".

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "booltools/booltools.h"
#include "booltools/state.h"
#include "classify/classify.h"
#include "classify/senses.h"
#include "elements/sharpness.h"
#include "intersect/intersect.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "shared/worktable.h"
#include "workbase/heldtable.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kPlane = 4, kFace = 6, kVolume = 7, kSkin = 13, kIndirection = 232, kBoundary = 253, kVel = 254;
constexpr I4 kEdgeChain = 124;
constexpr I4 kTangentCode = 127;        // colour code: faces tangent or on one support
constexpr R8 kDefaultTolerance = -12345.0;  // istchv / istchw: TOL(1)
constexpr I4 kRingBound = 1 << 20;      // members of a model edge's 124 ring walked at most
constexpr I4 kStageSeamInFace = 12;     // a model edge used twice by one face on a closed support

enum class Kind { Whole = 0, Filtered = 1, Tolerant = 2, TolerantOpen = 3 };

struct Options {
  bool angles = false;      // bit 0
  bool pieces = false;      // bit 1
  bool keepZones = false;   // bit 2
  bool tangentToo = false;  // bit 3
};

struct Failure {
  I4 ier = 0, stage = 0;
};

bool isVirtual(I4 e) { return wb::are(e).I4AZM == -1; }

// A support closed in some direction by the definition word of its surface record: 13, 23,
// 30, or a sphere of full azimuth (130 to 133).  Planes, and records that do not read, are
// open.
bool closedSupport(I4 support, I4 supportType) {
  if (supportType == kPlane) return false;
  I4 address = 0, length = 0, word = 0;
  if (adres1(support, 2, address, length) != 0 || asurde(address, word) != 0) return false;
  return word == 13 || word == 23 || word == 30 || (word >= 130 && word <= 133);
}

// closedSupport of a face's support, read when first asked: only a model edge used twice by
// the face asks it.
class ClosedSupport {
 public:
  ClosedSupport(I4 support, I4 supportType) : support_(support), type_(supportType) {}
  bool operator()() {
    if (known_ < 0) known_ = closedSupport(support_, type_) ? 1 : 0;
    return known_ == 1;
  }

 private:
  I4 support_, type_;
  I4 known_ = -1;
};

// Room for one more record of table e, grown as the loader grows it.
bool roomForOne(Entity e) {
  const TableDescriptor& d = wb::table(e);
  if (d.NBX < d.ILM && (d.IRX != 0 || wb::inlineTable(e))) return true;
  I8 capacity = 0;
  switch (e) {
    case Entity::VOL:
    case Entity::DOM: capacity = d.IRX == 0 ? 2 * I8(kInlineRecords) : I8(d.ILM) + 10; break;
    case Entity::ARE:
    case Entity::PNT: capacity = std::max(3 * I8(d.NBX), I8(d.NBX) + 500); break;
    default: capacity = std::max(3 * I8(d.NBX), I8(d.NBX) + 100); break;
  }
  return bt::growTable(e, bt::grownCapacity(I8(d.NBX) + 1, capacity));
}

// Appends a record of table e, cleared; 0 when the table cannot grow.
template <class Record>
I4 append(Entity e, Record& (*record)(I4)) {
  if (!roomForOne(e)) return 0;
  const I4 r = ++wb::table(e).NBX;
  record(r) = Record{};
  return r;
}

class Loader {
 public:
  Loader(Kind kind, I4 element, I4 nf, const I4* filter, Options options, R8 tolerance)
      : kind_(kind), element_(element), nf_(nf), filter_(filter), options_(options), tolerance_(tolerance) {}

  I4 created() const { return vol_; }

  Failure run(I4& vol) {
    for (I4 v = 1; v <= wb::volTable().NBX; ++v)
      if (wb::vol(v).IVJEL == element_ && wb::vol(v).IVJELO == element_) {
        vol = v;
        return {};
      }
    vol_ = append(Entity::VOL, wb::vol);
    if (vol_ == 0) return {ier::kAllocationRefused, 2};
    vol = vol_;
    wb::vol(vol_).IVJEL = wb::vol(vol_).IVJELO = element_;
    if (Failure f = readElement(); f.ier) return f;
    if (Failure f = reserve(); f.ier) return f;
    if (Failure f = faces(); f.ier) return f;
    if (kind_ == Kind::Tolerant && nf_ <= 0) nf_ = count_;  // istchv: its open boundaries closed
    if (shared_) {
      I4 e = 0;
      if (istch6(vol_, e) != 0) return {e != 0 ? e : ier::kIndexOutOfRange, 10};
    }
    const bool open = type_ == kFace || type_ == kSkin || type_ == kBoundary || (nf_ > 0 && loaded_ > 0);
    if (open) {
      if (Failure f = virtualTwins(); f.ier) return f;
      if (Failure f = virtualLoops(); f.ier) return f;
    }
    if (options_.angles && wb::facTable().NBX > 0)
      if (Failure f = angles(); f.ier) return f;
    return {};
  }

 private:
  // The element, its type, record and domain count, and the VOL record's fields.
  Failure readElement() {
    I4 e = 0;
    if (giucnz(element_, pointer_, e) != 0) return {e != 0 ? e : ier::kMissingOrWrongType, 4};
    I4 subtype = 0;
    lectyp(pointer_, type_, subtype);
    if (type_ == kIndirection) type_ = subtype;
    if (type_ != kFace && type_ != kVolume && type_ != kSkin && type_ != kBoundary && type_ != kVel)
      return {ier::kMissingOrWrongType, 8};
    const I4 zone = type_ == kSkin ? 31 : (type_ == kBoundary || type_ == kVel) ? 59 : 2;
    I4 address = 0, length = 0;
    if (adres1(pointer_, zone, address, length) != 0) return {ier::kMissingOrWrongType, 1};
    record_ = blk::zoneStart(address);
    if (type_ == kSkin && rec::SkinOrientation::head(record_) != 0) return {ier::kMissingOrWrongType, 9};
    domains_ = grouped() ? rec::BoundaryRecord::domains(record_) : 1;
    VolRecord& v = wb::vol(vol_);
    v.I2VND = I2(domains_);
    v.I4VPR = wb::domTable().NBX + 1;
    v.I2VIND = 1;
    v.I2VMOD = 0;
    v.I2VOK = 1;
    return {};
  }

  bool grouped() const { return type_ == kVolume || type_ == kBoundary || type_ == kVel; }

  // The face count, the zones cleared, the result lists sized and the tables reserved.
  Failure reserve() {
    count_ = 3;
    if (type_ != kFace) {
      lectp0(pointer_, count_);
      if (!options_.keepZones) ntzsol(pointer_);
    }
    I4 e = 0;
    if (options_.pieces && isgalo(count_, e) != 0) return {ier::kAllocationRefused, 2};
    const std::pair<Entity, I4> sizes[] = {
        {Entity::FAC, count_}, {Entity::LOO, count_}, {Entity::ARE, 6 * count_}, {Entity::PNT, 12 * count_}};
    for (const auto& [entity, more] : sizes) {
      const TableDescriptor& d = wb::table(entity);
      // Pre-sized by the estimate, grown by half at least (one load after another must not
      // move the tables each time); under tight growth not at all, so that each record the
      // load makes past the end grows its table.
      const I8 needed = bt::grownCapacity(d.NBX, I8(d.NBX) + more);
      if ((d.IRX == 0 || d.ILM < needed) &&
          !bt::growTable(entity, bt::grownCapacity(d.NBX, std::max(needed, I8(d.ILM) + I8(d.ILM) / 2))))
        return {ier::kAllocationRefused, 2};
    }
    firstEdge_ = wb::areTable().NBX + 1;
    return {};
  }

  // Step 8: the faces in the element's component order.
  Failure faces() {
    I4 cursor = 0, total = 0, domainIndex = 0, number = 0;
    for (I4 face = 1;; ++face) {
      I4 pointer = 0;
      if (type_ == kFace) {
        if (face > 1) break;
        pointer = pointer_;
      } else {
        I4 flag = 0;
        do {
          if (lecpas(pointer_, cursor, cursor, flag, pointer) != 0) return {};
        } while (flag != 0);
      }
      while (face > total) {  // the next domain
        if (type_ == kSkin || type_ == kFace) {
          if (domainIndex >= 1) return {ier::kMissingOrWrongType, 1};
          if (type_ == kSkin) lectp0(pointer_, total); else total = 1;
        } else {
          if (domainIndex + 1 > domains_) return {ier::kMissingOrWrongType, 1};
          total += rec::BoundaryRecord::faces(record_, domainIndex + 1);
        }
        ++domainIndex;
        if (Failure f = openDomain(); f.ier) return f;
      }
      I4 e = 0;
      if (giurec(pointer, number, e) != 0) return {e != 0 ? e : ier::kMissingOrWrongType, 4};
      if (nf_ > 0 && std::find(filter_, filter_ + nf_, number) == filter_ + nf_) continue;
      if (Failure f = loadFace(pointer, number, face); f.ier) return f;
    }
    return {};
  }

  Failure openDomain() {
    const I4 d = append(Entity::DOM, wb::dom);
    if (d == 0) return {ier::kAllocationRefused, 2};
    DomRecord& r = wb::dom(d);
    r.I4DVO = vol_;
    r.kind = type_ == kVolume || type_ == kVel ? 2 : 1;
    if (domain_ != 0) wb::dom(domain_).I4DSUI = d;  // linked when the next one opens
    domain_ = d;
    lastFace_ = 0;
    return {};
  }

  // The sense of face number `face` (from 1) in the element.
  I2 faceSense(I4 face) const {
    if (type_ == kSkin) return rec::SkinOrientation::value(record_, face) <= 0.0f ? -1 : 1;
    if (type_ == kFace) return 1;
    I4 b = rec::BoundaryRecord::senseCode(record_, face);
    if (b < 0) b += 2;
    return b < 1 ? -1 : 1;
  }

  std::int8_t* loopFlags(I4 m) { return reinterpret_cast<std::int8_t*>(senses_.data() + m); }

  // Steps 8.4 to 8.17 for one face.
  Failure loadFace(I4 pointer, I4 number, I4 face) {
    I4 address = 0, length = 0, e = 0;
    if (adres1(pointer, 2, address, length) != 0) return {ier::kMissingOrWrongType, 1};
    const std::byte* loops = blk::zoneStart(address);
    const I4 nl = rec::FaceLoopTable::loops(loops);
    const I4 fac = append(Entity::FAC, wb::fac);
    if (fac == 0) return {ier::kAllocationRefused, 2};
    if (lastFace_ != 0) wb::fac(lastFace_).I4FSUI = fac;
    lastFace_ = fac;
    if (wb::dom(domain_).I4DFPR == 0) wb::dom(domain_).I4DFPR = fac;
    ++loaded_;
    const I2 sense = faceSense(face);
    {
      FacRecord& r = wb::fac(fac);
      r.IFJEL = r.IFJELO = number;
      r.I4FDOM = domain_;
      r.I2FOR = sense;
      r.I2FNC = I2(nl);
      r.I2FIND = 1;
      r.I2FOK = 1;
    }

    // Senses and loop flags.
    I4 m = 0;
    lectp0(pointer, m);
    const I4 needed = std::max({2 * m, m + (std::max(nl, 0) + 3) / 4, 1});
    if (senses_.capacity() < needed && !senses_.reserve(std::max({5 * m, 100, needed})))
      return {ier::kAllocationRefused, 2};
    if (Failure f = sensesOf(pointer, fac, m, nl, sense); f.ier) return f;

    // Support.
    I4 support = 0, supportType = 0;
    recfon(pointer, support, supportType);
    const I4 fon = append(Entity::FON, wb::fon);
    if (fon == 0) return {ier::kAllocationRefused, 2};
    if (giurec(support, supportNumber_, e) != 0) return {e != 0 ? e : ier::kMissingOrWrongType, 4};
    wb::fon(fon).ISJEL = supportNumber_;
    ClosedSupport closed(support, supportType);

    // Edges, loop after loop by the face record's counts.
    I4 cursor = 0, k = 0, total = 0, loopIndex = 0, loo = 0, flag = 0, edge = 0;
    I4 firstOfLoop = 0;
    bool reversed = false;
    I4 lastWithEdges = 0;  // the last loop the face record gives edges
    for (I4 q = 1; q <= nl; ++q)
      if (rec::FaceLoopTable::edges(loops, q) > 0) lastWithEdges = q;
    auto closeLoop = [&]() {
      if (loo == 0) return;
      const I4 last = wb::areTable().NBX;
      for (I4 a = firstOfLoop; a <= last; ++a) {
        AreRecord& x = wb::are(a);
        x.I4APRC = a == firstOfLoop ? last : a - 1;
        x.I4ASUI = a == last ? firstOfLoop : a + 1;
        if (reversed) std::swap(x.I4APRC, x.I4ASUI);
      }
    };
    while (k < m) {
      if (lecpas(pointer, cursor, cursor, flag, edge) != 0 || flag != 0) break;
      ++k;
      if (k > total) {
        closeLoop();
        do {
          if (++loopIndex > nl) return {ier::kMissingOrWrongType, 1};
          total += rec::FaceLoopTable::edges(loops, loopIndex);
        } while (k > total);
        const I4 previous = loo;
        loo = append(Entity::LOO, wb::loo);
        if (loo == 0) return {ier::kAllocationRefused, 2};
        LooRecord& l = wb::loo(loo);
        l.I4LNF = fac;
        l.I4LAPR = wb::areTable().NBX + 1;
        if (previous != 0) wb::loo(previous).I4LSUI = loo; else wb::fac(fac).I4FLPR = loo;
        // Loop sense from its flag: the first loop direct when true, the others when false.
        const bool flagSet = (loopFlags(m)[loopIndex - 1] & 1) != 0;
        l.I2LOR = I2((loopIndex == 1) == flagSet ? 1 : -1);
        reversed = l.I2LOR * sense < 0;
        if (reversed) l.I2LOR = sense;
        // The loops after this one: none with an edge ends the chain here.  The chain is
        // linked only as each next loop opens.
        if (loopIndex < nl && loopIndex == lastWithEdges) trace::failure(-loo, "ISTCHA_LOOP_VIDE_EJECTEE;");
        firstOfLoop = wb::areTable().NBX + 1;
      }
      const I4 a = append(Entity::ARE, wb::are);
      if (a == 0) return {ier::kAllocationRefused, 2};
      {
        AreRecord& x = wb::are(a);
        if (giurec(edge, x.IAJEL, e) != 0) return {e != 0 ? e : ier::kMissingOrWrongType, 4};
        x.IAJELO = x.IAJEL;
        x.I4AS1 = fon;
        x.I4ANF = fac;
        x.I4ANL = loo;
        x.I2ASNS = I2(reversed ? -senses_(k) : senses_(k));
        x.I2AVIF = 2;
        x.I2AIND = 1;
        x.I2AOK = 1;
      }
      if (type_ != kFace && !pairTwin(edge, a, closed)) {
        trace::failure(-wb::fac(fac).IFJEL, "ISTCHA_COUTURE_DANS_LA_FACE;");
        return {ier::kMissingOrWrongType, kStageSeamInFace};
      }
      I4 piece = 0, first = 0, second = 0;
      if (options_.pieces && isgjar(edge, supportNumber_, piece, first, second, e) != 0)
        return {e != 0 ? e : ier::kMissingOrWrongType, 3};
      wb::are(a).I4AZM = piece;
      for (int end = 0; end < 2; ++end) {
        const I4 p = append(Entity::PNT, wb::pnt);
        if (p == 0) return {ier::kAllocationRefused, 2};
        wb::pnt(p).I4PARE = a;
        wb::pnt(p).I4PEXT = end == 0 ? first : second;
        (end == 0 ? wb::are(a).I4AEX1 : wb::are(a).I4AEX2) = p;
      }
    }
    closeLoop();
    // The face's edges ran out before loops the record announces: the chain ends at the
    // last loop laid.  I2FNC counts the loops laid.
    if (loo != 0 && loopIndex < lastWithEdges) trace::failure(-loo, "ISTCHA_DESCR.2_FACE_BIZARRE;");
    if (loopIndex < nl) wb::fac(fac).I2FNC = I2(loopIndex);
    return {};
  }

  // Step 8.7: one sense per edge into the sense table and one flag per loop after it.
  Failure sensesOf(I4 pointer, I4 fac, I4 m, I4 nl, I2 sense) {
    I4 e = 0;
    std::int8_t* flags = loopFlags(m);
    for (I4 k = 1; k <= m; ++k) senses_(k) = 1;  // components that run out early stay +1
    if (m > 0) {
      if (kind_ == Kind::Tolerant || kind_ == Kind::TolerantOpen) {
        R8 w = 0;
        sensft(pointer, senses_.data(), tolerance_, w, e);
        if (e == 0) {
          if (tolerance_ * tolerance_ < w) trace::failure(-wb::fac(fac).IFJEL, "ISTCHV_TOLERE_FACE_OUVERTE;");
        } else {
          // Not orientable: every edge +1 and every loop in the face's sense.
          trace::failure(-wb::fac(fac).IFJEL, "ISTCHV_NON_ORIENTABLE_FACE;");
          wb::fac(fac).IFJEL = 0;
          for (I4 k = 1; k <= m; ++k) senses_(k) = 1;
          for (I4 l = 1; l <= nl; ++l) flags[l - 1] = ((l == 1) == (sense > 0)) ? std::int8_t(kLogicalTrue) : 0;
          return {};
        }
      } else {
        // Loops of straight edges get their flags from the same walk.
        const bool flagged = cls::sensesAndFlags(pointer, senses_.data(), flags, e);
        if (e != 0) return {e, 5};
        if (flagged) return {};
      }
    }
    for (I4 l = 1; l <= nl; ++l) flags[l - 1] = 0;
    pptfaz(pointer, senses_.data(), flags, e);
    if (e != 0) return {e, 6};
    return {};
  }

  // Step 8.13: the twin of a new edge, through the model edge's work-zone word.  False,
  // with nothing paired, when the earlier use lies on the same face and its support is
  // closed (`closed`): the face runs along both sides of its seam.
  bool pairTwin(I4 edge, I4 a, ClosedSupport& closed) {
    I4 z = 0;
    lecztr(edge, z);
    if (earlierOccurrence(edge, z, a)) {
      if (wb::are(z).I4ANF == wb::are(a).I4ANF && closed()) return false;
      AreRecord& x = wb::are(z);
      if (x.I4AJUM == 0 || options_.keepZones) {
        x.I4AJUM = a;
        wb::are(a).I4AJUM = z;
      } else {  // a third occurrence: into z's ring of twins, right after z
        wb::are(a).I4AJUM = x.I4AJUM;
        x.I4AJUM = a;
        shared_ = true;
      }
      return true;
    }
    const std::int8_t no = 0;
    modztr(edge, no, a);
    I4 member = 0;
    for (I4 cursor = 0, steps = 0; steps < kRingBound && lecchn(kEdgeChain, edge, cursor, member) == 0; ++steps) {
      modztr(member, no, a);
      cursor = member;
    }
    return true;
  }

  // A work-zone word names an earlier occurrence of the edge: an edge record below a that
  // lies on a face, laid by this load (the zones were cleared), or with kept zones one of a
  // model edge with the same synonym.  Anything else is a stale word (from an earlier work
  // data base, or naming another solid's edge), taken as a first occurrence.
  bool earlierOccurrence(I4 edge, I4 z, I4 a) const {
    if (z < 1 || z >= a || wb::are(z).I4ANF < 1 || wb::are(z).IAJELO <= 0) return false;
    if (!options_.keepZones) return z >= firstEdge_;
    I4 other = 0, e = 0, mine = 0, theirs = 0;
    if (giucnz(wb::are(z).IAJELO, other, e) != 0) return false;
    if (recsyn(edge, mine) != 0 || recsyn(other, theirs) != 0) return false;
    return mine == theirs;
  }

  // Visits the edges of the volume in walk order; an edge out of range fails at
  // `rangeStage`, a walk longer than the edge table at `stepStage`.
  template <class Visit>
  Failure eachEdge(I4 rangeStage, I4 stepStage, Visit&& visit) {
    I4 domain = 0, face = 0, loop = 0, edge = 0, e = 0;
    for (I4 steps = 0;; ++steps) {
      const I4 end = isblvk(90, vol_, domain, face, loop, edge, edge, e);
      if (e != 0) return {ier::kIndexOutOfRange, rangeStage};
      if (end != 0) return {};
      if (!wb::exists(Entity::ARE, edge)) return {ier::kIndexOutOfRange, rangeStage};
      if (steps >= wb::areTable().NBX) return {ier::kIndexOutOfRange, stepStage};
      if (Failure f = visit(edge); f.ier) return f;
    }
  }

  // Step 11: a virtual twin for every edge without a twin.
  Failure virtualTwins() {
    return eachEdge(22, 21, [&](I4 a) -> Failure {
      if (wb::are(a).I4AJUM != 0) return {};
      TableDescriptor& d = wb::areTable();
      if ((d.NBX >= d.ILM || d.IRX == 0) &&
          !bt::growTable(Entity::ARE, bt::grownCapacity(I8(d.NBX) + 1, std::max(2 * I8(d.NBX), I8(d.NBX) + 200))))
        return {ier::kAllocationRefused, 2};
      const I4 t = ++d.NBX;
      AreRecord& v = wb::are(t);
      v = AreRecord{};
      v.IAJEL = v.IAJELO = v.I4AS1 = v.I4ANF = v.I4ANL = v.I4AZM = v.I4AEX1 = v.I4AEX2 = -1;
      v.I4AJUM = a;
      v.I2ASNS = I2(-wb::are(a).I2ASNS);
      v.I2AVIF = 2;
      v.I2AIND = 1;
      v.I2AOK = 1;
      wb::are(a).I4AJUM = t;
      return {};
    });
  }

  // Step 12: the virtual twins linked into loops along the open boundary, against the
  // faces' sense.
  Failure virtualLoops() {
    const I4 bound = wb::areTable().NBX;
    auto twinOf = [](I4 x) { return wb::are(x).I4AJUM; };
    return eachEdge(23, 23, [&](I4 e) -> Failure {
      const I4 t = twinOf(e);
      if (!wb::exists(Entity::ARE, t) || !isVirtual(t) || wb::are(t).I4ASUI != 0) return {};
      I4 c = e;
      for (I4 rounds = 0;; ++rounds) {
        if (rounds > bound) return {ier::kIndexOutOfRange, 19};
        I4 x = c;
        for (I4 steps = 0;;) {
          const I4 next = wb::are(x).I4ASUI;
          if (!wb::exists(Entity::ARE, next) || !wb::exists(Entity::ARE, twinOf(next)))
            return {ier::kIndexOutOfRange, 23};
          x = twinOf(next);
          if (++steps > bound) return {ier::kIndexOutOfRange, 18};
          if (x == c) return {ier::kIndexOutOfRange, 17};
          if (isVirtual(x)) break;
        }
        const I4 tc = twinOf(c);
        wb::are(x).I4ASUI = tc;
        wb::are(tc).I4APRC = x;
        c = twinOf(x);
        if (!wb::exists(Entity::ARE, c)) return {ier::kIndexOutOfRange, 23};
        if (c == e) return {};
      }
    });
  }

  // Step 13: the angle class of every pair of twins, on both.
  Failure angles() {
    return eachEdge(24, 20, [&](I4 e) -> Failure {
      const I4 t = wb::are(e).I4AJUM;
      if (!wb::exists(Entity::ARE, t) || t <= e) return {};
      I4 cls = 2, ierr = 0;
      R8 angle = 0.0;
      if (type_ == kBoundary || type_ == kVel) {
        I4 pointer = 0, synonym = 0;
        if (giucnz(wb::are(e).IAJELO, pointer, ierr) != 0) return {ier::kReadFailed, 11};
        if (recsyn(pointer, synonym) == 0 && synonym != 0) {
          I4 code = 0;
          if (soacvf(&synonym, 1, 1, &code, ierr) != 0) return {ierr != 0 ? ierr : ier::kReadFailed, 13};
          if (code == kTangentCode) cls = 0;
        }
      }
      if (cls != 0 || options_.tangentToo) {
        if (istch1(e, cls, angle, ierr) != 0) return {ierr != 0 ? ierr : ier::kMissingOrWrongType, 7};
      }
      for (const I4 x : {e, t}) {
        wb::are(x).I2AVIF = I2(cls);
        wb::are(x).ANGVIF = angle;
      }
      return {};
    });
  }

  Kind kind_;
  I4 element_, nf_;
  const I4* filter_;
  Options options_;
  R8 tolerance_;
  I4 pointer_ = 0, type_ = 0, vol_ = 0, domains_ = 0, count_ = 0, firstEdge_ = 0;
  I4 domain_ = 0, lastFace_ = 0, loaded_ = 0, supportNumber_ = 0;
  const std::byte* record_ = nullptr;
  bool shared_ = false;
  work::Words senses_;  // per-face senses, then the loop flags; freed at the end of the load
};

I4 load(Kind kind, I4 element, I4 nf, const I4* faces, I4& vol, I4 bits, R8 tolerance, I4& ier) {
  ier = 0;
  istrcz();
  Options options;
  options.angles = (bits & 1) != 0;
  options.pieces = (bits & 2) != 0;
  options.keepZones = (bits & 4) != 0;
  options.tangentToo = (bits & 8) != 0;
  Loader loader(kind, element, nf, faces, options, tolerance);
  const Failure f = loader.run(vol);
  if (!options.angles) {
    const wb::HeldTable<AreRecord> edges;
    for (I4 a = 1; a <= edges.count; ++a) edges[a].ANGVIF = 0.0;
  }
  if (f.ier == 0) return 0;
  if (const I4 v = loader.created(); v != 0) wb::vol(v).IVJEL = 0;
  ier = f.ier;
  trace::failure(trace::ierHundred(ier, f.stage), "ISTCHA;");
  return 1;
}

R8 loadingTolerance(R8 tol) { return tol == kDefaultTolerance ? blk::TOL(1) : tol; }

}  // namespace

extern "C" {

I4 istcha(cI element, I vol, I ier) { return load(Kind::Whole, element, 0, nullptr, vol, 3, blk::TOL(1), ier); }

I4 istchx(cI element, cI nf, const I4* faces, I vol, cI options, I ier) {
  return load(Kind::Filtered, element, nf, faces, vol, options & 15, blk::TOL(1), ier);
}

I4 istchv(cI element, cI nf, const I4* faces, I vol, cI options, cR tol, I ier) {
  return load(Kind::Tolerant, element, nf, faces, vol, options & 3, loadingTolerance(tol), ier);
}

I4 istchw(cI element, cI nf, const I4* faces, I vol, cI options, cR tol, I ier) {
  return load(Kind::TolerantOpen, element, nf, faces, vol, options & 3, loadingTolerance(tol), ier);
}

}  // extern "C"
