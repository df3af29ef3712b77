// Loading a solid into the work data base: one VOL record, its DOM records, and a FAC,
// FON, LOO, ARE and two PNT records per face, support, loop, edge and edge end, the edges
// paired with their twins through the edges' work-zone words.  With a face filter the
// listed faces are loaded in the order of the list, and the boundary left open by the
// faces left out gets virtual twins (face link -1) linked into loops.

#include <algorithm>
#include <cstdint>

#include "booltools/booltools.h"
#include "classify/classify.h"
#include "shared/worktable.h"
#include "platform/cdb.h"
#include "platform/records.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"
#include "workbase/records.h"
#include "workbase/workbase.h"

namespace {

constexpr I4 kFace = 6, kVolume = 7, kSkin = 13, kIndirection = 232, kBoundary = 253, kVel = 254;
constexpr I4 kEdgeChain = 124;
constexpr I4 kBadOptions = 89;
constexpr I4 kPieces = 2;  // option bit asking for the edges' pieces: taken, none laid yet
constexpr I4 kComponentWords = 4;  // face pointer, number, domain, sense

struct Failure {
  I4 ier, stage;
};

class Loader {
 public:
  Loader(I4 element, I4 nf, const I4* filter) : element_(element), nf_(nf), filter_(filter) {}

  // 0, or the failure.
  Failure run(I4& vol) {
    for (I4 v = 1; v <= wb::volTable().NBX; ++v)
      if (wb::vol(v).IVJEL == element_ && wb::vol(v).IVJELO == element_) {
        vol = v;
        return {};
      }
    if (Failure f = take(Entity::VOL, vol); f.ier) return f;
    vol_ = vol;
    VolRecord& v = wb::vol(vol);
    v = VolRecord{};
    v.IVJEL = v.IVJELO = element_;
    I4 e = 0;
    if (giucnz(element_, pointer_, e) != 0) return {e != 0 ? e : ier::kMissingOrWrongType, 4};
    I4 subtype = 0;
    lectyp(pointer_, type_, subtype);
    if (type_ == kIndirection) type_ = subtype;
    const I4 zone = type_ == kSkin ? 31 : (type_ == kBoundary || type_ == kVel) ? 59 : 2;
    if (type_ != kFace && type_ != kVolume && type_ != kSkin && type_ != kBoundary && type_ != kVel)
      return {ier::kMissingOrWrongType, 8};
    I4 address = 0, length = 0;
    if (adres1(pointer_, zone, address, length) != 0) return {ier::kMissingOrWrongType, 1};
    record_ = blk::zoneStart(address);
    if (type_ == kSkin && rec::i16at(record_, 0) != 0) return {ier::kMissingOrWrongType, 9};
    const bool grouped = type_ == kVolume || type_ == kBoundary || type_ == kVel;
    domains_ = grouped ? rec::BoundaryRecord::domains(record_) : 1;
    {
      VolRecord& w = wb::vol(vol);
      w.I4VPR = wb::domTable().NBX + 1;
      w.I2VND = I2(domains_);
      w.I2VIND = 1;
      w.I2VMOD = 0;
      w.I2VOK = 1;
    }
    I4 n = 1;
    if (type_ != kFace) {
      lectp0(pointer_, n);
      ntzsol(pointer_);
    }
    const I4 codes[4] = {I4(Entity::FAC), I4(Entity::LOO), I4(Entity::ARE), I4(Entity::PNT)};
    const I4 counts[4] = {n, n, 6 * n, 12 * n};
    if (istall(4, codes, counts, e) != 0) return {ier::kAllocationRefused, 2};
    if (Failure f = openDomains(); f.ier) return f;
    if (Failure f = listComponents(n); f.ier) return f;
    firstEdge_ = wb::areTable().NBX + 1;
    if (nf_ > 0) {
      for (I4 i = 0; i < nf_; ++i)
        for (I4 c = 1; c <= components_; ++c)
          if (component(c, 2) == filter_[i] && component(c, 1) != 0) {
            if (Failure f = loadFace(c); f.ier) return f;
            component(c, 1) = 0;  // loaded once
            break;
          }
    } else {
      for (I4 c = 1; c <= components_; ++c)
        if (Failure f = loadFace(c); f.ier) return f;
    }
    if (shared_) return {ier::kIndexOutOfRange, 10};  // edges of three or more faces: not repaired here
    if ((type_ == kFace || type_ == kSkin || type_ == kBoundary || nf_ > 0) && loaded_ > 0)
      if (Failure f = openBoundaries(); f.ier) return f;
    return {};
  }

