// The record types every game-data file shares: the header at address 0 and the stored type table's
// type and field descriptions (typecodes 6, 7 and 8 of every registry).
// Lifetime: constexpr tables.
#pragma once

#include "kestrum/zrb/ZrbRecordSpec.h"

namespace kestrum::schema {

inline constexpr FieldSpec zrbHeaderFields[] = {
    {"version", FieldKind::Integer},
    {"typeTableHash", FieldKind::Integer},
    {"typeTablePointer", FieldKind::Integer},
    {"stringTablePointer", FieldKind::Integer},
    {"root", FieldKind::Dynamic},
};
inline constexpr RecordSpec zrbHeader{"ZrbHeader", nullptr, zrbHeaderFields};

inline constexpr FieldSpec zrbTypeInfoFields[] = {
    {"name", FieldKind::String},
    {"parent", FieldKind::String},
    {"fieldsPointer", FieldKind::Integer},
    {"size", FieldKind::Integer},
};
inline constexpr RecordSpec zrbTypeInfo{"ZrbTypeInfo", nullptr, zrbTypeInfoFields};

inline constexpr FieldSpec zrbFieldInfoFields[] = {
    {"name", FieldKind::String},
    {"type", FieldKind::String},
    {"fieldAddress", FieldKind::Integer},
};
inline constexpr RecordSpec zrbFieldInfo{"ZrbFieldInfo", nullptr, zrbFieldInfoFields};

} // namespace kestrum::schema
