// The compile-time description of a record type: its name, parent and fields in storage order.
// Lifetime: layouts are constexpr tables with static storage; everything else (record types, views, the
// writer, the registry and its fingerprint check) is derived from them and never restates a layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace kestrum {

/// How a field is stored: 1 byte for booleans, 4 for integers, floats, strings and lists, 8 for dynamic
/// values, the whole record for an inline record. The four kinds of a plain value come first: a dynamic value
/// tells them from lists and records by one compare.
enum class FieldKind : uint8_t { Boolean, Integer, Float, String, List, Dynamic, Record };

struct RecordSpec;

/// One field of a record type. `element` names the element type of a list ("integer", "dynamic" or a
/// record type name); `record` is the layout of an inline record.
struct FieldSpec {
    std::string_view name;
    FieldKind kind;
    std::string_view element = {};
    const RecordSpec* record = nullptr;
};

/// One record type: the parent's fields come first, then `fields`, packed without alignment.
struct RecordSpec {
    std::string_view name;
    const RecordSpec* parent;
    std::span<const FieldSpec> fields;
};

/// Bytes taken by one value of `kind` (an inline record: see recordSize).
constexpr int32_t kindSize(FieldKind kind)
{
    switch (kind) {
    case FieldKind::Boolean:
        return 1;
    case FieldKind::Dynamic:
        return 8;
    case FieldKind::Record:
        return 0;
    default:
        return 4;
    }
}

/// The size of a record of `layout`, parent fields included.
constexpr int32_t recordSize(const RecordSpec& layout)
{
    int32_t size = layout.parent ? recordSize(*layout.parent) : 0;
    for (const FieldSpec& field : layout.fields) {
        size += field.kind == FieldKind::Record ? recordSize(*field.record) : kindSize(field.kind);
    }
    return size;
}

/// The compiled byte offset of own field `index` of `layout`.
constexpr int32_t fieldOffset(const RecordSpec& layout, std::size_t index)
{
    int32_t offset = layout.parent ? recordSize(*layout.parent) : 0;
    for (std::size_t i = 0; i < index; ++i) {
        const FieldSpec& field = layout.fields[i];
        offset += field.kind == FieldKind::Record ? recordSize(*field.record) : kindSize(field.kind);
    }
    return offset;
}

/// The position of own field `name` in `layout`, or -1.
constexpr int fieldIndex(const RecordSpec& layout, std::string_view name)
{
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        if (layout.fields[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

/// A string literal usable as a template argument: `get<"gravityX">()`.
template <std::size_t N> struct FixedName {
    char text[N]{};
    consteval FixedName(const char (&literal)[N])
    {
        for (std::size_t i = 0; i < N; ++i) {
            text[i] = literal[i];
        }
    }
    constexpr std::string_view view() const { return {text, N - 1}; }
};

/// FNV-1a over the names, kinds and element types of `layouts`, in order: pins a schema's shape.
constexpr uint32_t schemaDigest(std::span<const RecordSpec* const> layouts)
{
    uint32_t hash = 2166136261u;
    auto mix = [&hash](std::string_view text) {
        for (char c : text) {
            hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
        }
        hash = (hash ^ 0xFFu) * 16777619u;
    };
    for (const RecordSpec* layout : layouts) {
        mix(layout->name);
        mix(layout->parent ? layout->parent->name : std::string_view{});
        for (const FieldSpec& field : layout->fields) {
            mix(field.name);
            hash = (hash ^ static_cast<uint8_t>(field.kind)) * 16777619u;
            mix(field.record ? field.record->name : field.element);
        }
    }
    return hash;
}

} // namespace kestrum
