// The join block of the simplification: the join table (one JoinEntry per face of a group
// on a cell surface) and the cluster table (one ClusterEntry per set of surfaces that fit
// together in one grid of cells), with the routines that fill them (isim03, isim09) and the
// one that builds a merged surface from a cluster (isim04).
//
// Both tables lie in `data` (altes kind 3): a JoinEntry is three 8-byte words, a
// ClusterEntry two; entry k (from 1) of a table starts at data word start + words x (k - 1).
// The block is process-wide: the simplification resets it at its start and releases it at
// its end; between those the tables keep their allocation from group to group and only grow.
//
// The record buffer is a caller's work area (handle, start, capacity in 8-byte words,
// count) lent to the surface routines that need room for a surface record; the caller frees
// it.  C linkage, arguments by reference, IER last; no function value.  Failures trace the
// routine's name ("ISIM03  ", "ISIM04  ", "ISIM09  ") with stage + 100 x IER when IER > 0,
// 100 x IER - stage otherwise.
#pragma once

#include <cstddef>

#include "platform/types.h"
#include "shared/growlist.h"
#include "shared/workarea.h"

// One face of the group.  Surface: the face's support element number, or minus the index of
// an earlier entry on the same support (a duplicate, left out of the clusters).  Cell (r, c)
// of the entry's grid lies at (OffsetU + r, OffsetV + c) in its cluster's grid.  State: 0 not
// reached, 1 reached and still to spread, 2 spread.  Cluster 0 while none.
struct JoinEntry {
  I4 Surface;
  I2 OffsetU, OffsetV;
  I4 Face;
  I2 CellsU, CellsV;
  I4 RecordAddress;  // adres1 address of the support's zone 2
  I2 State;
  I2 Cluster;
};
static_assert(sizeof(JoinEntry) == 24);
static_assert(offsetof(JoinEntry, Surface) == 0 && offsetof(JoinEntry, OffsetU) == 4 &&
              offsetof(JoinEntry, OffsetV) == 6 && offsetof(JoinEntry, Face) == 8 &&
              offsetof(JoinEntry, CellsU) == 12 && offsetof(JoinEntry, CellsV) == 14 &&
              offsetof(JoinEntry, RecordAddress) == 16 && offsetof(JoinEntry, State) == 20 &&
              offsetof(JoinEntry, Cluster) == 22);

// One cluster: the size of its grid of cells; the other words are written 0.
struct ClusterEntry {
  I4 zero0;
  I2 zero4, zero6;
  I2 CellsU, CellsV;
  I2 zero12;
  I2 notUsed14;
};
static_assert(sizeof(ClusterEntry) == 16);
static_assert(offsetof(ClusterEntry, zero0) == 0 && offsetof(ClusterEntry, zero4) == 4 &&
              offsetof(ClusterEntry, zero6) == 6 && offsetof(ClusterEntry, CellsU) == 8 &&
              offsetof(ClusterEntry, CellsV) == 10 && offsetof(ClusterEntry, zero12) == 12);

// The four words of one table of the block: start (data word of entry 1), allocation handle
// (0 while none), capacity and count, both in entries.
struct JoinTableWords {
  I4 start;
  I4 handle;
  I4 capacity;
  I4 count;
};
static_assert(sizeof(JoinTableWords) == 16);
static_assert(offsetof(JoinTableWords, start) == 0 && offsetof(JoinTableWords, handle) == 4 &&
              offsetof(JoinTableWords, capacity) == 8 && offsetof(JoinTableWords, count) == 12);

struct JoinBlock {
  JoinTableWords join;
  JoinTableWords cluster;
};
static_assert(sizeof(JoinBlock) == 32 && offsetof(JoinBlock, join) == 0 && offsetof(JoinBlock, cluster) == 16);

namespace joinblock {

inline constexpr I4 kJoinEntryWords = 3;
inline constexpr I4 kClusterEntryWords = 2;

// The one block of the process.
JoinBlock& block();

// Entry k (from 1) of the join table, cluster c (from 1) of the cluster table.
JoinEntry& entry(I4 k);
ClusterEntry& cluster(I4 c);

// Room for `need` entries: nothing when the table is allocated with capacity >= need, else
// a table of max(2 x capacity, need, minimum) entries (its entries kept).  False when the
// host refuses, the table unchanged.
bool reserveEntries(I4 need, I4 minimum);
bool reserveClusters(I4 need, I4 minimum);

// Frees both tables (detes on a held handle) and resets handles, capacities and counts to 0.
void release();

// A support surface as the simplification reads it: its element pointer, its type (the
// subtype for an indirection), and for a cell surface (type 5) the address of its zone 2
// and its cell counts.
struct SurfaceRead {
  I4 pointer = 0, type = 0, address = 0;
  I2 cellsU = 0, cellsV = 0;
};
enum class ReadFailure { None, Element, Zone };
// giucnz (IER its own), lectyp, and for a cell surface adres1 of zone 2 (absent: IER 27).
ReadFailure readSurface(I4 surface, SurfaceRead& s, I4& ier);

// The caller's record buffer lent as the GrowList of 8-byte words the surface routines
// grow; what they did to it is written back when the loan ends.
class BufferLoan {
 public:
  explicit BufferLoan(WorkArea& area)
      : area_(area), list_{area.handle, area.start, area.capacity, area.count, 3} {}
  BufferLoan(const BufferLoan&) = delete;
  BufferLoan& operator=(const BufferLoan&) = delete;
  ~BufferLoan() {
    area_.handle = list_.handle;
    area_.start = list_.start;
    area_.capacity = list_.capacity;
  }
  GrowList& list() { return list_; }

 private:
  WorkArea& area_;
  GrowList list_;
};

}  // namespace joinblock

extern "C" {

// The join table and the cluster table of the face group whose chain (faceLink) starts at
// headFace.  cellsOnly 1 leaves out the faces whose support is not a cell surface; 0 refuses
// such a group (IER -5).  Neighbours across a smooth edge whose grids run another way are
// replaced by a re-parametrised copy first.  Stages: 1 isgccd, 3 a table refused (36), 4
// element read, 5 zone address, 6 a face off cell surfaces (-5), 7 isgccr, 8 isgist, 9
// isgori, 10 istori, 11 isgwpe, 12 an offset or a cluster's size beyond 16 bits (161).
void isim03(cI headFace, cI cellsOnly, WorkArea& recordBuffer, I ier);

// One cell surface made of the cells of cluster `cluster` of the join table; newSurface its
// element number (0 on failure).  IER -3 a single cell, -4 a cell no entry supplies, -5
// overlapping cells that differ; nothing is left in the model on failure.  Stages: 1 a table
// refused (36), 3 a hole (-4), 4 defsur, 5 surdes, 6 giurec or the visibility source, 9 a
// single cell (-3), 11 element read, 12 zone address (27), 13 overlapping cells differ (-5).
void isim04(cI cluster, I newSurface, WorkArea& recordBuffer, I ier);

// The degenerate faces of volume record 1 on cell surfaces: each one's support merged with a
// neighbour's across a smooth border edge (the two faces' surfaces replaced by the merged one
// and erased).  changed 1 when a merge was made; the faces treated appended to
// degenerateFaces (32-bit face records, entry k at work::entryI4(table, k); capacity in
// 8-byte words, count in entries).  Stages: 2 element read, 3 element read before an
// erasure or a table refused (36), 5 zone address (27), 6 isgccz, 7 isgmpp, 8 isgist, 9 the
// list refused (36).
void isim09(I changed, WorkArea& degenerateFaces, WorkArea& recordBuffer, I ier);

}  // extern "C"
