#include "main/coupon_logic.h"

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

// Columns are taken in sheet order, coupon 1 A..H first, as index k * kColumns + c. A match is not
// marked visited, so it serves as a reference itself later in the pass.
std::vector<ColumnMark> FindDuplicateColumns(const std::int16_t (&columns)[kCoupons][kColumns][kPlaces + 1],
                                             const std::int16_t (&pickCount)[kCoupons][kColumns]) {
  constexpr int kSheetColumns = kCoupons * kColumns;
  const auto numbers = [&](int i) { return columns[i / kColumns][i % kColumns]; };
  std::vector<ColumnMark> marks;
  std::int16_t DuplicateVisited[kSheetColumns] = {};
  const auto open = [&](int i) { return pickCount[i / kColumns][i % kColumns] == 6 && DuplicateVisited[i] == 0; };
  for (int reference = 0; reference < kSheetColumns; ++reference) {
    if (!open(reference)) continue;
    const std::int16_t* const DuplicateReference = numbers(reference);
    DuplicateVisited[reference] = 1;  // before the search: never compared with itself
    bool DuplicateFound = false;
    for (int i = 0; i < kSheetColumns; ++i) {
      if (!open(i)) continue;
      const std::int16_t* const DuplicateCandidate = numbers(i);
      const int DuplicateMatches = CommonNumberCount(DuplicateReference, DuplicateCandidate);
      if (DuplicateMatches != 6) continue;
      DuplicateFound = true;
      marks.push_back({i / kColumns + 1, i % kColumns});
    }
    if (DuplicateFound) marks.push_back({reference / kColumns + 1, reference % kColumns});
  }
  return marks;
}
