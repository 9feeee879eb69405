#pragma once
// Everything the printing program keeps from one event to the next, with its values at start.
// The names the code uses are references into PrintingProgram, so starting over is assigning a
// fresh PrintingProgramState.
#include <cstdint>

#include "printing/coupon_layout.h"
#include "printing/printer_profile.h"
#include "shared/coupon_grid.h"

class TForm1;
class TForm2;

struct PrintingProgramState {
  PrinterProfile Profile;
  GridOffsetTable GridOffsets{};
  double MmPerPixel = 0;
  // The handed-over coupons [coupon][column A..H][word]; words 0..5 are the numbers, word 6 unused.
  std::int16_t Coupons[kCoupons][kColumns][7]{};
  // The coupon on display, [slot][column]: what the table shows and what the marks show.
  std::int16_t TableNumbers[kPlaces][kColumns]{};
  std::int16_t MarkNumbers[kPlaces][kColumns]{};
  // The window's size as last read from or written to its size file.
  std::int32_t WindowWidth = 0;
  std::int32_t WindowHeight = 0;
  TForm1* Form1 = nullptr;
  TForm2* Form2 = nullptr;  // the dot-pitch window (piknok.h)
};

inline PrintingProgramState PrintingProgram;

// The names the windows use.
inline auto& Profile = PrintingProgram.Profile;
inline auto& GridOffsets = PrintingProgram.GridOffsets;
inline auto& MmPerPixel = PrintingProgram.MmPerPixel;
inline auto& Coupons = PrintingProgram.Coupons;
inline auto& TableNumbers = PrintingProgram.TableNumbers;
inline auto& MarkNumbers = PrintingProgram.MarkNumbers;
inline auto& WindowWidth = PrintingProgram.WindowWidth;
inline auto& WindowHeight = PrintingProgram.WindowHeight;
inline auto& Form1 = PrintingProgram.Form1;
inline auto& Form2 = PrintingProgram.Form2;

// Program-wide values back to what they are at start (tests build the windows again after this).
inline void ResetProgramState() { PrintingProgram = PrintingProgramState{}; }
