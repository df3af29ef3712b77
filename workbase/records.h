// Byte layouts of the work data base: the table descriptors and inline records in `topolo`,
// the seven record kinds, the five intersection result lists and the integer record list,
// with the arithmetic that reaches record i of a table or list.
//
// All integers are little-endian; a record is reached through its table's descriptor on
// every access, never through a kept address, because a grown table may move.
#pragma once

#include <algorithm>
#include <cstddef>

#include "platform/types.h"
#include "shared/blocks.h"
#include "shared/types.h"

// Entity codes: the tables in the order of their descriptors in `topolo`.
enum class Entity : I4 { FON = 1, ARE = 2, PNT = 3, FAC = 4, LOO = 5, DOM = 6, VOL = 7 };
inline constexpr int kEntityCount = 7;

// One table: position of record 1 in its base area (8-byte words from 1), allocation handle
// (0: none), capacity and records in use (numbered 1 to NBX).
struct TableDescriptor {
  I4 JIT;
  I4 IRX;
  I4 ILM;
  I4 NBX;
};
static_assert(sizeof(TableDescriptor) == 16);
static_assert(offsetof(TableDescriptor, JIT) == 0 && offsetof(TableDescriptor, IRX) == 4 &&
              offsetof(TableDescriptor, ILM) == 8 && offsetof(TableDescriptor, NBX) == 12);

// A support surface of faces.
struct FonRecord {
  I4 ISJEL;   // model support surface
  I4 ISJUM;   // work word of the loaders
  I4 I4SEQU;  // -> FON: an equivalent support
  I4 unused;
};
static_assert(sizeof(FonRecord) == 16);
static_assert(offsetof(FonRecord, ISJEL) == 0 && offsetof(FonRecord, ISJUM) == 4 &&
              offsetof(FonRecord, I4SEQU) == 8 && offsetof(FonRecord, unused) == 12);

// One side of an edge; paired with its twin on the neighbouring face.
struct AreRecord {
  I4 IAJEL;   // model edge; link of the released-edge list
  I4 IAJELO;  // model edge it came from
  I4 I4AS1;   // -> FON
  I4 I4AJUM;  // -> ARE: twin
  I4 I4APRC;  // -> ARE: previous edge
  I4 I4ASUI;  // -> ARE: next edge of the loop; -1 broken ring
  I4 I4ANF;   // -> FAC
  I4 I4ANL;   // -> LOO
  I4 I4AZM;   // -> ZBL: intersection piece carrying the curve
  I4 IAZT;
  I4 I4AEX1;  // -> PNT: first end
  I4 I4AEX2;  // -> PNT: second end
  I4 I4APPR;  // -> PNT: head of the edge's point chain
  I4 I4AEQU;  // -> ARE: an equivalent edge
  I2 I2ASNS;  // sense on the curve
  I2 I2AVIF;
  I2 I2CODE;
  I2 I2AZT;
  I2 I2AIND;
  I2 I2AMOD;
  I2 I2AOK;
  I2 I2AROL;
  R8 ANGVIF;
};
static_assert(sizeof(AreRecord) == 80);
static_assert(offsetof(AreRecord, IAJEL) == 0 && offsetof(AreRecord, IAJELO) == 4 &&
              offsetof(AreRecord, I4AS1) == 8 && offsetof(AreRecord, I4AJUM) == 12 &&
              offsetof(AreRecord, I4APRC) == 16 && offsetof(AreRecord, I4ASUI) == 20 &&
              offsetof(AreRecord, I4ANF) == 24 && offsetof(AreRecord, I4ANL) == 28 &&
              offsetof(AreRecord, I4AZM) == 32 && offsetof(AreRecord, IAZT) == 36 &&
              offsetof(AreRecord, I4AEX1) == 40 && offsetof(AreRecord, I4AEX2) == 44 &&
              offsetof(AreRecord, I4APPR) == 48 && offsetof(AreRecord, I4AEQU) == 52 &&
              offsetof(AreRecord, I2ASNS) == 56 && offsetof(AreRecord, I2AVIF) == 58 &&
              offsetof(AreRecord, I2CODE) == 60 && offsetof(AreRecord, I2AZT) == 62 &&
              offsetof(AreRecord, I2AIND) == 64 && offsetof(AreRecord, I2AMOD) == 66 &&
              offsetof(AreRecord, I2AOK) == 68 && offsetof(AreRecord, I2AROL) == 70 &&
              offsetof(AreRecord, ANGVIF) == 72);