 private:
  I4& component(I4 c, I4 field) { return components(kComponentWords * (c - 1) + field); }

  static Failure take(Entity e, I4& record) {
    I4 ier = 0;
    if (istali(I4(e), record, ier) != 0) return {ier, 2};
    return {};
  }

  Failure openDomains() {
    const I4 first = wb::domTable().NBX + 1;
    for (I4 d = 1; d <= domains_; ++d) {
      I4 r = 0;
      if (Failure f = take(Entity::DOM, r); f.ier) return f;
      DomRecord& dom = wb::dom(r);
      dom = DomRecord{};
      dom.I4DVO = vol_;
      dom.I4DSUI = d < domains_ ? r + 1 : 0;
      dom.kind = type_ == kVolume || type_ == kVel ? 2 : 1;
    }
    firstDomain_ = first;
    return {};
  }

  // The faces of the element with their domain and sense, and the last FAC of each domain.
  Failure listComponents(I4 n) {
    if (!components.reserve(kComponentWords * n + domains_)) return {ier::kAllocationRefused, 2};
    I4 cursor = 0, flag = 0, face = 0, total = 0, domain = 0;
    lastFace_ = kComponentWords * n;
    for (I4 d = 1; d <= domains_; ++d) components(lastFace_ + d) = 0;
    while (components_ < n) {
      if (type_ == kFace) {
        if (components_ > 0) break;
        face = pointer_;
      } else if (lecpas(pointer_, cursor, cursor, flag, face) != 0) {
        break;
      } else if (flag != 0) {
        continue;
      }
      const I4 c = ++components_;
      while (c > total) {
        if (++domain > domains_) return {ier::kMissingOrWrongType, 1};
        total += type_ == kVolume || type_ == kBoundary || type_ == kVel ? rec::BoundaryRecord::faces(record_, domain) : n;
      }
      I4 number = 0, e = 0;
      if (giurec(face, number, e) != 0) return {e != 0 ? e : ier::kMissingOrWrongType, 4};
      I4 sense = 1;
      if (type_ == kSkin) {
        sense = rec::SkinOrientation::value(record_, c) <= 0 ? -1 : 1;
      } else if (type_ != kFace) {
        I4 b = rec::BoundaryRecord::senseCode(record_, c);
        if (b < 0) b += 2;
        sense = b < 1 ? -1 : 1;
      }
      component(c, 1) = face;
      component(c, 2) = number;
      component(c, 3) = domain;
      component(c, 4) = sense;
    }
    return {};
  }

