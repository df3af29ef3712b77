// One cell surface from the cells of a cluster of the join table (isim04).
//
// The cell map holds one 12-byte item per cell of the cluster's grid, (i_u - 1) x n_v + i_v:
// the join entry supplying the cell (0 none yet) and the cell's indices in that entry's own
// surface.  The new record is assembled in the caller's record buffer: word 1 the grid's
// size, words 2 to 4 the box, then the cells in the order (1,1), (1,2) ... (n_u, n_v).
//
// Beyond the bare steps: overlapping cells are compared within TOL(2) / 1000 / (h1 x h2)
// with the product taken in 64 bits and the quotient in doubles; a cell whose h1 or h2 is
// not positive matches no other (IER -5).  The new surface is erased again on every failure
// after its definition, so a cluster that is not merged leaves nothing in the model.  A
// cluster number outside the cluster table, or an entry whose cells fall outside its
// cluster's grid, is refused (IER 161, stage 2).  The surface box is widened by each cell's
// own box as the host's cell record holds it (words 3 to 5); word 1's third and fourth
// values are those of the surface supplying cell (1, 1).

#include <algorithm>
#include <cmath>

#include "boolean/result/joinblock.h"
#include "platform/cdb.h"
#include "platform/geometry.h"
#include "platform/maths.h"
#include "platform/records.h"
#include "platform/sysserv.h"
#include "shared/blocks.h"
#include "shared/trace.h"
#include "shared/types.h"

namespace {

constexpr I4 kBufferMinimum = 1000;

// One item of the cell map.
struct CellSource {
  I4 entry;
  I4 iu, iv;
};
static_assert(sizeof(CellSource) == 12);

// The reference area of the cell map's table.
CellSource mapBase[1];

class CellMergeRun {
 public:
  CellMergeRun(I4 cluster, I4& newSurface, WorkArea& buffer, I4& ier)
      : cluster_(cluster), newSurface_(newSurface), buffer_(buffer), ier_(ier) {}
  ~CellMergeRun() {
    if (mapHandle_ != 0) detes(mapHandle_);
  }

  void run() {
    ier_ = 0;
    newSurface_ = 0;
    if (map() != 0 || assemble() != 0) return;
    define();
  }

 private:
  I4 fail(I4 stage, I4 code) {
    ier_ = code;
    trace::failure(trace::stageHundredSigned(stage, code), "ISIM04  ");
    return 1;
  }
  CellSource& cell(I4 iu, I4 iv) {
    return blk::tableItem<CellSource>(mapBase, mapPosition_, I8(iu - 1) * nv_ + iv);
  }

  // The record of cell (iu, iv) of the surface element `surface` (stages 11, 12).
  I4 readCell(I4 surface, I4 iu, I4 iv, const std::byte*& patch) {
    I4 pointer = 0, address = 0, length = 0, position = 0;
    if (giucnz(surface, pointer, ier_) != 0) return fail(11, ier_);
    if (adres1(pointer, 2, address, length) != 0) return fail(12, ier::kMissingOrWrongType);
    const std::byte* record = blk::zoneStart(address);
    if (adrcar(record, iu, iv, position) != 0) return fail(12, ier::kMissingOrWrongType);
    patch = rec::word(record, position);
    return 0;
  }

  // Two cells are one when L, h1 and h2 are equal and every coefficient word agrees within
  // the overlap tolerance over h1 x h2.
  static bool sameCell(const std::byte* a, const std::byte* b, R8 tolerance) {
    const auto ha = rec::load<rec::PatchRecord>(a), hb = rec::load<rec::PatchRecord>(b);
    if (ha.length != hb.length || ha.cu != hb.cu || ha.cv != hb.cv) return false;
    const I8 product = I8(ha.cu) * I8(ha.cv);
    if (product <= 0) return false;
    const R8 limit = tolerance / R8(product);
    for (I4 w = rec::PatchRecord::kHeadWords + 1; w <= ha.length; ++w)
      if (!(std::fabs(rec::f64w(a, w) - rec::f64w(b, w)) <= limit)) return false;
    return true;
  }