// A vertex (no coordinates).
struct PntRecord {
  I4 I4PARE;  // -> ARE: an edge at the vertex
  I4 I4PEQU;  // -> PNT: next of the ring of equivalent vertices
  I4 I4PEXT;
  I4 I4PSUI;  // -> PNT: next vertex; link of the released-vertex list
  I4 I4PTYP;
  I4 unused;
};
static_assert(sizeof(PntRecord) == 24);
static_assert(offsetof(PntRecord, I4PARE) == 0 && offsetof(PntRecord, I4PEQU) == 4 &&
              offsetof(PntRecord, I4PEXT) == 8 && offsetof(PntRecord, I4PSUI) == 12 &&
              offsetof(PntRecord, I4PTYP) == 16 && offsetof(PntRecord, unused) == 20);

// A face.
struct FacRecord {
  I4 IFJEL;   // model face; 0 while it has none
  I4 IFJELO;  // model face it came from
  I4 I4FDOM;  // -> DOM
  I4 I4FSUI;  // -> FAC: next face of the domain
  I4 I4FLPR;  // -> LOO: first loop
  I4 I4FEQU;  // -> FAC: an equivalent face
  I4 I4FCOU;  // -> LOO: loop of the cutting edges
  I4 I4FVUV;  // VUV box index; < 1 while not computed
  I4 faceLink;  // -> FAC: grouping link of the simplification and repair passes
  I4 I4FXYZ;  // XYZ box index; < 1 while not computed
  I2 I2FOR;
  I2 I2FZT;
  I2 I2FNC;
  I2 I2FSU;
  I2 I2FIND;
  I2 I2FMOD;
  I2 I2FOK;
  I2 unused;
};
static_assert(sizeof(FacRecord) == 56);
static_assert(offsetof(FacRecord, IFJEL) == 0 && offsetof(FacRecord, IFJELO) == 4 &&
              offsetof(FacRecord, I4FDOM) == 8 && offsetof(FacRecord, I4FSUI) == 12 &&
              offsetof(FacRecord, I4FLPR) == 16 && offsetof(FacRecord, I4FEQU) == 20 &&
              offsetof(FacRecord, I4FCOU) == 24 && offsetof(FacRecord, I4FVUV) == 28 &&
              offsetof(FacRecord, faceLink) == 32 && offsetof(FacRecord, I4FXYZ) == 36 &&
              offsetof(FacRecord, I2FOR) == 40 && offsetof(FacRecord, I2FZT) == 42 &&
              offsetof(FacRecord, I2FNC) == 44 && offsetof(FacRecord, I2FSU) == 46 &&
              offsetof(FacRecord, I2FIND) == 48 && offsetof(FacRecord, I2FMOD) == 50 &&
              offsetof(FacRecord, I2FOK) == 52 && offsetof(FacRecord, unused) == 54);

// A loop of a face.
struct LooRecord {
  I4 I4LNF;   // -> FAC
  I4 I4LSUI;  // -> LOO: next loop of the face
  I4 I4LAPR;  // -> ARE: first edge of the ring
  I2 I2LOR;
  I2 unused;
};
static_assert(sizeof(LooRecord) == 16);
static_assert(offsetof(LooRecord, I4LNF) == 0 && offsetof(LooRecord, I4LSUI) == 4 &&
              offsetof(LooRecord, I4LAPR) == 8 && offsetof(LooRecord, I2LOR) == 12 &&
              offsetof(LooRecord, unused) == 14);

// A domain: a connected set of faces of a volume.
struct DomRecord {
  I4 I4DVO;   // -> VOL
  I4 I4DFPR;  // -> FAC: first face
  I4 I4DSUI;  // -> DOM: next domain; -1 broken chain
  I2 kind;    // 2 loaded from a volume, 1 from a skin, face or explicit boundary
  I2 unused;
};
static_assert(sizeof(DomRecord) == 16);
static_assert(offsetof(DomRecord, I4DVO) == 0 && offsetof(DomRecord, I4DFPR) == 4 &&
              offsetof(DomRecord, I4DSUI) == 8 && offsetof(DomRecord, kind) == 12 &&
              offsetof(DomRecord, unused) == 14);