  Failure loadFace(I4 c) {
    const I4 face = component(c, 1), domain = component(c, 3), sense = component(c, 4);
    I4 address = 0, length = 0, e = 0;
    if (adres1(face, 2, address, length) != 0) return {ier::kMissingOrWrongType, 1};
    const std::byte* loops = blk::zoneStart(address);
    const I4 nl = rec::FaceLoopTable::loops(loops);
    I4 m = 0;
    lectp0(face, m);
    if (senses.capacity() < m && !senses.reserve(std::max(5 * m, 100))) return {ier::kAllocationRefused, 2};
    for (I4 k = 1; k <= m; ++k) senses(k) = 1;
    if (m > 0) {
      sensfa(face, senses.data(), e);
      if (e != 0) return {e, 5};
    }
    I4 fac = 0, fon = 0;
    if (Failure f = take(Entity::FAC, fac); f.ier) return f;
    const I4 dom = firstDomain_ + domain - 1;
    FacRecord& r = wb::fac(fac);
    r = FacRecord{};
    r.IFJEL = r.IFJELO = component(c, 2);
    r.I4FDOM = dom;
    r.I2FOR = I2(sense);
    r.I2FNC = I2(nl);
    r.I2FIND = 1;
    r.I2FOK = 1;
    if (I4& last = components(lastFace_ + domain); last != 0) {
      wb::fac(last).I4FSUI = fac;
      last = fac;
    } else {
      last = fac;
      wb::dom(dom).I4DFPR = fac;
    }
    ++loaded_;
    I4 support = 0, supportType = 0, supportNumber = 0;
    recfon(face, support, supportType);
    if (Failure f = take(Entity::FON, fon); f.ier) return f;
    wb::fon(fon) = FonRecord{};
    if (giurec(support, supportNumber, e) != 0) return {e != 0 ? e : ier::kMissingOrWrongType, 4};
    wb::fon(fon).ISJEL = supportNumber;

    // Edges, loop after loop by the face record's counts.
    I4 cursor = 0, flag = 0, edge = 0, k = 0, total = 0, loop = 0, loo = 0, first = 0, last = 0, used = 0;
    auto closeLoop = [&]() {
      if (loo == 0) return;
      wb::are(last).I4ASUI = first;
      wb::are(first).I4APRC = last;
      if (wb::loo(loo).I2LOR * sense < 0) {  // the loop runs against the face: turn it round
        wb::loo(loo).I2LOR = I2(sense);
        I4 a = first;
        for (I4 s = 0; s < used; ++s) {
          AreRecord& x = wb::are(a);
          const I4 following = x.I4ASUI;
          std::swap(x.I4APRC, x.I4ASUI);
          x.I2ASNS = I2(-x.I2ASNS);
          a = following;
        }
      }
    };
    while (lecpas(face, cursor, cursor, flag, edge) == 0 && flag == 0) {
      ++k;
      if (k > total) {
        closeLoop();
        do {
          if (++loop > nl) return {ier::kMissingOrWrongType, 1};
          total += rec::FaceLoopTable::edges(loops, loop);
        } while (k > total);
        const I4 previous = loo;
        if (Failure f = take(Entity::LOO, loo); f.ier) return f;
        LooRecord& l = wb::loo(loo);
        l = LooRecord{};
        l.I4LNF = fac;
        l.I4LAPR = wb::areTable().NBX + 1;
        l.I2LOR = 1;  // the face's loops are taken as running the direct way
        if (previous != 0)
          wb::loo(previous).I4LSUI = loo;
        else
          wb::fac(fac).I4FLPR = loo;
        first = last = 0;
        used = 0;
      }
      I4 a = 0;
      if (Failure f = take(Entity::ARE, a); f.ier) return f;
      AreRecord& x = wb::are(a);
      x = AreRecord{};
      if (giurec(edge, x.IAJEL, e) != 0) return {e != 0 ? e : ier::kMissingOrWrongType, 4};
      x.IAJELO = x.IAJEL;
      x.I4AS1 = fon;
      x.I4ANF = fac;
      x.I4ANL = loo;
      x.I2ASNS = I2(k <= m ? senses(k) : 1);
      x.I2AVIF = 2;
      x.I2AIND = 1;
      x.I2AOK = 1;
      if (first == 0) {
        first = a;
        wb::loo(loo).I4LAPR = a;
      } else {
        x.I4APRC = last;
        wb::are(last).I4ASUI = a;
      }
      last = a;
      ++used;
      pairTwin(edge, a);
      for (I4* end : {&wb::are(a).I4AEX1, &wb::are(a).I4AEX2}) {
        I4 p = 0;
        if (Failure f = take(Entity::PNT, p); f.ier) return f;
        wb::pnt(p) = PntRecord{};
        wb::pnt(p).I4PARE = a;
        *end = p;
      }
    }
    closeLoop();
    if (loop < nl) wb::fac(fac).I2FNC = I2(loop);  // loops without edges are left out
    return {};
  }

