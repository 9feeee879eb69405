#include "main/coupon_logic.h"

#include <algorithm>

int CommonNumberCount(const std::int16_t a[kPlaces], const std::int16_t b[kPlaces]) {
  int count = 0;
  for (int i = 0; i < kPlaces; ++i)
    for (int j = 0; j < kPlaces; ++j)
      if (a[i] == b[j]) ++count;
  return count;
}

Look HitCountColors(int hits) {
  switch (hits) {
    case 3: return {clCream, clRed};
    case 4: return {clGreen, clYellow};
    case 5: return {clYellow, clRed};
    case 6: return {clRed, clYellow};
    default: return {clBlack, clWhite};
  }
}

namespace {
bool Complete(const std::int16_t (*pickCount)[kColumns], int k, int c) { return pickCount[k][c] == 6; }
}  // namespace

void DuplicateSearch::Run(const std::int16_t (&columns)[kCoupons][kColumns][kPlaces + 1],
                          const std::int16_t (&pickCount)[kCoupons][kColumns], MarkFn mark, void* context) {
  columns_ = columns;
  pickCount_ = pickCount;
  mark_ = mark;
  context_ = context;
  // The next pass needs clean flags even when a mark throws.
  struct Reset {
    DuplicateSearch* self;
    ~Reset() {
      self->ClearVisited();
      self->DuplicateFound = 0;
    }
  } reset{this};

  for (int k = 0; k < kCoupons; ++k) {
    for (int c = 0; c < kColumns; ++c) {
      if (!Complete(pickCount_, k, c) || DuplicateVisited[k][c] != 0) continue;
      std::copy_n(columns_[k][c], kPlaces, DuplicateReference);
      DuplicateVisited[k][c] = 1;  // before the search: never compared with itself
      FindDuplicateColumns();
      if (DuplicateFound == 1) {
        mark_(context_, k + 1, c);
        DuplicateFound = 0;
      }
    }
  }
}

// Every complete column not yet taken as reference is compared; a match is not marked visited,
// so it serves as a reference itself later in the pass.
void DuplicateSearch::FindDuplicateColumns() {
  for (int k = 0; k < kCoupons; ++k) {
    for (int c = 0; c < kColumns; ++c) {
      if (!Complete(pickCount_, k, c) || DuplicateVisited[k][c] != 0) continue;
      std::copy_n(columns_[k][c], kPlaces, DuplicateCandidate);
      CountDuplicateMatches();
      if (DuplicateMatches == 6) {
        DuplicateFound = 1;
        mark_(context_, k + 1, c);
      }
    }
  }
}

void DuplicateSearch::CountDuplicateMatches() {
  DuplicateMatches = static_cast<std::int16_t>(CommonNumberCount(DuplicateReference, DuplicateCandidate));
}

void DuplicateSearch::ClearVisited() {
  for (auto& coupon : DuplicateVisited) std::fill(std::begin(coupon), std::end(coupon), std::int16_t{0});
}