// A loaded solid.
struct VolRecord {
  I4 IVJEL;   // loaded model element
  I4 IVJELO;  // element it came from
  I4 I4VPR;   // -> DOM: first domain; 0 once emptied
  I4 spare;   // carried by save and restore, read by nobody
  I2 I2VND;   // number of domains
  I2 I2VIND;
  I2 I2VMOD;
  I2 I2VOK;
};
static_assert(sizeof(VolRecord) == 24);
static_assert(offsetof(VolRecord, IVJEL) == 0 && offsetof(VolRecord, IVJELO) == 4 &&
              offsetof(VolRecord, I4VPR) == 8 && offsetof(VolRecord, spare) == 12 &&
              offsetof(VolRecord, I2VND) == 16 && offsetof(VolRecord, I2VIND) == 18 &&
              offsetof(VolRecord, I2VMOD) == 20 && offsetof(VolRecord, I2VOK) == 22);

inline constexpr I4 kInlineRecords = 10;  // DOM and VOL records held in `topolo`

// The part of `topolo` the work data base owns.
struct TopoloLayout {
  VolRecord vol[kInlineRecords];
  DomRecord dom[kInlineRecords];
  R8 AngularTolerance;
  TableDescriptor table[kEntityCount];  // FON, ARE, PNT, FAC, LOO, DOM, VOL
};
static_assert(sizeof(TopoloLayout) == 520);
static_assert(offsetof(TopoloLayout, vol) == 0 && offsetof(TopoloLayout, dom) == 240 &&
              offsetof(TopoloLayout, AngularTolerance) == 400 && offsetof(TopoloLayout, table) == 408);
static_assert(offsetof(TopoloLayout, table) / 4 == 102);

inline constexpr R8 kDefaultAngularTolerance = 0.04;

// ---- intersection result lists ----

// A block: a connected group of intersection pieces.
struct BloRecord {
  I2 I2BTYP;  // never 0 in a written record
  I2 unused[3];
  I4 I4BZPR;  // -> ZBL: first piece (newest)
  I4 I4BINI;
};
static_assert(sizeof(BloRecord) == 16);
static_assert(offsetof(BloRecord, I2BTYP) == 0 && offsetof(BloRecord, I4BZPR) == 8 &&
              offsetof(BloRecord, I4BINI) == 12);

// A point on a piece: arc (from 1) and parameter within the arc.
struct ExtRecord {
  I2 I2EARC;
  I2 unused;
  I4 I4ENZ;   // -> ZBL: owning piece
  R8 EWPARM;
};
static_assert(sizeof(ExtRecord) == 16);
static_assert(offsetof(ExtRecord, I2EARC) == 0 && offsetof(ExtRecord, I4ENZ) == 4 &&
              offsetof(ExtRecord, EWPARM) == 8);

// An intersection curve piece.
struct ZblRecord {
  I2 I2ZTYP;  // kind; 0 marks a deleted piece
  I2 unused[3];
  I4 I4ZSUI;  // -> ZBL: next piece of the block
  I4 I4ZBLO;  // -> BLO
  I4 IZIADM;  // curve record position (minus decale[8] when IZIR is 0)
  I4 IZIR;    // handle of the curve record's work table, owned by the lists; 0 none
  I4 IZTYP;   // kind given at creation
  I4 IZFON;   // support surface element
};
static_assert(sizeof(ZblRecord) == 32);
static_assert(offsetof(ZblRecord, I2ZTYP) == 0 && offsetof(ZblRecord, I4ZSUI) == 8 &&
              offsetof(ZblRecord, I4ZBLO) == 12 && offsetof(ZblRecord, IZIADM) == 16 &&
              offsetof(ZblRecord, IZIR) == 20 && offsetof(ZblRecord, IZTYP) == 24 &&
              offsetof(ZblRecord, IZFON) == 28);

// Cells and fractions of a face's parameter box (bytes 8-47 of a VuvRecord).
struct VuvBox {
  I2 I2VUMN, I2VUMX, I2VVMN, I2VVMX;
  R8 VUMIN, VUMAX, VVMIN, VVMAX;
};
static_assert(sizeof(VuvBox) == 40);
static_assert(offsetof(VuvBox, I2VUMN) == 0 && offsetof(VuvBox, I2VUMX) == 2 &&
              offsetof(VuvBox, I2VVMN) == 4 && offsetof(VuvBox, I2VVMX) == 6 &&
              offsetof(VuvBox, VUMIN) == 8 && offsetof(VuvBox, VUMAX) == 16 &&
              offsetof(VuvBox, VVMIN) == 24 && offsetof(VuvBox, VVMAX) == 32);