  // The twin of a new edge: the ARE of the model edge's earlier occurrence in this load.
  void pairTwin(I4 edge, I4 a) {
    if (type_ == kFace) return;
    I4 z = 0;
    lecztr(edge, z);
    if (z >= firstEdge_ && z < a && wb::exists(Entity::ARE, z)) {
      if (wb::are(z).I4AJUM == 0) {
        wb::are(z).I4AJUM = a;
        wb::are(a).I4AJUM = z;
      } else {
        shared_ = true;
      }
      return;
    }
    const std::int8_t no = 0;
    modztr(edge, no, a);
    I4 member = 0;
    for (I4 cursor = 0; lecchn(kEdgeChain, edge, cursor, member) == 0; cursor = member) modztr(member, no, a);
  }

  // Virtual twins along the open boundary, linked into loops that run against the faces.
  Failure openBoundaries() {
    const I4 last = wb::areTable().NBX;
    for (I4 a = firstEdge_; a <= last; ++a) {
      if (wb::are(a).I4AJUM != 0) continue;
      I4 t = 0;
      if (Failure f = take(Entity::ARE, t); f.ier) return f;
      AreRecord& v = wb::are(t);
      v = AreRecord{};
      v.IAJEL = v.IAJELO = v.I4AS1 = v.I4ANF = v.I4ANL = v.I4AZM = v.I4AEX1 = v.I4AEX2 = -1;
      v.I4AJUM = a;
      v.I2ASNS = I2(-wb::are(a).I2ASNS);
      v.I2AVIF = 2;
      v.I2AIND = 1;
      v.I2AOK = 1;
      wb::are(a).I4AJUM = t;
    }
    const I4 bound = wb::areTable().NBX;
    auto isVirtual = [](I4 x) { return wb::are(x).I4AZM == -1; };
    for (I4 e = firstEdge_; e <= last; ++e) {
      const I4 t = wb::are(e).I4AJUM;
      if (!wb::exists(Entity::ARE, t) || !isVirtual(t) || wb::are(t).I4ASUI != 0) continue;
      I4 c = e, rounds = 0;
      do {
        if (++rounds > bound) return {ier::kIndexOutOfRange, 19};
        I4 x = c, steps = 0;
        do {
          const I4 following = wb::are(x).I4ASUI;
          if (!wb::exists(Entity::ARE, following) || !wb::exists(Entity::ARE, wb::are(following).I4AJUM))
            return {ier::kIndexOutOfRange, 23};
          x = wb::are(following).I4AJUM;
          if (++steps > bound) return {ier::kIndexOutOfRange, 18};
          if (x == c) return {ier::kIndexOutOfRange, 17};
        } while (!isVirtual(x));
        const I4 tc = wb::are(c).I4AJUM;
        wb::are(x).I4ASUI = tc;
        wb::are(tc).I4APRC = x;
        c = wb::are(x).I4AJUM;
      } while (c != e);
    }
    return {};
  }

  I4 element_, nf_;
  const I4* filter_;
  I4 pointer_ = 0, type_ = 0, vol_ = 0, domains_ = 0, firstDomain_ = 0, firstEdge_ = 0;
  const std::byte* record_ = nullptr;
  I4 components_ = 0, lastFace_ = 0, loaded_ = 0;
  bool shared_ = false;
  work::Words components, senses;
};

}  // namespace

extern "C" {

I4 istchx(cI element, cI nf, const I4* faces, I vol, cI options, I ier) {
  ier = 0;
  istrcz();
  Failure f{};
  if ((options & ~kPieces) != 0) {
    f = {kBadOptions, 8};  // angle classes and kept work zones are not loaded here
  } else {
    Loader loader(element, nf, faces);
    f = loader.run(vol);
  }
  for (I4 a = 1; a <= wb::areTable().NBX; ++a) wb::are(a).ANGVIF = 0.0;
  if (f.ier == 0) return 0;
  ier = f.ier;
  trace::failure(trace::ierHundred(ier, f.stage), "ISTCHA;");
  return 1;
}

}  // extern "C"