  // Steps 2 to 5: the cell map.
  I4 map() {
    const JoinBlock& b = joinblock::block();
    if (cluster_ < 1 || cluster_ > b.cluster.count) return fail(2, ier::kIndexOutOfRange);
    const ClusterEntry& c = joinblock::cluster(cluster_);
    nu_ = c.CellsU;
    nv_ = c.CellsV;
    if (nu_ == 1 && nv_ == 1) return fail(9, -3);
    if (nu_ < 1 || nv_ < 1) return fail(3, -4);
    const I4 cells = nu_ * nv_;
    if (altes(mapBase, -12, cells, mapPosition_, mapHandle_) != 0) return fail(1, ier::kAllocationRefused);
    crcmac(&cell(1, 1), 12 * cells, 0);
    const R8 tolerance = blk::TOL(2) / 1000;
    for (I4 k = 1; k <= b.join.count; ++k) {
      const JoinEntry& e = joinblock::entry(k);
      if (e.Cluster != cluster_ || e.Surface <= 0) continue;
      if (e.OffsetU < 0 || e.OffsetV < 0 || e.OffsetU + e.CellsU > nu_ || e.OffsetV + e.CellsV > nv_)
        return fail(2, ier::kIndexOutOfRange);
      last_ = k;
      for (I4 r = 1; r <= e.CellsU; ++r)
        for (I4 s = 1; s <= e.CellsV; ++s) {
          CellSource& target = cell(e.OffsetU + r, e.OffsetV + s);
          if (target.entry == 0) {
            target = {k, r, s};
            continue;
          }
          const std::byte* mine = nullptr;
          const std::byte* theirs = nullptr;
          if (readCell(e.Surface, r, s, mine) != 0) return 1;
          const CellSource occupant = target;
          if (readCell(joinblock::entry(occupant.entry).Surface, occupant.iu, occupant.iv, theirs) != 0) return 1;
          if (!sameCell(mine, theirs, tolerance)) return fail(13, -5);
        }
    }
    for (I4 iu = 1; iu <= nu_; ++iu)
      for (I4 iv = 1; iv <= nv_; ++iv)
        if (cell(iu, iv).entry == 0) return fail(3, -4);
    return 0;
  }

  std::byte* record() { return blk::dataWord(buffer_.start); }

  // Steps 6 and 7: the new record in the record buffer.
  I4 assemble() {
    if ((buffer_.handle == 0 || buffer_.capacity < kBufferMinimum) &&
        !work::allocateWords(buffer_.table(), kBufferMinimum))
      return fail(1, ier::kAllocationRefused);
    const CellSource& first = cell(1, 1);
    auto head = rec::load<rec::PatchSurfaceRecord>(blk::zoneStart(joinblock::entry(first.entry).RecordAddress));
    head.nu = I2(nu_);
    head.nv = I2(nv_);
    head.box = {1.0E20f, -1.0E20f, 1.0E20f, -1.0E20f, 1.0E20f, -1.0E20f};
    rec::store(record(), head);
    length_ = rec::PatchSurfaceRecord::kHeadWords;
    for (I4 iu = 1; iu <= nu_; ++iu)
      for (I4 iv = 1; iv <= nv_; ++iv) {
        const CellSource source = cell(iu, iv);
        const std::byte* surface = blk::zoneStart(joinblock::entry(source.entry).RecordAddress);
        I4 position = 0;
        if (adrcar(surface, source.iu, source.iv, position) != 0) return fail(12, ier::kMissingOrWrongType);
        const std::byte* patch = rec::word(surface, position);
        const auto p = rec::load<rec::PatchRecord>(patch);
        const I4 l = p.length;
        if (l < rec::PatchRecord::kHeadWords) return fail(12, ier::kMissingOrWrongType);
        if (I8(length_) + l + 1 > buffer_.capacity &&
            !work::allocateWords(buffer_.table(), std::max(2 * buffer_.capacity, length_ + l)))
          return fail(1, ier::kAllocationRefused);
        crccop(patch, 8 * l, rec::word(record(), length_ + 1));
        auto h = rec::load<rec::PatchSurfaceRecord>(record());
        h.box.xmin = std::min(h.box.xmin, p.box.xmin);
        h.box.xmax = std::max(h.box.xmax, p.box.xmax);
        h.box.ymin = std::min(h.box.ymin, p.box.ymin);
        h.box.ymax = std::max(h.box.ymax, p.box.ymax);
        h.box.zmin = std::min(h.box.zmin, p.box.zmin);
        h.box.zmax = std::max(h.box.zmax, p.box.zmax);
        rec::store(record(), h);
        length_ += l;
      }
    return 0;
  }

  // Step 8: the element, its description, its number and its visibility; erased again when
  // a step after its definition fails.
  void define() {
    I4 pointer = 0;
    if (defsur(0, length_, record(), pointer, ier_) != 0) {
      fail(4, ier_ != 0 ? ier_ : ier::kMissingOrWrongType);
      return;
    }
    auto erase = [&](I4 stage) {
      const I4 kept = ier_ != 0 ? ier_ : ier::kMissingOrWrongType;
      I4 ignored = 0;
      mbueff(pointer, ignored);
      fail(stage, kept);
    };
    if (surdes(pointer, 0, ier_) != 0) return erase(5);
    I4 number = 0;
    if (giurec(pointer, number, ier_) != 0) return erase(6);
    I4 source = 0, visibility = 0;
    if (giucnz(joinblock::entry(last_).Surface, source, ier_) != 0) return erase(6);
    lecivi(source, visibility);
    modvis(pointer, visibility);
    ier_ = 0;
    newSurface_ = number;
  }

  I4 cluster_;
  I4& newSurface_;
  WorkArea& buffer_;
  I4& ier_;
  I4 nu_ = 0, nv_ = 0, length_ = 0, last_ = 0;
  I4 mapPosition_ = 0, mapHandle_ = 0;
};

}  // namespace

void isim04(cI cluster, I newSurface, WorkArea& recordBuffer, I ier) {
  CellMergeRun(cluster, newSurface, recordBuffer, ier).run();
}