struct VuvRecord {
  I4 IVJELF;  // face element
  I4 unused;
  VuvBox box;
};
static_assert(sizeof(VuvRecord) == 48);
static_assert(offsetof(VuvRecord, IVJELF) == 0 && offsetof(VuvRecord, box) == 8);

// Model-space box of a face.
struct XyzRecord {
  R4 xmin, xmax, ymin, ymax, zmin, zmax;
};
static_assert(sizeof(XyzRecord) == 24);
static_assert(offsetof(XyzRecord, xmin) == 0 && offsetof(XyzRecord, xmax) == 4 &&
              offsetof(XyzRecord, ymin) == 8 && offsetof(XyzRecord, ymax) == 12 &&
              offsetof(XyzRecord, zmin) == 16 && offsetof(XyzRecord, zmax) == 20);

// Box `box` widened to hold `other`.
inline void widen(XyzRecord& box, const XyzRecord& other) {
  box.xmin = std::min(box.xmin, other.xmin);
  box.xmax = std::max(box.xmax, other.xmax);
  box.ymin = std::min(box.ymin, other.ymin);
  box.ymax = std::max(box.ymax, other.ymax);
  box.zmin = std::min(box.zmin, other.zmin);
  box.zmax = std::max(box.zmax, other.zmax);
}

// A stretch of a piece's curve: the arcs of its two ends in word 1, their parameters in
// words 2 and 3.
struct EdgeArcRange {
  I2 firstArc;
  I2 secondArc;
  I4 unused;
  R8 firstParameter;
  R8 secondParameter;
};
static_assert(sizeof(EdgeArcRange) == 24);
static_assert(offsetof(EdgeArcRange, firstArc) == 0 && offsetof(EdgeArcRange, secondArc) == 2 &&
              offsetof(EdgeArcRange, firstParameter) == 8 &&
              offsetof(EdgeArcRange, secondParameter) == 16);

// The same three words as the parameter range of a piece of kind 3: two doubles.
struct ParameterRange {
  R8 start;
  R8 end;
  R8 unused;
};
static_assert(sizeof(ParameterRange) == sizeof(EdgeArcRange));
static_assert(offsetof(ParameterRange, start) == 0 && offsetof(ParameterRange, end) == 8);

// Descriptor of one result list: start (data word of record 1), handle, capacity, count.
struct IsgListDescriptor {
  I4 start;
  I4 handle;
  I4 capacity;
  I4 count;
};
static_assert(sizeof(IsgListDescriptor) == 16);
static_assert(offsetof(IsgListDescriptor, start) == 0 && offsetof(IsgListDescriptor, handle) == 4 &&
              offsetof(IsgListDescriptor, capacity) == 8 && offsetof(IsgListDescriptor, count) == 12);

struct IsgLists {
  IsgListDescriptor BLO, EXT, VUV, ZBL, XYZ;
};
static_assert(sizeof(IsgLists) == 80);
static_assert(offsetof(IsgLists, BLO) == 0 && offsetof(IsgLists, EXT) == 16 &&
              offsetof(IsgLists, VUV) == 32 && offsetof(IsgLists, ZBL) == 48 &&
              offsetof(IsgLists, XYZ) == 64);

// The integer record list: start (data word), capacity in 8-byte words, handle, count of
// 32-bit integers (at most 2 x capacity).
struct IntRecordList {
  I4 start;
  I4 capacity;
  I4 handle;
  I4 count;
};
static_assert(sizeof(IntRecordList) == 16);
static_assert(offsetof(IntRecordList, start) == 0 && offsetof(IntRecordList, capacity) == 4 &&
              offsetof(IntRecordList, handle) == 8 && offsetof(IntRecordList, count) == 12);

