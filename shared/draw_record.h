#pragma once
// The draw table: its file and its record, as the converter writes them and the program reads
// them. Field names are UTF-8; the file holds them in code page 1254.

// The table's file in the install folder (opened without regard to case).
inline constexpr const char* kDrawTableFile = "sayisal.DB";

inline constexpr const char* kDrawDateField = "TARIH";
inline constexpr const char* kDrawNumberField = "ÇEKILIS";  // the draw's running number, as text
inline constexpr const char* kDrawNumberFields[] = {"R1", "R2", "R3", "R4", "R5", "R6"};
inline constexpr const char* kDrawHitField = "SS";  // the draw scan's hit counts
inline constexpr const char* kDrawTextFields[] = {"B6", "B66", "B5", "B55", "B4", "B44", "B3", "B33"};
constexpr int kDrawNumberLength = 12;  // characters of ÇEKILIS
constexpr int kDrawTextLength = 22;    // of each B field

enum class DrawFieldKind { Date, Text, Short };

struct DrawField {
  const char* name;
  DrawFieldKind kind;
  int size;  // bytes in the record
};

// The seventeen fields in table order.
inline constexpr DrawField kDrawRecord[] = {
    {kDrawDateField, DrawFieldKind::Date, 4},
    {kDrawNumberField, DrawFieldKind::Text, kDrawNumberLength},
    {kDrawNumberFields[0], DrawFieldKind::Short, 2},
    {kDrawNumberFields[1], DrawFieldKind::Short, 2},
    {kDrawNumberFields[2], DrawFieldKind::Short, 2},
    {kDrawNumberFields[3], DrawFieldKind::Short, 2},
    {kDrawNumberFields[4], DrawFieldKind::Short, 2},
    {kDrawNumberFields[5], DrawFieldKind::Short, 2},
    {kDrawHitField, DrawFieldKind::Short, 2},
    {kDrawTextFields[0], DrawFieldKind::Text, kDrawTextLength},
    {kDrawTextFields[1], DrawFieldKind::Text, kDrawTextLength},
    {kDrawTextFields[2], DrawFieldKind::Text, kDrawTextLength},
    {kDrawTextFields[3], DrawFieldKind::Text, kDrawTextLength},
    {kDrawTextFields[4], DrawFieldKind::Text, kDrawTextLength},
    {kDrawTextFields[5], DrawFieldKind::Text, kDrawTextLength},
    {kDrawTextFields[6], DrawFieldKind::Text, kDrawTextLength},
    {kDrawTextFields[7], DrawFieldKind::Text, kDrawTextLength},
};