namespace wb {

// ---- tables ----

template <class R>
struct RecordTraits;
template <> struct RecordTraits<FonRecord> { static constexpr Entity entity = Entity::FON; };
template <> struct RecordTraits<AreRecord> { static constexpr Entity entity = Entity::ARE; };
template <> struct RecordTraits<PntRecord> { static constexpr Entity entity = Entity::PNT; };
template <> struct RecordTraits<FacRecord> { static constexpr Entity entity = Entity::FAC; };
template <> struct RecordTraits<LooRecord> { static constexpr Entity entity = Entity::LOO; };
template <> struct RecordTraits<DomRecord> { static constexpr Entity entity = Entity::DOM; };
template <> struct RecordTraits<VolRecord> { static constexpr Entity entity = Entity::VOL; };

inline TopoloLayout& topolo() { return *reinterpret_cast<TopoloLayout*>(blk::topolo()); }

inline TableDescriptor& table(Entity e) { return topolo().table[static_cast<int>(e) - 1]; }
inline TableDescriptor& fonTable() { return table(Entity::FON); }
inline TableDescriptor& areTable() { return table(Entity::ARE); }
inline TableDescriptor& pntTable() { return table(Entity::PNT); }
inline TableDescriptor& facTable() { return table(Entity::FAC); }
inline TableDescriptor& looTable() { return table(Entity::LOO); }
inline TableDescriptor& domTable() { return table(Entity::DOM); }
inline TableDescriptor& volTable() { return table(Entity::VOL); }

inline constexpr bool validEntity(I4 code) { return code >= 1 && code <= kEntityCount; }

// Record size in 8-byte words.
inline constexpr I4 recordWords(Entity e) {
  constexpr I4 words[kEntityCount] = {2, 10, 3, 7, 2, 2, 3};
  return words[static_cast<int>(e) - 1];
}
static_assert(recordWords(Entity::FON) * 8 == sizeof(FonRecord) &&
              recordWords(Entity::ARE) * 8 == sizeof(AreRecord) &&
              recordWords(Entity::PNT) * 8 == sizeof(PntRecord) &&
              recordWords(Entity::FAC) * 8 == sizeof(FacRecord) &&
              recordWords(Entity::LOO) * 8 == sizeof(LooRecord) &&
              recordWords(Entity::DOM) * 8 == sizeof(DomRecord) &&
              recordWords(Entity::VOL) * 8 == sizeof(VolRecord));

inline constexpr bool inlineTable(Entity e) { return e == Entity::DOM || e == Entity::VOL; }

// The area JIT counts from: `data` for FON to LOO, the inline areas for DOM and VOL.
inline std::byte* baseArea(Entity e) {
  if (e == Entity::DOM) return blk::topolo() + offsetof(TopoloLayout, dom);
  if (e == Entity::VOL) return blk::topolo() + offsetof(TopoloLayout, vol);
  return blk::data().base;
}

// First byte of record i of a table.
inline std::byte* recordAddress(Entity e, RecordNumber i) {
  const TableDescriptor& d = table(e);
  return baseArea(e) + (I8(d.JIT) - 1) * 8 + (I8(i) - 1) * I8(recordWords(e)) * 8;
}

template <class R>
R& record(RecordNumber i) {
  return *reinterpret_cast<R*>(recordAddress(RecordTraits<R>::entity, i));
}
inline FonRecord& fon(RecordNumber i) { return record<FonRecord>(i); }
inline AreRecord& are(RecordNumber i) { return record<AreRecord>(i); }
inline PntRecord& pnt(RecordNumber i) { return record<PntRecord>(i); }
inline FacRecord& fac(RecordNumber i) { return record<FacRecord>(i); }
inline LooRecord& loo(RecordNumber i) { return record<LooRecord>(i); }
inline DomRecord& dom(RecordNumber i) { return record<DomRecord>(i); }
inline VolRecord& vol(RecordNumber i) { return record<VolRecord>(i); }

// Record i exists: 1 <= i <= NBX.
inline bool exists(Entity e, RecordNumber i) { return i >= 1 && i <= table(e).NBX; }
// i is 0 or an existing record.
inline bool noneOrExists(Entity e, RecordNumber i) { return i >= 0 && i <= table(e).NBX; }

// ---- result lists ----

template <class R>
R& listRecord(const IsgListDescriptor& list, I4 i) {
  return *reinterpret_cast<R*>(blk::data().base + (I8(list.start) - 1) * 8 + (I8(i) - 1) * I8(sizeof(R)));
}

inline bool listHas(const IsgListDescriptor& list, I4 i) { return i >= 1 && i <= list.count; }

}  // namespace wb
